// Writes a few well-formed gateway replies as starting points for the reply fuzzer.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "msg.pb.h"
#include "uaresponse.pb.h"

namespace {

// Puts the control above the low 16 bits and the mantissa into them. The two are joined with OR,
// so the mantissa must lie in 0 to 65535 or it would run into the control. For example,
// packed(0x02, 930) is 2 * 65536 + 930 = 132002.
std::int64_t packed(int control, std::int64_t mantissa) {
    return (static_cast<std::int64_t>(control) << 16) | mantissa;
}

// Adds the description and the data of a column together, which keeps the two lists in step. The
// table owns the returned column, and the pointer stays good when further columns are added, so
// callers can add several columns first and fill them later.
dzhyun::CData* addColumn(dzhyun::Table& table, const std::string& name, int type, int ratio = 0) {
    dzhyun::CInfo* info = table.add_info();
    info->set_name(name);
    info->set_type(type);
    info->set_ratio(ratio);
    dzhyun::CData* data = table.add_data();
    // Read after the column was added, so the first column gets index 0.
    data->set_index(table.data_size() - 1);
    return data;
}

// The message is serialized first and travels as a byte string inside the response, so a reader
// has to parse twice.
bool write(const std::string& dir, const std::string& name, const dzhyun::MSG& msg, int err = 0) {
    dzhyun::UAResponse response;
    response.set_qid("7");
    response.set_err(err);
    response.set_counter(1);
    response.set_data(msg.SerializeAsString());
    std::ofstream out(dir + "/" + name, std::ios::binary);
    return response.SerializeToOstream(&out);
}

dzhyun::MSG klineTable() {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDTbl);
    // The outer table has one nameless column, whose single value is the table with the real
    // content.
    dzhyun::Table* payload = addColumn(*msg.mutable_tbl(), "", dzhyun::Type_Table)->add_tvalues();
    payload->set_name("QuoteKlineSingle");
    addColumn(*payload, "Obj", dzhyun::Type_String)->add_svalues("SH600000");
    dzhyun::Table* bars = addColumn(*payload, "Data", dzhyun::Type_Table)->add_tvalues();
    dzhyun::CData* time = addColumn(*bars, "ShiJian", dzhyun::Type_SInt, 60);
    dzhyun::CData* close = addColumn(*bars, "ShouPanJia", dzhyun::Type_SInt, 1);
    dzhyun::CData* volume = addColumn(*bars, "ChengJiaoLiang", dzhyun::Type_Int);
    time->add_xvalues(packed(0x0A, 0x5F00));
    close->add_xvalues(packed(0x00, 1234));
    // Both columns start with a packed number, followed by seven small plain ones: 1 for the time,
    // and 0, 1, -1, 0, 1, -1, 0 for the close.
    for (int k = 1; k < 8; ++k) {
        time->add_xvalues(1);
        close->add_xvalues(k % 3 - 1);
    }
    // This column uses ivalues instead and packs all eight numbers, 100 to 107, so the three
    // columns have equal length.
    for (int k = 0; k < 8; ++k) volume->add_ivalues(packed(0x02, 100 + k));
    return msg;
}

dzhyun::MSG minuteDaysTable() {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDTbl);
    dzhyun::Table* payload = addColumn(*msg.mutable_tbl(), "", dzhyun::Type_Table)->add_tvalues();
    payload->set_name("QuoteMinSingle");
    addColumn(*payload, "Obj", dzhyun::Type_String)->add_svalues("SZ000001");
    addColumn(*payload, "ZuoShou", dzhyun::Type_Int)->add_ivalues(packed(0x00, 1050));
    dzhyun::Table* history = addColumn(*payload, "LiShiFenShi", dzhyun::Type_Table)->add_tvalues();
    dzhyun::CData* days = addColumn(*history, "Rows", dzhyun::Type_Table);
    dzhyun::Table* first = days->add_tvalues();
    addColumn(*first, "ShiJian", dzhyun::Type_Int)->add_ivalues(packed(0x02, 930));
    addColumn(*first, "ChengJiaoJia", dzhyun::Type_Int)->add_ivalues(packed(0x10, 1051));
    dzhyun::Table* second = days->add_tvalues();
    // The second day carries data without column descriptions. Its values stand in the order of
    // the first day's columns, time then price, and the index is set by hand as addColumn does.
    for (const std::int64_t v : {packed(0x02, 931), packed(0x00, 1052)}) {
        dzhyun::CData* column = second->add_data();
        column->set_index(second->data_size() - 1);
        column->add_ivalues(v);
    }
    return msg;
}

dzhyun::MSG quotes() {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDStkData);
    dzhyun::StkData* row = msg.add_repdatastkdata();
    row->set_obj("SH600000");
    row->set_zuixinjia(packed(0x00, 1234));
    row->set_zhangfu(packed(0x10, 56));
    // Asking for the mutable field creates the nested record, so this row holds a second one with
    // its own code.
    row->mutable_lingzhanggu()->set_obj("SH600001");
    return msg;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <folder>\n";
        return 2;
    }
    const std::string dir = argv[1];
    dzhyun::MSG error;
    error.set_id(0);
    // The first failed write stops the chain, so later files are not written and the program
    // returns 1. The error reply pairs err 1 with a message that has nothing but its id.
    const bool ok = write(dir, "kline_table", klineTable()) &&
                    write(dir, "minute_days_table", minuteDaysTable()) &&
                    write(dir, "quotes", quotes()) && write(dir, "error", error, 1);
    return ok ? 0 : 1;
}
