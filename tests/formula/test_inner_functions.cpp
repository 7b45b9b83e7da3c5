/*
 * Pins the built-in function table to fixed contents and checks the two ways into it:
 * findInnerFunction, which goes by text, and CInnerFuncInfo, an index ordered by id. Rows marked
 * kNotCallableId share the table with the callable ones, so the checks skip or count them
 * explicitly. The last row is an empty terminator, which is why loops over real records stop one
 * short of size(). Titles and help are GBK bytes, so expected Chinese text goes through gbk()
 * before it is compared.
 */
#include "inner_functions.h"

#include "gbk.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace formula;

namespace {

// Scans the table itself, so the table tests do not depend on findInnerFunction. Only the name
// column is matched, and non-callable rows are passed over. The returned pointer leads into the
// table, which must therefore outlive the call.
const InnerFuncDef* byName(const std::string& name) {
    for (const InnerFuncDef& f : innerFunctionTable())
        if (f.name == name && f.id != kNotCallableId) return &f;
    return nullptr;
}

}  // namespace

TEST(InnerFunctionTable, SizeAndTerminator) {
    const auto& table = innerFunctionTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kInnerFuncIndexCount));
    const InnerFuncDef& end = table.back();
    EXPECT_EQ(end.id, kNotCallableId);
    EXPECT_TRUE(end.name.empty());
    EXPECT_TRUE(end.title.empty());
    EXPECT_TRUE(end.help.empty());
    EXPECT_EQ(end.argCount, 0);
    EXPECT_EQ(end.category, 0);
}

TEST(InnerFunctionTable, SampleRecords) {
    const struct {
        const char* name;
        int id;
        const char* alias;
        const char* title;
        int argCount;
        int category;
    } cases[] = {
        {"OPEN", 2, "O", "开盘价", 0, 1},
        {"VOL", 6, "V", "成交量", 0, 1},
        {"OPENINT", 52865, "", "持仓ASKPRICE量", 0, 1},
        {"DYNAINFO2", 1024, "", "品种动态行情", 2, 2},
        {"DATEDIFF", 49409, "", "间隔天数", 2, 5},
        {"SETVAL", 45154, "", "周期设值", 4, 6},
        {"IF", 29, "IIF", "条件函数", 3, 7},
        {"ALL", 41474, "EVERY", "一直存在", 2, 7},
        {"RAND", 53109, "", "随机数", 1, 8},
        {"OPTION", 45106, "", "期权定价", 7, 10},
        {"TROUGHBARSA", 45135, "", "ZIGA前M个波谷位置", 3, 11},
        {"DATATYPEM", 41225, "DATAPERIODM", "数据周期设定值", 0, 12},
        {"MARKETLABEL", 45312, "STKMARKET", "市场代码", 0, 13},
        {"RELATE", 45065, "CORR", "相关系数", 3, 14},
        {"FILLRGNEX", 53137, "", "画区间彩色点带", 3, 16},
        {"EXPLAINEX", 53126, "", "显示解盘数值", 5, 17},
        {"LINEVALUE", 45059, "", "趋势线数值", 6, 18},
        {"LINEDASHDOT", 683, "", "长短虚线", 0, 20},
        {"SETLBOUND", 65288, "", "设置下界", 2, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing row ends the whole test here, because the checks below dereference f.
        const InnerFuncDef* f = byName(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->id, c.id);
        EXPECT_EQ(f->alias, c.alias);
        EXPECT_EQ(f->title, gbk(c.title));
        EXPECT_EQ(f->argCount, c.argCount);
        EXPECT_EQ(f->category, c.category);
    }
}

TEST(InnerFunctionTable, CategoryCounts) {
    // The counts add up to 287, the 288 rows less the terminator. A new callable function changes
    // this map, the 249 unique ids below and the 288 expected of the index.
    const std::map<int, int> expected = {{1, 33}, {2, 2},   {3, 2},  {4, 5},   {5, 20}, {6, 27}, {7, 14},
                                         {8, 23}, {9, 8},   {10, 9}, {11, 19}, {12, 12}, {13, 28}, {14, 7},
                                         {16, 18}, {17, 3}, {18, 8}, {19, 1},  {20, 29}, {21, 19}};
    std::map<int, int> counts;
    const auto& table = innerFunctionTable();
    // Writing i + 1 < size() keeps the terminator out without the unsigned wraparound that size()
    // - 1 would give on an empty table.
    for (std::size_t i = 0; i + 1 < table.size(); ++i) ++counts[table[i].category];
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(counts.count(15), 0u);
}

TEST(InnerFunctionTable, CallableIdsAndNamesAreUnique) {
    std::set<int> ids;
    std::set<std::string> names;
    for (const InnerFuncDef& f : innerFunctionTable()) {
        if (f.id == kNotCallableId) continue;
        EXPECT_TRUE(ids.insert(f.id).second) << f.id;
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        // Names and aliases share one set, so an alias may not repeat another row's name either.
        // Blank aliases are left out, since the second one would count as a duplicate.
        if (!f.alias.empty()) {
            EXPECT_TRUE(names.insert(f.alias).second) << f.alias;
        }
    }
    EXPECT_EQ(ids.size(), 249u);  // 287 records less 38 non-callable ones
}

TEST(InnerFunctionTable, EveryRecordHasTitleAndUsageHelp) {
    const std::string usage = "\r\n" + gbk("用法:") + "\r\n";
    const auto& table = innerFunctionTable();
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const InnerFuncDef& f = table[i];
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.title.empty());
        EXPECT_NE(f.help.find(usage), std::string::npos);
        // The usage marker itself starts with a line break, so both searches agree only if that is
        // the first break. For "a", break, "b", marker they would give 4 and 1.
        EXPECT_EQ(f.help.find(usage), f.help.find("\r\n"));  // one description line first
        EXPECT_NE(f.help.substr(f.help.size() - 2), "\r\n");
        EXPECT_GE(f.argCount, 0);
        EXPECT_LE(f.argCount, 7);
    }
}

TEST(InnerFunctionTable, HelpTextsAreGbk) {
    const InnerFuncDef* ref = byName("REF");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->help, gbk("引用若干周期前的数据。\r\n用法:\r\nREF(X,A),引用A周期前的X值。\r\n例如:\r\n"
                             "REF(CLOSE,1)\r\n表示上一周期的收盘价，在日线上就是昨收"));
    const InnerFuncDef* ma = byName("MA");
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma->help.substr(0, ma->help.find("\r\n")), gbk("求简单移动平均。"));
}

TEST(InnerFunctionTable, LineStyleIdsFollowTheAttributeCodes) {
    const char* const styles[] = {"STICK",     "COLORSTICK", "VOLSTICK", "LINESTICK",  "CROSSDOT",
                                  "CIRCLEDOT", "POINTDOT",   "LINEDASH", "LINEDOT", "LINEDASHDOT"};
    // Ten styles take consecutive ids from 674, so LINEDASHDOT must get 674 + 9 = 683, as in the
    // sample records. The order of the names matters.
    int id = 674;
    for (const char* name : styles) {
        const InnerFuncDef* f = byName(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->id, id++) << name;
    }
}

TEST(InnerFunctionLookup, ByNameTitleAndAlias) {
    const InnerFuncDef* open = findInnerFunction("OPEN");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->id, 2);
    // Comparing pointers shows that name, alias and title all reach the same row, not just rows
    // with equal ids.
    EXPECT_EQ(findInnerFunction("O"), open);
    EXPECT_EQ(findInnerFunction(gbk("开盘价")), open);
    EXPECT_EQ(findInnerFunction("open"), nullptr);
    EXPECT_EQ(findInnerFunction("EVERY")->id, 41474);
}

TEST(InnerFunctionLookup, SkipsNonCallableRecords) {
    const InnerFuncDef* f = findInnerFunction("IF");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, 29);
    EXPECT_EQ(f->argCount, 3);
    for (const char* word : {"DATA2", "TFILTER", "ALIGN", "COLORRED", "AND", "WHILE", "[]"})
        EXPECT_EQ(findInnerFunction(word), nullptr) << word;
    EXPECT_EQ(findInnerFunction(gbk("条件语句")), nullptr);
    // Rows such as OPENINT have a blank alias and the terminator is blank throughout, so a plain
    // comparison would match an empty text.
    EXPECT_EQ(findInnerFunction(""), nullptr);
}

TEST(InnerFunctionCategories, Names) {
    EXPECT_EQ(innerCategoryName(1), gbk("行情函数"));
    // Category 15 has a name although no row of the table uses it.
    EXPECT_EQ(innerCategoryName(15), gbk("易理函数"));
    EXPECT_EQ(innerCategoryName(21), gbk("控制语句"));
    EXPECT_EQ(innerCategoryName(0), "----");
    EXPECT_EQ(innerCategoryName(22), "----");
}

TEST(CInnerFuncInfo, IndexIsSortedWithNonCallableLast) {
    CInnerFuncInfo info;
    ASSERT_EQ(info.count(), 288);
    std::set<const InnerFuncDef*> seen;
    int nonCallable = 0;
    for (int i = 0; i < info.count(); ++i) {
        const InnerFuncDef* f = info.at(i);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(seen.insert(f).second);
        if (i > 0) {
            // Equal neighbours are allowed because the non-callable rows share one id. They can
            // come last only while kNotCallableId is larger than every callable id.
            EXPECT_LE(info.at(i - 1)->id, f->id);
        }
        if (f->id == kNotCallableId) ++nonCallable;
    }
    EXPECT_EQ(nonCallable, 39);  // 38 keyword, attribute and operator rows and the terminator
    for (int i = info.count() - nonCallable; i < info.count(); ++i) EXPECT_EQ(info.at(i)->id, kNotCallableId);
    EXPECT_EQ(info.at(0)->name, "OPEN");
    EXPECT_EQ(info.at(-1), nullptr);
    EXPECT_EQ(info.at(288), nullptr);
}

TEST(CInnerFuncInfo, FindById) {
    CInnerFuncInfo info;
    for (const InnerFuncDef& f : innerFunctionTable()) {
        const InnerFuncDef* found = info.findById(f.id);
        ASSERT_NE(found, nullptr) << f.id;
        EXPECT_EQ(found->id, f.id);
        // Several rows carry kNotCallableId, so for that id only the id is compared, not which row
        // was found.
        if (f.id != kNotCallableId) {
            EXPECT_EQ(found, &f);
        }
    }
    EXPECT_EQ(info.findById(23)->name, "MA");
    EXPECT_EQ(info.findById(65304)->name, "INDINOTE");
    // 10, 330 and 1026 lie between the lowest and highest used ids, so a search that returned the
    // nearest entry would fail here.
    for (int missing : {0, 1, 10, 330, 1026, 65536, -1}) EXPECT_EQ(info.findById(missing), nullptr) << missing;
}
