// How the file tables store the code and name of a security: the record's whole fixed-size
// fields, zero bytes included, as files written by earlier versions hold them.
#pragma once

#include "QvData2/records.h"
#include "text_util.h"

#include <cstring>
#include <string>

namespace qvdata {

inline std::string storedCode(const ObjInfo& o) { return std::string(o.Code, sizeof o.Code); }
inline std::string storedName(const ObjInfo& o) { return std::string(o.CNName, sizeof o.CNName); }

// Fills the code and name of a record from stored texts; the other fields are not written.
inline void readStored(ObjInfo& o, const std::string& code, const std::string& name) {
    copyText(o.Code, fieldText(code.data(), code.size()));
    copyText(o.CNName, fieldText(name.data(), name.size()));
}

}  // namespace qvdata
