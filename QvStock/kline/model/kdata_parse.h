// The receiver of a K-line model's replies: turns the data module's packed bar records into a
// run of bars with their previous closes and hands it to its listener, leaving out every bar that
// cannot be the security's (data_rules/bar_checks.h).
//
// Threads: recv runs on the data module's response thread. The listener is called while the
// parser is attached (DetachableReceiver), so once detach has returned the listener is never
// called again, even by a reply that was already being delivered.
#pragma once

#include <juce_core/juce_core.h>

#include "QvData2/detachable_receiver.h"
#include "kline/model/bar_store.h"

class KData_Parse : public DetachableReceiver {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A run of bars, oldest first, of the request; code is the records' code text.
        virtual void onKLineData(int requestId, const juce::String& code, int param, BarRun run) = 0;
        // An empty or failed reply to the request.
        virtual void onKLineEmpty(int requestId) = 0;
        // The subscription was sent again on a new connection: its next reply is a whole
        // picture again (Quote_recv_callback::resent). Nothing by default.
        virtual void onResent(int requestId) {}
        // The reference its bars are measured by (bar_checks::indexReference of the security it
        // asked for); 0, measuring nothing, by default. Called on the data module's thread.
        virtual double awaitedIndexReference() const { return 0; }
        // The subscription's first reply did not come in time and the data module asks for it
        // again (Quote_recv_callback::firstReplyLate). Nothing by default.
        virtual void onFirstReplyLate(int requestId) {}
    };

    explicit KData_Parse(Listener* listener);

    // A reply: empty or failed replies (null data or size 0) are reported as empty, whatever
    // their kind; replies of other kinds than K-line bars are ignored.
    void recv(int requestId, unsigned short kind, int param, const char* data, int bytes) override;
    void resent(int requestId) override;
    void firstReplyLate(int requestId) override;

private:
    Listener* const listener;
};
