// What the web application stand-in answers, apart from the sockets: the application's page (one
// page for every address of the maker's web application, its route after "#"), the news page
// that wraps another address, the chat service's contact page, and the two mailboxes through
// which tests drive the pages: commands for a page's buttons, and what the pages have seen.
// Thread-safe.
#pragma once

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

    Response answer(const Request& request);

private:
    Response takeCommand(const std::string& route);
    Response queueCommand(const std::string& body);
    Response record(const std::string& body);
    Response records();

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
};

}  // namespace qvweb
