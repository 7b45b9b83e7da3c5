/*
 * Passes the chart models' requests straight to the data module's exported functions and returns
 * their request ids unchanged. The class keeps no state, so one instance serves all callers.
 */
#include "kline/model/kline_service.h"

#include "QvData2/Qvdata.h"

namespace {

class DataModuleKLineService : public KLineService {
public:
    int lookUpSecurity(ObjInfo& out, const std::string& code) override {
        // Any result but 1 counts as not found.
        return Qvdata_GetGoodsinfo(&out, code, 0) == 1 ? 1 : 0;
    }

    int subscribe(const std::string& code, int period, int right, const Receiver& receiver, int count) override {
        return Qvdata_subscribeKline(code, static_cast<short>(period), right, receiver, count);
    }

    int requestPage(const std::string& code, int period, int right, int count, std::int64_t endTime,
                    const Receiver& receiver) override {
        return Qvdata_getKline(code, static_cast<short>(period), right, count, endTime, receiver);
    }

    void unsubscribe(int requestId, const Receiver& receiver) override { Qvdata_unsubscribe(requestId, receiver); }
};

}  // namespace

std::shared_ptr<KLineService> dataModuleKLineService() {
    // Built on the first call; the language makes this initialisation happen once even with
    // several threads calling.
    static const auto service = std::make_shared<DataModuleKLineService>();
    return service;
}
