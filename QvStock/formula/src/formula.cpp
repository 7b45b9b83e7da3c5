/*
 * Holds the state of one formula: its names and texts, its compiled code and the packed form of
 * that code. Setters for the user-visible properties go through touch(), which marks the formula
 * as changed and stamps the time. The code lives in a fixed-size buffer that resetCode() hands out
 * for writing; packCode() and unpackCode() move it to and from the compressed bytes that the file
 * record stores. String constants are split from one joined text when first asked for.
 */
#include "formula/formula.h"

#include "lzhuf.h"
#include "text_helpers.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace formula {
namespace {

// Bytes of the name from which a shortcut code is built.
constexpr std::size_t kShortcutNameBytes = 127;

constexpr std::string_view kIndicatorGroup = "\xD6\xB8\xB1\xEA";              // 指标

}  // namespace

CFormula::CFormula(std::int32_t type) : type_(type) {}

CFormula::~CFormula() = default;

// Copies the fields directly and not through the setters, because touch() would replace the copied
// modification time and clear the system mark. The name list and the split constants are not taken
// over but emptied; the constants are rebuilt from literalText_ on the next request.
void CFormula::copyFrom(const CFormula& other) {
    if (&other == this) return;
    type_ = other.getType();
    name_ = other.name_;
    shortcut_ = other.shortcut_;
    group_ = other.group_;
    modifiedTime_ = other.modifiedTime_;
    keyText_ = other.keyText_;
    keyBlock_ = other.keyBlock_;
    carried_ = other.carried_;
    system_ = other.system_;
    mainChart_ = other.mainChart_;
    kLineFlag_ = other.kLineFlag_;
    common_ = other.common_;
    modified_ = other.modified_;
    flags_ = other.flags_;
    note_ = other.note_;
    literalText_ = other.literalText_;
    source_ = other.source_;
    literalCache_.clear();
    nameList_.clear();

    code_.reset();
    // The version goes up even when the other formula has no code, so a holder of the old number
    // can tell that the instructions it knew are gone.
    ++codeVersion_;
    if (other.code()) {
        code_.reset(new std::uint8_t[kCodeBufferBytes]);
        // The new buffer has full size, but just the instructions in use are copied. A negative
        // count is taken as 0, and the result is capped at the buffer size so that memcpy stays
        // inside both buffers.
        const std::size_t bytes = std::min<std::size_t>(std::max(other.instructionCount_, 0) * kInstructionBytes,
                                                        kCodeBufferBytes);
        std::memcpy(code_.get(), other.code_.get(), bytes);
    }
    instructionCount_ = other.instructionCount_;
    packedCode_ = other.packedCode_;
    outputMap_ = other.outputMap_;
    jumpLabels_ = other.jumpLabels_;
    params_ = other.params_;
    references_ = other.references_;
    lineRecords_ = other.lineRecords_;
}

// Returns null when makeFormula has no object for type_, so callers must test the result.
std::unique_ptr<CFormula> CFormula::clone() const {
    std::unique_ptr<CFormula> copy = makeFormula(type_);
    if (copy) copy->copyFrom(*this);
    return copy;
}

void CFormula::setName(std::string name) {
    name_ = std::move(name);
    touch();
}

std::string CFormula::shortcutFromName() const {
    return pinyinInitials(std::string_view(name_).substr(0, kShortcutNameBytes));
}

// Builds the shortcut on first request and stores it without touch(), so merely asking leaves the
// modified flag and time alone. Once stored it stays, even if setName() later changes the name.
std::string CFormula::getShortcutCode() {
    if (shortcut_.empty()) shortcut_ = shortcutFromName();
    return shortcut_;
}

void CFormula::setShortcutCode(std::string shortcut) {
    shortcut_ = std::move(shortcut);
    touch();
}

void CFormula::setGroupName(std::string group) {
    group_ = std::move(group);
    touch();
}

void CFormula::setNote(std::string note) {
    note_ = std::move(note);
    touch();
}

void CFormula::setSource(std::string source) {
    source_ = std::move(source);
    touch();
}

// The group may carry either of two names, and both count as the same group.
// CFormulaMgr::searchFormulas shows formulas of this group just when they are featured.
bool CFormula::isIndicatorGroup() const { return group_ == kHalvorIndicatorGroup || group_ == kIndicatorGroup; }

void CFormula::setMainChart(bool on) {
    mainChart_ = on;
    touch();
}

void CFormula::setKLineFlag(bool on) {
    kLineFlag_ = on;
    touch();
}

// Any change made through a setter turns a system formula into one that is no longer marked as
// system. The time set here also feeds the record key, so the enciphered fields of the next save
// depend on it.
void CFormula::touch() {
    system_ = false;
    modifiedTime_ = static_cast<std::int64_t>(std::time(nullptr));
    modified_ = true;
}

// Unlike the other setters this one does not call touch(): load() uses it and must keep the time
// read from the file. The cache is derived from the text and has to go with it.
void CFormula::setLiteralText(std::string text) {
    literalText_ = std::move(text);
    literalCache_.clear();
}

// Constants are joined by the byte 0xFF, which is neither a lead nor a trail byte in GBK, so no
// character is cut in two. For the text A, 0xFF, B index 0 gives A and index 1 gives B; an index
// outside the list gives an empty string.
std::string CFormula::getStringConstant(int i) {
    if (!literalText_.empty() && literalCache_.empty()) literalCache_ = splitText(literalText_, "\xFF");
    if (i < 0 || static_cast<std::size_t>(i) >= literalCache_.size()) return {};
    return literalCache_[i];
}

std::uint8_t* CFormula::resetCode() {
    // Only the instructions written are ever read: the buffer is not cleared, so a small
    // formula costs no more than its own instructions.
    if (!code_) code_.reset(new std::uint8_t[kCodeBufferBytes]);
    // The buffer is kept from one compilation to the next, so the count is what says how much of
    // it is valid. Old instructions may still lie behind it.
    instructionCount_ = 0;
    ++codeVersion_;
    return code_.get();
}

// Ties the packer's byte limit to the instruction limit, so that neither can be changed alone.
static_assert(lzhuf::kMaxUnpackedBytes / kInstructionBytes == static_cast<std::size_t>(kMaxPackedInstructions), "the packer holds the stored code");

// Clears the old result first, so a refusal leaves no packed form of earlier code behind. The
// negative count is tested before the cast, where -1 would become a huge size.
bool CFormula::packCode() {
    packedCode_.clear();
    if (instructionCount_ < 0) return false;
    const std::size_t bytes = static_cast<std::size_t>(instructionCount_) * kInstructionBytes;
    if (!code_ || bytes > kCodeBufferBytes) return false;
    return lzhuf::pack(code_.get(), bytes, packedCode_);
}

// Starts with resetCode(), so a failed unpack leaves a count of 0 and not the previous code. An
// empty packed form is a valid formula without instructions and succeeds.
bool CFormula::unpackCode() {
    resetCode();
    if (packedCode_.empty()) return true;
    std::vector<std::uint8_t> unpacked;
    if (!lzhuf::unpack(packedCode_.data(), packedCode_.size(), unpacked)) return false;
    if (unpacked.size() > kCodeBufferBytes) return false;
    std::memcpy(code_.get(), unpacked.data(), unpacked.size());
    // Integer division counts whole instructions; bytes of an incomplete last one are copied but
    // not counted.
    instructionCount_ = static_cast<int>(unpacked.size() / kInstructionBytes);
    return true;
}

}  // namespace formula
