/*
 * Builds the simulated market once, in the constructor: stocks and funds first, then indices, then
 * blocks, then the lookup tables. Each step reads what the earlier ones appended to securities_,
 * and a security's id is its position there, so the order of the steps fixes the ids. Each code
 * has its own generator, seeded from the market seed and the code text, so its numbers do not
 * depend on its neighbours; only the name maker is shared. After construction the public methods
 * just read the tables.
 */
#include "Universe.h"

#include <algorithm>
#include <cmath>

#include "Names.h"
#include "Random.h"

namespace qvmarket {
namespace {

struct BoardRange {
    Board board;
    const char* prefix;   // market prefix
    int from;             // code range, inclusive
    int to;
    int wanted;           // roughly how many codes are listed
};

// Rows are walked in order, which sets the ids and the order in which names are drawn. Ranges with
// the same prefix must not overlap: byCode_ would keep just the last id of a repeated code.
constexpr BoardRange kRanges[] = {
    {Board::ShMain, "SH", 600000, 600999, 650}, {Board::ShMain, "SH", 601000, 601999, 180},
    {Board::ShMain, "SH", 603000, 603999, 420}, {Board::Star, "SH", 688001, 688799, 300},
    {Board::SzMain, "SZ", 1, 999, 420},         {Board::SzMain, "SZ", 1200, 1399, 40},
    {Board::Sme, "SZ", 2001, 2999, 880},         {Board::ChiNext, "SZ", 300001, 300999, 850},
    {Board::ShB, "SH", 900901, 900957, 40},      {Board::SzB, "SZ", 200011, 200999, 40},
    // Exchange-traded funds, after the shares so that every share keeps its name.
    {Board::Fund, "SH", 510010, 510990, 30},     {Board::Fund, "SZ", 159901, 159999, 25},
};

// Codes every simulated market lists, whatever the seed.
bool alwaysListed(int number, Board board) {
    return (number == 600000 && board == Board::ShMain) || (number == 1 && board == Board::SzMain) ||
           (number == 900901 && board == Board::ShB) || (number == 510050 && board == Board::Fund);
}

// The prefix is part of the key: number 1 with "SZ" gives SZ000001, a stock, while SH000001 is an
// index.
std::string codeText(const char* prefix, int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%06d", prefix, number);
    return buf;
}

// The median is exact before clamping because exp(0) is 1. With median 12 and spread 0.7, a normal
// draw of 1 gives about 24.2. Values outside [lo, hi] are moved to the bound, not drawn again.
double logNormal(Rng& rng, double median, double spread, double lo, double hi) {
    return std::clamp(median * std::exp(spread * rng.normal()), lo, hi);
}

// Walks the weights, taking each from r until r falls inside one. With {5, 3, 2} and r = 6, the
// first step leaves 1, which is below 3, so the result is 1. Weights must be non-negative with a
// sum above zero, as range() divides by that sum.
int pickWeighted(Rng& rng, const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w;
    int r = rng.range(0, total - 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<int>(i);
        r -= weights[i];
    }
    // Not reached with non-negative weights, since r starts below their total.
    return 0;
}

// Draws until an industry is accepted. A mainBoardOnly one passes 35% of the time on the main
// boards and never elsewhere, so the list needs at least one unrestricted industry or the loop
// would not end for the other boards.
int pickIndustry(Rng& rng, Board board) {
    const auto& list = industries();
    const bool mainBoard = board == Board::ShMain || board == Board::SzMain;
    for (;;) {
        const int i = rng.range(0, static_cast<int>(list.size()) - 1);
        if (!list[static_cast<size_t>(i)].mainBoardOnly) return i;
        if (mainBoard && rng.chance(0.35)) return i;
    }
}

// Ex-dates fall in the summer dividend season of some years.
std::vector<Action> makeActions(Rng& rng, const TradingCalendar& calendar) {
    std::vector<Action> actions;
    for (int year = 2019; year <= 2025; ++year) {
        if (!rng.chance(0.3)) continue;
        // The date is written yyyymmdd, so 2019 gives 20190601. The ex-date falls 1 to 36 trading
        // days past that index, and as the years ascend the list comes out in date order.
        const int day = calendar.indexOf(year * 10000 + 601) + 1 + rng.range(0, 35);
        Action a;
        a.date = calendar.dateAt(day);
        a.cashYield = rng.uniform(0.004, 0.035);
        if (rng.chance(0.3)) {
            static const double kBonus[] = {0.2, 0.3, 0.5, 1.0};
            a.bonusRatio = kBonus[rng.range(0, 3)];
        }
        actions.push_back(a);
    }
    return actions;
}

struct IndexDef {
    const char* code;
    const char* name;
    double level;
    const char* path;
};

constexpr IndexDef kIndices[] = {
    {"SH000001", "上证指数", 3000, "股票/指数成份股/沪市指数/上证综合指数/上证指数"},
    {"SZ399001", "深证成指", 9800, "股票/指数成份股/深市指数/深证规模指数/深证成指"},
    {"SZ399005", "中小板指", 6400, "股票/指数成份股/国证指数/国证规模指数/中小板指"},
    {"SZ399006", "创业板指", 1950, "股票/指数成份股/深市指数/深证规模指数/创业板指"},
    {"SH000300", "沪深300", 3600, "股票/指数成份股/中证指数/中证规模指数/沪深300"},
    {"SH000016", "上证50", 2500, "股票/指数成份股/沪市指数/上证成分指数/上证50"},
    {"SH000905", "中证500", 5600, "股票/指数成份股/中证指数/中证规模指数/中证500"},
    {"SZ399106", "深证综指", 1850, "股票/指数成份股/深市指数/深证综合指数/深证综指"},
    // As long a name as the code table's 32 bytes hold.
    {"SH000990", "中证全指主要消费指数", 8600, "股票/指数成份股/中证指数/中证行业指数/中证全指主要消费指数"},
};

const char kIndustryRoot[] = "股票/zov自定义/指数板块/行业板块/";
const char kConceptRoot[] = "股票/zov自定义/指数板块/热门概念/";
const char kRegionRoot[] = "股票/地区板块/";

// B shares and funds also keep type kTypeStock, so the subtype is what shuts them out.
bool isAShare(const Security& s) { return s.type == kTypeStock && s.subType == kSubTypeA; }

}  // namespace

Universe::Universe(std::uint64_t seed, const TradingCalendar& calendar) {
    addStocks(seed, calendar);
    addIndices();
    addBlocks(seed);
    index();
}

// Returns the new id. A reference taken from at() must not be used after this call, as the vector
// may have moved.
int Universe::addSecurity(Security s) {
    securities_.push_back(std::move(s));
    return static_cast<int>(securities_.size()) - 1;
}

// Keeps blocks_ and blockSecurity_ in step, one entry each per block; securityId is -1 when the
// block has no quote.
void Universe::addBlock(Block b, int securityId) {
    blocks_.push_back(std::move(b));
    blockSecurity_.push_back(securityId);
}

// All values of a code come from one stream in a fixed order, so adding or removing a draw changes
// everything drawn after it for that code.
void Universe::addStocks(std::uint64_t seed, const TradingCalendar& calendar) {
    NameMaker names;
    for (const BoardRange& range : kRanges) {
        // Chance for each code of being listed: 650 wanted out of 600000 to 600999 gives 0.65, so
        // the real count varies around 650 with the seed.
        const double p = static_cast<double>(range.wanted) / (range.to - range.from + 1);
        for (int number = range.from; number <= range.to; ++number) {
            const std::string code = codeText(range.prefix, number);
            Rng rng(hashOf(seed, hashText(code)));
            // A code that is always listed skips the draw, so adding one to that list also changes
            // its later values.
            if (!alwaysListed(number, range.board) && !rng.chance(p)) continue;

            Security s;
            s.code = code;
            s.board = range.board;
            s.industry = pickIndustry(rng, range.board);
            s.region = pickWeighted(rng, regionWeights());
            const Industry& industry = industries()[static_cast<size_t>(s.industry)];
            const bool growth = range.board == Board::Star || range.board == Board::ChiNext;
            const bool bShare = range.board == Board::ShB || range.board == Board::SzB;
            const bool fund = range.board == Board::Fund;
            const bool financial = industry.mainBoardOnly;

            // The draw happens just for shares that can be special; for the others the stream does
            // not advance.
            s.special = !bShare && !fund && !growth && !financial && rng.chance(0.035);
            if (bShare) {
                s.name = names.bShare(rng, industry);
                s.subType = kSubTypeB;
                s.decimals = 3;
            } else if (fund) {
                s.name = names.fund(rng);
                s.subType = kSubTypeFund;
                s.decimals = 3;
            } else {
                s.name = s.special ? names.special(rng) : names.stock(rng, industry);
            }
            s.limitRate = s.special ? 0.05 : growth ? 0.20 : 0.10;

            if (fund)
                s.totalShares = std::round(logNormal(rng, 3e9, 0.8, 2e8, 5e10) / 1e4) * 1e4;
            else if (financial)
                s.totalShares = std::round(logNormal(rng, 8e9, 0.9, 1e9, 3e11) / 1e4) * 1e4;
            else if (growth)
                s.totalShares = std::round(logNormal(rng, 3e8, 0.7, 4e7, 4e9) / 1e4) * 1e4;
            else
                s.totalShares = std::round(logNormal(rng, 8e8, 0.9, 8e7, 2e10) / 1e4) * 1e4;
            // The total is a multiple of 10,000, so rounding to the nearest 100 cannot lift the
            // float above it: 80,000,000 at 0.4123456 gives 32,987,600.
            s.floatShares = fund ? s.totalShares : std::round(s.totalShares * rng.uniform(0.35, 1.0) / 100) * 100;

            if (fund)
                s.basePrice = logNormal(rng, 1.6, 0.5, 0.5, 6.0);
            else if (range.board == Board::ShB)
                s.basePrice = logNormal(rng, 0.8, 0.5, 0.3, 3.0);       // US dollars
            else if (range.board == Board::SzB)
                s.basePrice = logNormal(rng, 4.5, 0.5, 1.5, 15.0);      // HK dollars
            else if (financial)
                s.basePrice = logNormal(rng, 7.0, 0.5, 3.0, 40.0);
            else if (growth)
                s.basePrice = logNormal(rng, 28.0, 0.7, 6.0, 300.0);
            else
                s.basePrice = logNormal(rng, 12.0, 0.7, 3.0, 200.0);
            if (s.special) s.basePrice = std::min(s.basePrice, rng.uniform(2.5, 6.0));
            // Always below the base price: 12.00 gives 1.50, while 2.00 gives 0.60. The cap takes
            // over from a base of 5.00.
            s.floorPrice = std::min(1.5, 0.3 * s.basePrice);

            // Day-to-day moves stay inside the limit: see PriceModel.
            s.beta = rng.uniform(0.7, 1.3);
            s.trendSigma = 0.008 * rng.uniform(0.85, 1.0);
            s.noiseAmp = 0.014 * rng.uniform(0.75, 1.0);
            s.turnover = logNormal(rng, growth ? 0.03 : 0.012, 0.6, 0.002, 0.12);
            // Drawn last because it uses a varying number of draws, which here shift no other
            // value of the code.
            if (!s.special && !bShare && !fund) s.actions = makeActions(rng, calendar);
            addSecurity(std::move(s));
        }
    }
}

void Universe::addIndices() {
    std::vector<int> shA, szA, all, sme, chinext;
    for (int id = 0; id < static_cast<int>(securities_.size()); ++id) {
        const Security& s = at(id);
        if (!isAShare(s)) continue;
        all.push_back(id);
        (s.code.compare(0, 2, "SH") == 0 ? shA : szA).push_back(id);
        if (s.board == Board::Sme) sme.push_back(id);
        if (s.board == Board::ChiNext) chinext.push_back(id);
    }
    // Takes a copy to sort, largest total value first. The stable sort leaves equal values in id
    // order, so a seed always gives the same ranking.
    auto byValue = [this](std::vector<int> ids) {
        std::stable_sort(ids.begin(), ids.end(), [this](int a, int b) {
            return at(a).basePrice * at(a).totalShares > at(b).basePrice * at(b).totalShares;
        });
        return ids;
    };
    // Takes ranks [from, to), cut to the list's length, and puts them back in id order. With 350
    // ids, 300 to 800 yields 50; with 250 it yields none.
    auto slice = [](const std::vector<int>& ids, size_t from, size_t to) {
        std::vector<int> out(ids.begin() + static_cast<long>(std::min(from, ids.size())),
                             ids.begin() + static_cast<long>(std::min(to, ids.size())));
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<int> allByValue = byValue(all);
    // Matched to kIndices by position, so both lists must change together. Ranks 0 to 299 and 300
    // to 799 make SH000300 and SH000905 disjoint.
    const std::vector<std::vector<int>> members = {
        shA,
        slice(byValue(szA), 0, 500),
        slice(byValue(sme), 0, 100),
        slice(byValue(chinext), 0, 100),
        slice(allByValue, 0, 300),
        slice(byValue(shA), 0, 50),
        slice(allByValue, 300, 800),
        szA,
        slice(allByValue, 0, 120),
    };
    for (size_t i = 0; i < std::size(kIndices); ++i) {
        Security s;
        s.code = kIndices[i].code;
        s.name = kIndices[i].name;
        s.board = Board::Index;
        s.type = kTypeIndex;
        s.subType = 0;
        s.limitRate = 0;
        s.level = kIndices[i].level;
        s.members = members[i];
        const int id = addSecurity(std::move(s));

        // The member codes stay empty here; index() fills them from the ids held by the security.
        Block b;
        b.name = kIndices[i].name;
        b.path = kIndices[i].path;
        b.kind = BlockKind::IndexConstituents;
        b.indexCode = kIndices[i].code;
        addBlock(std::move(b), id);
    }
}

void Universe::addBlocks(std::uint64_t seed) {
    // Valid only while the indices are the last securities added, so it is taken before any block
    // is appended. Ids below it are shares and funds.
    const size_t stockCount = securities_.size() - std::size(kIndices);
    auto addCoded = [this](const std::string& name, const std::string& code, const std::string& path,
                           BlockKind kind, std::vector<int> ids) {
        Security s;
        s.code = code;
        s.name = name;
        s.board = Board::Block;
        s.type = kTypeBlock;
        s.subType = 0;
        s.limitRate = 0;
        s.level = 1000;
        s.members = std::move(ids);
        const int id = addSecurity(std::move(s));
        Block b;
        b.name = name;
        b.code = code;
        b.path = path;
        b.kind = kind;
        addBlock(std::move(b), id);
    };

    const auto& industryList = industries();
    for (size_t i = 0; i < industryList.size(); ++i) {
        std::vector<int> ids;
        for (size_t id = 0; id < stockCount; ++id)
            if (securities_[id].industry == static_cast<int>(i) && securities_[id].subType == kSubTypeA)
                ids.push_back(static_cast<int>(id));
        char code[16];
        // Industries number from B$991001 and concepts from B$992001, which leaves room for 1000
        // industries before the codes would collide.
        std::snprintf(code, sizeof code, "B$99%04zu", 1001 + i);
        addCoded(industryList[i].name, code, kIndustryRoot + std::string(industryList[i].name),
                 BlockKind::Industry, std::move(ids));
    }

    // Each concept favours a few industries and takes some members from elsewhere.
    const auto& conceptList = concepts();
    for (size_t c = 0; c < conceptList.size(); ++c) {
        // Seeded by the concept's own text, so adding or reordering concepts leaves the draws of
        // the others alone.
        Rng rng(hashOf(seed, hashText(conceptList[c])));
        const int favoured1 = rng.range(0, static_cast<int>(industryList.size()) - 1);
        // May equal the first one, in which case the concept favours a single industry.
        const int favoured2 = rng.range(0, static_cast<int>(industryList.size()) - 1);
        std::vector<int> ids;
        for (size_t id = 0; id < stockCount; ++id) {
            const Security& s = securities_[id];
            if (s.subType != kSubTypeA) continue;
            const bool near = s.industry == favoured1 || s.industry == favoured2;
            if (rng.chance(near ? 0.25 : 0.008)) ids.push_back(static_cast<int>(id));
        }
        char code[16];
        std::snprintf(code, sizeof code, "B$99%04zu", 2001 + c);
        addCoded(conceptList[c], code, kConceptRoot + std::string(conceptList[c]), BlockKind::Concept,
                 std::move(ids));
    }

    const auto& regionList = regions();
    for (size_t r = 0; r < regionList.size(); ++r) {
        Block b;
        b.name = regionList[r];
        b.path = kRegionRoot + std::string(regionList[r]);
        b.kind = BlockKind::Region;
        // Unlike the industry blocks, regions take B shares too. Codes are stored directly because
        // there is no security to hold member ids.
        for (size_t id = 0; id < stockCount; ++id)
            if (securities_[id].region == static_cast<int>(r) && securities_[id].board != Board::Fund)
                b.members.push_back(securities_[id].code);
        addBlock(std::move(b), -1);
    }
}

// Must run once, after everything is added: a second run would append the members and back
// references again.
void Universe::index() {
    for (int id = 0; id < static_cast<int>(securities_.size()); ++id) byCode_[at(id).code] = id;
    blocksOf_.assign(securities_.size(), {});
    for (size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        const int sid = blockSecurity_[b];
        if (sid >= 0)
            for (int member : at(sid).members) block.members.push_back(at(member).code);
        std::sort(block.members.begin(), block.members.end());
        // byCode_ is already filled and each member code came from securities_, so find() cannot
        // return -1 here. Blocks are visited in order, which leaves each list ascending.
        for (const std::string& code : block.members) blocksOf_[static_cast<size_t>(find(code))].push_back(static_cast<int>(b));
        byPath_[block.path] = static_cast<int>(b);
    }
}

int Universe::find(const std::string& code) const {
    auto it = byCode_.find(code);
    return it == byCode_.end() ? -1 : it->second;
}

int Universe::findBlock(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? -1 : it->second;
}

// The id is not checked, so a -1 from find() has to be handled before calling.
const std::vector<int>& Universe::blocksOf(int id) const { return blocksOf_[static_cast<size_t>(id)]; }

int Universe::securityOfBlock(int block) const { return blockSecurity_[static_cast<size_t>(block)]; }

}  // namespace qvmarket
