/*
 * Answers the marketing paths from request text alone and keeps no state between calls. A form
 * post goes through answer(), which decodes the body, checks the fields its path needs and returns
 * an HTTP status with JSON. For get_img that JSON lists landing pages whose links lead back to
 * page(), which serves the pictures and HTML behind them. The same id list drives both sides, so a
 * listed link and the path that serves it have to be spelled alike.
 */
#include "MarketingApi.h"

#include "FormFields.h"
#include "platform/stored_file.h"

#include <map>
#include <sstream>
#include <utility>

namespace qvmarketing {

namespace {

const char kGetImg[] = "/api/marketing/get_img";
const char kSetDisplay[] = "/api/marketing/set_display";
const char kSetRead[] = "/api/qvsvim/set_read";

constexpr int kOk = 10000;
// Travels in the JSON under HTTP 200; only a malformed body or an unknown path changes the HTTP
// status itself.
constexpr int kMissingField = 40001;

const char* const kLandingIds[] = {"101", "102"};

// Far above the landing pictures drawn at build time (a few KiB).
constexpr std::size_t kMaxPictureBytes = 8 << 20;

}  // namespace

MarketingApi::MarketingApi(std::string linkBase, std::string picturesFolder)
    : linkBase_(std::move(linkBase)), picturesFolder_(std::move(picturesFolder)) {}

std::optional<qvservice::FormAnswer> MarketingApi::page(const std::string& path) const {
    // File names are built from the listed ids and never from the request: "/img/landing-101.jpg"
    // matches id 101 and reads "landing-101.jpg" in the pictures folder, while an unlisted id
    // falls through to nullopt.
    for (const char* id : kLandingIds) {
        const std::string name = std::string("landing-") + id + ".jpg";
        if (path == "/img/" + name) {
            qvservice::FormAnswer picture;
            const auto read = platform::readStoredFile(picturesFolder_ + "/" + name, kMaxPictureBytes, picture.body);
            if (read.status == platform::StoredRead::Status::missing)
                return qvservice::FormAnswer{404, statusJson(404, "picture missing")};
            if (!read.ok()) return qvservice::FormAnswer{500, statusJson(500, "picture not read: " + read.reason)};
            picture.contentType = "image/jpeg";
            return picture;
        }
        if (path == std::string("/promo/") + id) {
            qvservice::FormAnswer promo;
            promo.contentType = "text/html; charset=utf-8";
            promo.body = std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quillfen ") + id +
                         "</title></head><body style=\"font-family:sans-serif;background:#1e2230;color:#eef1f6\">"
                         "<h1>Quillfen</h1><p>\xe6\xb4\xbb\xe5\x8a\xa8 " + id + "</p></body></html>";
            return promo;
        }
    }
    return std::nullopt;
}

bool MarketingApi::serves(const std::string& path) {
    return path == kGetImg || path == kSetDisplay || path == kSetRead;
}

std::string MarketingApi::landingPages() const {
    std::string items;
    for (const char* id : kLandingIds) {
        if (!items.empty()) items += ',';
        // These two links must keep the forms page() compares against, "/img/landing-<id>.jpg" and
        // "/promo/<id>".
        items += R"({"id":")" + std::string(id) + R"(","picurl":")" + linkBase_ + "/img/landing-" + id +
                 R"(.jpg","tourl":")" + linkBase_ + "/promo/" + id + R"("})";
    }
    // The code is spelled out here, so it has to change together with kOk.
    return R"({"code":10000,"msg":"ok","data":[)" + items + "]}";
}

ApiAnswer MarketingApi::answer(const std::string& path, const std::string& body) const {
    const auto fields = qvservice::decodeForm(body);
    if (!fields) return {400, statusJson(400, "malformed form body")};
    // Treats a key sent with an empty value like an absent one.
    auto has = [&](const char* key) {
        const auto found = fields->find(key);
        return found != fields->end() && !found->second.empty();
    };
    if (path == kGetImg) {
        if (!has("device_id") || !has("catid")) return {200, statusJson(kMissingField, "device_id and catid are required")};
        return {200, landingPages()};
    }
    if (path == kSetDisplay) {
        // ids must be present but may be empty, hence count() instead of has(). The values are
        // only checked, not stored.
        if (!has("device_id") || fields->count("ids") == 0) return {200, statusJson(kMissingField, "device_id and ids are required")};
        return {200, statusJson(kOk, "ok")};
    }
    if (path == kSetRead) {
        if (!has("userid") || fields->count("no_read") == 0) return {200, statusJson(kMissingField, "userid and no_read are required")};
        return {200, statusJson(kOk, "ok")};
    }
    return {404, statusJson(404, "not found")};
}

}  // namespace qvmarketing
