// The program's hold on one subscription of the data module: dropping or resetting the handle
// ends the subscription, once; a moved-from handle ends nothing.
//
// A handle is made by an Unsubscriber, the piece that knows how to end its maker's
// subscriptions (the data module's export, or a service in front of it). The handle holds the
// Unsubscriber's ending weakly: once the Unsubscriber has gone (its module shut down), dropping
// a handle does nothing. It holds the receiver weakly too, as the module does.
//
// A new request is assigned over the handle of the one it replaces (`held = hold(...)`, not a
// reset first): the new request is then made before the old one ends, and the module joins a
// request equal to a live one, so asking again for what is held (a list applied again, the
// rows' window unchanged, a reconnection) sends nothing and loses no reply, where ending it
// first would cancel it and subscribe it anew.
//
// Threads: a handle is used by one thread at a time, like any member of its owner; the ending
// runs on the thread that drops or resets the handle.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "QvData2/callbacks.h"

class Subscription {
public:
    // Ends the request of the id for the receiver (Qvdata_unsubscribe's arguments).
    using End = std::function<void(int requestId, const std::weak_ptr<Quote_recv_callback>& receiver)>;

    Subscription() noexcept = default;
    // A request id of 0 or less (no request made) holds nothing.
    Subscription(int requestId, std::weak_ptr<Quote_recv_callback> receiver, std::weak_ptr<const End> end) noexcept
        : id(requestId > 0 ? requestId : 0), receiver(std::move(receiver)), end(std::move(end)) {}
    Subscription(Subscription&& other) noexcept { take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Ends the subscription now if one is held; afterwards the handle holds nothing.
    void reset() {
        const int held = std::exchange(id, 0);
        if (held == 0)
            return;
        if (const auto ending = end.lock())
            (*ending)(held, receiver);
        receiver.reset();
        end.reset();
    }

    // The request id held; 0 when none.
    int requestId() const noexcept { return id; }
    explicit operator bool() const noexcept { return id != 0; }

private:
    void take(Subscription& other) noexcept {
        id = std::exchange(other.id, 0);
        receiver = std::move(other.receiver);
        end = std::move(other.end);
    }

    int id = 0;
    std::weak_ptr<Quote_recv_callback> receiver;
    std::weak_ptr<const End> end;
};

// Makes the handles of one module or service; handles it made end nothing once it has gone.
// Threads: hold may be called on any thread; the ending runs on the thread dropping a handle.
class Unsubscriber {
public:
    explicit Unsubscriber(Subscription::End end) : ending(std::make_shared<const Subscription::End>(std::move(end))) {}

    // The handle of the request just made for the receiver.
    Subscription hold(int requestId, std::weak_ptr<Quote_recv_callback> receiver) const {
        return Subscription(requestId, std::move(receiver), ending);
    }

private:
    std::shared_ptr<const Subscription::End> ending;
};

// The base of a service in front of the data module whose unsubscribe(requestId, receiver) ends
// its requests: hold gives the handle of a request just made. Handles end nothing once the
// service has gone.
template <class Service>
class HandsOutSubscriptions {
public:
    Subscription hold(int requestId, std::weak_ptr<Quote_recv_callback> receiver) const {
        return ends.hold(requestId, std::move(receiver));
    }

protected:
    HandsOutSubscriptions() = default;
    HandsOutSubscriptions(const HandsOutSubscriptions&) = delete;
    HandsOutSubscriptions& operator=(const HandsOutSubscriptions&) = delete;
    ~HandsOutSubscriptions() = default;

private:
    const Unsubscriber ends{[this](int requestId, const std::weak_ptr<Quote_recv_callback>& receiver) {
        static_cast<Service*>(this)->unsubscribe(requestId, receiver);
    }};
};
