// The answers of the marketing interface, without any networking.
#pragma once

#include <optional>
#include <string>

#include "FormPostServer.h"

namespace qvmarketing {

struct ApiAnswer {
    int status = 200;  // HTTP status
    std::string body;  // JSON
};

class MarketingApi {
public:
    // linkBase: "http://HOST:PORT" of this server, the base of the picture and page links.
    // picturesFolder: where the landing pictures lie (landing-101.jpg, landing-102.jpg).
    explicit MarketingApi(std::string linkBase, std::string picturesFolder = {});

    // True for the three paths the interface serves.
    static bool serves(const std::string& path);

    // The answer to a form post to one of the served paths.
    ApiAnswer answer(const std::string& path, const std::string& body) const;

    // The answer to a GET: the landing pictures as JPEG (404 while a file is missing) and the
    // pages behind their links; nothing for any other path.
    std::optional<qvservice::FormAnswer> page(const std::string& path) const;

private:
    std::string landingPages() const;

    const std::string linkBase_;
    const std::string picturesFolder_;
};

using qvservice::statusJson;

}  // namespace qvmarketing
