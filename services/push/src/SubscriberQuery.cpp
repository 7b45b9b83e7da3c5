/*
 * Decides whether a subscription request may proceed. The path is checked first, then the presence
 * of the three keys, then the required values, and the first failure sets the result that
 * httpStatusOf() turns into a status.
 */
#include "SubscriberQuery.h"

#include "FormFields.h"

namespace qvpush {

namespace {

const std::string kPath = "/tuisong";

// Compares without an early exit, so the time taken tells nothing about the value.
bool sameText(const std::string& a, const std::string& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // The modulus keeps the index within b and its terminator: for a of 3 characters and b of 2,
    // the indexes are 0, 1, 2. Unequal lengths have already set diff.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.size() + 1)]);
    return diff == 0;
}

}  // namespace

QueryResult checkSubscriberResource(const std::string& resource, const std::string& requiredSToken,
                                    const std::string& requiredToken) {
    // Starts as BadRequest, so the early returns below need not set it.
    QueryResult result;
    const std::size_t mark = resource.find('?');
    if (resource.substr(0, mark) != kPath) {
        result.check = QueryCheck::NotFound;
        return result;
    }
    const auto fields = qvservice::decodeForm(mark == std::string::npos ? std::string() : resource.substr(mark + 1));
    if (!fields) return result;
    auto value = [&](const char* key) {
        const auto found = fields->find(key);
        return found == fields->end() ? std::string() : found->second;
    };
    SubscriberQuery query{value("catid"), value("s_token"), value("token")};
    if (query.catId.empty() || query.sToken.empty() || query.token.empty()) return result;
    // Both values are compared before deciding, so a refusal does not tell which one was wrong.
    const bool sTokenOk = requiredSToken.empty() || sameText(query.sToken, requiredSToken);
    const bool tokenOk = requiredToken.empty() || sameText(query.token, requiredToken);
    if (!sTokenOk || !tokenOk) {
        result.check = QueryCheck::Unauthorized;
        return result;
    }
    result.check = QueryCheck::Accepted;
    result.query = std::move(query);
    return result;
}

int httpStatusOf(QueryCheck check) {
    switch (check) {
        case QueryCheck::Accepted: return 101;
        case QueryCheck::NotFound: return 404;
        case QueryCheck::BadRequest: return 400;
        case QueryCheck::Unauthorized: return 401;
    }
    // Reached only by a value outside the enumerators.
    return 400;
}

}  // namespace qvpush
