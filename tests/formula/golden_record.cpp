#include "golden_record.h"

#include <cctype>
#include <stdexcept>

namespace golden {

std::string hex(const std::string& text) {
    std::string out;
    int high = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        if (v < 0 || v > 15) throw std::invalid_argument("bad hex");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

std::string header() {
    return hex("16000000") + "serialization::archive" + hex("0E00 04 04 04 08 01000000");
}

std::string indicatorRecord() {
    return hex(
        "07000000"                          // record tag
        "00105E5F 00000000"                 // modified 1,600,000,000
        "00000000000000000000000000000000"  // key block
        "00000000"                          //   and its value
        "00000000"                          // key text
        "02000000 4D41"                     // name MA
        "02000000 4D41"                     // shortcut MA
        "00000000"                          // jump labels
        "02000000 00000000 00000100"        // output map 0, 0x10000
        "00000000"                          // reserved
        "00000000 00000000 00000000"        // name list, literals, packed code
        "00000000 00000000"                 // reserved field, source
        "01000000 03000000 4B444A 01000000 4B"  // one reference: KDJ, K
        "01000000"                          // one line record:
        "00000000 02000000 4D41"            //   kind 0, name MA
        "03000000 FF000000 0200"            //   style 3, colour 0xFF, shift 2
        "0000C03F 01 00000000"              //   thickness 1.5, flag 1, reserved
        "00000000"                          // aux value
        "0100"                              // one parameter:
        "01000000 4E"                       //   N
        "0000A040 0000C842 0000803F 0000803F"  // default 5, max 100, min 1, step 1
        "00000000 00000000 00000000 00000000"  // aux text 2, note, aux text, group
        "0000 00000000 00 00000000 0001"    // aux flags, aux value 2, system, aux value 3, flags 0x100
        "01 00"                             // main chart, K-line flag
        "01000000 2A000000"                 // ids: 42
        "01 00010000"                       // condition, version 256
        "01000000 FFFFFFFF 01 00000000 00 09000000");
}

std::string fileWith(const std::string& records) {
    std::string file = header() + hex("4C3D2E1F 00000000") + records;
    return file + hex("FFFFFFFF");
}

void patch32(std::string& bytes, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(v >> (8 * i));
}

}  // namespace golden
