/*
 * Connects the minute model to the data module: requests pass to the Qvdata functions with the
 * caller's weak callback, code lookup goes to security_lookup, and the current day comes from the
 * local clock. The source keeps no state of its own, so models can share the one instance that the
 * default Min_Data constructor takes.
 */
#include "minute/data/minute_source.h"

#include "minute/data/min_data.h"
#include "minute/data/local_time.h"

#include "frame/security/security_lookup.h"

#include "QvData2/Qvdata.h"

#include <cstring>

namespace {

class DataModuleSource : public MinuteSource {
public:
    bool lookUp(ObjInfo& out, const std::string& code) override {
        const auto found = security_lookup::findExact(juce::String(code));
        out = found.value_or(ObjInfo());
        return found.has_value();
    }

    std::string indexStockOf(const std::string& code) override {
        // If the call writes nothing, the zeroed buffer reads as an empty string; strnlen ends the
        // text at 16 bytes when no terminator is found.
        char index[16] = {};
        Qvdata_getIndexStockWithCode(code, index);
        return std::string(index, strnlen(index, sizeof(index)));
    }

    int subscribeMin(const std::string& code, int days, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_subscribeMin(code, 0, days, cb);
    }

    int subscribeQuote(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_subscribeDynaWithOrder(code, "", false, cb);
    }

    int historyMin(const std::string& code, int date, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_GetHistoryMin(code, date, cb);
    }

    int tradeDates(const std::string& market, const std::string& endDate, int count,
                   const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_getTradeDate(market, endDate, count, cb);
    }

    void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) override {
        Qvdata_unsubscribe(requestId, cb);
    }

    int today() override { return minute::localToday(); }
};

}  // namespace

MinuteSource& dataModuleSource() {
    // Built at the first call and kept until program exit, because a model holds only a reference
    // to it.
    static DataModuleSource source;
    return source;
}

Min_Data::Min_Data() : Min_Data(dataModuleSource()) {}
