// The message under the code for each result code of the engine: the line (1-based) and the text,
// the pass alone, and "未知信息" for codes without a text.
#include "editor_test_support.h"

#include "formula/errors.h"
#include "formula_editor/code_editor/compile_messages.h"

namespace {

TEST(CompileMessages, NameTheLineAndTheReason) {
    const struct {
        int line;
        int code;
        const char* message;
    } cases[] = {
        {0, 0, u8"编译通过"},
        {7, 0, u8"编译通过"},
        {0, 3, u8"行1, 语法错误"},
        {2, 3, u8"行3, 语法错误"},
        {4, 20, u8"行5, 变量名长度不能超过16字节"},
        {0, 43, u8"行1, 字符串不能超过65535个"},
        {1, 11, u8"行2, 参数数量太多"},
        {1, 44, u8"行2, 参数数量太多"},
        {0, 38, u8"行1, 非交易信号变量只能用\" := \"赋值"},
        {0, 113, u8"行1, 需要数据2，请点击使用主图叠加功能"},
        {9, 115, u8"行10, 堆栈溢出"},
        {51, 52, u8"行52, 被引用公式不存在该输出变量"},
        {0, 116, u8"行1, 嵌套层数过多"},
        {2, 117, u8"行3, 公式太长,编译后不能超过256000条指令"},
        {4, 60, u8"未知信息"},
        {4, 200, u8"未知信息"},
        {0, -1, u8"未知信息"},
        {0, 110, u8"未知信息"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compileResultMessage(c.line, c.code), utf8(c.message)) << c.line << ", " << c.code;
}

// With the place of the fault: the line and the column (1-based), the identifier after the text.
TEST(CompileMessages, NameTheColumnAndTheIdentifier) {
    const struct {
        int line;
        int column;
        int code;
        const char* name;
        const char* message;
    } cases[] = {
        {1, 8, 6, "", u8"行2, 列9, 括号不配对"},
        {2, 3, 22, "FOO", u8"行3, 列4, 未定义的标识符: FOO"},
        {0, 0, 22, u8"指标", u8"行1, 列1, 未定义的标识符: 指标"},
        {0, 5, 19, "MA", u8"行1, 列6, 保留字,不可作为变量名: MA"},
        {0, 0, 0, "", u8"编译通过"},
        {3, 2, 60, "", u8"未知信息"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compileErrorMessage(c.line, c.column, c.code, utf8(c.name)), utf8(c.message)) << c.message;
}

// The engine's own texts state the same limits for the codes both know.
TEST(CompileMessages, AgreeWithTheEnginesTexts) {
    for (const int code : {2, 3, 4, 6, 7, 8, 15, 16, 17, 19, 20, 22, 23, 27, 29, 31, 32, 34, 35, 38, 39, 40, 41, 42,
                           43, 46, 48, 49, 50, 51, 101, 105, 108, 113, 114, 115, 116, 117})
        EXPECT_EQ(compileResultMessage(0, code), utf8(u8"行1, ") + utf8(formula::formulaErrorText(code).c_str())) << code;
}

}  // namespace
