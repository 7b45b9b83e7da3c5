#include "ListeningLine.h"

#include <iostream>

namespace qvservice {

void printListening(const std::string& program, const std::string& host, unsigned port) {
    std::cout << program << " listening on " << host << ":" << port << std::endl;
}

}  // namespace qvservice
