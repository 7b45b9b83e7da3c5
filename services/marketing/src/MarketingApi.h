// The answers of the marketing interface, without any networking.
#pragma once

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
    explicit MarketingApi(std::string linkBase);

    // True for the three paths the interface serves.
    static bool serves(const std::string& path);

    // The answer to a form post to one of the served paths.
    ApiAnswer answer(const std::string& path, const std::string& body) const;

private:
    std::string landingPages() const;

    const std::string linkBase_;
};

using qvservice::statusJson;

}  // namespace qvmarketing
