#include "formula/inner_functions.h"

#include "inner_function_table.h"

#include <iconv.h>

#include <cstdlib>
#include <stdexcept>

namespace formula {

namespace {

// Converts the UTF-8 texts of the table to GBK. Uses its own iconv descriptor; the process
// locale is not involved.
class GbkConverter {
public:
    GbkConverter() : cd_(iconv_open("GBK", "UTF-8")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("GBK converter unavailable");
    }
    ~GbkConverter() { iconv_close(cd_); }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;

    std::string operator()(const char* utf8) {
        std::string in = utf8 ? utf8 : "";
        std::string out(in.size() + 4, '\0');  // GBK never needs more bytes than UTF-8
        char* src = in.data();
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            throw std::runtime_error("built-in text not convertible to GBK");
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t cd_;
};

std::vector<InnerFuncDef> buildTable() {
    GbkConverter toGbk;
    std::vector<InnerFuncDef> table;
    table.reserve(detail::kInnerFuncTextCount + 1);
    for (std::size_t i = 0; i < detail::kInnerFuncTextCount; ++i) {
        const detail::InnerFuncText& t = detail::kInnerFuncTexts[i];
        table.push_back({t.id, t.name, t.alias ? t.alias : "", toGbk(t.title), toGbk(t.help), t.argCount,
                         t.category});
    }
    table.push_back({kNotCallableId, "", "", "", "", 0, 0});
    return table;
}

int compareById(const void* a, const void* b) {
    return (*static_cast<const InnerFuncDef* const*>(a))->id - (*static_cast<const InnerFuncDef* const*>(b))->id;
}

}  // namespace

const std::vector<InnerFuncDef>& innerFunctionTable() {
    static const std::vector<InnerFuncDef> table = buildTable();
    return table;
}

const InnerFuncDef* findInnerFunction(std::string_view identifier) {
    for (const InnerFuncDef& f : innerFunctionTable()) {
        if (f.id == kNotCallableId) continue;
        if (f.name == identifier || f.title == identifier || (!f.alias.empty() && f.alias == identifier))
            return &f;
    }
    return nullptr;
}

std::string innerCategoryName(int category) {
    static const char* const names[kInnerCategoryCount] = {
        "行情函数", "动态行情", "财务数据",   "扩展数据", "时间函数", "引用函数", "逻辑函数",
        "数学函数", "统计函数", "期权函数",   "指标函数", "常数函数", "字符串函数", "协方差函数",
        "易理函数", "绘图函数", "解盘函数",   "其他函数", "系统参数", "线型描述", "控制语句"};
    if (category < 1 || category > kInnerCategoryCount) return "----";
    return GbkConverter()(names[category - 1]);
}

CInnerFuncInfo::CInnerFuncInfo() : index_(new const InnerFuncDef*[kInnerFuncIndexCount]), count_(kInnerFuncIndexCount) {
    const std::vector<InnerFuncDef>& table = innerFunctionTable();
    for (int i = 0; i < count_; ++i) index_[i] = &table[static_cast<std::size_t>(i)];
    std::qsort(index_.get(), static_cast<std::size_t>(count_), sizeof(const InnerFuncDef*), compareById);
}

CInnerFuncInfo::~CInnerFuncInfo() = default;

const InnerFuncDef* CInnerFuncInfo::at(int i) const {
    if (i < 0 || i >= count_) return nullptr;
    return index_[i];
}

const InnerFuncDef* CInnerFuncInfo::findById(int id) const {
    int lo = 0;
    int hi = count_ - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int midId = index_[mid]->id;
        if (id == midId) return index_[mid];
        if (id < midId)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

}  // namespace formula
