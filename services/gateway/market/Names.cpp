/*
 * Supplies the word lists of the simulated market and builds security names from them with the
 * caller's random generator. Each kind of name goes through claim(), which puts a random head
 * between a lead and a tail and records the result in used_, so stocks, ST names, B shares and
 * funds from one NameMaker never share a name. The outcome depends on the generator's state and
 * the names already claimed, so the order of calls matters, as do the lists' length and order.
 */
#include "Names.h"

#include <iterator>

namespace qvmarket {
namespace {

const std::vector<const char*> kFirst = {
    "华", "中", "东", "金", "天", "宏", "海", "新", "长", "光", "恒", "永", "大", "国",
    "北", "南", "西", "安", "泰", "瑞", "鼎", "嘉", "盛", "康", "万", "信", "荣", "达",
    "通", "远", "明", "德", "凯", "兴", "联", "汇", "正", "宝", "晨", "龙", "春", "江",
    "祥", "云", "丰", "鸿", "民", "振", "昌", "雅"};
const std::vector<const char*> kSecond = {
    "兴", "原", "方", "龙", "润", "达", "信", "源", "城", "宇", "通", "联", "力", "盛",
    "泰", "华", "辰", "洋", "山", "科", "阳", "川", "鑫", "博", "创", "航", "德", "峰",
    "海", "实", "安", "和", "晟", "威", "特", "明", "星", "远", "众", "嘉"};

}  // namespace

// Every entry needs at least one ending: stock() draws among them, while bShare() takes the first,
// so moving that word changes B share names.
const std::vector<Industry>& industries() {
    static const std::vector<Industry> list = {
        {"银行", {"银行"}, true},
        {"证券", {"证券"}, true},
        {"保险", {"保险", "人寿"}, true},
        {"房地产", {"地产", "置业", "发展"}, false},
        {"医药生物", {"药业", "医药", "生物", "制药"}, false},
        {"电子", {"电子", "光电", "微电"}, false},
        {"计算机", {"科技", "软件", "信息", "数码"}, false},
        {"通信", {"通信", "网络"}, false},
        {"汽车", {"汽车", "汽配"}, false},
        {"家用电器", {"电器", "家电"}, false},
        {"食品饮料", {"食品", "酒业", "乳业"}, false},
        {"纺织服装", {"纺织", "服饰"}, false},
        {"化工", {"化工", "化学"}, false},
        {"钢铁", {"钢铁", "特钢"}, false},
        {"有色金属", {"矿业", "铝业", "铜业"}, false},
        {"煤炭", {"煤业", "能源"}, false},
        {"电力", {"电力", "热电"}, false},
        {"建筑装饰", {"建设", "建工"}, false},
        {"建筑材料", {"建材", "水泥"}, false},
        {"机械设备", {"机械", "重工", "装备"}, false},
        {"国防军工", {"航天", "航空"}, false},
        {"交通运输", {"物流", "港口", "航运"}, false},
        {"传媒", {"传媒", "文化"}, false},
        {"农林牧渔", {"农业", "种业", "牧业"}, false},
        {"商业贸易", {"商业", "百货"}, false},
        {"环保", {"环保", "环境"}, false},
        {"电气设备", {"电气", "电工"}, false},
        {"石油石化", {"石化", "油气"}, false},
    };
    return list;
}

const std::vector<const char*>& concepts() {
    static const std::vector<const char*> list = {
        "人工智能", "芯片", "新能源车", "锂电池", "光伏", "5G", "云计算", "大数据", "区块链", "医疗器械",
        "国企改革", "一带一路", "数字经济", "储能", "氢能源", "半导体", "创新药", "机器人", "跨境电商", "乡村振兴"};
    return list;
}

const std::vector<const char*>& regions() {
    static const std::vector<const char*> list = {
        "北京", "上海", "天津", "重庆", "广东", "浙江", "江苏", "山东", "福建", "四川", "湖北",
        "湖南", "河南", "河北", "安徽", "江西", "陕西", "山西", "辽宁", "吉林", "黑龙江", "云南",
        "贵州", "广西", "海南", "甘肃", "新疆", "内蒙古", "宁夏", "青海", "西藏"};
    return list;
}

// Matched to regions() by position, so both lists must change together: index 4 is 广东 with weight
// 170.
const std::vector<int>& regionWeights() {
    static const std::vector<int> weights = {
        90, 80, 15, 15, 170, 160, 150, 70, 40, 35, 30, 30, 25, 15, 35, 15, 15, 10, 20, 12,
        10, 10, 8, 10, 8, 8, 15, 8, 4, 3, 2};
    return weights;
}

std::string NameMaker::head(Rng& rng) {
    return std::string(kFirst[static_cast<size_t>(rng.range(0, static_cast<int>(kFirst.size()) - 1))]) +
           kSecond[static_cast<size_t>(rng.range(0, static_cast<int>(kSecond.size()) - 1))];
}

std::string NameMaker::claim(Rng& rng, const std::string& tail, const std::string& lead) {
    for (;;) {
        const std::string h = head(rng);
        // A Chinese character takes three bytes in UTF-8, so this compares the first character
        // with the second; 兴, for one, stands in both lists.
        if (h.compare(0, 3, h, 3, 3) == 0) continue;  // no doubled syllable
        const std::string name = lead + h + tail;
        // insert() reports false for a taken name, and another head is drawn. The loop ends only
        // when a free name turns up, and 50 first and 40 second characters give fewer than 2000
        // heads per lead and tail.
        if (used_.insert(name).second) return name;
    }
}

std::string NameMaker::stock(Rng& rng, const Industry& industry) {
    const auto& words = industry.words;
    return claim(rng, words[static_cast<size_t>(rng.range(0, static_cast<int>(words.size()) - 1))], "");
}

std::string NameMaker::special(Rng& rng) { return claim(rng, "", "ST"); }

std::string NameMaker::bShare(Rng& rng, const Industry& industry) {
    // One character of the industry ending keeps B names at four characters.
    const std::string word = industry.words.front();
    // Three bytes are one whole character: 银行 gives 银, for a name like 华兴银B.
    return claim(rng, word.substr(0, 3) + "B", "");
}

std::string NameMaker::fund(Rng& rng) {
    static const char* const endings[] = {"ETF", "红利ETF", "50ETF", "300ETF", "债券ETF", "LOF"};
    return claim(rng, endings[rng.range(0, static_cast<int>(std::size(endings)) - 1)], "");
}

}  // namespace qvmarket
