/*
 * Tests the converters that turn gateway rows into fixed-size quote records, without a cache.
 * convertStkData picks the record type from the request kind; convertPaiXu and convertTongJiApp
 * each serve a single kind. Code lists, security rows and quotes are packed as an array into one
 * delivery, while five-level books and financial figures go out one delivery per row. The wide
 * records are filled field by field from a table of names and member pointers, with a different
 * value in each field, so that a mixed-up mapping shows.
 */
#include "response/converters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "msg.pb.h"
#include "QvData2/records.h"
#include "test_convert_support.h"

namespace qvdata {
namespace {

using qvtest::FakeReplyContext;
using qvtest::packed;
using qvtest::packedInt;

// 13 three-byte characters and one letter: 40 bytes.
const std::string kLongName = qvtest::repeated("中", 13) + "A";
// Ten characters take 30 bytes and an eleventh would need 33, so the result is one byte shorter
// than the limit and the trailing letter is lost as well.
const std::string kLongNameCut = qvtest::repeated("中", 10);  // the whole characters within 31 bytes

// The row belongs to the message; callers use the pointer to set further fields. Without a name
// the field stays unset, which is how a reply lacking it looks to the converter.
dzhyun::StkData* addRow(dzhyun::MSG& msg, const std::string& code, const std::string& name = {}) {
    dzhyun::StkData* row = msg.add_repdatastkdata();
    row->set_obj(code);
    if (!name.empty()) row->set_zhongwenjiancheng(name);
    return row;
}

// Sets a numeric field of a row by its gateway name.
void setNumber(dzhyun::StkData& row, const char* name, std::int64_t value) {
    // Reflection lets the tables below name fields as strings. The lookup is case-sensitive, so
    // the names need the spelling of the message definition and not the lower-case form of the
    // generated setters.
    const google::protobuf::FieldDescriptor* field = row.GetDescriptor()->FindFieldByName(name);
    // Stops a misspelt name before the null descriptor reaches SetInt64. It leaves only this
    // helper, so the caller's loop goes on to the next field.
    ASSERT_NE(field, nullptr) << name;
    // SetInt64 demands a singular 64-bit integer field and aborts the program on another type. The
    // fields hold packed numbers, which is why even prices are set as integers.
    row.GetReflection()->SetInt64(&row, field, value);
}

// One name that fits and one that is too long, in a single array of two 48-byte records.
TEST(ConvertStkData, CodeNameListCopiesCodeAndNameCutOnACharacter) {
    dzhyun::MSG msg;
    addRow(msg, "SH600000", "浦发银行");
    addRow(msg, "SZ000001", kLongName);
    FakeReplyContext ctx(RequestKind::CodeNameList);
    convertStkData(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::CodeNameList);
    EXPECT_EQ(ctx.deliveries[0].bytes, 2 * 48);
    const auto items = ctx.records<CodeNameItem>(0);
    EXPECT_STREQ(items[0].Obj, "SH600000");
    EXPECT_STREQ(items[0].ZhongWenJianCheng, "浦发银行");
    EXPECT_STREQ(items[1].ZhongWenJianCheng, kLongNameCut.c_str());
}

// ShowCode is the code without its two-letter market prefix: SH600000 becomes 600000.
TEST(ConvertStkData, SecurityRows) {
    dzhyun::MSG msg;
    dzhyun::StkData* row = addRow(msg, "SH600000", kLongName);
    row->set_leixingmingcheng("A股");
    row->set_leixing(packedInt(1));
    row->set_zileixing(packedInt('A'));
    row->set_chengjiaoliangdanwei(packedInt(100));
    row->set_zhangfu(packed(1.5));
    // Set on purpose although these rows don't carry it: the record must still read 0, which shows
    // that the converter copies a chosen set of fields.
    row->set_zuoshou(packed(10.0));
    // The shortest code that still has a prefix. Nothing remains after it, so ShowCode must be
    // empty.
    addRow(msg, "SH");
    FakeReplyContext ctx(RequestKind::SecurityRows);
    convertStkData(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    ASSERT_EQ(ctx.deliveries[0].bytes, 2 * 168);
    const auto objs = ctx.records<ObjInfo>(0);
    EXPECT_STREQ(objs[0].Code, "SH600000");
    EXPECT_STREQ(objs[0].ShowCode, "600000");
    EXPECT_STREQ(objs[0].CNName, kLongNameCut.c_str());
    EXPECT_STREQ(objs[0].LeiXingMingCheng, "A股");
    EXPECT_EQ(objs[0].Type, 1);
    EXPECT_EQ(objs[0].SubType, 'A');
    EXPECT_EQ(objs[0].SecuUnit, 100);
    EXPECT_EQ(objs[0].ZuoShou, 0.0);  // not a field of these rows
    EXPECT_STREQ(objs[1].ShowCode, "");
}

// For security rows an empty reply is itself an answer, a null delivery with zero bytes. For the
// other kinds listed here the receiver hears nothing, so the two cases must not be merged.
TEST(ConvertStkData, EmptyRepliesDeliverNullOnlyForSecurityRows) {
    const dzhyun::MSG msg;
    for (const std::uint16_t kind : {RequestKind::CodeNameList, RequestKind::DynaQuote, RequestKind::RankQuote,
                                     RequestKind::FiveLevel, RequestKind::Finance}) {
        FakeReplyContext ctx(kind);
        convertStkData(msg, ctx);
        EXPECT_TRUE(ctx.deliveries.empty()) << "kind " << kind;
    }
    FakeReplyContext rows(RequestKind::SecurityRows);
    convertStkData(msg, rows);
    ASSERT_EQ(rows.deliveries.size(), 1u);
    EXPECT_TRUE(rows.deliveries[0].null);
    EXPECT_EQ(rows.deliveries[0].bytes, 0);
}

// The message does hold a row, so the silence must come from the request kind and not from an
// empty reply.
TEST(ConvertStkData, KindsWithoutFieldRowsDeliverNothing) {
    dzhyun::MSG msg;
    addRow(msg, "SH600000", "浦发银行");
    for (const std::uint16_t kind : {RequestKind::BlockMembers, RequestKind::MinuteBars, RequestKind::MinuteStatic,
                                     RequestKind::KlineBars, RequestKind::Ticks, RequestKind::TradeDates}) {
        FakeReplyContext ctx(kind);
        convertStkData(msg, ctx);
        EXPECT_TRUE(ctx.deliveries.empty()) << "kind " << kind;
    }
}

TEST(ConvertStkData, QuoteListKeepsTheGatewayOrder) {
    dzhyun::MSG msg;
    // Codes run downwards from SZ300049 to SZ300000, so a converter that sorted by code would swap
    // the first and last records.
    for (int i = 0; i < 50; ++i) addRow(msg, "SZ" + std::to_string(300000 + 49 - i));
    for (const std::uint16_t kind : {RequestKind::DynaQuote, RequestKind::RankQuote}) {
        FakeReplyContext ctx(kind);
        convertStkData(msg, ctx);
        ASSERT_EQ(ctx.deliveries.size(), 1u);
        EXPECT_EQ(ctx.deliveries[0].kind, kind);
        // Fifty records of 416 bytes each, all in one delivery.
        EXPECT_EQ(ctx.deliveries[0].bytes, 20800);
        const auto quotes = ctx.records<Dyna>(0);
        EXPECT_STREQ(quotes.front().Obj, "SZ300049");
        EXPECT_STREQ(quotes.back().Obj, "SZ300000");
    }
}

// Every double field of a quote from its own gateway field, so a swapped pair shows.
TEST(ConvertStkData, QuoteFieldsLandInTheirOwnPlaces) {
    // Ties a gateway field name to the record member it must land in, so one loop can fill the row
    // and another can check it.
    struct Field {
        const char* name;
        double Dyna::*member;
    };
    const Field fields[] = {
        {"ZuiXinJia", &Dyna::ZuiXinJia},
        {"KaiPanJia", &Dyna::KaiPanJia},
        {"ZuiGaoJia", &Dyna::ZuiGaoJia},
        {"ZuiDiJia", &Dyna::ZuiDiJia},
        {"ZuoShou", &Dyna::ZuoShou},
        {"JunJia", &Dyna::JunJia},
        {"ChengJiaoE", &Dyna::ChengJiaoE},
        {"ZhangDie", &Dyna::ZhangDie},
        {"ZhangFu", &Dyna::ZhangFu},
        {"ZhenFu", &Dyna::ZhenFu},
        {"HuanShou", &Dyna::HuanShou},
        {"LiangBi", &Dyna::LiangBi},
        {"WeiBi", &Dyna::WeiBi},
        {"NeiPan", &Dyna::NeiPan},
        {"WaiPan", &Dyna::WaiPan},
        {"JieSuanJia", &Dyna::JieSuanJia},
        {"ZhangTing", &Dyna::ZhangTing},
        {"DieTing", &Dyna::DieTing},
        {"ZiJinJingE", &Dyna::ZiJinJingE},
        {"MeiGuShouYi", &Dyna::MeiGuShouYi},
        {"ShiYingLv", &Dyna::ShiYingLv},
        {"ShiJingLv", &Dyna::ShiJingLv},
        {"ZongGuBen", &Dyna::ZongGuBen},
        {"ZongShiZhi", &Dyna::ZongShiZhi},
        {"LiuTongShiZhi", &Dyna::LiuTongShiZhi},
        {"ZhuYingShouRu", &Dyna::ZhuYingShouRu},
        {"LiuTongAGu", &Dyna::LiuTongAGu},
        {"FenZhongZhangFu5", &Dyna::FenZhongZhangFu5},
        {"FenZhongZhangFu4", &Dyna::FenZhongZhangFu4},
        {"FenZhongZhangFu3", &Dyna::FenZhongZhangFu3},
        {"FenZhongZhangFu2", &Dyna::FenZhongZhangFu2},
        {"FenZhongZhangFu1", &Dyna::FenZhongZhangFu1},
        {"RiZhangFu5", &Dyna::RiZhangFu5},
        {"RiPingJunZhangFu3", &Dyna::RiPingJunZhangFu3},
        {"ChengJiaoLiangDanWei", &Dyna::ChengJiaoLiangDanWei},
    };
    dzhyun::MSG msg;
    dzhyun::StkData* row = addRow(msg, "B$993806", "创业板");
    // Values are 1.25, 2.25, 3.25 and so on: all different, so a swap shows, and none is zero, so
    // a field that was not copied can't pass. The quarter also shows when a fraction is lost on
    // the way.
    for (std::size_t i = 0; i < std::size(fields); ++i) setNumber(*row, fields[i].name, packed(i + 1.25));
    FakeReplyContext ctx(RequestKind::DynaQuote);
    convertStkData(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    const Dyna d = ctx.records<Dyna>(0).at(0);
    for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_DOUBLE_EQ(d.*fields[i].member, i + 1.25) << "field " << i;
}

// The first row holds ordinary counts and the second the values that have no place in an integer
// field. Doubles and integers treat these differently.
TEST(ConvertStkData, QuoteCountsTimesAndLeadingMember) {
    dzhyun::MSG msg;
    dzhyun::StkData* row = addRow(msg, "B$993806", kLongName);
    row->set_shijian(packedInt(1700000000));
    // The target is a whole number, so the fraction is dropped and not rounded: 123456.78 must
    // give 123456.
    row->set_chengjiaoliang(packed(123456.78));
    row->set_zongchengjiaobishu(packedInt(42));
    row->set_meibichengjiaogushu(packedInt(300));
    // This target is signed, so -5 survives, in contrast to the negative unsigned count set below.
    row->set_xianshou(packedInt(-5));
    row->set_chicang(packedInt(77));
    row->set_shangzhangjiashu(packedInt(30));
    row->set_xiadiejiashu(packedInt(20));
    row->set_pingpanjiashu(packed(-3));
    // The leading member sits in a nested message, which the mutable accessor creates. The second
    // row has none, and its LingZhangGu_Obj must come out empty.
    row->mutable_lingzhanggu()->set_obj("SZ300750");
    dzhyun::StkData* plain = addRow(msg, "SH600000");
    // The same bad value goes to a double and to an integer field: the double passes it on as
    // not-a-number, the integer becomes 0.
    plain->set_zuixinjia(qvtest::kNotANumber);
    plain->set_chengjiaoliang(qvtest::kNotANumber);
    // Must become 0 and not wrap; keeping just the low 32 bits would give 705032704, which looks
    // like a real time.
    plain->set_shijian(packedInt(5000000000.0));  // beyond 32 bits
    FakeReplyContext ctx(RequestKind::DynaQuote);
    convertStkData(msg, ctx);

    const auto quotes = ctx.records<Dyna>(0);
    ASSERT_EQ(quotes.size(), 2u);
    const Dyna& d = quotes[0];
    EXPECT_STREQ(d.ZhongWenJianCheng, kLongNameCut.c_str());
    EXPECT_STREQ(d.LingZhangGu_Obj, "SZ300750");
    EXPECT_EQ(d.ShiJian, 1700000000);
    EXPECT_EQ(d.ChengJiaoLiang, 123456);
    EXPECT_EQ(d.ZongChengJiaoBiShu, 42);
    EXPECT_EQ(d.MeiBiChengJiaoGuShu, 300);
    EXPECT_EQ(d.XianShou, -5);
    EXPECT_EQ(d.ChiCang, 77);
    EXPECT_EQ(d.ShangZhangJiaShu, 30u);
    EXPECT_EQ(d.XiaDieJiaShu, 20u);
    EXPECT_EQ(d.PingPanJiaShu, 0u);  // a negative count has no unsigned value
    EXPECT_EQ(d.ZiJinJingE, 0.0);    // absent

    const Dyna& p = quotes[1];
    EXPECT_STREQ(p.LingZhangGu_Obj, "");
    // Needs isnan, because not-a-number compares unequal even to itself and an equality check
    // would fail.
    EXPECT_TRUE(std::isnan(p.ZuiXinJia));
    EXPECT_EQ(p.ChengJiaoLiang, 0);
    EXPECT_EQ(p.ShiJian, 0);
}

// Level n of the gateway fields lands at array index n - 1, so weituomaichujia2 is read back from
// WeiTuoMaiChuJia[1]. Levels are left out of the first row here and there so that a shifted index
// would be noticed.
TEST(ConvertStkData, FiveLevelBookOneDeliveryPerSecurityGroupsByLevelOne) {
    dzhyun::MSG msg;
    dzhyun::StkData* full = addRow(msg, "SH600000");
    full->set_shijian(packedInt(93000));
    full->set_zuoshou(packed(10.0));
    full->set_weituomairujia1(packed(9.99));
    full->set_weituomairujia5(packed(9.95));
    full->set_weituomaichujia1(packed(10.01));
    full->set_weituomaichujia2(packed(10.02));
    full->set_weituomairuliang1(packedInt(500));
    full->set_weituomairuliang3(packedInt(300));
    full->set_weituomaichuliang1(packedInt(700));
    full->set_weituomaichuliang4(packedInt(400));
    full->set_weibi(packed(-12.5));
    full->set_weicha(packedInt(-200));
    full->set_zhangting(packed(11.0));
    full->set_dieting(packed(9.0));
    // Prices for levels 2 and 5 and a volume for level 2 are present on one side, but level one is
    // missing there. The other side has its level one.
    dzhyun::StkData* noLevelOne = addRow(msg, "SZ000001");
    noLevelOne->set_weituomairujia2(packed(8.0));
    noLevelOne->set_weituomairujia5(packed(7.0));
    noLevelOne->set_weituomairuliang2(packedInt(100));
    noLevelOne->set_weituomaichujia1(packed(8.5));
    FakeReplyContext ctx(RequestKind::FiveLevel);
    convertStkData(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 2u);
    EXPECT_EQ(ctx.deliveries[0].bytes, 256);
    EXPECT_EQ(ctx.deliveries[1].bytes, 256);
    const FiveOrder f = ctx.records<FiveOrder>(0).at(0);
    EXPECT_STREQ(f.Obj, "SH600000");
    EXPECT_EQ(f.ShiJian, 93000);
    EXPECT_DOUBLE_EQ(f.ZuoShou, 10.0);
    EXPECT_DOUBLE_EQ(f.WeiTuoMaiRuJia[0], 9.99);
    EXPECT_DOUBLE_EQ(f.WeiTuoMaiRuJia[4], 9.95);
    EXPECT_DOUBLE_EQ(f.WeiTuoMaiChuJia[1], 10.02);
    EXPECT_EQ(f.WeiTuoMaiRuLiang[2], 300);
    EXPECT_EQ(f.WeiTuoMaiChuLiang[3], 400);
    EXPECT_DOUBLE_EQ(f.WeiBi, -12.5);
    EXPECT_DOUBLE_EQ(f.WeiCha, -200.0);
    EXPECT_DOUBLE_EQ(f.ZhangTing, 11.0);
    EXPECT_DOUBLE_EQ(f.DieTing, 9.0);

    const FiveOrder g = ctx.records<FiveOrder>(1).at(0);
    EXPECT_STREQ(g.Obj, "SZ000001");
    // Without level one the whole group stays zero, so 8.0, 7.0 and the volume of 100 are all
    // dropped. The check on WeiTuoMaiChuJia after the loop shows that the other side of the same
    // row is unaffected.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g.WeiTuoMaiRuJia[k], 0.0) << k;
        EXPECT_EQ(g.WeiTuoMaiRuLiang[k], 0) << k;
    }
    EXPECT_DOUBLE_EQ(g.WeiTuoMaiChuJia[0], 8.5);
}

// Same scheme as the quote table, with 0.5, 1.5, 2.5 and so on as values, and one delivery per
// security.
TEST(ConvertStkData, FinancialFiguresLandInTheirOwnPlaces) {
    struct Field {
        const char* name;
        double FinInfo::*member;
    };
    const Field fields[] = {
        {"MeiGuShouYi", &FinInfo::MeiGuShouYi},
        {"MeiGuJingZiChan", &FinInfo::MeiGuJingZiChan},
        {"MeiGuJingYingXianJin", &FinInfo::MeiGuJingYingXianJin},
        {"MeiGuGongJiJin", &FinInfo::MeiGuGongJiJin},
        {"MeiGuWeiFenPei", &FinInfo::MeiGuWeiFenPei},
        {"ZongGuBen", &FinInfo::ZongGuBen},
        {"JingZiChanShouYiLv", &FinInfo::JingZiChanShouYiLv},
        {"LiuTongAGu", &FinInfo::LiuTongAGu},
        {"LiuTongBGu", &FinInfo::LiuTongBGu},
        {"ShiYingLv", &FinInfo::ShiYingLv},
        {"ShiJingLv", &FinInfo::ShiJingLv},
        {"ZongShiZhi", &FinInfo::ZongShiZhi},
        {"LiuTongShiZhi", &FinInfo::LiuTongShiZhi},
        {"ZongZiChan", &FinInfo::ZongZiChan},
        {"LiuDongZiChan", &FinInfo::LiuDongZiChan},
        {"GuDingZiChan", &FinInfo::GuDingZiChan},
        {"ZongFuZhai", &FinInfo::ZongFuZhai},
        {"LiuDongFuZhai", &FinInfo::LiuDongFuZhai},
        {"ChangQiFuZhai", &FinInfo::ChangQiFuZhai},
        {"ZiChanFuZhaiLv", &FinInfo::ZiChanFuZhaiLv},
        {"GuDongQuanYi", &FinInfo::GuDongQuanYi},
        {"ZiBenGongJiJin", &FinInfo::ZiBenGongJiJin},
        {"GuDongQuanYiBi", &FinInfo::GuDongQuanYiBi},
        {"JingLiRunTongBi", &FinInfo::JingLiRunTongBi},
        {"ZhuYingShouRu", &FinInfo::ZhuYingShouRu},
        {"ZhuYingLiRun", &FinInfo::ZhuYingLiRun},
        {"ZhuYingShouRuTongBi", &FinInfo::ZhuYingShouRuTongBi},
        {"XiaoShouMaoLiLv", &FinInfo::XiaoShouMaoLiLv},
        {"TiaoZhengMeiGuJingZi", &FinInfo::TiaoZhengMeiGuJingZi},
    };
    // Breaks the build when a table row is added or lost, so a field can't drop out of the test
    // unnoticed.
    static_assert(std::size(fields) == 29);
    dzhyun::MSG msg;
    dzhyun::StkData* row = addRow(msg, "SH600000");
    for (std::size_t i = 0; i < std::size(fields); ++i) setNumber(*row, fields[i].name, packed(i + 0.5));
    // Only one figure is set here. The first row's MeiGuShouYi is 0.5 and must read 0 in this
    // record, so values may not carry over from one row to the next.
    addRow(msg, "SZ000001")->set_zongzichan(packed(3.0));
    FakeReplyContext ctx(RequestKind::Finance);
    convertStkData(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 2u);
    EXPECT_EQ(ctx.deliveries[1].bytes, 280);
    const FinInfo f = ctx.records<FinInfo>(0).at(0);
    EXPECT_STREQ(f.Obj, "SH600000");
    for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_DOUBLE_EQ(f.*fields[i].member, i + 0.5) << "field " << i;
    const FinInfo g = ctx.records<FinInfo>(1).at(0);
    EXPECT_DOUBLE_EQ(g.ZongZiChan, 3.0);
    EXPECT_EQ(g.MeiGuShouYi, 0.0);
}

// Ranking entries share the code list's kind and record, but have no name to offer: their text is
// set here and must not turn up in the name field.
TEST(ConvertPaiXu, RankingGivesCodesWithEmptyNames) {
    dzhyun::MSG msg;
    for (int i = 0; i < 10; ++i) {
        dzhyun::PaiXu* entry = msg.add_repdatapaixu();
        // A single digit is appended, so the codes run from SH600000 to SH600009 and the last
        // record must hold the latter. Ten records of 48 bytes make the 480 expected.
        entry->set_obj("SH60000" + std::to_string(i));
        entry->set_text("不用");
    }
    FakeReplyContext ctx(RequestKind::CodeNameList);
    convertPaiXu(msg, ctx);
    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::CodeNameList);
    EXPECT_EQ(ctx.deliveries[0].bytes, 480);
    const auto items = ctx.records<CodeNameItem>(0);
    EXPECT_STREQ(items[9].Obj, "SH600009");
    for (const auto& item : items) EXPECT_STREQ(item.ZhongWenJianCheng, "");

    // The same filled message under another kind, then the right kind with no entries: neither
    // delivers.
    FakeReplyContext otherKind(RequestKind::DynaQuote);
    convertPaiXu(msg, otherKind);
    EXPECT_TRUE(otherKind.deliveries.empty());
    FakeReplyContext empty(RequestKind::CodeNameList);
    convertPaiXu(dzhyun::MSG(), empty);
    EXPECT_TRUE(empty.deliveries.empty());
}

// When a reply has several elements, just the last one is reported, and nothing from earlier ones
// is mixed in.
TEST(ConvertTongJiApp, DeliversTheLastElementWhole) {
    dzhyun::MSG msg;
    dzhyun::TongJiApp* first = msg.add_repdatatongjiapp();
    // This figure, the count and the leader below are set on the first element alone, so the
    // result must show 0, 0 and an empty code for them.
    first->set_zijinjinge(packed(99.0));
    first->mutable_zhangdieping()->set_shangzhangjiashu(packedInt(9));
    first->mutable_lingzhanggu()->set_obj("SZ000001");
    dzhyun::TongJiApp* second = msg.add_repdatatongjiapp();
    // No nested messages are set on this element yet, which also covers a last element without
    // counts or a leader.
    second->set_chengjiaoe(packed(1234.5));
    second->set_liutongshizhi(packed(2.0));
    second->set_zongshizhi(packed(3.0));
    FakeReplyContext ctx(RequestKind::BlockStat);
    convertTongJiApp(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::BlockStat);
    const BlockStatInfo b = ctx.records<BlockStatInfo>(0).at(0);
    EXPECT_DOUBLE_EQ(b.ChengJiaoE, 1234.5);
    EXPECT_DOUBLE_EQ(b.LiuTongShiZhi, 2.0);
    EXPECT_DOUBLE_EQ(b.ZongShiZhi, 3.0);
    EXPECT_EQ(b.ShangZhangJiaShu, 0u);
    EXPECT_STREQ(b.LingZhangGu_Obj, "");
    EXPECT_EQ(b.ZiJinJingE, 0.0);

    // The same message is extended and converted again. The pointer is still good because the
    // message owns the element, and the new context starts without deliveries, so index 0 is the
    // second result.
    second->mutable_zhangdieping()->set_xiadiejiashu(packedInt(4));
    second->mutable_zhangdieping()->set_pingpanjiashu(packedInt(5));
    dzhyun::LingZhangGuShuJu* leader = second->mutable_lingzhanggu();
    leader->set_obj("SH600000");
    leader->set_zhongwenjiancheng(kLongName);
    leader->set_zuixinjia(packed(10.5));
    leader->set_zhangfu(packed(-2.25));
    FakeReplyContext withLeader(RequestKind::BlockStat);
    convertTongJiApp(msg, withLeader);
    const BlockStatInfo c = withLeader.records<BlockStatInfo>(0).at(0);
    EXPECT_EQ(c.XiaDieJiaShu, 4u);
    EXPECT_EQ(c.PingPanJiaShu, 5u);
    EXPECT_STREQ(c.LingZhangGu_Obj, "SH600000");
    EXPECT_STREQ(c.LingZhangGu_ZhongWenJianCheng, kLongNameCut.c_str());
    EXPECT_DOUBLE_EQ(c.LingZhangGu_ZuiXinJia, 10.5);
    EXPECT_DOUBLE_EQ(c.LingZhangGu_ZhangFu, -2.25);
}

// A filled message under the wrong kind and an empty one under the right kind. Neither produces a
// delivery, not even a null one.
TEST(ConvertTongJiApp, OtherKindOrNoElementDeliversNothing) {
    dzhyun::MSG msg;
    msg.add_repdatatongjiapp()->set_chengjiaoe(packed(1.0));
    FakeReplyContext otherKind(RequestKind::DynaQuote);
    convertTongJiApp(msg, otherKind);
    EXPECT_TRUE(otherKind.deliveries.empty());
    FakeReplyContext empty(RequestKind::BlockStat);
    convertTongJiApp(dzhyun::MSG(), empty);
    EXPECT_TRUE(empty.deliveries.empty());
}

}  // namespace
}  // namespace qvdata
