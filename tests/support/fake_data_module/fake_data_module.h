// A stand-in for the data module's requests, for the doubles of the subsystems' services: it
// records each request, hands out its id, keeps its receiver and lets a test answer it.
//
// It keeps the module's contract where a test can tell: ids rise from 1, a subscription's even,
// a one-shot request's odd; receivers are held weakly, so one whose owner has gone hears
// nothing; an answer reaches the receiver on the thread that delivers it (the module answers on
// its response thread: a test delivers on the thread it chooses). It does not join equal
// requests under one id as the module does, but tells which subscriptions the module would have
// sent (subscriptionsSentSince), and refuses nothing: a double whose service gives 0 for an
// empty key says so itself.
//
// Request is the double's record of one request (what was asked: kind, codes, parameters); it
// has the members `int id` and `std::weak_ptr<Quote_recv_callback> receiver`, which the fake
// fills in.
//
// Threads: every member may be called on any thread. No lock is held while a receiver runs, so
// a receiver may make or end requests from inside a delivery.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "QvData2/callbacks.h"

template <class Request>
class FakeDataModule {
public:
    using Receiver = std::weak_ptr<Quote_recv_callback>;

    // Records a subscription for the receiver; its id (even).
    int subscribe(Request request, const Receiver& receiver) { return record(std::move(request), receiver, true); }
    // Records a one-shot request for the receiver; its id (odd).
    int ask(Request request, const Receiver& receiver) { return record(std::move(request), receiver, false); }

    // Records that the request's receiver let it go; a subscription is no longer live.
    void unsubscribe(int requestId, const Receiver&) {
        const std::lock_guard<std::mutex> guard(lock);
        ended.push_back(requestId);
        live.erase(std::remove(live.begin(), live.end(), requestId), live.end());
        events.push_back({requestId, false});
    }

    // Where the record of requests made and ended stands now, for subscriptionsSentSince.
    std::size_t mark() const {
        const std::lock_guard<std::mutex> guard(lock);
        return events.size();
    }
    // The subscriptions made from the mark on that the module would send: it joins a
    // subscription equal to a live one (same(a, b)) to it and sends nothing, so only those made
    // while no equal one was live go out. A list that ends its subscription before asking for the
    // same again sends it again; one that asks first and then ends the old sends nothing.
    template <class Same>
    std::vector<Request> subscriptionsSentSince(std::size_t from, Same same) const {
        const std::lock_guard<std::mutex> guard(lock);
        std::vector<Request> holding;
        std::vector<Request> sent;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto& event = events[i];
            const auto found = std::find_if(made.begin(), made.end(), [&](const Request& r) { return r.id == event.id; });
            if (!event.made) {
                holding.erase(std::remove_if(holding.begin(), holding.end(),
                                             [&](const Request& r) { return r.id == event.id; }),
                              holding.end());
                continue;
            }
            const bool joins = std::any_of(holding.begin(), holding.end(), [&](const Request& r) { return same(r, *found); });
            if (i >= from && !joins)
                sent.push_back(*found);
            holding.push_back(*found);
        }
        return sent;
    }

    // Every request made, in order.
    std::vector<Request> requests() const {
        const std::lock_guard<std::mutex> guard(lock);
        return made;
    }
    // The requests made that satisfy the test, in order.
    template <class Test>
    std::vector<Request> requestsWhere(Test test) const {
        std::vector<Request> found;
        for (auto& request : requests())
            if (test(request))
                found.push_back(std::move(request));
        return found;
    }
    // The ids given to unsubscribe, in order (one-shot requests' included).
    std::vector<int> unsubscribed() const {
        const std::lock_guard<std::mutex> guard(lock);
        return ended;
    }
    // The subscriptions made and not ended, in the order made.
    std::vector<int> liveSubscriptions() const {
        const std::lock_guard<std::mutex> guard(lock);
        return live;
    }
    // The request of the id; a default one (id 0, no receiver) for an unknown id.
    Request request(int requestId) const {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = std::find_if(made.begin(), made.end(), [&](const Request& r) { return r.id == requestId; });
        return found == made.end() ? Request() : *found;
    }
    // The receiver of the request while its owner holds it; null otherwise or for an unknown id.
    std::shared_ptr<Quote_recv_callback> receiverOf(int requestId) const { return request(requestId).receiver.lock(); }

    // Hands one answer of the request to its receiver on the calling thread, as given (a test
    // may hand what the module never sends). An ended request's receiver still hears it, as it
    // may from the module when the answer was already on its way. False when nobody heard.
    static bool answer(const Request& asked, unsigned short kind, int param, const void* data, int bytes) {
        const auto receiver = asked.receiver.lock();
        if (receiver == nullptr)
            return false;
        receiver->recv(asked.id, kind, param, static_cast<const char*>(data), bytes);
        return true;
    }
    // The records' bytes; null and 0 for none, as the module answers an empty or failed request.
    template <class Record>
    static bool answer(const Request& asked, unsigned short kind, const std::vector<Record>& records, int param = 0) {
        return answer(asked, kind, param, records.empty() ? nullptr : records.data(),
                      static_cast<int>(records.size() * sizeof(Record)));
    }
    // The same for the request of the id.
    template <class Record>
    bool deliver(int requestId, unsigned short kind, const std::vector<Record>& records, int param = 0) const {
        return answer(request(requestId), kind, records, param);
    }

private:
    int record(Request request, const Receiver& receiver, bool subscription) {
        const std::lock_guard<std::mutex> guard(lock);
        std::uint32_t next = counter + 1;
        if ((next % 2 == 0) != subscription)
            ++next;
        counter = next;
        const int id = static_cast<int>(next);
        request.id = id;
        request.receiver = receiver;
        made.push_back(std::move(request));
        if (subscription) {
            live.push_back(id);
            events.push_back({id, true});
        }
        return id;
    }

    mutable std::mutex lock;
    std::uint32_t counter = 0;
    std::vector<Request> made;
    std::vector<int> ended;
    std::vector<int> live;
    // Subscriptions made and requests ended, in order.
    struct Event {
        int id;
        bool made;
    };
    std::vector<Event> events;
};
