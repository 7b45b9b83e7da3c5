/*
 * Turns the engine's numeric result codes into translated text for display. Both public functions
 * look the code up in one shared table; compileErrorMessage adds the column and name, and falls
 * back on compileResultMessage when there is no fault or no text to show.
 */
#include "formula_editor/code_editor/compile_messages.h"

#include <map>

#include "look/text/utf8.h"

namespace {

// The texts of the engine's result codes. Those of 20 and 43 state the limits the engine
// enforces.
const std::map<int, const char*>& resultTexts() {
    // Built on the first call and shared from then on. The numbering has gaps, such as 53 to 100,
    // and a code in a gap gets the unknown text. The u8 literals must convert to const char*,
    // which they no longer do by default from C++20 on.
    static const std::map<int, const char*> texts = {
        {1, u8"名称为空或已存在"},
        {2, u8"必须至少有一个公式输出表达式"},
        {3, u8"语法错误"},
        {4, u8"语句缺少分号"},
        {5, u8"非法字符"},
        {6, u8"括号不配对"},
        {7, u8"注释花括号不配对"},
        {8, u8"引号不配对"},
        {9, u8"引号中不能出现空格"},
        {10, u8"最多只能有6个表达式"},
        {11, u8"参数数量太多"},
        {12, u8"参数名重复"},
        {13, u8"定义非法修饰符"},
        {14, u8"操作符错误"},
        {15, u8"操作数类型错误"},
        {16, u8"非法数字"},
        {17, u8"函数调用参数数量不对"},
        {18, u8"函数调用缺少参数"},
        {19, u8"保留字,不可作为变量名"},
        {20, u8"变量名长度不能超过16字节"},
        {21, u8"不可识别格式"},
        {22, u8"未定义的标识符"},
        {23, u8"变量已定义"},
        {24, u8"非法颜色修饰符"},
        {25, u8"不支持对交易公式的引用"},
        {26, u8"技术指标不支持跨周期引用"},
        {27, u8"非法分析周期"},
        {28, u8"描述符只能存在一个"},
        {29, u8"符号引用指标中不存在指定的名称"},
        {30, u8"指标公式库中不存在指定的指标"},
        {31, u8"参数缺省值超出范围"},
        {32, u8"测试步长过小"},
        {33, u8"交易系统公式不能用':'符号,请用':='"},
        {34, u8"条件选股只能有一个表达式"},
        {35, u8"扩展函数调用缺少函数名"},
        {36, u8"扩展函数名不能超过15字节"},
        {37, u8"扩展库名称不能超过9个字节"},
        {38, u8"非交易信号变量只能用\" := \"赋值"},
        {39, u8"引用股票数据缺少数据名称描述"},
        {40, u8"字符串太长"},
        {41, u8"画线、解盘类函数只能应用于技术指标公式中"},
        {42, u8"输出数据类型非法"},
        {43, u8"字符串不能超过65535个"},
        {44, u8"参数数量太多"},
        {45, u8"输出变量太多"},
        {46, u8"参数定义不能超过4个"},
        {47, u8"循环中不能有输出语句"},
        {48, u8"对数组元素应赋单值数据"},
        {49, u8"单值变量不能有下标"},
        {50, u8"SETBOUND函数第1个参数必须为序列变量"},
        {51, u8"不能引用自身公式"},
        {52, u8"被引用公式不存在该输出变量"},
        {101, u8"已从系统中删除"},
        {102, u8"不能用于当前分析周期"},
        {103, u8"不能用于分笔成交分析"},
        {104, u8"只能用于分笔成交图分析"},
        {105, u8"只能用于日线分析周期"},
        {106, u8"只能用于指数分析"},
        {107, u8"只能用于个股分析"},
        {108, u8"公式运行错误"},
        {109, u8"创建脚本引擎失败"},
        {113, u8"需要数据2，请点击使用主图叠加功能"},
        {114, u8"数组下标越界或超出有效数据区间"},
        {115, u8"堆栈溢出"},
        {116, u8"嵌套层数过多"},
        {117, u8"公式太长,编译后不能超过256000条指令"},
    };
    return texts;
}

// The Chinese text itself is the translation key, so rewording an entry also requires changing its
// key in the translations. JUCE returns the text unchanged when it has no translation.
juce::String translated(const char* text) { return juce::translate(utf8(text)); }

}  // namespace

juce::String compileResultMessage(int line, int code) {
    // Success is tested first because the table has no entry for 0 and the lookup would report it
    // as unknown.
    if (code == 0)
        return translated(u8"编译通过");
    const auto& texts = resultTexts();
    const auto it = texts.find(code);
    if (it == texts.end())
        return translated(u8"未知信息");
    return translated(u8"行") + juce::String(line + 1) + ", " + translated(it->second);
}

juce::String compileErrorMessage(int line, int column, int code, const juce::String& name) {
    const auto& texts = resultTexts();
    const auto it = texts.find(code);
    // In these two cases the line, column and name are all left out of the message.
    if (code == 0 || it == texts.end())
        return compileResultMessage(line, code);
    juce::String message = translated(u8"行") + juce::String(line + 1) + ", " + translated(u8"列") +
                           juce::String(column + 1) + ", " + translated(it->second);
    // The name is appended untranslated, as it comes from the caller.
    return name.isEmpty() ? message : message + ": " + name;
}
