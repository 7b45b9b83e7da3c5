/*
 * Maps the integer error codes of the formula module to Chinese message texts. The table is built
 * once, at the first lookup, and is only read after that. A code without an entry gets a general
 * text, so callers can pass any integer and still have something to show.
 */
#include "formula/errors.h"

#include "formula/formula.h"

#include <map>

namespace formula {
namespace {

const std::map<int, std::string>& errorTexts() {
    // A function-local static is built on first use, so a lookup made while other globals are
    // still being set up finds the table complete. C++ also guarantees that two threads arriving
    // together build it once.
    static const std::map<int, std::string> texts = {
        {kErrNone, "编译通过"},
        {kErrNoOutput, "必须至少有一个公式输出表达式"},
        {kErrSyntax, "语法错误"},
        {kErrMissingSemicolon, "语句缺少分号"},
        {kErrParenthesis, "括号不配对"},
        {kErrBrace, "注释花括号不配对"},
        {kErrQuote, "引号不配对"},
        {kErrOperandKind, "操作数类型错误"},
        {kErrBadNumber, "非法数字"},
        {kErrArgumentCount, "函数调用参数数量不对"},
        {kErrReservedName, "保留字,不可作为变量名"},
        {kErrNameTooLong, "变量名长度不能超过16字节"},
        {kErrUndefined, "未定义的标识符"},
        {kErrDefinedTwice, "变量已定义"},
        {kErrBadPeriod, "非法分析周期"},
        {kErrUnknownReference, "符号引用指标中不存在指定的名称"},
        {kErrDefaultOutOfRange, "参数缺省值超出范围"},
        {kErrStepTooSmall, "测试步长过小"},
        {kErrSelectorOutputs, "条件选股只能有一个表达式"},
        {kErrLibraryFunctionName, "扩展函数调用缺少函数名"},
        {kErrTraderOutput, "非交易信号变量只能用\" := \"赋值"},
        {kErrSecurityDataField, "引用股票数据缺少数据名称描述"},
        {kErrTextTooLong, "字符串太长"},
        {kErrDrawingOutsideIndicator, "画线、解盘类函数只能应用于技术指标公式中"},
        {kErrTextOutput, "输出数据类型非法"},
        {kErrTooManyTexts, "字符串不能超过65535个"},
        {kErrTooManyParamNumbers, "参数定义不能超过4个"},
        {kErrElementValue, "对数组元素应赋单值数据"},
        {kErrIndexOnSingleValue, "单值变量不能有下标"},
        {kErrBoundArgument, "SETBOUND函数第1个参数必须为序列变量"},
        {kErrSelfReference, "不能引用自身公式"},
        {kErrFormulaDeleted, "已从系统中删除"},
        {kErrDailyOnly, "只能用于日线分析周期"},
        {kErrRun, "公式运行错误"},
        {kErrTimeLimit, "超过时间限制"},
        {kErrOverlayMissing, "需要数据2，请点击使用主图叠加功能"},
        {kErrIndexRange, "数组下标越界或超出有效数据区间"},
        {kErrStackOverflow, "堆栈溢出"},
        {kErrNestedTooDeep, "嵌套层数过多"},
        {kErrCodeTooLong, "公式太长,编译后不能超过256000条指令"},
    };
    return texts;
}

// The message for kErrCodeTooLong has the number 256000 typed into it. If either buffer constant
// changes the quotient, the build stops here until the text and this check are brought into line.
static_assert(kCodeBufferBytes / kInstructionBytes == 256000, "the text of kErrCodeTooLong names the limit");

}  // namespace

// The result is a copy, so the caller may keep or change it without touching the table.
std::string formulaErrorText(int code) {
    const auto& texts = errorTexts();
    const auto it = texts.find(code);
    return it != texts.end() ? it->second : std::string("未知信息");
}

}  // namespace formula
