// The client of the account service: one HTTP/1.0 form post per operation, each on a worker
// thread of its own, with the reply handed to one listener together with the request's id.
// Every request has a time-out; a failure of any kind (no connection, a status other than 200,
// a stalled service, a broken answer) reaches the listener as id 10011 with "网络请求失败！" and
// leaves one line in the failure log (RequestLog), which never holds a body.
//
// Form values are percent-encoded, so no value can add or change a field. The listener is
// called on the worker thread; once setListener(nullptr) or the destructor has returned, it is
// never called again, whatever requests are still under way. The destructor waits for every
// request of this client to end (each ends within the time-out, or at once after cancelAll()).
// Message thread use, apart from the listener's calls and cancelAll().
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/users/user_record.h"

// Name (or phone number) and password of registration and password change.
struct AccountCredentials {
    std::string name;
    std::string password;
};

class CHttpInterface {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The reply body as received (UTF-8 JSON), or "网络请求失败！" with id 10011.
        virtual void onHttpReply(int requestId, const std::string& reply) = 0;
    };

    // Request ids; networkFailure is what every failure becomes, loginComplete the login
    // page's own completion command (never sent by the client).
    enum RequestId {
        productLineLogin = 10001,
        productLineGuestLogin = 10002,
        accountLogin = 10003,
        guestLogin = 10004,
        logoutRequest = 10005,
        registerRequest = 10007,
        editPasswordRequest = 10008,
        mobileCodeRequest = 10009,
        phoneCodeRequest = 10010,
        networkFailure = 10011,
        loginComplete = 10012,
    };
    static const char* networkFailureText();

    // Where the service is: host, port and the time-out of each whole exchange.
    struct Endpoint {
        std::string host;
        std::string port;
        std::chrono::milliseconds timeout{10000};
        // "account.host", "account.port" and "account.timeoutMs" (10000 when absent).
        static Endpoint fromSettings();
    };

    explicit CHttpInterface(Endpoint endpoint = Endpoint::fromSettings());
    virtual ~CHttpInterface();

    // Null detaches the listener; a request without listener still goes out.
    void setListener(Listener* listener);

    // 10010 "/api/softqvsv/send_code" phone; 10009 "/user/index/send_code" mobile and
    // end_time 5. False without a request for an empty phone.
    bool sendPhoneCode(const std::string& phone);
    bool sendMobileCode(const std::string& phone);
    // 10007 "/user/index/add"; 10008 "/user/index/edit_pw". False without a request when the
    // name or the password is empty.
    bool registerUser(const AccountCredentials& credentials);
    bool editPassword(const AccountCredentials& credentials);
    // By the record's loginType: 1 (account) sends 10003 or 10001 with its name, password,
    // the product code and the device id; 2 (guest) sends 10004 or 10002 with the product
    // code. False for any other type, or an id that does not fit the type.
    bool login(int requestId, const UserRecord& record);
    // 10005 "/api/softqvsv/logout" with the device id; its answer comes as 10005 (any body), a
    // failure as 10011. False without a request when the service has no port.
    bool logout(const UserRecord& record);

    // Starts the post on a worker thread; false when the port, path or body is empty.
    bool startRequest(int requestId, const std::string& path, const std::string& body);

    // Ends every request of every client under way at once (each a network failure): for the
    // program's end, so that a stalled or endless answer holds no client's destruction. Requests
    // started after it run as usual. Any thread.
    static void cancelAll();

    // One blocking exchange: 0 with the body in reply, else the failure (the HTTP status, or
    // -2 invalid answer, -3 broken body, -4 no exchange, time-out or cancelled), logged.
    static int postForm(const Endpoint& endpoint, const std::string& path, const std::string& body,
                        std::string& reply);

private:
    // The listener as the workers see it.
    struct ListenerSlot {
        std::mutex mutex;
        Listener* listener = nullptr;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    static void runRequest(const std::shared_ptr<ListenerSlot>& slot, const Endpoint& endpoint, int requestId,
                           const std::string& path, const std::string& body);
    void joinFinishedWorkers();

    const Endpoint endpoint;
    const std::shared_ptr<ListenerSlot> slot = std::make_shared<ListenerSlot>();
    std::vector<Worker> workers;
};
