/*
 * Adds columns to a protobuf table. Each writing method calls column(), which appends a
 * description and an empty data cell at the same position, and then fills the cell with values of
 * its type. A nested table is filled through a TableWriter of its own.
 */
#include "TableWriter.h"

#include <cmath>

#include "PackedNumber.h"

namespace qvgateway {

TableWriter::TableWriter(dzhyun::Table& table) : table_(table) {}

dzhyun::Table& TableWriter::payload(dzhyun::MSG& msg, const std::string& name) {
    msg.set_id(dzhyun::MSG::IDTbl);
    TableWriter outer(*msg.mutable_tbl());
    dzhyun::Table* inner = outer.tables(name, 1).front();
    inner->set_name(name);
    return *inner;
}

dzhyun::CData& TableWriter::column(const std::string& name, int type, int ratio) {
    dzhyun::CInfo* info = table_.add_info();
    info->set_name(name);
    info->set_type(type);
    if (ratio != 0) info->set_ratio(ratio);
    dzhyun::CData* data = table_.add_data();
    // Taken after add_data(), so the first column gets 1 - 1 = 0.
    data->set_index(table_.data_size() - 1);
    return *data;
}

void TableWriter::numbers(const std::string& name, const std::vector<double>& values, int decimals) {
    dzhyun::CData& data = column(name, dzhyun::Type_Int);
    for (double v : values) data.add_ivalues(packNumber(v, decimals));
}

void TableWriter::deltas(const std::string& name, const std::vector<double>& values, int decimals) {
    dzhyun::CData& data = column(name, dzhyun::Type_SInt, 1);
    // Without rows the column is still described, and values.front() below is not reached.
    if (values.empty()) return;
    const double divisor = static_cast<double>(packDivisor(decimals));
    data.add_xvalues(packNumber(values.front(), decimals));
    // Steps are taken between rounded units, not raw values, so rounding errors do not add up over
    // the rows. With a divisor of 100, the values 10.00, 10.05 and 10.03 become 1000, 1005 and
    // 1003, giving the steps 5 and -2.
    auto units = [divisor](double v) { return static_cast<long long>(std::llround(v * divisor)); };
    long long previous = units(values.front());
    for (std::size_t i = 1; i < values.size(); ++i) {
        const long long current = units(values[i]);
        data.add_xvalues(current - previous);
        previous = current;
    }
}

void TableWriter::texts(const std::string& name, const std::vector<std::string>& values) {
    dzhyun::CData& data = column(name, dzhyun::Type_String);
    for (const std::string& v : values) data.add_svalues(v);
}

std::vector<dzhyun::Table*> TableWriter::tables(const std::string& name, int count) {
    dzhyun::CData& data = column(name, dzhyun::Type_Table);
    std::vector<dzhyun::Table*> out;
    for (int i = 0; i < count; ++i) out.push_back(data.add_tvalues());
    return out;
}

}  // namespace qvgateway
