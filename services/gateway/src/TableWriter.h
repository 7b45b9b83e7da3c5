#pragma once

#include <string>
#include <vector>

#include "msg.pb.h"
#include "table.pb.h"

namespace qvgateway {

// Writes the generic column-major table form: each column is described by one
// CInfo and holds its values in the CData of the same position.
class TableWriter {
public:
    explicit TableWriter(dzhyun::Table& table);

    // Makes `msg` a table payload (Id 3) whose first cell holds one nested table
    // named `name`; returns that nested table.
    static dzhyun::Table& payload(dzhyun::MSG& msg, const std::string& name);

    // Column of type 'i': one packed number per row.
    void numbers(const std::string& name, const std::vector<double>& values, int decimals);
    // Column of type 'x': the first row packed, later rows as steps of the
    // column's divisor from the row before.
    void deltas(const std::string& name, const std::vector<double>& values, int decimals);
    // Column of type 's'.
    void texts(const std::string& name, const std::vector<std::string>& values);
    // Column of type 't' holding `count` nested tables, returned in order.
    std::vector<dzhyun::Table*> tables(const std::string& name, int count);

private:
    dzhyun::CData& column(const std::string& name, int type, int ratio = 0);

    dzhyun::Table& table_;
};

}  // namespace qvgateway
