// Field rows, rankings and block statistics: code lists, security rows, quotes, the
// five-level book and financial figures.
#include "response/convert_common.h"
#include "text_util.h"

#include "msg.pb.h"

namespace qvdata {
namespace {

using StkRows = google::protobuf::RepeatedPtrField<dzhyun::StkData>;

// Sends the whole list as one array in row order. An empty list delivers nothing at all, so
// receivers get no empty answer from here.
void deliverCodeNames(const StkRows& rows, ReplyContext& ctx) {
    if (rows.empty()) return;
    std::vector<CodeNameItem> items(static_cast<std::size_t>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        copyText(items[i].Obj, rows.Get(i).obj());
        copyText(items[i].ZhongWenJianCheng, rows.Get(i).zhongwenjiancheng());
    }
    deliverRecords(ctx, RequestKind::CodeNameList, items);
}

// Has no early return for an empty list: deliverRecords then sends null and 0, so receivers of
// this kind do learn that there were no rows.
void deliverSecurityRows(const StkRows& rows, ReplyContext& ctx) {
    std::vector<ObjInfo> objs(static_cast<std::size_t>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const dzhyun::StkData& s = rows.Get(i);
        ObjInfo& o = objs[i];
        copyText(o.Code, s.obj());
        // ShowCode is the code without its first two characters, so "SH600000" becomes "600000".
        // The length test matters because substr(2) throws on a text shorter than two characters;
        // such short codes get an empty ShowCode.
        copyText(o.ShowCode, s.obj().size() > 2 ? s.obj().substr(2) : std::string());
        copyText(o.CNName, s.zhongwenjiancheng());
        copyText(o.LeiXingMingCheng, s.leixingmingcheng());
        o.Type = asInt32(s.leixing());
        o.SubType = asInt32(s.zileixing());
        // The unit comes from chengjiaoliangdanwei in these rows, while the code table's makeObj
        // takes it from meishougushu.
        o.SecuUnit = asInt32(s.chengjiaoliangdanwei());
    }
    deliverRecords(ctx, RequestKind::SecurityRows, objs);
}

// Builds one quote record from a field row, for both DynaQuote and RankQuote. The helper chosen
// for a field decides what is lost: asDouble keeps fractions, while the integer helpers cut them
// off and give 0 for a value out of range. A new field therefore needs the helper that fits its
// type in the record.
Dyna makeDyna(const dzhyun::StkData& s) {
    Dyna d = Dyna();
    copyText(d.Obj, s.obj());
    copyText(d.ZhongWenJianCheng, s.zhongwenjiancheng());
    // LingZhangGu_Obj is filled only when the row carries the nested message; otherwise it keeps
    // its initial value.
    if (s.has_lingzhanggu()) copyText(d.LingZhangGu_Obj, s.lingzhanggu().obj());
    // The time is cut to 32 bits here, whereas makeFiveOrder keeps the 64-bit range for the same
    // source field.
    d.ShiJian = asTime32(s.shijian());
    d.ZuiXinJia = asDouble(s.zuixinjia());
    d.KaiPanJia = asDouble(s.kaipanjia());
    d.ZuiGaoJia = asDouble(s.zuigaojia());
    d.ZuiDiJia = asDouble(s.zuidijia());
    d.ZuoShou = asDouble(s.zuoshou());
    d.JunJia = asDouble(s.junjia());
    d.ChengJiaoLiang = asInt64(s.chengjiaoliang());
    d.ChengJiaoE = asDouble(s.chengjiaoe());
    d.ZongChengJiaoBiShu = asInt64(s.zongchengjiaobishu());
    d.MeiBiChengJiaoGuShu = asInt64(s.meibichengjiaogushu());
    d.ZhangDie = asDouble(s.zhangdie());
    d.ZhangFu = asDouble(s.zhangfu());
    d.ZhenFu = asDouble(s.zhenfu());
    d.XianShou = asInt64(s.xianshou());
    d.HuanShou = asDouble(s.huanshou());
    d.LiangBi = asDouble(s.liangbi());
    d.WeiBi = asDouble(s.weibi());
    d.NeiPan = asDouble(s.neipan());
    d.WaiPan = asDouble(s.waipan());
    d.ChiCang = asInt64(s.chicang());
    d.JieSuanJia = asDouble(s.jiesuanjia());
    d.ZhangTing = asDouble(s.zhangting());
    d.DieTing = asDouble(s.dieting());
    d.ZiJinJingE = asDouble(s.zijinjinge());
    d.MeiGuShouYi = asDouble(s.meigushouyi());
    d.ShiYingLv = asDouble(s.shiyinglv());
    d.ShiJingLv = asDouble(s.shijinglv());
    d.ZongGuBen = asDouble(s.zongguben());
    d.ZongShiZhi = asDouble(s.zongshizhi());
    d.LiuTongShiZhi = asDouble(s.liutongshizhi());
    d.ZhuYingShouRu = asDouble(s.zhuyingshouru());
    d.LiuTongAGu = asDouble(s.liutongagu());
    // These three counts are unsigned 32-bit fields. Values up to 4294967295 pass, while -1 or
    // 5000000000 gives 0 instead of wrapping round.
    d.ShangZhangJiaShu = asUint32(s.shangzhangjiashu());
    d.XiaDieJiaShu = asUint32(s.xiadiejiashu());
    d.PingPanJiaShu = asUint32(s.pingpanjiashu());
    d.FenZhongZhangFu5 = asDouble(s.fenzhongzhangfu5());
    d.FenZhongZhangFu4 = asDouble(s.fenzhongzhangfu4());
    d.FenZhongZhangFu3 = asDouble(s.fenzhongzhangfu3());
    d.FenZhongZhangFu2 = asDouble(s.fenzhongzhangfu2());
    d.FenZhongZhangFu1 = asDouble(s.fenzhongzhangfu1());
    d.RiZhangFu5 = asDouble(s.rizhangfu5());
    d.RiPingJunZhangFu3 = asDouble(s.ripingjunzhangfu3());
    // Kept as a double here, though deliverSecurityRows cuts the same source field to a 32-bit
    // integer.
    d.ChengJiaoLiangDanWei = asDouble(s.chengjiaoliangdanwei());
    return d;
}

// All rows go out together in row order, which for a ranking carries the rank. The caller passes
// the kind, because two request kinds share this function and receivers must see the one they
// asked for. An empty list delivers nothing.
void deliverQuotes(const StkRows& rows, ReplyContext& ctx, std::uint16_t kind) {
    if (rows.empty()) return;
    std::vector<Dyna> quotes;
    quotes.reserve(static_cast<std::size_t>(rows.size()));
    for (const dzhyun::StkData& s : rows) quotes.push_back(makeDyna(s));
    deliverRecords(ctx, kind, quotes);
}

// The five levels of one side of the book; all or nothing by the level-1 field.
void fillPrices(double (&out)[5], bool present, std::int64_t p1, std::int64_t p2, std::int64_t p3,
                std::int64_t p4, std::int64_t p5) {
    // Returning early leaves out as the caller prepared it, so the caller has to initialise the
    // array first. makeFiveOrder does this by starting from FiveOrder().
    if (!present) return;
    // Level 1 goes to index 0 and level 5 to index 4. Once level 1 is present, the other four are
    // converted without a presence test of their own.
    const std::int64_t in[5] = {p1, p2, p3, p4, p5};
    for (int k = 0; k < 5; ++k) out[k] = asDouble(in[k]);
}

// Works like fillPrices, including the untouched array when level 1 is absent, but cuts each value
// to a 64-bit integer.
void fillVolumes(std::int64_t (&out)[5], bool present, std::int64_t v1, std::int64_t v2,
                 std::int64_t v3, std::int64_t v4, std::int64_t v5) {
    if (!present) return;
    const std::int64_t in[5] = {v1, v2, v3, v4, v5};
    for (int k = 0; k < 5; ++k) out[k] = asInt64(in[k]);
}

// Each of the four arrays is tested by its own level-1 field. A row with weituomairujia1 but
// without weituomairuliang1 therefore gets its prices, while the matching volumes keep their
// initial values.
FiveOrder makeFiveOrder(const dzhyun::StkData& s) {
    FiveOrder f = FiveOrder();
    copyText(f.Obj, s.obj());
    f.ShiJian = asInt64(s.shijian());
    f.ZuoShou = asDouble(s.zuoshou());
    fillPrices(f.WeiTuoMaiRuJia, s.has_weituomairujia1(), s.weituomairujia1(), s.weituomairujia2(),
               s.weituomairujia3(), s.weituomairujia4(), s.weituomairujia5());
    fillPrices(f.WeiTuoMaiChuJia, s.has_weituomaichujia1(), s.weituomaichujia1(),
               s.weituomaichujia2(), s.weituomaichujia3(), s.weituomaichujia4(),
               s.weituomaichujia5());
    fillVolumes(f.WeiTuoMaiRuLiang, s.has_weituomairuliang1(), s.weituomairuliang1(),
                s.weituomairuliang2(), s.weituomairuliang3(), s.weituomairuliang4(),
                s.weituomairuliang5());
    fillVolumes(f.WeiTuoMaiChuLiang, s.has_weituomaichuliang1(), s.weituomaichuliang1(),
                s.weituomaichuliang2(), s.weituomaichuliang3(), s.weituomaichuliang4(),
                s.weituomaichuliang5());
    f.WeiBi = asDouble(s.weibi());
    f.WeiCha = asDouble(s.weicha());
    f.ZhangTing = asDouble(s.zhangting());
    f.DieTing = asDouble(s.dieting());
    return f;
}

// Every figure stays a double, so ratios and per-share values keep their fractions. Several source
// fields, such as zongguben and shiyinglv, also feed makeDyna, so a change in how they are read
// concerns both functions.
FinInfo makeFinInfo(const dzhyun::StkData& s) {
    FinInfo f = FinInfo();
    copyText(f.Obj, s.obj());
    f.MeiGuShouYi = asDouble(s.meigushouyi());
    f.MeiGuJingZiChan = asDouble(s.meigujingzichan());
    f.MeiGuJingYingXianJin = asDouble(s.meigujingyingxianjin());
    f.MeiGuGongJiJin = asDouble(s.meigugongjijin());
    f.MeiGuWeiFenPei = asDouble(s.meiguweifenpei());
    f.ZongGuBen = asDouble(s.zongguben());
    f.JingZiChanShouYiLv = asDouble(s.jingzichanshouyilv());
    f.LiuTongAGu = asDouble(s.liutongagu());
    f.LiuTongBGu = asDouble(s.liutongbgu());
    f.ShiYingLv = asDouble(s.shiyinglv());
    f.ShiJingLv = asDouble(s.shijinglv());
    f.ZongShiZhi = asDouble(s.zongshizhi());
    f.LiuTongShiZhi = asDouble(s.liutongshizhi());
    f.ZongZiChan = asDouble(s.zongzichan());
    f.LiuDongZiChan = asDouble(s.liudongzichan());
    f.GuDingZiChan = asDouble(s.gudingzichan());
    f.ZongFuZhai = asDouble(s.zongfuzhai());
    f.LiuDongFuZhai = asDouble(s.liudongfuzhai());
    f.ChangQiFuZhai = asDouble(s.changqifuzhai());
    f.ZiChanFuZhaiLv = asDouble(s.zichanfuzhailv());
    f.GuDongQuanYi = asDouble(s.gudongquanyi());
    f.ZiBenGongJiJin = asDouble(s.zibengongjijin());
    f.GuDongQuanYiBi = asDouble(s.gudongquanyibi());
    f.JingLiRunTongBi = asDouble(s.jingliruntongbi());
    f.ZhuYingShouRu = asDouble(s.zhuyingshouru());
    f.ZhuYingLiRun = asDouble(s.zhuyinglirun());
    f.ZhuYingShouRuTongBi = asDouble(s.zhuyingshourutongbi());
    f.XiaoShouMaoLiLv = asDouble(s.xiaoshoumaolilv());
    f.TiaoZhengMeiGuJingZi = asDouble(s.tiaozhengmeigujingzi());
    return f;
}

}  // namespace

// The same field rows serve several requests, so the request kind alone decides which record type
// is built. Receivers get raw bytes with that kind, which is why the kind delivered must always
// match the record type chosen here.
void convertStkData(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const StkRows& rows = msg.repdatastkdata();
    switch (ctx.kind()) {
    case RequestKind::CodeNameList: deliverCodeNames(rows, ctx); break;
    case RequestKind::SecurityRows: deliverSecurityRows(rows, ctx); break;
    case RequestKind::DynaQuote:
    // Both kinds carry Dyna records, and ctx.kind() passes the requested one through.
    case RequestKind::RankQuote: deliverQuotes(rows, ctx, ctx.kind()); break;
    case RequestKind::FiveLevel:
        // Each row becomes a delivery of its own, unlike the quotes, which travel as one array.
        // Three rows give three deliveries, and no rows give none. Finance below works the same
        // way.
        for (const dzhyun::StkData& s : rows) deliverRecord(ctx, RequestKind::FiveLevel, makeFiveOrder(s));
        break;
    case RequestKind::Finance:
        for (const dzhyun::StkData& s : rows) deliverRecord(ctx, RequestKind::Finance, makeFinInfo(s));
        break;
    // A kind without a case here delivers nothing.
    default: break;
    }
}

// Gives a ranking the same record type and kind as deliverCodeNames, so receivers handle both
// alike. The entries keep their order, which is the ranking itself.
void convertPaiXu(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const auto& entries = msg.repdatapaixu();
    if (ctx.kind() != RequestKind::CodeNameList || entries.empty()) return;
    std::vector<CodeNameItem> items(static_cast<std::size_t>(entries.size()));
    // Only the code is copied from an entry; ZhongWenJianCheng keeps its initial value, so
    // receivers cannot expect a name from this path.
    for (int i = 0; i < entries.size(); ++i) copyText(items[i].Obj, entries.Get(i).obj());
    deliverRecords(ctx, RequestKind::CodeNameList, items);
}

void convertTongJiApp(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const auto& stats = msg.repdatatongjiapp();
    // The empty test also protects the access below, where size() - 1 would be -1.
    if (ctx.kind() != RequestKind::BlockStat || stats.empty()) return;
    // Every element overwrites the whole record, so the last one is what goes out.
    const dzhyun::TongJiApp& t = stats.Get(stats.size() - 1);
    BlockStatInfo b = BlockStatInfo();
    b.ChengJiaoE = asDouble(t.chengjiaoe());
    b.LiuTongShiZhi = asDouble(t.liutongshizhi());
    b.ZongShiZhi = asDouble(t.zongshizhi());
    // Both nested parts are optional. When one is absent its fields keep the initial values from
    // BlockStatInfo(), and the record still goes out with the remaining figures.
    if (t.has_zhangdieping()) {
        const dzhyun::ZhangDiePingShuJu& z = t.zhangdieping();
        b.ShangZhangJiaShu = asUint32(z.shangzhangjiashu());
        b.XiaDieJiaShu = asUint32(z.xiadiejiashu());
        b.PingPanJiaShu = asUint32(z.pingpanjiashu());
    }
    if (t.has_lingzhanggu()) {
        const dzhyun::LingZhangGuShuJu& l = t.lingzhanggu();
        copyText(b.LingZhangGu_Obj, l.obj());
        copyText(b.LingZhangGu_ZhongWenJianCheng, l.zhongwenjiancheng());
        b.LingZhangGu_ZuiXinJia = asDouble(l.zuixinjia());
        b.LingZhangGu_ZhangFu = asDouble(l.zhangfu());
    }
    b.ZiJinJingE = asDouble(t.zijinjinge());
    deliverRecord(ctx, RequestKind::BlockStat, b);
}

}  // namespace qvdata
