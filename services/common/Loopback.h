// The stand-ins listen on loopback addresses only.
#pragma once

#include <string>

namespace qvservice {

// True for "localhost" and for IPv4 127.0.0.0/8 or IPv6 ::1 in numeric form.
bool isLoopbackHost(const std::string& host);

}  // namespace qvservice
