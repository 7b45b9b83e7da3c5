#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "Market.h"
#include "msg.pb.h"

namespace qvgateway {

// Error codes of error replies (UAResponse.Err).
enum ErrorCode : int {
    kBadQuery = 400,
    kBadToken = 401,
    kNotFound = 404,
};

// A request the gateway cannot answer; becomes an error reply.
class RequestError : public std::runtime_error {
public:
    RequestError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The replies of one request: the first one, and for a subscription what
// changed since the reply before.
class Feed {
public:
    virtual ~Feed() = default;
    // Makes ahead, in one short step, part of what first() will need; true once first() has
    // nothing long left to make. The gateway calls it once per turn of its loop until then, so
    // that it answers pings while a long first reply is made. True at once by default.
    virtual bool prepare(qvmarket::Time) { return true; }
    // Throws RequestError when the request cannot be answered.
    virtual dzhyun::MSG first(qvmarket::Time now) = 0;
    // Nothing when nothing changed.
    virtual std::optional<dzhyun::MSG> next(qvmarket::Time now) = 0;
    // True for a feed whose rows stand in an order it works out from the market (a list sorted
    // by a field): its pushes go out ahead of the others of the same batch.
    virtual bool ordersRows() const { return false; }
};

// A reply that is built whole every time; a subscription gets it again
// whenever it differs from the one sent before.
class SnapshotFeed : public Feed {
public:
    using Build = std::function<dzhyun::MSG(qvmarket::Time)>;
    explicit SnapshotFeed(Build build, bool ordersRows = false) : build_(std::move(build)), ordersRows_(ordersRows) {}

    dzhyun::MSG first(qvmarket::Time now) override;
    std::optional<dzhyun::MSG> next(qvmarket::Time now) override;
    bool ordersRows() const override { return ordersRows_; }

private:
    Build build_;
    bool ordersRows_;
    std::string last_;
};

}  // namespace qvgateway
