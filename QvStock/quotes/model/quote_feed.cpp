/*
 * Routes each call of the feed interface to one export of the data module and hands request ids
 * back unchanged. It keeps no state, so a single shared instance can serve many models.
 */
#include "quotes/model/quote_feed.h"

#include "look/text/utf8.h"
#include "QvData2/Qvdata.h"

namespace {

class DataModuleFeed : public QuoteFeed {
public:
    int requestBlockMembers(const std::string& blockPath, const std::string& orderField, bool descending,
                            std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_GetBlockGoodsinfoEx(blockPath, orderField, descending, std::move(receiver));
    }

    int subscribeQuotes(const std::string& codes, const std::string& orderField, bool descending,
                        std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_subscribeDynaWithOrder(codes, orderField, descending, std::move(receiver));
    }

    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        Qvdata_unsubscribe(requestId, std::move(receiver));
    }

    juce::String blockPathOfCode(const juce::String& code) override {
        char buffer[256] = {};
        // The path has to fit the 256-byte buffer whose size is passed along; a false result
        // becomes an empty string.
        if (!Qvdata_getBlockPathByObj(code.toStdString(), buffer, sizeof buffer))
            return {};
        return utf8Field(buffer, sizeof buffer);
    }
};

}  // namespace

QuoteFeed& QuoteFeed::dataModule() {
    // Built once on the first call, even if threads race for it, and kept until exit, so models
    // can hold the reference.
    static DataModuleFeed feed;
    return feed;
}
