/*
 * Answers a form post with the failure code -4, opening no connection and leaving reply untouched;
 * the form encoder returns an empty text.
 */
#include "http_form_post.h"

namespace qvdata {

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) { return {}; }

int httpFormPost(const std::string& host, const std::string& port, const std::string& path,
                 const std::string& body, std::string& reply, std::chrono::milliseconds timeout) {
    return -4;
}

}  // namespace qvdata
