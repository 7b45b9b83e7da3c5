// The financial summary ("FinancialView"): a two-column table of 51 financial facts of one listed
// company, label left and value right, from the data module's financial record of the current
// security. The record holds share counts (总股本, 流通A股, 流通B股) in units of 10,000, as the
// dynamic quote does; they are shown in shares.
//
// Threads: FinancialData's callback runs on the data module's response thread. The view builds the
// table's texts there and hands them over under a lock; the message thread swaps them in (a
// cells change posted to the view) and is the only thread that reads the shown cells. Rows the record does not carry show
// "--". A reply is taken only when it is one whole record (280 bytes); anything else is dropped
// unread.
//
// Lifetime: the callback is detached (waiting for a reply under way) before the holder or the
// view goes, so no reply reaches either while it is destroyed.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/detachable_receiver.h"
#include "frame/components/base_component.h"

#include "minute/detail/detail_source.h"

// Subscribes the financial record of a security and passes each reply to its listener.
class FinancialData {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A whole record; on the data module's thread.
        virtual void onFinancialData(const FinInfo* record) = 0;
    };

    // Forwards every reply to its holder until detached.
    class FinancialDataCallback : public DetachableReceiver {
    public:
        explicit FinancialDataCallback(FinancialData* owner) : owner(owner) {}
        void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;

    private:
        FinancialData* const owner;
    };

    explicit FinancialData(DetailSource& source = dataModuleDetailSource());
    ~FinancialData();

    // The view, set right after it made the holder.
    void setListener(Listener* newListener) { listener = newListener; }
    // Cancels the earlier request and asks for the code's record; the table keeps the earlier
    // values until the reply comes.
    void subscribe(const juce::String& code);
    // A reply; on the data module's thread.
    void onReply(int qid, short type, int param, const void* data, int size);

private:
    DetailSource& source;
    std::shared_ptr<FinancialDataCallback> callback;
    Listener* listener = nullptr;
    Subscription request;
};

class FinancialView : public BaseComponent, public juce::TableListBoxModel, private FinancialData::Listener {
public:
    static constexpr int rowCount = 51;

    // One cell of the table.
    struct Cell {
        juce::String text;
        juce::Justification justification = juce::Justification::centredLeft;
    };

    explicit FinancialView(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    ~FinancialView() override;

    // The 102 texts of a record in reading order: label, value, label, value ...
    static juce::StringArray textsOf(const FinInfo& record);

    // Subscribes the code (an empty one too).
    void setCode(const juce::String& code) override;
    // 200: the "Code" goes to setCode; a cells change swaps in the newest reply's cells.
    void handleMessage(const juce::Message& message) override;

    // The shown cells; message thread.
    const std::vector<Cell>& getCells() const { return cells; }
    juce::TableListBox& getTable() { return *table; }

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    enum class Change { cells };

    void onFinancialData(const FinInfo* record) override;
    void takePendingCells();
    static std::vector<Cell> cellsOf(const juce::StringArray& texts);

    std::unique_ptr<juce::TableListBox> table;
    std::unique_ptr<FinancialData> data;
    std::vector<Cell> cells;
    // The cells of the newest reply, until the message thread takes them.
    std::mutex pendingLock;
    std::vector<Cell> pending;
    const int columns = 2;
};
