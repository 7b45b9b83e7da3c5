// The address a subscriber connects with: "/tuisong?catid=C&s_token=S&token=T", values
// form-encoded.
#pragma once

#include <optional>
#include <string>

namespace qvpush {

struct SubscriberQuery {
    std::string catId;
    std::string sToken;
    std::string token;
};

enum class QueryCheck { Accepted, NotFound, BadRequest, Unauthorized };

struct QueryResult {
    QueryCheck check = QueryCheck::BadRequest;
    SubscriberQuery query;  // valid when accepted
};

// Checks a request resource against the path "/tuisong" and the three keys, which must be
// present and non-empty. A required value that is not empty must match exactly.
QueryResult checkSubscriberResource(const std::string& resource, const std::string& requiredSToken,
                                    const std::string& requiredToken);

// HTTP status of a refused handshake.
int httpStatusOf(QueryCheck check);

}  // namespace qvpush
