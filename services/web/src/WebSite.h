// What the web application stand-in answers, apart from the sockets: the application's page (one
// page for every address of the maker's web application, its route after "#"), the news page
// that wraps another address, the chat service's contact page, and the two mailboxes through
// which tests drive the pages: commands for a page's buttons, and what the pages have seen, and
// a delay a test sets on the pages' answers (a slow service). Thread-safe.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace qvweb {

struct Request {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after "?", undecoded
    std::string body;
};

struct Response {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

// The decoded value of a query's field; empty when absent or when the query does not decode.
std::string queryField(const std::string& query, const std::string& name);

class WebSite {
public:
    static constexpr std::size_t kKeptRecords = 500;
    static constexpr std::size_t kKeptCommands = 100;
    static constexpr int kLongestDelayMs = 30000;

    // Answers the request; a page (the application's, the news page) only after the delay set by
    // POST /slow (its body the milliseconds, at most kLongestDelayMs; 0 ends it). The delay holds
    // only the calling connection's thread.
    Response answer(const Request& request);

private:
    Response takeCommand(const std::string& route);
    Response queueCommand(const std::string& body);
    Response record(const std::string& body);
    Response records();
    Response setDelay(const std::string& body);

    struct Command {
        std::string routePrefix;
        std::string button;
    };
    struct Seen {
        std::string route;
        std::string key;
        std::string value;
    };
    std::mutex mutex;
    std::deque<Command> commands;
    std::deque<Seen> seen;
    std::atomic<int> pageDelayMs{0};
};

}  // namespace qvweb
