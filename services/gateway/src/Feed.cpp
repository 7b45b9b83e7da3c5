/*
 * Keeps the serialised bytes of the last reply and compares each new build with them, so unchanged
 * replies are not repeated.
 */
#include "Feed.h"

namespace qvgateway {

dzhyun::MSG SnapshotFeed::first(qvmarket::Time now) {
    dzhyun::MSG msg = build_(now);
    last_ = msg.SerializeAsString();
    return msg;
}

std::optional<dzhyun::MSG> SnapshotFeed::next(qvmarket::Time now) {
    dzhyun::MSG msg;
    try {
        msg = build_(now);
    } catch (const RequestError&) {
        // last_ stays as it was, so the subscription carries on from the last reply built.
        return std::nullopt;
    }
    std::string bytes = msg.SerializeAsString();
    if (bytes == last_) return std::nullopt;
    last_ = std::move(bytes);
    return msg;
}

}  // namespace qvgateway
