// Feeds random frames through the reply reading, as the response worker reads them (what a frame
// would make counted first), and the table reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include "msg.pb.h"
#include "response/frame_reader.h"
#include "response/packed_number.h"
#include "response/table_reader.h"
#include "uaresponse.pb.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Volatile, so the compiler cannot drop the reads whose results end here.
volatile double gSink;

// Runs both integer conversions on the value too, so numbers too large for either type reach them.
void use(double v) {
    gSink = v;
    gSink = static_cast<double>(qvdata::toInt64(v)) + qvdata::toInt32(v);
}

// Decodes every int64 of a payload message, nested messages included.
void decodeAllNumbers(const Message& message) {
    const google::protobuf::Reflection* reflection = message.GetReflection();
    const google::protobuf::Descriptor* descriptor = message.GetDescriptor();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT64) {
            // Repeated fields need their own branch: HasField may be asked of singular fields
            // only.
            if (field->is_repeated()) {
                for (const std::int64_t v : reflection->GetRepeatedFieldRef<std::int64_t>(message, field)) {
                    use(qvdata::decodeValue(v));
                }
            } else if (reflection->HasField(message, field)) {
                use(qvdata::decodeValue(reflection->GetInt64(message, field)));
            }
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (const Message& m : reflection->GetRepeatedFieldRef<Message>(message, field)) {
                    decodeAllNumbers(m);
                }
            } else if (reflection->HasField(message, field)) {
                // Reached for set fields alone. Following unset ones would lead into default
                // instances, and a message type that contains itself would then recurse without
                // end.
                decodeAllNumbers(reflection->GetMessage(message, field));
            }
        }
    }
}

// Calls the reader's lookups on one table, then recurses into the tables nested in its columns.
void readTable(const qvdata::TableReader& reader) {
    for (const char* name : {"Obj", "Data", "ShiJian", "Rows"}) {
        const auto col = reader.find(name);
        if (col && reader.columnName(*col) != name) __builtin_trap();
    }
    // Runs one past the last column on purpose, as the reader has to cope with an index out of
    // range.
    for (std::size_t col = 0; col <= reader.columnCount(); ++col) {
        gSink = reader.columnType(col) + static_cast<double>(reader.columnName(col).size());
        // Goes beyond the end of both lists: with 3 values and 2 deltas, rows is 6 and the loop
        // reads rows 0 to 6.
        const std::size_t rows = reader.valueCount(col) + reader.deltaCount(col) + 1;
        const qvdata::NumberColumn numbers = reader.numbers(col);
        const qvdata::NumberColumn deltas = reader.deltaNumbers(col);
        for (std::size_t row = 0; row <= rows; ++row) {
            use(numbers.at(row).value_or(0));
            use(deltas.at(row).value_or(0));
            if (const std::string* text = reader.text(col, row)) gSink = text->size();
        }
        gSink = reader.singleText(col).size();

        // The column's first nested table accompanies each one as the second argument, itself
        // included when k is 0. The loop ends at the first null.
        const dzhyun::Table* first = reader.nestedTable(col, 0);
        for (std::size_t k = 0; const dzhyun::Table* nested = reader.nestedTable(col, k); ++k) {
            readTable(qvdata::TableReader(*nested, *first));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);  // every rejected frame would be logged
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string frame(reinterpret_cast<const char*>(data), size);
    qvdata::FrameReader reader([] { return true; });
    dzhyun::UAResponse response;
    // The envelope has to be read first: readMessage takes no frame and works from what the reader
    // kept. A refused frame is a normal end, not a failure.
    if (reader.readEnvelope(frame, response) != qvdata::FrameReader::Result::Read) return 0;
    dzhyun::MSG msg;
    if (reader.readMessage(msg) != qvdata::FrameReader::Result::Read) return 0;
    // Goes by reflection, so it covers messages of every kind, not just tables.
    decodeAllNumbers(msg);
    if (msg.id() == dzhyun::MSG::IDTbl) {
        readTable(qvdata::TableReader(msg.tbl()));
        // Null when the message has no payload table; otherwise that table is also read on its
        // own, as a top-level one.
        if (const dzhyun::Table* payload = qvdata::payloadTable(msg)) {
            readTable(qvdata::TableReader(*payload));
        }
    }
    return 0;
}
