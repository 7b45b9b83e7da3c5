// Word lists the simulated market draws its names from, and the name maker
// that turns them into unique short security names.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Random.h"

namespace qvmarket {

struct Industry {
    const char* name;                 // block name, e.g. "银行"
    std::vector<const char*> words;   // name endings, e.g. "银行"
    bool mainBoardOnly;               // financials list on the main boards only
};

const std::vector<Industry>& industries();
const std::vector<const char*>& concepts();
const std::vector<const char*>& regions();
// Relative number of listed companies per region, parallel to regions().
const std::vector<int>& regionWeights();

// Makes names no other security has: a two-character head from the syllable
// lists plus an industry ending ("华兴科技"), "ST" plus a head ("ST华兴"), or
// a head plus "B" for B shares ("华兴B"), a head plus a fund's ending for funds.
class NameMaker {
public:
    std::string stock(Rng& rng, const Industry& industry);
    std::string special(Rng& rng);
    std::string bShare(Rng& rng, const Industry& industry);
    // A head plus a fund's ending ("华兴红利ETF").
    std::string fund(Rng& rng);

private:
    std::string head(Rng& rng);
    std::string claim(Rng& rng, const std::string& tail, const std::string& lead);

    std::set<std::string> used_;
};

}  // namespace qvmarket
