/*
 * Passes each news request and its cancellation straight to the data module's exported functions
 * without any checks; the returned request id is what unsubscribe needs later.
 */
#include "kline/news/news_service.h"

#include "QvData2/Qvdata.h"

namespace {

class DataModuleNews : public NewsService {
public:
    int requestNews(const std::string& code, int start, int count, const Receiver& receiver) override {
        return Qvdata_getNewsWithObj(code, start, count, receiver);
    }
    void unsubscribe(int requestId, const Receiver& receiver) override { Qvdata_unsubscribe(requestId, receiver); }
};

}  // namespace

std::shared_ptr<NewsService> dataModuleNewsService() { return std::make_shared<DataModuleNews>(); }
