// The line a stand-in prints on its standard output once it takes connections, the one that
// tools/services.sh and tests/support/run_folder.sh wait for: "NAME listening on HOST:PORT".
#pragma once

#include <string>

namespace qvservice {

// Prints "PROGRAM listening on HOST:PORT" and flushes it. HOST may begin with a scheme
// ("wss://127.0.0.1") where the stand-in speaks more than one.
void printListening(const std::string& program, const std::string& host, unsigned port);

}  // namespace qvservice
