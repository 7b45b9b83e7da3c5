// The exports of the push channel and the marketing posts. No exception leaves them.
#include "QvData2/Qvdata.h"

#include "export_guard.h"
#include "net/maker_services.h"

using qvdata::guardedVoid;

extern "C" {

// Returns nothing, so a failure while subscribing ends in the guard and the caller isn't told;
// what arrives comes through cb alone.
void Qvdata_subscribeHalvorMsg(const std::string& catId, const std::string& sToken, const std::string& token,
                               const std::weak_ptr<Halvor_recv_callback>& cb) {
    guardedVoid([&] { qvdata::MakerServices::instance().subscribePush(catId, sToken, token, cb); });
}

// The answer goes to cb, which is held weakly: the caller must keep its receiver alive until then.
void Qvdata_getLandingPage(const std::string& deviceId, const std::string& catId,
                           const std::weak_ptr<Halvor_recv_callback>& cb) {
    guardedVoid([&] { qvdata::MakerServices::instance().requestLandingPage(deviceId, catId, cb); });
}

// Takes no receiver, so the caller learns neither success nor failure of the post.
void Qvdata_postLandingPagePreference(const std::string& deviceId, const std::vector<std::string>& ids) {
    guardedVoid([&] { qvdata::MakerServices::instance().postLandingPagePreference(deviceId, ids); });
}

void Qvdata_setRead(const std::string& noRead, const std::string& userId) {
    guardedVoid([&] { qvdata::MakerServices::instance().setRead(noRead, userId); });
}

}  // extern "C"
