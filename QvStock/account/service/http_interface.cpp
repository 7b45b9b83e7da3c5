/*
 * Turns account operations into form posts and runs each on its own worker thread. An operation
 * checks its input and encodes the form, startRequest launches the thread, and runRequest makes
 * the exchange through postForm and calls the listener. Workers share the listener slot with the
 * client, and all clients share one cancel object. Threads are joined when a later request starts
 * or when the client is destroyed.
 */
#include "account/service/http_interface.h"

#include "account/service/request_log.h"
#include "account/users/user_mgr.h"
#include "look/constants/app_constants.h"
#include "platform/account_routes.h"
#include "platform/http_form_post.h"
#include "platform/settings.h"

#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr int kDefaultTimeoutMs = 10000;

using namespace platform::account_routes;

std::string categoryId() { return AppConstants::accountCategoryId().toStdString(); }

std::string deviceId() { return CUserMgr::getInstance()->getDeviceId(); }

// The cancel of the requests under way, shared by every client; cancelAll() ends them and puts a
// new one in its place for the requests after it.
struct RequestCancel {
    // Guards only the pointer below, not the cancel object it points to.
    std::mutex mutex;
    std::shared_ptr<platform::HttpCancel> current = std::make_shared<platform::HttpCancel>();
};

RequestCancel& requestCancel() {
    static RequestCancel cancel;
    return cancel;
}

// Returns a shared copy, so a request keeps its cancel object alive even after cancelAll has
// replaced it.
std::shared_ptr<platform::HttpCancel> currentCancel() {
    auto& shared = requestCancel();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.current;
}

}  // namespace

const char* CHttpInterface::networkFailureText() { return "网络请求失败！"; }

void CHttpInterface::cancelAll() {
    auto& shared = requestCancel();
    std::shared_ptr<platform::HttpCancel> underWay;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // The swap comes first, so a request that asks from now on gets the new object and is not
        // ended by the cancel below, which runs outside the lock.
        underWay = std::exchange(shared.current, std::make_shared<platform::HttpCancel>());
    }
    underWay->cancel();
}

CHttpInterface::Endpoint CHttpInterface::Endpoint::fromSettings() {
    const auto& settings = platform::Settings::current();
    Endpoint endpoint;
    endpoint.host = AppConstants::accountServiceHost();
    const int port = settings.getInt("account.port", 0);
    // Zero, negative or absent gives an empty port, and startRequest then refuses every request;
    // 8080 gives "8080".
    endpoint.port = port > 0 ? std::to_string(port) : std::string();
    const int timeoutMs = settings.getInt("account.timeoutMs", kDefaultTimeoutMs);
    // A time-out of 0 or less falls back to the default, so a bad setting cannot end each exchange
    // at once.
    endpoint.timeout = std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs);
    return endpoint;
}

CHttpInterface::CHttpInterface(Endpoint endpointToUse) : endpoint(std::move(endpointToUse)) {}

CHttpInterface::~CHttpInterface() {
    // Detached before the joins, so requests that end during the wait call nobody. Each thread
    // must be joined, since destroying a joinable std::thread ends the program.
    setListener(nullptr);
    for (auto& worker : workers)
        worker.thread.join();
}

void CHttpInterface::setListener(Listener* listener) {
    // runRequest holds this mutex during the listener's call, so this waits for a call under way.
    // For the same reason the listener must not call setListener from within onHttpReply: the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->listener = listener;
}

bool CHttpInterface::sendPhoneCode(const std::string& phone) {
    if (phone.empty())
        return false;
    return startRequest(phoneCodeRequest, kPhoneCode, platform::encodeForm({{"phone", phone}}));
}

bool CHttpInterface::sendMobileCode(const std::string& phone) {
    if (phone.empty())
        return false;
    return startRequest(mobileCodeRequest, kMobileCode, platform::encodeForm({{"mobile", phone}, {"end_time", "5"}}));
}

bool CHttpInterface::registerUser(const AccountCredentials& credentials) {
    if (credentials.name.empty() || credentials.password.empty())
        return false;
    return startRequest(registerRequest, kRegister,
                        platform::encodeForm({{"username", credentials.name},
                                              {"password", credentials.password},
                                              {"catid", categoryId()}}));
}

bool CHttpInterface::editPassword(const AccountCredentials& credentials) {
    if (credentials.name.empty() || credentials.password.empty())
        return false;
    return startRequest(editPasswordRequest, kEditPassword,
                        platform::encodeForm({{"username", credentials.name}, {"password", credentials.password}}));
}

bool CHttpInterface::login(int requestId, const UserRecord& record) {
    const std::string name = record.name.toStdString();
    if (record.loginType == 2) {
        // The id must fit the login type: type 2 with 10003 sends nothing and returns false.
        if (requestId != guestLogin && requestId != productLineGuestLogin)
            return false;
        return startRequest(requestId, requestId == guestLogin ? kGuest : kSoftClientGuest,
                            platform::encodeForm({{"catid", categoryId()}}));
    }
    if (record.loginType == 1) {
        if (requestId != accountLogin && requestId != productLineLogin)
            return false;
        return startRequest(requestId, requestId == accountLogin ? kLogin : kSoftClientLogin,
                            platform::encodeForm({{requestId == accountLogin ? "phone" : "username", name},
                                                  {"password", record.psw},
                                                  {"catid", categoryId()},
                                                  {"device_id", deviceId()}}));
    }
    return false;
}

// The record is not read; the device id alone identifies the login to end.
bool CHttpInterface::logout(const UserRecord&) {
    return startRequest(logoutRequest, kLogout, platform::encodeForm({{"device_id", deviceId()}}));
}

void CHttpInterface::joinFinishedWorkers() {
    for (auto it = workers.begin(); it != workers.end();) {
        // The flag is set as the thread's last step, so the join hardly waits. Workers still busy
        // are left alone, which keeps the message thread from blocking.
        if (*it->finished) {
            it->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

bool CHttpInterface::startRequest(int requestId, const std::string& path, const std::string& body) {
    if (endpoint.port.empty() || path.empty() || body.empty())
        return false;
    joinFinishedWorkers();
    // Shared by the thread and its Worker entry, so it stays valid when the vector grows and moves
    // its entries.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The thread works on copies and on the shared slot, never on the client itself.
    workers.push_back(Worker{std::thread([slot = slot, endpoint = endpoint, requestId, path, body, finished] {
                                 runRequest(slot, endpoint, requestId, path, body);
                                 *finished = true;
                             }),
                             finished});
    return true;
}

void CHttpInterface::runRequest(const std::shared_ptr<ListenerSlot>& slot, const Endpoint& endpoint, int requestId,
                                const std::string& path, const std::string& body) {
    std::string reply;
    if (postForm(endpoint, path, body, reply) != 0) {
        // The original id is lost here: a listener cannot tell from the reply which operation
        // failed.
        requestId = networkFailure;
        reply = networkFailureText();
    }
    // Held through the call, so the listener cannot be detached and destroyed while it is in use.
    std::lock_guard<std::mutex> lock(slot->mutex);
    if (slot->listener != nullptr)
        slot->listener->onHttpReply(requestId, reply);
}

int CHttpInterface::postForm(const Endpoint& endpoint, const std::string& path, const std::string& body,
                             std::string& reply) {
    // Held in a local for the whole exchange, because the post gets only a raw pointer to it.
    const auto cancel = currentCancel();
    const int result =
        platform::httpFormPost(endpoint.host, endpoint.port, path, body, reply, endpoint.timeout, cancel.get());
    if (result == 0)
        return 0;
    // The reply holds a failure text here, never a body.
    std::string line;
    // The failure's kind decides the line: -2 logs the text alone, 404 with text "x" gives
    // "xstatuc_code:404", and -4 gives "-4:x".
    if (result == -2)
        line = reply;
    else if (result > 0)
        line = reply + "statuc_code:" + std::to_string(result);
    else
        line = std::to_string(result) + ":" + reply;
    RequestLog::instance().write(line);
    return result;
}
