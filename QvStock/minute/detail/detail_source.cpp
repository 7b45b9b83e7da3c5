/*
 * Maps the DetailSource interface onto the data module's exports and the security lookup. The
 * class holds no state of its own: a request method hands its arguments and the weak callback to
 * one export and returns that export's id, which unsubscribe later passes back together with a
 * callback.
 */
#include "minute/detail/detail_source.h"

#include "frame/security/security_lookup.h"

#include "QvData2/Qvdata.h"

namespace {

class DataModuleDetailSource : public DetailSource {
public:
    bool lookUp(ObjInfo& out, const std::string& code, int step) override {
        const auto found = security_lookup::findRecord(juce::String(code), step);
        // Assigned in both cases, so a failed lookup also overwrites whatever row the caller had
        // in out.
        out = found.value_or(ObjInfo());
        return found.has_value();
    }
    int subscribeQuote(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_subscribeDynaWithOrder(code, "", false, cb);
    }
    int subscribeBlockStat(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_subscribeBlockStatByObj(code, cb);
    }
    int subscribeOrderBook(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_subscribe5Order(code, cb);
    }
    int requestFinance(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_subscribeFin(code, cb);
    }
    int subscribeTicks(const std::string& code, int count, const std::weak_ptr<Quote_recv_callback>& cb) override {
        // The count goes after the callback here, while Qvdata_getTick takes it before.
        return Qvdata_subscribeTick(code, cb, count);
    }
    int requestTicks(const std::string& code, int count, std::int64_t endTime,
                     const std::weak_ptr<Quote_recv_callback>& cb) override {
        return Qvdata_getTick(code, count, endTime, cb);
    }
    void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) override {
        Qvdata_unsubscribe(requestId, cb);
    }
};

}  // namespace

DetailSource& dataModuleDetailSource() {
    // Built on the first call; later calls return the same object.
    static DataModuleDetailSource source;
    return source;
}
