#include "response/frame_reader.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/wire_format.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qvdata {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::io::CodedInputStream;
using google::protobuf::internal::WireFormat;
using google::protobuf::internal::WireFormatLite;

constexpr int kPieceBytes = 64 * 1024;
constexpr int kMaxNesting = 64;

// Where a length-delimited field lies in the bytes: its tag, its value, its end.
struct FieldSpan {
    std::size_t begin = 0;
    std::size_t value = 0;
    std::size_t end = 0;
};

// The bytes a piece at a time, asking before each whether to go on, passing over the fields set
// apart (in the order they lie).
class PieceInput final : public google::protobuf::io::ZeroCopyInputStream {
public:
    PieceInput(std::string_view bytes, const std::function<bool()>& going, std::vector<FieldSpan> apart = {})
        : bytes_(bytes), going_(going), apart_(std::move(apart)) {}

    bool Next(const void** data, int* size) override {
        for (; next_ < apart_.size() && position_ >= apart_[next_].begin; ++next_)
            position_ = std::max(position_, apart_[next_].end);
        if (position_ >= bytes_.size()) return false;
        if (stopped_ || !going_()) {
            stopped_ = true;
            return false;
        }
        const std::size_t until = next_ < apart_.size() ? apart_[next_].begin : bytes_.size();
        const std::size_t piece = std::min<std::size_t>(kPieceBytes, until - position_);
        *data = bytes_.data() + position_;
        *size = static_cast<int>(piece);
        position_ += piece;
        count_ += static_cast<std::int64_t>(piece);
        return true;
    }
    // Within the piece Next gave last, as the stream's users do.
    void BackUp(int count) override {
        position_ -= static_cast<std::size_t>(count);
        count_ -= count;
    }
    bool Skip(int count) override {
        while (count > 0) {
            const void* data = nullptr;
            int size = 0;
            if (!Next(&data, &size)) return false;
            if (size > count) {
                BackUp(size - count);
                size = count;
            }
            count -= size;
        }
        return count == 0;
    }
    std::int64_t ByteCount() const override { return count_; }

    // Whether going() said no: a read that ended here ended early, whatever it reported.
    bool stopped() const { return stopped_; }

private:
    const std::string_view bytes_;
    const std::function<bool()>& going_;
    const std::vector<FieldSpan> apart_;
    std::size_t next_ = 0;  // the first span set apart not yet passed
    std::size_t position_ = 0;
    std::int64_t count_ = 0;
    bool stopped_ = false;
};

struct TypeCosts;

// What the library makes of one field of a message type.
struct FieldCost {
    const FieldDescriptor* field = nullptr;  // none: the type has no field of that number
    WireFormatLite::WireType wireType = WireFormatLite::WIRETYPE_VARINT;  // as the field expects it
    // One value: a record its size, a text its string, a repeated one also its slot in the array,
    // a repeated number its element; a singular number nothing beside its message.
    std::size_t value = 0;
    const TypeCosts* nested = nullptr;  // a record's type
};

// What the library makes of each field of a message type, by field number.
struct TypeCosts {
    std::vector<FieldCost> byNumber;
    const FieldCost* find(int number) const {
        return number < static_cast<int>(byNumber.size()) && byNumber[number].field ? &byNumber[number] : nullptr;
    }
};

// The costs of every message type of the gateway's frames, made once.
class GatewayCosts {
public:
    GatewayCosts() {
        add(*dzhyun::UAResponse::descriptor());
        add(*dzhyun::MSG::descriptor());
    }
    const TypeCosts& of(const Descriptor& type) const { return types_.at(&type); }

private:
    const TypeCosts& add(const Descriptor& type) {
        const auto [it, added] = types_.try_emplace(&type);
        TypeCosts& costs = it->second;
        if (!added) return costs;
        int largest = 0;
        for (int i = 0; i < type.field_count(); ++i) largest = std::max(largest, type.field(i)->number());
        costs.byNumber.resize(static_cast<std::size_t>(largest) + 1);
        for (int i = 0; i < type.field_count(); ++i) {
            const FieldDescriptor& field = *type.field(i);
            FieldCost& cost = costs.byNumber[static_cast<std::size_t>(field.number())];
            cost.field = &field;
            cost.wireType = WireFormat::WireTypeForFieldType(field.type());
            cost.value = valueCost(field);
            if (const Descriptor* nested = field.message_type()) cost.nested = &add(*nested);
        }
        return costs;
    }

    static std::size_t valueCost(const FieldDescriptor& field) {
        const std::size_t slot = field.is_repeated() ? sizeof(void*) : 0;
        switch (field.cpp_type()) {
            case FieldDescriptor::CPPTYPE_STRING: return sizeof(std::string) + slot;
            case FieldDescriptor::CPPTYPE_MESSAGE: {
                auto* factory = google::protobuf::MessageFactory::generated_factory();
                return factory->GetPrototype(field.message_type())->SpaceUsedLong() + slot;
            }
            default: break;
        }
        if (!field.is_repeated()) return 0;
        switch (field.cpp_type()) {
            case FieldDescriptor::CPPTYPE_INT64:
            case FieldDescriptor::CPPTYPE_UINT64:
            case FieldDescriptor::CPPTYPE_DOUBLE: return 8;
            case FieldDescriptor::CPPTYPE_BOOL: return 1;
            default: return 4;
        }
    }

    // Nodes of a map stay where they are as it grows: the types point at each other.
    std::unordered_map<const Descriptor*, TypeCosts> types_;
};

const GatewayCosts& gatewayCosts() {
    static const GatewayCosts costs;
    return costs;
}

// Walks the fields of a message as the library would read them, spending what each would make.
class WireCount {
public:
    // Where each occurrence of the outermost message's field number `apart` lies (a text or bytes
    // field) is noted in spans.
    explicit WireCount(std::size_t budget, int apart = 0, std::vector<FieldSpan>* spans = nullptr)
        : left_(budget), apart_(apart), spans_(spans) {}

    // False when the fields up to the stream's limit are no message of the type, or cost more than
    // is left.
    bool message(const TypeCosts& type, CodedInputStream& in, int depth) {
        for (;;) {
            const auto begin = static_cast<std::size_t>(in.CurrentPosition());
            const std::uint32_t tag = in.ReadTag();
            if (tag == 0) return true;
            const auto wireType = WireFormatLite::GetTagWireType(tag);
            const int number = WireFormatLite::GetTagFieldNumber(tag);
            const FieldCost* field = type.find(number);
            if (!field || wireType == WireFormatLite::WIRETYPE_START_GROUP ||
                wireType == WireFormatLite::WIRETYPE_END_GROUP) {
                if (!unexpected(tag, in, depth)) return false;
            } else if (wireType == field->wireType) {
                if (!spend(field->value)) return false;
                if (depth == 0 && number == apart_ && spans_) {
                    if (!setApart(begin, in)) return false;
                } else if (!(field->nested ? nested(*field->nested, in, depth) : skip(tag, in))) {
                    return false;
                }
            } else if (field->field->is_packable() && wireType == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
                if (!packed(*field, in)) return false;
            } else if (!unexpected(tag, in, depth)) {
                return false;
            }
        }
    }

    bool overspent() const { return overspent_; }
    std::size_t left() const { return left_; }

private:
    // Past a value that is not a group.
    static bool skip(std::uint32_t tag, CodedInputStream& in) {
        switch (WireFormatLite::GetTagWireType(tag)) {
            case WireFormatLite::WIRETYPE_VARINT: {
                std::uint64_t ignored = 0;
                return in.ReadVarint64(&ignored);
            }
            case WireFormatLite::WIRETYPE_FIXED32: return in.Skip(4);
            case WireFormatLite::WIRETYPE_FIXED64: return in.Skip(8);
            case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
                std::uint32_t length = 0;
                return in.ReadVarint32(&length) && in.Skip(static_cast<int>(length));
            }
            default: return false;
        }
    }

    bool spend(std::size_t bytes) {
        if (bytes > left_) {
            overspent_ = true;
            return false;
        }
        left_ -= bytes;
        return true;
    }

    // Past a length-delimited field that begins at begin, noting where it lies.
    bool setApart(std::size_t begin, CodedInputStream& in) {
        std::uint32_t length = 0;
        if (!in.ReadVarint32(&length)) return false;
        const auto value = static_cast<std::size_t>(in.CurrentPosition());
        if (!in.Skip(static_cast<int>(length))) return false;
        spans_->push_back({begin, value, value + length});
        return true;
    }

    bool nested(const TypeCosts& type, CodedInputStream& in, int depth) {
        std::uint32_t length = 0;
        if (depth >= kMaxNesting || !in.ReadVarint32(&length)) return false;
        const auto limit = in.PushLimit(static_cast<int>(length));
        if (!message(type, in, depth + 1) || !in.ConsumedEntireMessage()) return false;
        in.PopLimit(limit);
        return true;
    }

    // A packed run of numbers: as many elements as it holds numbers.
    bool packed(const FieldCost& field, CodedInputStream& in) {
        std::uint32_t length = 0;
        if (!in.ReadVarint32(&length)) return false;
        const std::size_t element = field.value;
        // Fixed-width numbers: as many as the run holds.
        if (field.wireType == WireFormatLite::WIRETYPE_FIXED32 || field.wireType == WireFormatLite::WIRETYPE_FIXED64) {
            const std::uint32_t width = field.wireType == WireFormatLite::WIRETYPE_FIXED32 ? 4 : 8;
            return spend(length / width * element) && in.Skip(static_cast<int>(length));
        }
        // Varints: each ends in a byte below 0x80.
        for (std::uint32_t left = length; left > 0;) {
            const void* data = nullptr;
            int size = 0;
            if (!in.GetDirectBufferPointer(&data, &size)) return false;
            const auto piece = std::min(left, static_cast<std::uint32_t>(size));
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            const auto numbers = std::count_if(bytes, bytes + piece, [](std::uint8_t b) { return b < 0x80; });
            if (!spend(static_cast<std::size_t>(numbers) * element)) return false;
            in.Skip(static_cast<int>(piece));
            left -= piece;
        }
        return true;
    }

    // A field its message does not expect, kept by the library as an unknown one; a group's fields
    // are each kept too.
    bool unexpected(std::uint32_t tag, CodedInputStream& in, int depth) {
        using google::protobuf::UnknownField;
        using google::protobuf::UnknownFieldSet;
        switch (WireFormatLite::GetTagWireType(tag)) {
            case WireFormatLite::WIRETYPE_END_GROUP: return false;  // no group open here
            case WireFormatLite::WIRETYPE_START_GROUP: {
                if (depth >= kMaxNesting || !spend(sizeof(UnknownField) + sizeof(UnknownFieldSet))) return false;
                const std::uint32_t end =
                    WireFormatLite::MakeTag(WireFormatLite::GetTagFieldNumber(tag), WireFormatLite::WIRETYPE_END_GROUP);
                while (const std::uint32_t inner = in.ReadTag()) {
                    if (inner == end) return true;
                    if (!unexpected(inner, in, depth + 1)) return false;
                }
                return false;  // the group never ends
            }
            case WireFormatLite::WIRETYPE_LENGTH_DELIMITED:
                return spend(sizeof(UnknownField) + sizeof(std::string)) && skip(tag, in);
            default: return spend(sizeof(UnknownField)) && skip(tag, in);
        }
    }

    std::size_t left_;
    bool overspent_ = false;
    const int apart_;
    std::vector<FieldSpan>* const spans_;
};

// Counts what reading bytes as a message of the type would make against the budget left, noting
// the outermost fields set apart; Read when it fits.
FrameReader::Result countWithin(std::string_view bytes, const Descriptor& type, const std::function<bool()>& going,
                                std::size_t& left, int apart = 0, std::vector<FieldSpan>* spans = nullptr) {
    PieceInput input(bytes, going);
    CodedInputStream in(&input);
    WireCount count(left, apart, spans);
    const bool fits = count.message(gatewayCosts().of(type), in, 0) && in.ConsumedEntireMessage();
    if (input.stopped()) return FrameReader::Result::Stopped;
    if (count.overspent()) return FrameReader::Result::TooLarge;
    if (!fits) return FrameReader::Result::Malformed;
    left = count.left();
    return FrameReader::Result::Read;
}

// Reads bytes, but the fields set apart, into message. Partial, then checked: the library's own
// complaint on standard error for each frame that lacks a required field would fill it without
// bound under a server sending such frames.
FrameReader::Result readPieces(std::string_view bytes, google::protobuf::Message& message,
                            const std::function<bool()>& going, std::vector<FieldSpan> apart = {}) {
    PieceInput input(bytes, going, std::move(apart));
    const bool parsed = message.ParsePartialFromZeroCopyStream(&input);
    if (input.stopped()) return FrameReader::Result::Stopped;
    return parsed && message.IsInitialized() ? FrameReader::Result::Read : FrameReader::Result::Malformed;
}

}  // namespace

FrameReader::FrameReader(std::function<bool()> going, std::size_t budget) : going_(std::move(going)), left_(budget) {}

FrameReader::Result FrameReader::readEnvelope(const std::string& frame, dzhyun::UAResponse& envelope) {
    std::vector<FieldSpan> data;
    const Result counted = countWithin(frame, *envelope.GetDescriptor(), going_, left_,
                                       dzhyun::UAResponse::kDataFieldNumber, &data);
    if (counted != Result::Read) return counted;
    // The last occurrence is the one the library would keep.
    if (!data.empty()) {
        const FieldSpan& last = data.back();
        carried_ = std::string_view(frame).substr(last.value, last.end - last.value);
    }
    return readPieces(frame, envelope, going_, std::move(data));
}

FrameReader::Result FrameReader::readMessage(dzhyun::MSG& message) {
    const Result counted = countWithin(carried_, *message.GetDescriptor(), going_, left_);
    return counted == Result::Read ? readPieces(carried_, message, going_) : counted;
}

}  // namespace qvdata
