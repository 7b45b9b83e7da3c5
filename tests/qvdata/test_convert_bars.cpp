/*
 * Checks how bar, minute and tick replies become fixed-layout records, in both the message form
 * and the table form. A test builds a dzhyun::MSG, passes it with a FakeReplyContext to one of the
 * convert functions, and reads back what the context collected in deliveries: kind, byte count,
 * null flag and the records themselves. Prices and counts go in through packed or packedInt; a
 * numeric table column holds either one full number per row or a first number followed by raw
 * differences. The table builders nest one table in another and return pointers into the message,
 * so the tree is filled from the outside in before conversion. The last section runs the same rows
 * through several forms and compares the results, which pins down order, repeats and size limits.
 */
#include "response/converters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "msg.pb.h"
#include "QvData2/records.h"
#include "test_convert_support.h"

namespace qvdata {
namespace {

using qvtest::FakeReplyContext;
using qvtest::packed;
using qvtest::packedInt;

// ---- message forms ----

TEST(ConvertKlineMessage, ThreeHundredBarsInOneDeliveryOfKindEight) {
    // Volume and close depend on i, so reading the last record back shows that the rows kept their
    // places and that none was lost on the way.
    dzhyun::MSG msg;
    dzhyun::QuoteKlineSingle* series = msg.add_repdataquoteklinesingle();
    series->set_obj("SH600000");
    for (int i = 0; i < 300; ++i) {
        dzhyun::KXian* k = series->add_data();
        k->set_shijian(packedInt(1600000000.0 + i * 86400.0));
        k->set_kaipanjia(packed(10.0));
        k->set_zuigaojia(packed(11.0));
        k->set_zuidijia(packed(9.0));
        k->set_shoupanjia(packed(10.5 + i / 100.0));
        k->set_chengjiaoliang(packedInt(1000 + i));
        k->set_chengjiaoe(packed(10500.25));
        k->set_chengjiaobishu(packedInt(77));  // only the table form carries the trade count
        k->set_shangzhangjiashu(packedInt(12));
        k->set_xiadiejiashu(packedInt(8));
        k->set_chicang(packedInt(5));
    }
    // A series without bars is still answered: it takes a delivery of its own, with the null flag
    // set, after the one of the first series.
    msg.add_repdataquoteklinesingle()->set_obj("SZ000001");  // no bars
    // The context is opened for DynaQuote, yet both deliveries are expected as KlineBars. The
    // message converter sets that kind itself and does not pass on the kind of the request.
    FakeReplyContext ctx(RequestKind::DynaQuote, 31);
    convertKlineMessage(msg, ctx);

    // ASSERT rather than EXPECT, because the lines below index deliveries[0] and deliveries[1].
    ASSERT_EQ(ctx.deliveries.size(), 2u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::KlineBars);
    // 300 bars of 184 bytes each make 55200. The K-line series goes out whole, whereas the tick
    // table further down is cut into batches.
    EXPECT_EQ(ctx.deliveries[0].bytes, 55200);
    const auto bars = ctx.records<_KLINEDATA>(0);
    const _KLINEDATA& b = bars[299];
    EXPECT_STREQ(b.Obj, "SH600000");
    EXPECT_EQ(b.ShiJian, 1600000000LL + 299 * 86400LL);
    EXPECT_DOUBLE_EQ(b.KaiPanJia, 10.0);
    EXPECT_DOUBLE_EQ(b.ZuiGaoJia, 11.0);
    EXPECT_DOUBLE_EQ(b.ZuiDiJia, 9.0);
    // The close of row 299 is 10.5 + 299 / 100 = 13.49, and its volume below is 1000 + 299 = 1299.
    EXPECT_DOUBLE_EQ(b.ShouPanJia, 13.49);
    EXPECT_EQ(b.ChengJiaoLiang, 1299);
    EXPECT_DOUBLE_EQ(b.ChengJiaoE, 10500.25);
    EXPECT_EQ(b.ChengJiaoBiShu, 0);
    EXPECT_EQ(b.ShangZhangJiaShu, 12);
    EXPECT_EQ(b.XiaDieJiaShu, 8);
    // The message carried 5 here, but the K-line message form leaves this field at 0.
    EXPECT_EQ(b.ChiCang, 0);
    EXPECT_EQ(ctx.deliveries[1].kind, RequestKind::KlineBars);
    EXPECT_TRUE(ctx.deliveries[1].null);
}

// The direction is cut to its whole part before it is compared with zero: 0.7 becomes 0 and gives
// 0, while -1 and 2 both give 1. A cell that holds no number counts as 0.
TEST(ConvertTickMessage, DirectionIsOneForAnyNonZeroWholePart) {
    struct Case {
        std::int64_t direction;
        std::int32_t flag;
    };
    // All five trades share one time and differ in their direction alone. The expected flags
    // alternate 0, 1, 0, 1, 0, so no two neighbours come out alike. Keep it so when adding a case:
    // a trade sent twice in a row is handed on once, as the series tests show, and the count would
    // no longer match.
    const Case cases[] = {
        {packed(0.7, 1), 0}, {packed(-1, 2), 1}, {packed(0, 2), 0}, {packed(2, 2), 1}, {qvtest::kNotANumber, 0},
    };
    dzhyun::MSG msg;
    dzhyun::QuoteTickSingle* series = msg.add_repdataquoteticksingle();
    series->set_obj("SH600000");
    for (const Case& c : cases) {
        dzhyun::FenBiChengJiao* f = series->add_data();
        f->set_id(1);
        f->set_shijian(packedInt(93001));
        f->set_maimaifangxiang(c.direction);
    }
    FakeReplyContext ctx(RequestKind::Ticks);
    convertTickMessage(msg, ctx);
    ASSERT_EQ(ctx.deliveries.size(), 1u);
    const auto ticks = ctx.records<TickItem>(0);
    // Guards the loop below, which uses one index for both the records and the cases.
    ASSERT_EQ(ticks.size(), std::size(cases));
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].MaiMaiFangXiang, cases[i].flag) << "case " << i;
}

TEST(ConvertTickMessage, FieldsAndEmptySeries) {
    dzhyun::MSG msg;
    dzhyun::QuoteTickSingle* series = msg.add_repdataquoteticksingle();
    series->set_obj("SZ000001");
    dzhyun::FenBiChengJiao* f = series->add_data();
    f->set_id(9);
    f->set_shijian(packedInt(1700000000));
    f->set_chengjiaojia(packed(12.34));
    f->set_chengjiaoliang(packedInt(5000));
    f->set_chengjiaoe(packed(61700.0));
    f->set_chengjiaodanbishu(packedInt(3));
    f->set_dancichengjiaoliang(packedInt(200));
    f->set_dancichengjiaoe(packed(2468.0));
    f->set_dancichengjiaodanbishu(packedInt(2));
    // The second series has a code but no trades. As with K-line bars, it is answered by a null
    // delivery of 0 bytes rather than left out.
    msg.add_repdataquoteticksingle()->set_obj("SZ000002");
    FakeReplyContext ctx(RequestKind::Ticks);
    convertTickMessage(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 2u);
    // One TickItem takes 120 bytes, the figure the batch test multiplies by its row counts.
    EXPECT_EQ(ctx.deliveries[0].bytes, 120);
    const TickItem t = ctx.records<TickItem>(0).at(0);
    EXPECT_STREQ(t.Obj, "SZ000001");
    EXPECT_EQ(t.ShiJian, 1700000000);
    EXPECT_DOUBLE_EQ(t.ChengJiaoJia, 12.34);
    EXPECT_EQ(t.ChengJiaoLiang, 5000);
    EXPECT_DOUBLE_EQ(t.ChengJiaoE, 61700.0);
    EXPECT_EQ(t.ChengJiaoDanBiShu, 3);
    EXPECT_EQ(t.DanCiChengJiaoLiang, 200);
    EXPECT_DOUBLE_EQ(t.DanCiChengJiaoE, 2468.0);
    EXPECT_EQ(t.DanCiChengJiaoDanBiShu, 2);
    EXPECT_EQ(ctx.deliveries[1].kind, RequestKind::Ticks);
    EXPECT_TRUE(ctx.deliveries[1].null);
    EXPECT_EQ(ctx.deliveries[1].bytes, 0);
}

// The count in the static record tells how many periods were sent, not how many are stored. With
// seven sent, PeriodCount is 7 but only indexes 0 to 4 of the period arrays are filled, so a
// reader that loops up to PeriodCount has to stop at five.
TEST(ConvertMinuteMessage, StaticRecordKeepsSevenPeriodsAsCountedFiveStored) {
    dzhyun::MSG msg;
    dzhyun::QuoteMinSingle* day = msg.add_repdataquoteminsingle();
    day->set_obj("SH600000");
    day->set_riqi(packedInt(20240105));
    day->set_shiqu(packedInt(8));
    day->set_qingpan(packedInt(1));
    day->set_jihejingjiadianshu(packedInt(15));
    // The previous close decides whether a static record is made in the message form; the next
    // test leaves it out and gets bars only.
    day->set_zuoshou(packed(10.25));
    for (int j = 0; j < 7; ++j) {
        dzhyun::JiaoYiShiJianDuanJieGou* p = day->add_jiaoyishijianduan();
        p->set_kaishishijian(packedInt(930 + j));
        p->set_jieshushijian(packedInt(1130 + j));
        p->set_kaishiriqi(packedInt(20240105));
        // The end date moves with j while the start date stays, so the fifth period ends on
        // 20240106 + 4 = 20240110 and a mix-up of the two date fields would show.
        p->set_jieshuriqi(packedInt(20240106 + j));
    }
    for (int i = 0; i < 3; ++i) {
        dzhyun::FenShi* m = day->add_data();
        m->set_shijian(packedInt(931 + i));
        m->set_chengjiaojia(packed(10.3));
        m->set_chengjiaoliang(packedInt(100));
        m->set_chengjiaoe(packed(1030.0));
        m->set_junjia(packed(10.29));
        m->set_lingxianzhibiao(packed(10.31));
        m->set_duokongxian(packed(-0.5));
        m->set_weituomairuzongliang(packedInt(700));
        m->set_weituomaichuzongliang(packedInt(800));
    }
    FakeReplyContext ctx(RequestKind::MinuteBars, 5);
    convertMinuteMessage(msg, ctx);

    // One day gives two deliveries, in this order: the static record of 160 bytes, then the minute
    // bars.
    ASSERT_EQ(ctx.deliveries.size(), 2u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::MinuteStatic);
    EXPECT_EQ(ctx.deliveries[0].bytes, 160);
    const MinStaticInfo info = ctx.records<MinStaticInfo>(0).at(0);
    EXPECT_STREQ(info.Obj, "SH600000");
    EXPECT_EQ(info.RiQi, 20240105);
    EXPECT_EQ(info.ShiQu, 8);
    EXPECT_EQ(info.QingPan, 1);
    EXPECT_EQ(info.JiHeJingJiaDianShu, 15);
    EXPECT_EQ(info.PeriodCount, 7);
    EXPECT_EQ(info.KaiShiShiJian[4], 934);
    EXPECT_EQ(info.JieShuShiJian[4], 1134);
    EXPECT_EQ(info.JieShuRiQi[4], 20240110);
    EXPECT_EQ(info.reserved2, 0);  // the sixth period has no place
    EXPECT_DOUBLE_EQ(info.ZuoShou, 10.25);

    EXPECT_EQ(ctx.deliveries[1].kind, RequestKind::MinuteBars);
    // Minute bars use the same record type as K-line bars. They fill other fields of it, such as
    // ChengJiaoJia and JunJia.
    const auto bars = ctx.records<_KLINEDATA>(1);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_STREQ(bars[2].Obj, "SH600000");
    EXPECT_EQ(bars[2].ShiJian, 933);
    EXPECT_DOUBLE_EQ(bars[2].ChengJiaoJia, 10.3);
    EXPECT_EQ(bars[2].ChengJiaoLiang, 100);
    EXPECT_DOUBLE_EQ(bars[2].ChengJiaoE, 1030.0);
    EXPECT_DOUBLE_EQ(bars[2].JunJia, 10.29);
    EXPECT_DOUBLE_EQ(bars[2].LingXianZhiBiao, 10.31);
    EXPECT_DOUBLE_EQ(bars[2].DuoKongXian, -0.5);
    EXPECT_EQ(bars[2].WeiTuoMaiRuZongLiang, 700);
    EXPECT_EQ(bars[2].WeiTuoMaiChuZongLiang, 800);
}

// An empty minute series is passed over without a delivery, unlike an empty K-line or tick series,
// which gets a null one. The day with a bar but no previous close yields its bar and no static
// record.
TEST(ConvertMinuteMessage, WithoutPreviousCloseOnlyBarsWithoutEitherNothing) {
    dzhyun::MSG msg;
    dzhyun::QuoteMinSingle* bare = msg.add_repdataquoteminsingle();
    bare->set_obj("SH600000");
    bare->add_data()->set_shijian(packedInt(931));
    msg.add_repdataquoteminsingle()->set_obj("SZ000001");
    FakeReplyContext ctx(RequestKind::MinuteBars);
    convertMinuteMessage(msg, ctx);
    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::MinuteBars);
    // Exactly one record of 184 bytes, so the second, empty series added nothing to it.
    EXPECT_EQ(ctx.deliveries[0].bytes, 184);
}

// ---- table form ----

dzhyun::CData* addColumn(dzhyun::Table& table, const std::string& name, int type, int ratio = 0) {
    dzhyun::CInfo* info = table.add_info();
    info->set_name(name);
    info->set_type(type);
    info->set_ratio(ratio);
    dzhyun::CData* data = table.add_data();
    data->set_index(table.data_size() - 1);
    return data;
}

// A plain column: each value is a complete packed number, readable without the ones before it.
void addNumbers(dzhyun::Table& table, const std::string& name, std::initializer_list<std::int64_t> values) {
    dzhyun::CData* data = addColumn(table, name, dzhyun::Type_Int);
    for (const std::int64_t v : values) data->add_ivalues(v);
}

// A delta column: the first value is a packed number and the later ones are raw differences
// counted in the last decimal place of that first value. After packed(12.34) a difference of 1
// means 0.01; after packedInt(93000) it means 1. The cells go to xvalues even when the caller
// passes another type.
void addDeltas(dzhyun::Table& table, const std::string& name, int ratio, const std::vector<std::int64_t>& values,
               int type = dzhyun::Type_SInt) {
    dzhyun::CData* data = addColumn(table, name, type, ratio);
    for (const std::int64_t v : values) data->add_xvalues(v);
}

void addText(dzhyun::Table& table, const std::string& name, const std::string& text) {
    addColumn(table, name, dzhyun::Type_String)->add_svalues(text);
}

// A nested-table column; returns its first cell's table.
dzhyun::Table* addTables(dzhyun::Table& table, const std::string& name, int count = 1) {
    dzhyun::CData* data = addColumn(table, name, dzhyun::Type_Table);
    for (int k = 0; k < count; ++k) data->add_tvalues();
    return count > 0 ? data->mutable_tvalues(0) : nullptr;
}

// A table reply whose payload table has the given name.
dzhyun::Table* payloadOf(dzhyun::MSG& msg, const std::string& name) {
    msg.set_id(dzhyun::MSG::IDTbl);
    dzhyun::Table* payload = addTables(*msg.mutable_tbl(), "Tbl");
    payload->set_name(name);
    return payload;
}

TEST(ConvertTable, KlineTableDecodesDeltaAndPlainColumns) {
    dzhyun::MSG msg;
    dzhyun::Table* payload = payloadOf(msg, "QuoteKlineSingle");
    addText(*payload, "Obj", "SH600000");
    dzhyun::Table* bars = addTables(*payload, "Data");
    // The running sum gives 20240101, 20240102, 20240103 and 20240106. These are plain integers to
    // the decoder; no calendar is involved. As the first column of the table it also sets the
    // number of rows, here four.
    addDeltas(*bars, "ShiJian", 0, {packedInt(20240101), 1, 1, 3});
    // Steps of 0.01 from 12.34: 12.35, 12.36, then three back to 12.33.
    addDeltas(*bars, "ShouPanJia", 1, {packed(12.34), 1, 1, -3});
    addNumbers(*bars, "ChengJiaoBiShu", {packedInt(5), packedInt(6), packedInt(7), packedInt(8)});
    addNumbers(*bars, "ZengCang", {packedInt(-2)});  // shorter than the bars
    addNumbers(*bars, "JieSuanJia", {packed(1.5), packed(2.5), packed(3.5), packed(4.5)});
    addNumbers(*bars, "ShangZhangJiaShu", {packedInt(1), packedInt(2), packedInt(3), packedInt(4)});
    // A text column under the name of a numeric field is passed over, and the field stays 0 in
    // each record.
    addText(*bars, "ChiCang", "not a number");
    FakeReplyContext ctx(RequestKind::KlineBars, 31);
    convertTable(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::KlineBars);
    const auto k = ctx.records<_KLINEDATA>(0);
    ASSERT_EQ(k.size(), 4u);
    const double closes[] = {12.34, 12.35, 12.36, 12.33};
    const std::int64_t times[] = {20240101, 20240102, 20240103, 20240106};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(k[i].Obj, "SH600000");
        EXPECT_EQ(k[i].ShiJian, times[i]) << i;
        EXPECT_DOUBLE_EQ(k[i].ShouPanJia, closes[i]) << i;
        EXPECT_EQ(k[i].ChengJiaoBiShu, static_cast<std::int64_t>(5 + i));
        EXPECT_DOUBLE_EQ(k[i].JieSuanJia, 1.5 + i);
        EXPECT_EQ(k[i].ShangZhangJiaShu, static_cast<std::int64_t>(1 + i));
        EXPECT_EQ(k[i].ChiCang, 0);
    }
    // The one value sent goes to row 0. Rows past the end of a short column get 0; the last value
    // is not repeated.
    EXPECT_EQ(k[0].ZengCang, -2);
    EXPECT_EQ(k[3].ZengCang, 0);
}

// Two ways to have no bars: a first column without delta cells, and a "Data" column without a
// table in it. Neither produces even a null delivery, which differs from the tick table with no
// rows.
TEST(ConvertTable, KlineTableWithoutRowsOrBarsTableDeliversNothing) {
    dzhyun::MSG noRows;
    dzhyun::Table* bars = addTables(*payloadOf(noRows, "QuoteKlineSingle"), "Data");
    addNumbers(*bars, "ShiJian", {packedInt(1)});  // an 'i' first column has no delta rows
    dzhyun::MSG noTable;
    addTables(*payloadOf(noTable, "QuoteKlineSingle"), "Data", 0);
    for (const dzhyun::MSG* msg : {&noRows, &noTable}) {
        FakeReplyContext ctx(RequestKind::KlineBars);
        convertTable(*msg, ctx);
        EXPECT_TRUE(ctx.deliveries.empty());
    }
}

// A receiver can tell the end of a tick table from its last delivery, which is either shorter than
// 2000 rows or null. When the rows divide evenly, a null one follows the last full batch: 4000
// rows give 2000, 2000 and null. No rows at all give a single null.
TEST(ConvertTable, TicksGoOutInBatchesOfTwoThousand) {
    struct Case {
        int rows;
        std::vector<int> batches;  // 0: a null delivery
    };
    const Case cases[] = {
        {4500, {2000, 2000, 500}}, {4000, {2000, 2000, 0}}, {1999, {1999}}, {0, {0}},
    };
    for (const Case& c : cases) {
        dzhyun::MSG msg;
        dzhyun::Table* payload = payloadOf(msg, "QuoteTickSingle");
        addText(*payload, "Obj", "SZ000001");
        dzhyun::Table* ticks = addTables(*payload, "Data");
        // Both lists start with a full number and go on with differences. The time rises by 1 per
        // row; the price swings between 10.00 on even rows and 10.01 on odd ones.
        std::vector<std::int64_t> times{packedInt(93000)};
        std::vector<std::int64_t> prices{packed(10.00)};
        for (int r = 1; r < c.rows; ++r) {
            times.push_back(1);
            prices.push_back(r % 2 ? 1 : -1);
        }
        // For 0 rows the columns are left out altogether, since the lists above already hold their
        // first value.
        if (c.rows > 0) {
            addDeltas(*ticks, "ShiJian", 0, times);
            addDeltas(*ticks, "ChengJiaoJia", 0, prices, dzhyun::Type_Int);  // delta-coded whatever the type
        }
        FakeReplyContext ctx(RequestKind::Ticks);
        convertTable(msg, ctx);

        ASSERT_EQ(ctx.deliveries.size(), c.batches.size()) << c.rows << " rows";
        for (std::size_t b = 0; b < c.batches.size(); ++b) {
            EXPECT_EQ(ctx.deliveries[b].kind, RequestKind::Ticks);
            EXPECT_EQ(ctx.deliveries[b].null, c.batches[b] == 0);
            EXPECT_EQ(ctx.deliveries[b].bytes, c.batches[b] * 120) << c.rows << " rows, batch " << b;
        }
        // Index 1 of the second batch is row 2001, so its time is 93000 + 2001 and, the row being
        // odd, its price is 10.01. This holds only if the running sums carry on across the batch
        // border; a sum restarted per batch would give other figures.
        if (c.rows >= 2000) {
            const auto second = ctx.records<TickItem>(1);
            EXPECT_STREQ(second[1].Obj, "SZ000001");
            EXPECT_EQ(second[1].ShiJian, 93000 + 2001);
            EXPECT_DOUBLE_EQ(second[1].ChengJiaoJia, 10.01);
        }
    }
}

TEST(ConvertTable, TickTableFieldsAndShortColumns) {
    dzhyun::MSG msg;
    dzhyun::Table* payload = payloadOf(msg, "QuoteTickSingle");
    addText(*payload, "Obj", "SH600000");
    dzhyun::Table* ticks = addTables(*payload, "Data");
    addDeltas(*ticks, "ShiJian", 0, {packedInt(93000), 3, 3});
    // The first value has one decimal, so the differences count tenths: 7 - 17 = -10 and -10 + 3 =
    // -7. The whole parts are 0, -1 and 0, which gives the flags 0, 1 and 0 expected below.
    addDeltas(*ticks, "MaiMaiFangXiang", 0, {packed(0.7, 1), -17, 3});  // 0.7, -1.0, -0.7
    addDeltas(*ticks, "DanCiChengJiaoLiang", 0, {packedInt(400)});       // only the first row
    addDeltas(*ticks, "DanCiChengJiaoE", 0, {packed(40.5), 10, 10});
    FakeReplyContext ctx(RequestKind::Ticks);
    convertTable(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    const auto t = ctx.records<TickItem>(0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].ShiJian, 93006);
    EXPECT_EQ(t[0].MaiMaiFangXiang, 0);
    EXPECT_EQ(t[1].MaiMaiFangXiang, 1);
    EXPECT_EQ(t[2].MaiMaiFangXiang, 0);
    EXPECT_EQ(t[0].DanCiChengJiaoLiang, 400);
    EXPECT_EQ(t[2].DanCiChengJiaoLiang, 0);
    // 40.5 is packed with two decimals, so two differences of 10 add 0.10 each and row 2 holds
    // 40.70.
    EXPECT_DOUBLE_EQ(t[2].DanCiChengJiaoE, 40.7);
}

// Periods table of n periods with the given start times.
void addPeriods(dzhyun::Table& periods, int n) {
    dzhyun::CData* start = addColumn(periods, "KaiShiShiJian", dzhyun::Type_Int);
    dzhyun::CData* end = addColumn(periods, "JieShuShiJian", dzhyun::Type_Int);
    for (int j = 0; j < n; ++j) {
        start->add_ivalues(packedInt(900 + j));
        end->add_ivalues(packedInt(1000 + j));
    }
}

// One day of minute bars with n rows; with info false the day shares the first day's Info.
void fillDay(dzhyun::Table& day, int n, int firstTime, bool info) {
    dzhyun::CData* times = info ? addColumn(day, "ShiJian", dzhyun::Type_Int) : day.add_data();
    dzhyun::CData* prices = info ? addColumn(day, "ChengJiaoJia", dzhyun::Type_Int) : day.add_data();
    for (int r = 0; r < n; ++r) {
        times->add_ivalues(packedInt(firstTime + r));
        prices->add_ivalues(packed(10.0 + r));
    }
}

TEST(ConvertTable, FiveDayMinuteTable) {
    dzhyun::MSG msg;
    dzhyun::Table* payload = payloadOf(msg, "QuoteMinSingle");
    addText(*payload, "Obj", "SH600000");
    addNumbers(*payload, "RiQi", {packedInt(20240105)});
    addNumbers(*payload, "ShiQu", {packedInt(8)});
    addNumbers(*payload, "ZuoShou", {packed(9.87)});
    // Seven periods again, to hold the table form to the same rule as the message form: seven
    // counted, five stored.
    addPeriods(*addTables(*payload, "JiaoYiShiJianDuan"), 7);
    dzhyun::Table* today = addTables(*payload, "Data");
    fillDay(*today, 3, 930, true);
    // One value against three rows. In this table the column is dropped as a whole, so even row 0
    // keeps 0, as checked below. The past-day table treats a short column differently.
    addNumbers(*today, "JunJia", {packed(1.0)});  // another length: not filled
    dzhyun::Table* history = addTables(*payload, "LiShiFenShi");
    dzhyun::CData* days = addColumn(*history, "Rows", dzhyun::Type_Table);
    const int rowsPerDay[] = {2, 0, 4, 1};
    // The days start at 100, 200, 300 and 400. Only the first brings column descriptions, and the
    // second is empty.
    for (int d = 0; d < 4; ++d) fillDay(*days->add_tvalues(), rowsPerDay[d], 100 * (d + 1), d == 0);
    FakeReplyContext ctx(RequestKind::MinuteBars, 5);
    convertTable(msg, ctx);

    // One static record, one delivery for the current day and four for the earlier days.
    ASSERT_EQ(ctx.deliveries.size(), 6u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::MinuteStatic);
    const MinStaticInfo info = ctx.records<MinStaticInfo>(0).at(0);
    EXPECT_STREQ(info.Obj, "SH600000");
    EXPECT_EQ(info.RiQi, 20240105);
    EXPECT_EQ(info.ShiQu, 8);
    EXPECT_DOUBLE_EQ(info.ZuoShou, 9.87);
    EXPECT_EQ(info.PeriodCount, 7);
    EXPECT_EQ(info.KaiShiShiJian[4], 904);
    EXPECT_EQ(info.JieShuShiJian[0], 1000);
    EXPECT_EQ(info.reserved2, 0);

    const auto bars = ctx.records<_KLINEDATA>(1);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_STREQ(bars[2].Obj, "SH600000");
    EXPECT_EQ(bars[2].ShiJian, 932);
    EXPECT_DOUBLE_EQ(bars[2].ChengJiaoJia, 12.0);
    EXPECT_EQ(bars[0].JunJia, 0.0);

    for (int d = 0; d < 4; ++d) {
        const auto& delivery = ctx.deliveries[2 + d];
        EXPECT_EQ(delivery.kind, RequestKind::MinuteBars);
        // An empty day still takes its place as a null delivery, so the position of a delivery
        // tells which day it belongs to.
        EXPECT_EQ(delivery.null, rowsPerDay[d] == 0);
        ASSERT_EQ(delivery.bytes, rowsPerDay[d] * 184) << "day " << d;
        if (rowsPerDay[d] > 0) {
            const auto dayBars = ctx.records<_KLINEDATA>(2 + d);
            EXPECT_STREQ(dayBars[0].Obj, "SH600000");
            // The last minute is the start plus the rows less one: 101 for the first day, 303 for
            // the third and 400 for the fourth.
            EXPECT_EQ(dayBars.back().ShiJian, 100 * (d + 1) + rowsPerDay[d] - 1) << "day " << d;
        }
    }
}

// In the table form the static record does not depend on a previous close or on bars: none is
// given here, and the record still goes out. Each unusable column is skipped by itself, without
// stopping the conversion or adding a null delivery.
TEST(ConvertTable, MinuteTableWithoutBarsStillGivesTheStaticRecord) {
    dzhyun::MSG msg;
    dzhyun::Table* payload = payloadOf(msg, "QuoteMinSingle");
    addColumn(*payload, "Obj", dzhyun::Type_String)->add_svalues("two");
    payload->mutable_data(0)->add_svalues("codes");  // not a single text
    addTables(*payload, "Data", 2);                     // not exactly one table
    addText(*payload, "LiShiFenShi", "no table");
    FakeReplyContext ctx(RequestKind::MinuteBars);
    convertTable(msg, ctx);
    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::MinuteStatic);
    // With two texts in the column neither is taken, so the code stays empty.
    EXPECT_STREQ(ctx.records<MinStaticInfo>(0).at(0).Obj, "");
}

// "QuoteHistoryMinSingle": Data -> { Rows, RiQi, (any), JiaoYiShiJianDuan }.
dzhyun::Table* historyDay(dzhyun::MSG& msg) {
    dzhyun::Table* payload = payloadOf(msg, "QuoteHistoryMinSingle");
    addText(*payload, "Obj", "SZ000001");
    addNumbers(*payload, "ZuoShou", {packed(7.5)});
    return addTables(*payload, "Data");
}

TEST(ConvertTable, PastDayMinuteTable) {
    dzhyun::MSG msg;
    dzhyun::Table* day = historyDay(msg);
    dzhyun::Table* rows = addTables(*day, "Rows");
    addNumbers(*rows, "ShiJian", {packedInt(931), packedInt(932), packedInt(933)});
    addNumbers(*rows, "JunJia", {packed(7.6), packed(7.7)});  // short: the last bar keeps 0
    addNumbers(*rows, "WeiTuoMaiChuZongLiang", {packedInt(1), packedInt(2), packedInt(3)});
    addNumbers(*day, "RiQi", {packedInt(20240102)});
    // Takes up the third place of the day table, so that the periods land in the fourth.
    addText(*day, "Memo", "x");
    addPeriods(*addTables(*day, "JiaoYiShiJianDuan"), 6);
    FakeReplyContext ctx(RequestKind::MinuteBars);
    convertTable(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 2u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::MinuteStatic);
    const MinStaticInfo info = ctx.records<MinStaticInfo>(0).at(0);
    EXPECT_STREQ(info.Obj, "SZ000001");
    EXPECT_DOUBLE_EQ(info.ZuoShou, 7.5);
    EXPECT_EQ(info.RiQi, 20240102);
    EXPECT_EQ(info.PeriodCount, 6);
    EXPECT_EQ(info.KaiShiShiJian[4], 904);
    EXPECT_EQ(info.JieShuShiJian[4], 1004);
    EXPECT_EQ(info.reserved2, 0);

    EXPECT_EQ(ctx.deliveries[1].kind, RequestKind::MinuteBars);
    const auto bars = ctx.records<_KLINEDATA>(1);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_STREQ(bars[2].Obj, "SZ000001");
    EXPECT_EQ(bars[2].ShiJian, 933);
    // Two values for three bars: the first two are used and only the last bar keeps 0. The
    // five-day table would have ignored this column entirely.
    EXPECT_DOUBLE_EQ(bars[1].JunJia, 7.7);
    EXPECT_EQ(bars[2].JunJia, 0.0);
    EXPECT_EQ(bars[2].WeiTuoMaiChuZongLiang, 3);
}

// For a past day the bars decide everything. Without them not even the static record goes out,
// although the previous close is given each time. The three causes are an empty "Rows" table,
// "Rows" standing second instead of first, and a "Data" column without a table.
TEST(ConvertTable, PastDayWithoutBarsDeliversNothing) {
    dzhyun::MSG emptyRows;
    addTables(*historyDay(emptyRows), "Rows");
    dzhyun::MSG rowsNotFirst;
    dzhyun::Table* day = historyDay(rowsNotFirst);
    addNumbers(*day, "RiQi", {packedInt(20240102)});
    addNumbers(*addTables(*day, "Rows"), "ShiJian", {packedInt(931)});
    dzhyun::MSG noDay;
    addTables(*payloadOf(noDay, "QuoteHistoryMinSingle"), "Data", 0);
    for (const dzhyun::MSG* msg : {&emptyRows, &rowsNotFirst, &noDay}) {
        FakeReplyContext ctx(RequestKind::MinuteBars);
        convertTable(*msg, ctx);
        EXPECT_TRUE(ctx.deliveries.empty());
    }
}

// A payload is converted only when its name is known and fits the request kind. MinuteStatic is a
// kind of delivery that minute replies produce, but as a request kind it does not fit the past-day
// table.
TEST(ConvertTable, UnknownNameWrongKindOrNoPayloadDeliversNothing) {
    struct Case {
        const char* name;
        std::uint16_t kind;
    };
    const Case cases[] = {
        {"QuoteKlineSingle", RequestKind::MinuteBars}, {"QuoteTickSingle", RequestKind::KlineBars},
        {"QuoteMinSingle", RequestKind::Ticks},        {"QuoteHistoryMinSingle", RequestKind::MinuteStatic},
        {"Something", RequestKind::MinuteBars},
    };
    for (const Case& c : cases) {
        dzhyun::MSG msg;
        dzhyun::Table* payload = payloadOf(msg, c.name);
        addText(*payload, "Obj", "SH600000");
        // One real row is present, so the K-line and tick payloads would produce a delivery if the
        // kind matched; the empty result comes from the mismatch.
        addDeltas(*addTables(*payload, "Data"), "ShiJian", 0, {packedInt(1)});
        FakeReplyContext ctx(c.kind);
        convertTable(msg, ctx);
        EXPECT_TRUE(ctx.deliveries.empty()) << c.name << " for kind " << c.kind;
    }

    // Two broken shells: the reply is marked as a table but has none, and the "Tbl" column has no
    // cell to hold a payload.
    dzhyun::MSG noTable;
    noTable.set_id(dzhyun::MSG::IDTbl);
    dzhyun::MSG noNested;
    addColumn(*noNested.mutable_tbl(), "Tbl", dzhyun::Type_Table);
    for (const dzhyun::MSG* msg : {&noTable, &noNested}) {
        FakeReplyContext ctx(RequestKind::Ticks);
        convertTable(*msg, ctx);
        EXPECT_TRUE(ctx.deliveries.empty());
    }
}

// ---- series out of order, repeated or too long ----

// A row of a series: its time and a value that tells the rows of one time apart.
struct Row {
    std::int64_t time;
    int value;
};

// The rows of every delivery of a converted reply, in the order handed on.
template <typename Record, typename Value>
std::vector<Row> deliveredRows(const FakeReplyContext& ctx, Value Record::*field) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < ctx.deliveries.size(); ++i)
        for (const Record& r : ctx.records<Record>(i)) rows.push_back({r.ShiJian, static_cast<int>(r.*field)});
    return rows;
}

// Each form of each series, converted: the rows as they were handed on.
using SeriesForm = std::vector<Row> (*)(const std::vector<Row>&);

std::vector<Row> klineMessage(const std::vector<Row>& rows) {
    dzhyun::MSG msg;
    dzhyun::QuoteKlineSingle* series = msg.add_repdataquoteklinesingle();
    series->set_obj("SH600000");
    for (const Row& r : rows) {
        dzhyun::KXian* k = series->add_data();
        k->set_shijian(packedInt(static_cast<double>(r.time)));
        k->set_shoupanjia(packedInt(r.value));
    }
    FakeReplyContext ctx(RequestKind::KlineBars, 31);
    convertKlineMessage(msg, ctx);
    return deliveredRows(ctx, &_KLINEDATA::ShouPanJia);
}

std::vector<Row> minuteMessage(const std::vector<Row>& rows) {
    dzhyun::MSG msg;
    // No previous close is set, so no static record is made. deliveredRows would otherwise read
    // that record as if it were minute bars.
    dzhyun::QuoteMinSingle* day = msg.add_repdataquoteminsingle();
    day->set_obj("SH600000");
    for (const Row& r : rows) {
        dzhyun::FenShi* m = day->add_data();
        m->set_shijian(packedInt(static_cast<double>(r.time)));
        m->set_chengjiaojia(packedInt(r.value));
    }
    FakeReplyContext ctx(RequestKind::MinuteBars);
    convertMinuteMessage(msg, ctx);
    return deliveredRows(ctx, &_KLINEDATA::ChengJiaoJia);
}

// Trades of one second differ by the day's running volume: here the time, so that rows of one
// time differ by their price alone.
std::vector<Row> tickMessage(const std::vector<Row>& rows) {
    dzhyun::MSG msg;
    dzhyun::QuoteTickSingle* series = msg.add_repdataquoteticksingle();
    series->set_obj("SH600000");
    for (const Row& r : rows) {
        dzhyun::FenBiChengJiao* f = series->add_data();
        f->set_shijian(packedInt(static_cast<double>(r.time)));
        f->set_chengjiaoliang(packedInt(static_cast<double>(r.time)));
        f->set_chengjiaojia(packedInt(r.value));
    }
    FakeReplyContext ctx(RequestKind::Ticks);
    convertTickMessage(msg, ctx);
    return deliveredRows(ctx, &TickItem::ChengJiaoJia);
}

// The delta-coded columns of a table form.
std::vector<std::int64_t> deltasOf(const std::vector<Row>& rows, std::int64_t (*of)(const Row&)) {
    std::vector<std::int64_t> deltas;
    std::int64_t previous = 0;
    for (const Row& r : rows) {
        deltas.push_back(deltas.empty() ? packedInt(static_cast<double>(of(r))) : of(r) - previous);
        previous = of(r);
    }
    return deltas;
}

std::int64_t timeOf(const Row& r) { return r.time; }
std::int64_t valueOf(const Row& r) { return r.value; }

std::vector<Row> klineTable(const std::vector<Row>& rows) {
    dzhyun::MSG msg;
    dzhyun::Table* payload = payloadOf(msg, "QuoteKlineSingle");
    addText(*payload, "Obj", "SH600000");
    dzhyun::Table* bars = addTables(*payload, "Data");
    addDeltas(*bars, "ShiJian", 0, deltasOf(rows, timeOf));
    addDeltas(*bars, "ShouPanJia", 1, deltasOf(rows, valueOf));
    FakeReplyContext ctx(RequestKind::KlineBars, 31);
    convertTable(msg, ctx);
    return deliveredRows(ctx, &_KLINEDATA::ShouPanJia);
}

std::vector<Row> tickTable(const std::vector<Row>& rows) {
    dzhyun::MSG msg;
    dzhyun::Table* payload = payloadOf(msg, "QuoteTickSingle");
    addText(*payload, "Obj", "SH600000");
    dzhyun::Table* ticks = addTables(*payload, "Data");
    addDeltas(*ticks, "ShiJian", 0, deltasOf(rows, timeOf));
    // The running volume equals the time here too, so trades of one time can differ only by their
    // price, as in tickMessage.
    addDeltas(*ticks, "ChengJiaoLiang", 0, deltasOf(rows, timeOf));
    addDeltas(*ticks, "ChengJiaoJia", 0, deltasOf(rows, valueOf));
    FakeReplyContext ctx(RequestKind::Ticks);
    convertTable(msg, ctx);
    return deliveredRows(ctx, &TickItem::ChengJiaoJia);
}

// Rows at the times first, first + 1, ..., valued by their time.
std::vector<Row> rising(std::int64_t first, std::size_t count) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back({first + static_cast<std::int64_t>(i), static_cast<int>(i % 1000)});
    return rows;
}

// Bars and minutes are one a time: of two with one time the one sent last stays. Trades are one
// a time and running volume only when all else is alike too: two trades of one second keep the
// order they came in.
TEST(ConvertSeries, RowsGoOnOldestFirstARowSentTwiceOnce) {
    struct Case {
        const char* name;
        std::vector<Row> sent;
        std::vector<Row> bars;
        std::vector<Row> trades;
    };
    const std::vector<Row> three = {{100, 1}, {200, 2}, {300, 3}};
    // The repeated row that comes out of order is not next to its twin as sent, so repeats have to
    // be found after sorting. In the changed row, 200 comes first with 2 and then with 5: bars
    // keep only 5, while trades keep both, 2 before 5. That calls for an ordering that leaves rows
    // of equal time in the order they arrived.
    const Case cases[] = {
        {"in order", three, three, three},
        {"backwards", {{300, 3}, {200, 2}, {100, 1}}, three, three},
        {"back and forth", {{200, 2}, {100, 1}, {400, 4}, {300, 3}}, {{100, 1}, {200, 2}, {300, 3}, {400, 4}},
         {{100, 1}, {200, 2}, {300, 3}, {400, 4}}},
        {"a row sent twice", {{100, 1}, {200, 2}, {200, 2}, {300, 3}}, three, three},
        {"a row sent twice, out of order", {{300, 3}, {100, 1}, {300, 3}, {200, 2}}, three, three},
        {"a row sent again changed", {{100, 1}, {200, 2}, {300, 3}, {200, 5}}, {{100, 1}, {200, 5}, {300, 3}},
         {{100, 1}, {200, 2}, {200, 5}, {300, 3}}},
        {"one time only", {{100, 1}, {100, 2}, {100, 3}}, {{100, 3}}, {{100, 1}, {100, 2}, {100, 3}}},
    };
    // The trades flag picks which of the two expected lists applies to a form.
    const struct {
        const char* name;
        SeriesForm convert;
        bool trades;
    } forms[] = {{"K-line message", klineMessage, false}, {"minute message", minuteMessage, false},
                 {"tick message", tickMessage, true},     {"K-line table", klineTable, false},
                 {"tick table", tickTable, true}};
    for (const auto& form : forms) {
        for (const Case& c : cases) {
            // Names the form and the case in a failure message, since the checks below run for
            // many combinations.
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            const std::vector<Row> rows = form.convert(c.sent);
            const std::vector<Row>& expected = form.trades ? c.trades : c.bars;
            // The loop below indexes both lists, so a wrong count must stop the test here.
            ASSERT_EQ(rows.size(), expected.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].time, expected[i].time) << i;
                EXPECT_EQ(rows[i].value, expected[i].value) << i;
            }
        }
    }
}

// A reply of 100,000 rows hands on the newest a view can use: the bars of one request, the
// minutes of one day, the trades of one request.
TEST(ConvertSeries, AHugeReplyHandsOnOnlyItsNewestRows) {
    const std::size_t sent = 100000;
    const struct {
        const char* form;
        SeriesForm convert;
        std::size_t most;
        bool backwards;
    } cases[] = {
        {"K-line message", klineMessage, 10000, false}, {"K-line message backwards", klineMessage, 10000, true},
        {"K-line table", klineTable, 10000, false},      {"minute message", minuteMessage, 24 * 60, false},
        {"tick message", tickMessage, 20000, false},     {"tick table", tickTable, 20000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        std::vector<Row> rows = rising(1000, sent);
        // Sent backwards, the newest rows arrive first. The limit therefore has to go by time:
        // keeping simply the last rows received would keep the oldest.
        if (c.backwards) std::reverse(rows.begin(), rows.end());
        const std::vector<Row> handedOn = c.convert(rows);
        ASSERT_EQ(handedOn.size(), c.most);
        // Only the times of this list are compared. For 1440 minutes it starts at 1000 + 98560 =
        // 99560, but its values start at 0 again.
        const std::vector<Row> newest = rising(1000 + static_cast<std::int64_t>(sent - c.most), c.most);
        for (std::size_t i = 0; i < c.most; ++i) {
            // ASSERT stops at the first wrong row; a shifted list would otherwise report thousands
            // of failures.
            ASSERT_EQ(handedOn[i].time, newest[i].time) << i;
            // The value follows from the row's index in the full list: the first minute kept is
            // row 98560, whose value is 560.
            ASSERT_EQ(handedOn[i].value, static_cast<int>((sent - c.most + i) % 1000)) << i;
        }
    }
}

}  // namespace
}  // namespace qvdata
