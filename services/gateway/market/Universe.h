// The listed securities, main indices and blocks of the simulated market,
// generated once from the seed. Prices are not here (see PriceModel.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Calendar.h"
#include "Market.h"

namespace qvmarket {

enum class Board { ShMain, Star, SzMain, Sme, ChiNext, ShB, SzB, Fund, Index, Block };

// A dividend and/or bonus issue taking effect on an ex-date.
struct Action {
    int date = 0;            // ex-date, a trading day
    double cashYield = 0;    // cash per share as a fraction of the last close before it
    double bonusRatio = 0;   // new shares per existing share
};

struct Security {
    std::string code;
    std::string name;
    Board board = Board::ShMain;
    int type = kTypeStock;
    int subType = kSubTypeA;
    int decimals = 2;
    double limitRate = 0.10;   // 0 for indices and blocks
    bool special = false;      // "ST" name
    double totalShares = 0;    // before any bonus issue
    double floatShares = 0;
    // Price model parameters.
    double basePrice = 0;      // typical price level
    double floorPrice = 0;     // prices approach but never reach this
    double beta = 1;           // exposure to the market-wide factor
    // Volatility, sized for a 10% limit; PriceModel scales it to the board.
    double trendSigma = 0;     // daily volatility of the slow component
    double noiseAmp = 0;       // half-width of the day-to-day component
    double turnover = 0;       // typical daily turnover, fraction of float
    int industry = -1;         // index into industries()
    int region = -1;           // index into regions()
    std::vector<Action> actions;   // by date
    std::vector<int> members;      // indices and blocks: member securities
    double level = 0;              // indices and blocks: level on the reference day
};

class Universe {
public:
    Universe(std::uint64_t seed, const TradingCalendar& calendar);

    const std::vector<Security>& securities() const { return securities_; }
    const Security& at(int id) const { return securities_[static_cast<size_t>(id)]; }
    int find(const std::string& code) const;  // -1 if unknown

    const std::vector<Block>& blocks() const { return blocks_; }
    int findBlock(const std::string& path) const;  // -1 if unknown
    const std::vector<int>& blocksOf(int id) const;
    // Security id of a block's or index's quote, -1 for blocks without one.
    int securityOfBlock(int block) const;

private:
    void addStocks(std::uint64_t seed, const TradingCalendar& calendar);
    void addIndices();
    void addBlocks(std::uint64_t seed);
    void index();
    int addSecurity(Security s);
    void addBlock(Block b, int securityId);

    std::vector<Security> securities_;
    std::map<std::string, int> byCode_;
    std::vector<Block> blocks_;
    std::vector<int> blockSecurity_;
    std::map<std::string, int> byPath_;
    std::vector<std::vector<int>> blocksOf_;
};

}  // namespace qvmarket
