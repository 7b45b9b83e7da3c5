// K-line bars, ticks and minute data in their message forms: one delivery per element.
#include "response/convert_common.h"
#include "response/series_order.h"
#include "text_util.h"

#include "msg.pb.h"

#include <algorithm>

namespace qvdata {

// Each series in the message is converted by itself: one record per bar, ordered by BarOrder, then
// handed on as one slice. The tick and minute converters below follow the same steps. The record
// array lives only until the end of its loop pass, so the pointer given to deliver is good no
// longer than that.
void convertKlineMessage(const dzhyun::MSG& msg, ReplyContext& ctx) {
    for (const dzhyun::QuoteKlineSingle& series : msg.repdataquoteklinesingle()) {
        std::vector<_KLINEDATA> bars(static_cast<std::size_t>(series.data_size()));
        for (int i = 0; i < series.data_size(); ++i) {
            const dzhyun::KXian& k = series.data(i);
            _KLINEDATA& b = bars[i];
            // The series names its Obj once, but receivers get a flat array of records, so it is
            // copied into each bar.
            copyText(b.Obj, series.obj());
            // The time keeps its 64-bit range here, while ticks and minute bars go through
            // asTime32. A value of 2500000000 survives in this field but would become 0 there.
            b.ShiJian = asInt64(k.shijian());
            b.KaiPanJia = asDouble(k.kaipanjia());
            b.ZuiGaoJia = asDouble(k.zuigaojia());
            b.ZuiDiJia = asDouble(k.zuidijia());
            b.ShouPanJia = asDouble(k.shoupanjia());
            b.ChengJiaoLiang = asInt64(k.chengjiaoliang());
            b.ChengJiaoE = asDouble(k.chengjiaoe());
            b.ShangZhangJiaShu = asInt64(k.shangzhangjiashu());
            b.XiaDieJiaShu = asInt64(k.xiadiejiashu());
        }
        // kept is an offset and a size into bars, so bars must not be resized before the delivery.
        // When nothing is kept, deliverRecords still sends null and 0, so receivers get an answer
        // for that series.
        const KeptRows kept = orderSeries<BarOrder>(bars.data(), bars.size(), kMostKlineBars, "K-line bars");
        deliverRecords(ctx, RequestKind::KlineBars, bars.data() + kept.begin, kept.size());
    }
}

void convertTickMessage(const dzhyun::MSG& msg, ReplyContext& ctx) {
    for (const dzhyun::QuoteTickSingle& series : msg.repdataquoteticksingle()) {
        std::vector<TickItem> ticks(static_cast<std::size_t>(series.data_size()));
        for (int i = 0; i < series.data_size(); ++i) {
            const dzhyun::FenBiChengJiao& f = series.data(i);
            TickItem& t = ticks[i];
            copyText(t.Obj, series.obj());
            t.ShiJian = asTime32(f.shijian());
            t.ChengJiaoJia = asDouble(f.chengjiaojia());
            t.ChengJiaoLiang = asInt64(f.chengjiaoliang());
            t.ChengJiaoE = asDouble(f.chengjiaoe());
            t.ChengJiaoDanBiShu = asInt64(f.chengjiaodanbishu());
            t.DanCiChengJiaoLiang = asInt64(f.dancichengjiaoliang());
            t.DanCiChengJiaoE = asDouble(f.dancichengjiaoe());
            t.DanCiChengJiaoDanBiShu = asInt64(f.dancichengjiaodanbishu());
            // Only zero or non-zero survives: 1, 2 and -1 all give 1, while 0.4 is cut to 0 and
            // gives 0.
            t.MaiMaiFangXiang = directionFlag(asDouble(f.maimaifangxiang()));
        }
        const KeptRows kept = orderSeries<TradeOrder>(ticks.data(), ticks.size(), kMostTicks, "trades");
        deliverRecords(ctx, ctx.kind(), ticks.data() + kept.begin, kept.size());
    }
}

// A day can produce two deliveries: first a MinuteStatic record, then its bars under the request's
// own kind. Keep this order if receivers are to have the static data before the bars.
void convertMinuteMessage(const dzhyun::MSG& msg, ReplyContext& ctx) {
    for (const dzhyun::QuoteMinSingle& day : msg.repdataquoteminsingle()) {
        // Presence of zuoshou decides whether the static record goes out at all; a day without it
        // delivers bars only.
        if (day.has_zuoshou()) {
            MinStaticInfo info = MinStaticInfo();
            copyText(info.Obj, day.obj());
            info.RiQi = asInt32(day.riqi());
            info.QingPan = asInt32(day.qingpan());
            info.ShiQu = asInt32(day.shiqu());
            info.JiHeJingJiaDianShu = asInt32(day.jihejingjiadianshu());
            info.PeriodCount = day.jiaoyishijianduan_size();
            // PeriodCount keeps the message's full count, but at most five periods are copied.
            // With 7 periods PeriodCount is 7 and only indexes 0 to 4 are filled, so a reader of
            // the arrays has to stop at five.
            const int stored = std::min(day.jiaoyishijianduan_size(), 5);
            for (int j = 0; j < stored; ++j) {
                const dzhyun::JiaoYiShiJianDuanJieGou& p = day.jiaoyishijianduan(j);
                info.KaiShiShiJian[j] = asInt32(p.kaishishijian());
                info.JieShuShiJian[j] = asInt32(p.jieshushijian());
                info.KaiShiRiQi[j] = asInt32(p.kaishiriqi());
                info.JieShuRiQi[j] = asInt32(p.jieshuriqi());
            }
            info.ZuoShou = asDouble(day.zuoshou());
            deliverRecord(ctx, RequestKind::MinuteStatic, info);
        }
        // A day without bars sends no empty delivery, unlike an empty K-line or tick series.
        if (day.data_size() == 0) continue;
        std::vector<_KLINEDATA> bars(static_cast<std::size_t>(day.data_size()));
        for (int i = 0; i < day.data_size(); ++i) {
            const dzhyun::FenShi& m = day.data(i);
            _KLINEDATA& b = bars[i];
            copyText(b.Obj, day.obj());
            b.ShiJian = asTime32(m.shijian());
            b.ChengJiaoJia = asDouble(m.chengjiaojia());
            b.ChengJiaoLiang = asInt64(m.chengjiaoliang());
            b.ChengJiaoE = asDouble(m.chengjiaoe());
            b.JunJia = asDouble(m.junjia());
            b.LingXianZhiBiao = asDouble(m.lingxianzhibiao());
            b.DuoKongXian = asDouble(m.duokongxian());
            b.WeiTuoMaiRuZongLiang = asInt64(m.weituomairuzongliang());
            b.WeiTuoMaiChuZongLiang = asInt64(m.weituomaichuzongliang());
        }
        const KeptRows kept = orderSeries<BarOrder>(bars.data(), bars.size(), kMostMinuteBars, "minute bars");
        deliverRecords(ctx, ctx.kind(), bars.data() + kept.begin, kept.size());
    }
}

}  // namespace qvdata
