// Replies that fill the local cache: the code table, block lists and block members. Each
// reports to its receivers once the cache write has returned: a progress record when the
// write succeeded, an empty delivery when it failed.
#include "cache/DataCache.h"
#include "module_log.h"
#include "response/convert_common.h"
#include "text_util.h"

#include "msg.pb.h"

#include <algorithm>

namespace qvdata {
namespace {

// "完成" in GBK: receivers compare the progress text byte for byte.
constexpr const char* kDoneText = "\xCD\xEA\xB3\xC9";
// A custom-list block that the program lists elsewhere.
constexpr const char* kSkippedBlockName = "创业板";
constexpr const char* kSkippedBlockCode = "B$993806";

// Turns the result of a finished cache write into what receivers see. Call it only after the write
// has returned, since a progress record tells them the data can be read.
void reportProgress(ReplyContext& ctx, std::uint16_t kind, bool stored, const std::string& text, int param) {
    if (!stored) {
        ctx.deliver(kind, nullptr, 0);
        return;
    }
    ProgressInfo progress = ProgressInfo();
    copyText(progress.text, text);
    progress.param = param;
    deliverRecord(ctx, kind, progress);
}

// Fills an ObjInfo for the code table. ShowCode and LeiXingMingCheng are not set here and keep
// their initial values; deliverSecurityRows is where they are filled.
ObjInfo makeObj(const dzhyun::Static& s) {
    ObjInfo o = ObjInfo();
    copyText(o.Code, s.obj());
    copyText(o.CNName, s.zhongwenjiancheng());
    o.Type = asInt32(s.leixing());
    o.SubType = asInt32(s.zileixing());
    o.Decimal = asInt32(s.xiaoshuwei());
    o.SecuUnit = asInt32(s.meishougushu());
    o.LiuTongGuBen = asDouble(s.liutongguben());
    o.ZongGuBen = asDouble(s.zongguben());
    o.ZuoShou = asDouble(s.zuoshou());
    o.ZhangTing = asDouble(s.zhangting());
    o.DieTing = asDouble(s.dieting());
    o.ZuoChiCang = asInt32(s.zuochicang());
    o.ZuoJieSuan = asInt32(s.zuojiesuan());
    o.GupiaoShuxing = asInt32(s.gupiaoshuxing());
    return o;
}

TradeTimeInfo makeTradeTimes(const dzhyun::Static& s) {
    TradeTimeInfo t = TradeTimeInfo();
    // The announced count is limited by both the record's capacity and the entries really present,
    // so neither array is read or written past its end. An announced 3 with 2 entries gives 2, and
    // a negative count gives 0.
    const int periods = std::clamp(asInt32(s.tradetimenum()), 0,
                                   std::min(TradeTimeInfo::kMaxPeriods, s.tradetimes_size()));
    t.TradeTimeNum = static_cast<std::int16_t>(periods);
    for (int i = 0; i < periods; ++i) {
        t.TradeTimes[i].StartTime = asInt32(s.tradetimes(i).starttime());
        t.TradeTimes[i].EndTime = asInt32(s.tradetimes(i).endtime());
    }
    return t;
}

BlockInfo blockUnderPath(const std::string& name, const std::string& code, const std::string& pathPrefix) {
    BlockInfo b = BlockInfo();
    copyText(b.Name, name);
    copyText(b.Code, code);
    // The last piece of the path is read back from the stored Name, not from the argument, so both
    // agree even if copying changed the text. No separator is added, so pathPrefix has to bring
    // its own.
    copyText(b.BlockPath, pathPrefix + fieldText(b.Name));
    return b;
}

// The region blocks named by one element's property paths ("股票/地区板块/<region>/...");
// consecutive paths of the same region give one block.
std::vector<BlockInfo> regionBlocks(const dzhyun::BlockPropOutput& element) {
    std::vector<BlockInfo> blocks;
    std::string lastRegion;
    for (const std::string& path : element.name()) {
        const std::vector<std::string> pieces = splitText(path, "\\/ ");
        // The size test must come first, because pieces[2] exists only with three or more pieces.
        // Only the previous region is remembered: paths for regions A, A, B, A give the blocks A,
        // B, A.
        if (pieces.size() < 3 || pieces[2] == lastRegion) continue;
        lastRegion = pieces[2];
        BlockInfo b = BlockInfo();
        copyText(b.Name, lastRegion);
        // The path is rebuilt with "/" whichever separator the source used, and anything after the
        // third piece is dropped. Code stays unset for these blocks.
        copyText(b.BlockPath, joinTexts({pieces[0], pieces[1], pieces[2]}, "/"));
        blocks.push_back(b);
    }
    return blocks;
}

}  // namespace

void convertCodeTable(const dzhyun::MSG& msg, ReplyContext& ctx) {
    if (ctx.kind() != RequestKind::CodeTable) return;
    std::vector<ObjInfo> objs;
    std::vector<TradeTimeInfo> times;
    for (const dzhyun::Static& s : msg.repdatastatic()) {
        // Entries without a name are left out of both lists. The two push_back calls below must
        // stay paired, so that objs[i] and times[i] describe the same security.
        if (s.zhongwenjiancheng().empty()) continue;
        objs.push_back(makeObj(s));
        times.push_back(makeTradeTimes(s));
    }
    const bool stored = ctx.cache().putCodeTable(objs, times);
    // The request's own parameter goes back to the receivers here; the block converters send -1
    // instead.
    reportProgress(ctx, RequestKind::CodeTable, stored, kDoneText, ctx.param());
}

void convertBlockList(const dzhyun::MSG& msg, ReplyContext& ctx) {
    if (ctx.kind() != RequestKind::BlockList) return;
    const std::string key = ctx.keyText();
    // The prefix is looked up before anything is written, so an unknown key leaves the cache
    // untouched and ends in an empty delivery.
    const std::string prefix = customBlockPrefix(key);
    if (prefix.empty()) {
        // Without a place in the block tree the blocks could not be found by type.
        QVLOG_WARN("block list for an unknown block path: " << key);
        ctx.deliver(RequestKind::BlockList, nullptr, 0);
        return;
    }
    std::vector<BlockInfo> blocks;
    for (const dzhyun::StkData& s : msg.repdatastkdata()) {
        // Name and code must both match; a block that shares only one of them is kept.
        if (s.zhongwenjiancheng() == kSkippedBlockName && s.obj() == kSkippedBlockCode) continue;
        blocks.push_back(blockUnderPath(s.zhongwenjiancheng(), s.obj(), prefix));
    }
    // All blocks go into the cache in one write, followed by one report, even when the reply held
    // no rows.
    const bool stored = ctx.cache().blockData().putBlocks(blocks);
    reportProgress(ctx, RequestKind::BlockList, stored, kDoneText, -1);
}

void convertRegionBlocks(const dzhyun::MSG& msg, ReplyContext& ctx) {
    // Region blocks arrive under the same kind as other block lists, so the key text is what tells
    // them apart.
    if (ctx.kind() != RequestKind::BlockList || ctx.keyText() != kRegionBlocks) return;
    for (const dzhyun::BlockPropOutput& element : msg.repdatablockpropoutput()) {
        // Each element is written and reported separately, so one reply can cause several progress
        // records, and a reply without elements causes none.
        const bool stored = ctx.cache().blockData().putBlocks(regionBlocks(element));
        reportProgress(ctx, RequestKind::BlockList, stored, kDoneText, -1);
    }
}

void convertBlockMembers(const dzhyun::MSG& msg, ReplyContext& ctx) {
    if (ctx.kind() != RequestKind::BlockMembers) return;
    const std::string path = ctx.keyText();
    for (const dzhyun::BlockObjOutput& element : msg.repdatablockobjoutput()) {
        const std::vector<std::string> codes(element.obj().begin(), element.obj().end());
        // The path from the request is the key for the update, and the member codes are passed as
        // one comma-separated text, such as "SH600000,SH600001". Several elements mean several
        // updates under the same path.
        const bool stored = ctx.cache().updateBlockStocks(path, joinTexts(codes, ","));
        // The progress text is the path instead of kDoneText, so receivers can tell which block
        // was updated.
        reportProgress(ctx, RequestKind::BlockMembers, stored, path, -1);
    }
}

}  // namespace qvdata
