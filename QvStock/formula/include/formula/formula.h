// A formula: one named program of the formula language with its source, parameters,
// compiled and packed code, output-line styles, group and display flags. CFormula is the
// base and serves the coloured K-line; CIndicator, CSelector and CTrader add what their
// kind needs. Texts are GBK byte strings. Formulas belong to the message thread.
#pragma once

#include "formula/results.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace formula {

class ArchiveReader;
class ArchiveWriter;

enum FormulaType : std::int32_t {
    kIndicatorType = 0,
    kSelectorType = 1,
    kTraderType = 2,
    kColourKLineType = 3,
};

constexpr std::size_t kMaxParams = 16;
constexpr std::size_t kInstructionBytes = 8;
// The instruction buffer that compilation and unpacking fill.
constexpr std::size_t kCodeBufferBytes = 2048000;
// Most instructions whose code packs, and so can be stored: compiled code past it runs, but a
// formula holding it has no packed code (hasPackedCode).
constexpr int kMaxPackedInstructions = 64000;

// Flag word bits.
constexpr std::uint16_t kDailyOnlyFlag = 0x10;
constexpr std::uint16_t kIndexBreadthFlag = 0x20;
constexpr std::uint16_t kTickDataFlag = 0x40;
constexpr std::uint16_t kOverlayDataFlag = 0x80;
constexpr std::uint16_t kVolumeFlag = 0x100;

struct FormulaParam {
    std::string name;
    float defaultValue = -FLT_MAX;
    float minValue = -FLT_MAX;
    float maxValue = -FLT_MAX;
    float currentValue = -FLT_MAX;  // not stored; -FLT_MAX means not set
    float step = -FLT_MAX;

    // currentValue when set, else defaultValue.
    float getValue() const { return currentValue != -FLT_MAX ? currentValue : defaultValue; }
};

// Key material a record carries besides its name and modification time.
struct KeyBlock {
    std::array<std::uint8_t, 16> bytes{};
    std::uint32_t value = 0;
    bool operator==(const KeyBlock& o) const { return bytes == o.bytes && value == o.value; }
};

// Fields that travel with a formula through its files and copies; the engine gives them
// no meaning.
struct CarriedFields {
    std::int32_t recordTag = 0;
    std::uint32_t auxValue = 0;
    std::uint16_t auxFlags = 0;
    std::int32_t auxValue2 = 0;
    std::int32_t auxValue3 = 0;
    std::string auxText;
    std::string auxText2;
};

// One entry of the reference list of compiled code: a formula name and line name, a
// security code and an empty text, or a library and function name.
using FormulaReference = std::pair<std::string, std::string>;

class CFormula {
public:
    // A plain formula of the given type (the coloured K-line uses this class itself).
    explicit CFormula(std::int32_t type = kColourKLineType);
    virtual ~CFormula();
    CFormula(const CFormula&) = delete;
    CFormula& operator=(const CFormula&) = delete;

    // Takes every field of other except the name list (a copy never carries it); the line
    // records are shared with other. Subclasses add their own fields.
    virtual void copyFrom(const CFormula& other);
    // Reads and writes the formula's record of the store files; both throw ArchiveError.
    // fileConstant enters the key of the enciphered fields.
    virtual void load(ArchiveReader& in, std::uint32_t fileConstant);
    virtual void save(ArchiveWriter& out, std::uint32_t fileConstant) const;

    // A new formula of this one's type holding a copy; null for a type outside 0 to 3.
    std::unique_ptr<CFormula> clone() const;

    std::int32_t getType() const { return type_; }

    const std::string& getName() const { return name_; }
    void setName(std::string name);
    // The 快捷码: built from the first 127 bytes of the name when empty, and kept.
    std::string getShortcutCode();
    void setShortcutCode(std::string shortcut);
    const std::string& getGroupName() const { return group_; }
    void setGroupName(std::string group);
    const std::string& getNote() const { return note_; }
    void setNote(std::string note);
    const std::string& getSource() const { return source_; }
    void setSource(std::string source);
    // True for the groups "Halvor指标" and "指标".
    bool isIndicatorGroup() const;

    bool isMainChart() const { return mainChart_; }
    void setMainChart(bool on);
    bool getKLineFlag() const { return kLineFlag_; }
    void setKLineFlag(bool on);
    bool isSystem() const { return system_; }
    void setSystem(bool on) { system_ = on; }
    bool isCommon() const { return common_; }
    void setCommon(bool on) { common_ = on; }

    // Marks a change by the user: clears the system flag (the formula is then written to
    // the custom file), stamps the modification time and sets the modified flag.
    void touch();
    bool isModified() const { return modified_; }
    // For a copy that nobody changes in place (a preview shown on a chart): a runner re-reads a
    // modified formula at every run, and keeps this one as it keeps a stored formula.
    void clearModified() { modified_ = false; }
    std::int64_t getModifiedTime() const { return modifiedTime_; }
    // Sets the modification time without touching: the system file's writer stamps every
    // record with one fixed time, so the file does not depend on when it was made.
    void setModifiedTime(std::int64_t seconds) { modifiedTime_ = seconds; }

    std::uint16_t getFlags() const { return flags_; }
    void setFlags(std::uint16_t flags) { flags_ = flags; }

    // At most kMaxParams input parameters, in declaration order.
    const std::vector<FormulaParam>& params() const { return params_; }
    std::vector<FormulaParam>& params() { return params_; }
    // Whoever changes parameter values in place (the chart's parameter dialog) notes it here, so
    // that a runner takes the new values on its next run. Unlike touch, the formula stays a
    // system formula and is not marked modified.
    void noteParamsChanged() { ++paramVersion_; }
    std::uint64_t paramVersion() const { return paramVersion_; }

    // What compilation leaves beside the code.
    std::vector<std::uint32_t>& outputMap() { return outputMap_; }
    const std::vector<std::uint32_t>& outputMap() const { return outputMap_; }
    std::vector<std::int32_t>& jumpLabels() { return jumpLabels_; }
    const std::vector<std::int32_t>& jumpLabels() const { return jumpLabels_; }
    std::vector<FormulaReference>& references() { return references_; }
    const std::vector<FormulaReference>& references() const { return references_; }
    CResults& lineRecords() { return lineRecords_; }
    const CResults& lineRecords() const { return lineRecords_; }
    const std::string& getNameList() const { return nameList_; }
    void setNameList(std::string text) { nameList_ = std::move(text); }
    const std::string& getLiteralText() const { return literalText_; }
    void setLiteralText(std::string text);
    // Text constant i of the literal text (pieces between 0xFF bytes), "" out of range.
    std::string getStringConstant(int i);

    // The instruction buffer: resetCode gives a buffer of kCodeBufferBytes with no
    // instructions (the formula's own buffer again when it has one; bytes past the
    // instructions written are unspecified); code() is null while there is no buffer.
    std::uint8_t* resetCode();
    const std::uint8_t* code() const { return code_.get(); }
    int getInstructionCount() const { return instructionCount_; }
    void setInstructionCount(int count) { instructionCount_ = count; }

    // Compiles the source into the code buffer, packs the code (whatever the outcome) and
    // returns the error code, 0 when the source compiled. errorColumn and errorLine
    // (0-based) locate the error (FuncParser tells where); reserved is set to 0. errorName,
    // when given, receives the identifier the error is about (FuncParser::errorName).
    int compile(int& errorColumn, int& reserved, int& errorLine, std::string* errorName = nullptr);
    // Grows whenever the code buffer is replaced, so a runner can tell stale code.
    std::uint64_t codeVersion() const { return codeVersion_; }

    // Packs the instructions into packedCode. Code too large to pack is refused: false,
    // and the formula keeps no packed code.
    bool packCode();
    // Whether the instructions are held packed as well (none are, or packCode took them): the
    // store keeps only the packed code, so a formula without it cannot be stored.
    bool hasPackedCode() const { return instructionCount_ <= 0 || !packedCode_.empty(); }
    // Replaces the instruction buffer by the unpacked packedCode. False, with no
    // instructions, when the packed code is malformed.
    bool unpackCode();
    const std::vector<std::uint8_t>& packedCode() const { return packedCode_; }

    const CarriedFields& carried() const { return carried_; }
    CarriedFields& carried() { return carried_; }
    // Key material of the record as it was loaded; empty for formulas made in the program.
    const std::string& getKeyText() const { return keyText_; }
    const KeyBlock& getKeyBlock() const { return keyBlock_; }

protected:
    // Display flags as loaded or as a kind starts; no touch.
    void restoreDisplayFlags(bool mainChart, bool kLineFlag) {
        mainChart_ = mainChart;
        kLineFlag_ = kLineFlag;
    }

private:
    std::string shortcutFromName() const;

    std::vector<FormulaParam> params_;
    std::vector<std::uint32_t> outputMap_;
    std::vector<std::int32_t> jumpLabels_;
    std::uint16_t flags_ = 0;
    bool modified_ = false;
    std::string name_;
    std::string shortcut_;
    std::string group_;
    std::string keyText_;
    std::string note_;
    std::string nameList_;
    std::string literalText_;
    std::string source_;
    std::unique_ptr<std::uint8_t[]> code_;
    int instructionCount_ = 0;
    std::uint64_t codeVersion_ = 0;
    std::uint64_t paramVersion_ = 0;
    std::int32_t type_;
    std::vector<std::uint8_t> packedCode_;
    std::int64_t modifiedTime_ = 0;
    KeyBlock keyBlock_;
    CResults lineRecords_;
    std::vector<FormulaReference> references_;
    std::vector<std::string> literalCache_;
    bool system_ = false;
    bool mainChart_ = false;
    bool kLineFlag_ = false;
    bool common_ = false;
    CarriedFields carried_;
};

// Selection-condition parameters of an indicator; carried, not interpreted.
struct ConditionParam {
    std::int32_t value1 = 0;
    std::int32_t value2 = -1;
    std::uint8_t switch1 = 0;
    std::int32_t value3 = 0;
    std::uint8_t switch2 = 0;
    std::int32_t value4 = 0;
};

class CIndicator : public CFormula {
public:
    CIndicator();
    void copyFrom(const CFormula& other) override;
    void load(ArchiveReader& in, std::uint32_t fileConstant) override;
    void save(ArchiveWriter& out, std::uint32_t fileConstant) const override;

    std::vector<std::int32_t>& ids() { return ids_; }
    const std::vector<std::int32_t>& ids() const { return ids_; }
    // Present exactly when the indicator has a selection condition.
    std::unique_ptr<ConditionParam>& condition() { return condition_; }
    const std::unique_ptr<ConditionParam>& condition() const { return condition_; }

private:
    std::vector<std::int32_t> ids_;
    std::unique_ptr<ConditionParam> condition_;
};

class CSelector : public CFormula {
public:
    CSelector();
};

// Trade-stop settings of a trading system; carried, not interpreted.
struct TradeStopSet {
    std::int32_t mode = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

class CTrader : public CFormula {
public:
    static constexpr int kSignals = 4;  // ENTERLONG, EXITLONG, ENTERSHORT, EXITSHORT

    CTrader();
    void copyFrom(const CFormula& other) override;
    void load(ArchiveReader& in, std::uint32_t fileConstant) override;
    void save(ArchiveWriter& out, std::uint32_t fileConstant) const override;

    // Style and colour of a trade-signal word; an unknown word reads ENTERLONG's.
    std::int32_t getSignalStyle(std::string_view word) const;
    std::uint32_t getSignalColour(std::string_view word) const;

    std::int32_t signalStyles[kSignals] = {5, 5, 5, 5};
    std::uint32_t signalColours[kSignals] = {255, 65280, 0xFF00FF, 0xFF0000};
    TradeStopSet stopSet;
};

// A new, empty formula of the type (0 to 3); null for any other type.
std::unique_ptr<CFormula> makeFormula(std::int32_t type);

}  // namespace formula
