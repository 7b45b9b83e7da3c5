/*
 * Maps a request's method and path to a page, a mailbox action or a 404. Two bounded queues under
 * one mutex link tests and pages: commands posted to /drive wait until a page with a matching
 * route asks for them and are then removed, while records posted to /seen stay and can be read
 * repeatedly. The page delay is a separate atomic, so a sleeping request holds no lock and the
 * mailboxes go on working meanwhile.
 */
#include "WebSite.h"

#include "AppPage.h"
#include "FormFields.h"
#include "platform/json_text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace qvweb {

namespace {

using platform::jsonString;

// A posted body: its first line and the rest, or (with third) its first two lines and the rest.
bool splitLines(const std::string& body, std::string& first, std::string& second, std::string* third) {
    // Only the first one or two line breaks separate: with third, "r\nk\na\nb" gives "r", "k" and
    // "a\nb". On false, first may already be filled.
    const auto end1 = body.find('\n');
    if (end1 == std::string::npos) return false;
    first = body.substr(0, end1);
    if (third == nullptr) {
        second = body.substr(end1 + 1);
        return true;
    }
    const auto end2 = body.find('\n', end1 + 1);
    if (end2 == std::string::npos) return false;
    second = body.substr(end1 + 1, end2 - end1 - 1);
    *third = body.substr(end2 + 1);
    return true;
}

Response page(const char* html) { return {200, "text/html; charset=utf-8", html}; }
Response plain(int status, const std::string& text) { return {status, "text/plain; charset=utf-8", text}; }

}  // namespace

std::string queryField(const std::string& query, const std::string& name) {
    const auto fields = qvservice::decodeForm(query);
    if (!fields) return {};
    const auto found = fields->find(name);
    return found != fields->end() ? found->second : std::string();
}

Response WebSite::answer(const Request& request) {
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    const bool appPath = request.path == "/" || request.path == "/index.html";
    // Only the application page and the news page wait; the mailboxes and the frame pages answer
    // at once.
    if (get && (appPath || request.path == "/soft_news/info2.html"))
        std::this_thread::sleep_for(std::chrono::milliseconds(pageDelayMs.load()));
    if (get && appPath) return page(appPage());
    if (get && request.path == "/soft_news/info2.html") return page(wrapPage());
    if (get && request.path == "/msgrd") return page(chatPage());
    if (get && request.path == "/framed") return page(framedPage());
    if (get && request.path == "/frame-sender") return page(frameSenderPage());
    if (request.path == "/drive" && get) return takeCommand(queryField(request.query, "route"));
    if (request.path == "/drive" && post) return queueCommand(request.body);
    if (request.path == "/seen" && post) return record(request.body);
    if (request.path == "/seen" && get) return records();
    if (request.path == "/slow" && post) return setDelay(request.body);
    if (request.path == "/favicon.ico") return plain(204, "");
    // Addresses a page can go to and stay where it is: no content, and bytes the engine does not show.
    if (get && request.path == "/no-content") return plain(204, "");
    if (get && request.path == "/bytes") return {200, "application/octet-stream", std::string(64, '\x01')};
    return plain(404, "not found");
}

Response WebSite::takeCommand(const std::string& route) {
    // The search and the removal share one lock, so two pages asking at once cannot take the same
    // command.
    std::lock_guard<std::mutex> lock(mutex);
    for (auto command = commands.begin(); command != commands.end(); ++command) {
        // The oldest match wins. The prefix "/popup" matches the route "/popup/demo", a route
        // shorter than the prefix does not match, and an empty prefix matches every route.
        if (route.compare(0, command->routePrefix.size(), command->routePrefix) != 0) continue;
        // Copied first, because erase destroys the command.
        const auto button = command->button;
        commands.erase(command);
        return plain(200, button);
    }
    return plain(204, "");
}

Response WebSite::queueCommand(const std::string& body) {
    Command command;
    // A bad body is refused before the lock is taken, so nothing is queued. An empty prefix is
    // allowed, an empty button is not.
    if (!splitLines(body, command.routePrefix, command.button, nullptr) || command.button.empty())
        return plain(400, "the body is a route prefix, a line break and a button id");
    std::lock_guard<std::mutex> lock(mutex);
    commands.push_back(std::move(command));
    // The 101st waiting command pushes out the oldest, even if no page has taken it.
    if (commands.size() > kKeptCommands) commands.pop_front();
    return plain(200, "queued");
}

Response WebSite::record(const std::string& body) {
    Seen entry;
    if (!splitLines(body, entry.route, entry.key, &entry.value))
        return plain(400, "the body is a route, a key and a value, each on a line");
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(std::move(entry));
    // Beyond 500 records the oldest go, so a reader that comes late may miss early ones.
    if (seen.size() > kKeptRecords) seen.pop_front();
    return plain(200, "kept");
}

Response WebSite::records() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string out = "[";
    for (const auto& entry : seen) {
        // A size above 1 means an entry already follows the bracket, so only later ones get a
        // comma; with no records the result is an empty array.
        out += out.size() > 1 ? ",\n" : "\n";
        out += "{\"route\": " + jsonString(entry.route) + ", \"key\": " + jsonString(entry.key) +
               ", \"value\": " + jsonString(entry.value) + "}";
    }
    return {200, "application/json; charset=utf-8", out + "\n]"};
}

Response WebSite::setDelay(const std::string& body) {
    // The checks run in this order so that stoi sees one to five digits, which fit an int: "30000"
    // passes and "30001" is refused.
    if (body.empty() || body.size() > 5 || !std::all_of(body.begin(), body.end(), ::isdigit) ||
        std::stoi(body) > kLongestDelayMs)
        return plain(400, "the body is the delay in milliseconds, at most " + std::to_string(kLongestDelayMs));
    // Counts for requests that read it from now on; those already sleeping keep their old delay.
    pageDelayMs = std::stoi(body);
    return plain(200, "delayed");
}

}  // namespace qvweb
