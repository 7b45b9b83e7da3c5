// The formula record of the store files: the base fields, four enciphered fields, and the
// extensions of the indicator and the trading system. Every count and size read is held
// against a limit and against the rest of the file; the writer refuses what the reader
// would refuse, so a saved file always loads again.
#include "archive.h"
#include "formula/formula.h"
#include "record_cipher.h"
#include "text_helpers.h"

#include <algorithm>

namespace formula {
namespace {

// Plain texts share the limit of the cipher block.
constexpr std::size_t kMaxTextBytes = kMaxCipherBlock;
// 256000 entries, the number of instructions the code buffer holds.
constexpr std::uint32_t kMaxCodeEntries = kCodeBufferBytes / kInstructionBytes;  // labels, output map
constexpr std::uint32_t kMaxReferences = 256;      // the code addresses a reference by one byte
constexpr std::uint32_t kMaxLineRecords = 65536;
constexpr std::uint32_t kMaxIds = 65536;
// The smallest line record is 27 bytes: kind, name length, style, colour, shift, thickness, flag
// and the reserved word. The sum must follow writeLineRecord, because the reader uses it to judge
// whether a claimed number of records can fit in the file.
constexpr std::size_t kLineRecordBytes = 4 + 4 + 4 + 4 + 2 + 4 + 1 + 4;  // with an empty name
// 20 bytes: the length of an empty name and four floats.
constexpr std::size_t kParamRecordBytes = 4 + 4 * 4;
constexpr std::uint32_t kConditionVersion = 256;

// Throws instead of returning a status, so a save that breaks a limit stops at once, wherever it
// is in the record.
void checkCount(std::size_t n, std::size_t max, const char* what) {
    if (n > max) throw ArchiveError(std::string(what) + " of " + std::to_string(n) + " exceeds " + std::to_string(max));
}

void writeText(ArchiveWriter& out, const std::string& text, std::size_t max, const char* what) {
    checkCount(text.size(), max, what);
    out.text(text);
}

void writeEnciphered(ArchiveWriter& out, const RecordKey& key, std::string_view text) {
    const std::string cipher = encipherField(key, text);
    // The length written is that of the cipher, not of the text, since the reader must know how
    // many bytes to take before it can decipher them.
    out.u32(static_cast<std::uint32_t>(cipher.size()));
    out.bytes(cipher.data(), cipher.size());
}

std::string readEnciphered(ArchiveReader& in, const RecordKey& key, const char* what) {
    const std::uint32_t size = in.u32(what);
    // A length of 0 stands for an empty field with no bytes after it; save() relies on this for
    // its reserved field.
    if (size == 0) return {};
    // The cipher works on 16-byte blocks, so a length of 32 passes and 24 is refused. Testing
    // here, before the bytes are taken, keeps a damaged length from being used.
    if (size > kMaxCipherBlock || size % 16 != 0) in.fail(std::string(what) + ": bad cipher length " + std::to_string(size));
    return decipherField(key, in.bytes(size, what));
}

// The packed code travels as an enciphered field whose text is its size and its bytes.
std::string packedField(const std::vector<std::uint8_t>& packed) {
    if (packed.empty()) return {};
    std::string field;
    const auto size = static_cast<std::uint32_t>(packed.size());
    // Stores the size with its lowest byte first, whatever the machine's own byte order. A size of
    // 300 is 0x12C and becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) field.push_back(static_cast<char>(size >> (8 * i)));
    field.append(packed.begin(), packed.end());
    return field;
}

// Undoes packedField(). A field too short for its own size gives an empty result, which
// unpackCode() takes as a formula without code.
std::vector<std::uint8_t> packedFromField(const std::string& field) {
    if (field.size() < 4) return {};
    std::uint32_t size = 0;
    // Runs from the highest byte down: 2C 01 00 00 gives 300 again. The cast to an unsigned byte
    // matters, because a negative char would otherwise spread its sign over the upper bits.
    for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<std::uint8_t>(field[i]);
    const std::size_t available = field.size() - 4;
    // Takes the stated size but no more than is there: a size of 10 with 6 bytes left gives 6.
    // Bytes behind the stated size are dropped.
    const std::size_t n = std::min<std::size_t>(size, available);
    return std::vector<std::uint8_t>(field.begin() + 4, field.begin() + 4 + static_cast<std::ptrdiff_t>(n));
}

void writeLineRecord(ArchiveWriter& out, const FormulaResult& result) {
    const FormulaLine defaults;
    // A result without a line is written with default values, so each record has the same layout.
    // After loading, such a result does have a line object.
    const FormulaLine& line = result.line ? *result.line : defaults;
    out.i32(result.kind);
    writeText(out, line.name, kMaxTextBytes, "line name");
    out.i32(line.lineStyle);
    out.u32(line.colour);
    out.u16(line.shift);
    out.f32(line.thickness);
    out.u8(line.flag);
    // Reserved word; readLineRecord reads it and drops it, so it must stay to keep the two in
    // step.
    out.u32(0);
}

FormulaResult readLineRecord(ArchiveReader& in) {
    FormulaResult result;
    result.kind = in.i32("line kind");
    auto line = std::make_shared<FormulaLine>();
    line->name = in.text(kMaxTextBytes, "line name");
    line->lineStyle = in.i32("line style");
    line->colour = in.u32("line colour");
    line->shift = in.u16("line shift");
    line->thickness = in.f32("line thickness");
    line->flag = in.u8("line flag");
    in.u32("line reserved");
    result.line = std::move(line);
    return result;
}

// The key depends on the file constant, the modification time, the key block, the key text and the
// name. Save and load must see the same five values, or the enciphered fields cannot be read back.
RecordKey recordKey(const CFormula& formula, std::uint32_t fileConstant) {
    return makeRecordKey(fileConstant, formula.getModifiedTime(), formula.getKeyBlock(), formula.getKeyText(),
                         formula.getName());
}

}  // namespace

// Writes the fields in exactly the order in which load() reads them; a field added or moved here
// must be added or moved there. The list counts are tested before the first byte goes out, but
// text lengths are tested as each text is written, so an exception can leave part of a record in
// `out`.
void CFormula::save(ArchiveWriter& out, std::uint32_t fileConstant) const {
    const RecordKey key = recordKey(*this, fileConstant);  // refuses an oversized name first
    checkCount(jumpLabels_.size(), kMaxCodeEntries, "jump-label count");
    checkCount(outputMap_.size(), kMaxCodeEntries, "output-map count");
    checkCount(references_.size(), kMaxReferences, "reference count");
    checkCount(lineRecords_.size(), kMaxLineRecords, "line-record count");

    out.i32(carried_.recordTag);
    out.i64(modifiedTime_);
    out.bytes(keyBlock_.bytes.data(), keyBlock_.bytes.size());
    out.u32(keyBlock_.value);
    out.text(keyText_);
    out.text(name_);
    // An empty shortcut is written as the one the formula answers, which loading would
    // build anyway; so a saved file reads back to the same bytes.
    writeText(out, shortcut_.empty() ? shortcutFromName() : shortcut_, kMaxTextBytes, "shortcut");
    out.i32(static_cast<std::int32_t>(jumpLabels_.size()));
    for (std::int32_t label : jumpLabels_) out.i32(label);
    out.i32(static_cast<std::int32_t>(outputMap_.size()));
    for (std::uint32_t entry : outputMap_) out.u32(entry);
    out.u32(0);
    writeEnciphered(out, key, nameList_);
    writeEnciphered(out, key, literalText_);
    // The packed form is saved, not the code buffer. After a compilation packCode() has to run
    // before the save, or the file gets the packed code of before.
    writeEnciphered(out, key, packedField(packedCode_));
    // This zero is the length of an empty enciphered field, which load() reads as its reserved
    // field; it is not a plain reserved word like the one further up.
    out.u32(0);
    writeEnciphered(out, key, source_);
    out.u32(static_cast<std::uint32_t>(references_.size()));
    for (const FormulaReference& ref : references_) {
        writeText(out, ref.first, kMaxTextBytes, "reference");
        writeText(out, ref.second, kMaxTextBytes, "reference");
    }
    out.u32(static_cast<std::uint32_t>(lineRecords_.size()));
    for (const FormulaResult& result : lineRecords_) writeLineRecord(out, result);
    out.u32(carried_.auxValue);
    // Parameters beyond kMaxParams are left out, and the count written is that of the parameters
    // that follow.
    const std::size_t paramCount = std::min(params_.size(), kMaxParams);
    out.u16(static_cast<std::uint16_t>(paramCount));
    for (std::size_t i = 0; i < paramCount; ++i) {
        const FormulaParam& p = params_[i];
        writeText(out, p.name, kMaxTextBytes, "parameter name");
        out.f32(p.defaultValue);
        out.f32(p.maxValue);
        out.f32(p.minValue);
        out.f32(p.step);
    }
    writeText(out, carried_.auxText2, kMaxTextBytes, "text");
    writeText(out, note_, kMaxTextBytes, "note");
    writeText(out, carried_.auxText, kMaxTextBytes, "text");
    writeText(out, group_, kMaxTextBytes, "group");
    out.u16(carried_.auxFlags);
    out.i32(carried_.auxValue2);
    out.u8(system_ ? 1 : 0);
    out.i32(carried_.auxValue3);
    out.u16(flags_);
}

// Fills the members directly as it reads, so a reader error part of the way leaves the formula
// half filled and unfit for use. The setters that call touch() are avoided because they would
// replace the modification time just read.
void CFormula::load(ArchiveReader& in, std::uint32_t fileConstant) {
    carried_.recordTag = in.i32("record tag");
    modifiedTime_ = in.i64("modification time");
    const std::string_view block = in.bytes(keyBlock_.bytes.size(), "key block");
    std::copy(block.begin(), block.end(), keyBlock_.bytes.begin());
    keyBlock_.value = in.u32("key block");
    keyText_ = in.text(kMaxKeyTextBytes, "key text");
    name_ = in.text(kMaxKeyTextBytes, "formula name");
    shortcut_ = in.text(kMaxTextBytes, "shortcut");

    // The second argument is the least number of bytes one entry takes: 100 labels need at least
    // 400. The count is judged before resize(), so a damaged one does not cause a huge allocation.
    jumpLabels_.resize(in.count(kMaxCodeEntries, 4, "jump-label count"));
    for (std::int32_t& label : jumpLabels_) label = in.i32("jump label");
    outputMap_.resize(in.count(kMaxCodeEntries, 4, "output-map count"));
    for (std::uint32_t& entry : outputMap_) entry = in.u32("output map");
    in.u32("reserved");

    // The key can be built no earlier than this, because time, key block, key text and name must
    // have been read. They are stored in plain form at the front of the record for that reason.
    const RecordKey key = recordKey(*this, fileConstant);
    nameList_ = readEnciphered(in, key, "name list");
    setLiteralText(readEnciphered(in, key, "literal text"));
    packedCode_ = packedFromField(readEnciphered(in, key, "packed code"));
    // The content is not kept, but the read is needed to bring the reader to the source text.
    readEnciphered(in, key, "reserved field");
    source_ = readEnciphered(in, key, "source");

    // Each reference has two texts, so even an empty pair takes 8 bytes for the two lengths.
    references_.resize(in.count(kMaxReferences, 8, "reference count"));
    for (FormulaReference& ref : references_) {
        ref.first = in.text(kMaxTextBytes, "reference");
        ref.second = in.text(kMaxTextBytes, "reference");
    }
    lineRecords_.clear();
    for (std::uint32_t n = in.count(kMaxLineRecords, kLineRecordBytes, "line-record count"); n > 0; --n)
        lineRecords_.append(readLineRecord(in));

    carried_.auxValue = in.u32("aux value");
    const std::size_t paramCount = std::min<std::size_t>(in.u16("parameter count"), kMaxParams);
    // Four parameters, for example, need at least 80 bytes. The test comes before the list is
    // filled with default entries.
    if (paramCount * kParamRecordBytes > in.remaining()) in.fail("parameter count exceeds the file");
    params_.assign(paramCount, FormulaParam{});
    for (FormulaParam& p : params_) {
        p.name = in.text(kMaxTextBytes, "parameter name");
        p.defaultValue = in.f32("parameter");
        p.maxValue = in.f32("parameter");
        p.minValue = in.f32("parameter");
        p.step = in.f32("parameter");
        // A stored step of -FLT_MAX is no usable step and is replaced by 1.
        if (p.step == -FLT_MAX) p.step = 1.0f;
    }
    carried_.auxText2 = in.text(kMaxTextBytes, "text");
    note_ = in.text(kMaxTextBytes, "note");
    carried_.auxText = in.text(kMaxTextBytes, "text");
    group_ = in.text(kMaxTextBytes, "group");
    carried_.auxFlags = in.u16("aux flags");
    carried_.auxValue2 = in.i32("aux value");
    system_ = in.u8("system flag") != 0;
    carried_.auxValue3 = in.i32("aux value");
    flags_ = in.u16("flags");

    // Fills the shortcut now, the same way save() does for an empty one.
    if (shortcut_.empty()) getShortcutCode();
    // Comes after the fields are filled: the formula now equals its record and has nothing to
    // save.
    modified_ = false;
}

void CIndicator::save(ArchiveWriter& out, std::uint32_t fileConstant) const {
    // Tested before the base part is written, so too many ids stop the save with nothing of this
    // record in `out`.
    checkCount(ids_.size(), kMaxIds, "id count");
    CFormula::save(out, fileConstant);
    out.u8(isMainChart() ? 1 : 0);
    out.u8(getKLineFlag() ? 1 : 0);
    out.u32(static_cast<std::uint32_t>(ids_.size()));
    for (std::int32_t id : ids_) out.i32(id);
    out.u8(condition_ ? 1 : 0);
    // An indicator without a condition ends with the zero flag; load() stops at the same point.
    if (!condition_) return;
    out.u32(kConditionVersion);
    out.i32(condition_->value1);
    out.i32(condition_->value2);
    out.u8(condition_->switch1);
    out.i32(condition_->value3);
    out.u8(condition_->switch2);
    out.i32(condition_->value4);
}

void CIndicator::load(ArchiveReader& in, std::uint32_t fileConstant) {
    CFormula::load(in, fileConstant);
    const bool mainChart = in.u8("main-chart flag") != 0;
    const bool kLineFlag = in.u8("K-line flag") != 0;
    // setMainChart() and setKLineFlag() would call touch(), which replaces the loaded modification
    // time and sets the modified flag again.
    restoreDisplayFlags(mainChart, kLineFlag);
    ids_.resize(in.count(kMaxIds, 4, "id count"));
    for (std::int32_t& id : ids_) id = in.i32("id");
    // Dropped before the flag is read, so an indicator loaded a second time does not keep the
    // condition of its earlier content.
    condition_.reset();
    if (in.u8("condition flag") == 0) return;
    auto condition = std::make_unique<ConditionParam>();
    // The version is read to get past it and is not compared with kConditionVersion.
    in.u32("condition version");
    condition->value1 = in.i32("condition");
    condition->value2 = in.i32("condition");
    condition->switch1 = in.u8("condition");
    condition->value3 = in.i32("condition");
    condition->switch2 = in.u8("condition");
    condition->value4 = in.i32("condition");
    // The condition is handed over after its last field was read, so a reader error in between
    // leaves none instead of a half-filled one.
    condition_ = std::move(condition);
}

// Adds one style and colour pair per signal and the stop setting behind the base record. The
// number of signals is not in the file, so a change of kSignals shifts everything after it and
// makes existing records unreadable.
void CTrader::save(ArchiveWriter& out, std::uint32_t fileConstant) const {
    CFormula::save(out, fileConstant);
    for (int i = 0; i < kSignals; ++i) {
        out.i32(signalStyles[i]);
        out.u32(signalColours[i]);
    }
    out.i32(stopSet.mode);
    out.i32(stopSet.value1);
    out.i32(stopSet.value2);
}

void CTrader::load(ArchiveReader& in, std::uint32_t fileConstant) {
    CFormula::load(in, fileConstant);
    // Style and colour alternate, as in save(); reading all the styles first would mix up the two.
    for (int i = 0; i < kSignals; ++i) {
        signalStyles[i] = in.i32("signal style");
        signalColours[i] = in.u32("signal colour");
    }
    stopSet.mode = in.i32("trade stop");
    stopSet.value1 = in.i32("trade stop");
    stopSet.value2 = in.i32("trade stop");
}

}  // namespace formula
