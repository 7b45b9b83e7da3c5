// Fixed-size records that the data module hands to the program, and the request kinds.
// Their sizes and field offsets are part of the module's interface: every receiver finds
// the record count by dividing a reply's byte size by the record size of its kind.
// Text fields are NUL-terminated UTF-8; a record is zero-filled before it is written.
#pragma once

#include "QvData2/export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Security description.
struct ObjInfo {
    // The one-byte underlying type is fixed, so a variable of this enum may hold any number from 0
    // to 255, named here or not (2 to 8 are not, for example). A switch over it therefore needs a
    // default branch. Type below is 32 bits wide: casting a number above 255 to this enum keeps
    // the low byte only, so 256 would become 0, which is Index.
    enum _eObjType : std::uint8_t {
        // Zero is a real value here. A zero-filled record whose Type was not written carries the
        // same number as Index, so check Code before relying on the type.
        Index = 0,
        IndexOther = 1,
        AShare = 9,
        BShare = 10,
        // 0xF8 is 248, which still fits the one-byte type.
        Unknown = 0xF8,
    };

    // Holds up to 15 bytes of code and the terminating NUL. Qvdata_getIndexStockWithCode fills a
    // buffer of the same 16 bytes.
    char Code[16];
    // The limit counts bytes, not characters: 31 bytes and the NUL hold ten Chinese characters of
    // three UTF-8 bytes. A cut inside a character would leave invalid text.
    char CNName[32];
    char ShowCode[16];
    char LeiXingMingCheng[32];
    // Four 4-byte integers take offsets 96 to 111, so the doubles after them start at 112, a
    // multiple of 8, with no hidden padding.
    std::int32_t Type;
    std::int32_t SubType;
    std::int32_t SecuUnit;
    std::int32_t Decimal;
    double LiuTongGuBen;
    double ZongGuBen;
    double ZuoShou;
    double ZhangTing;
    double DieTing;
    std::int32_t ZuoChiCang;
    std::int32_t ZuoJieSuan;
    std::int32_t GupiaoShuxing;
    // Makes the last four bytes (164 to 167) a named field. The size must be a multiple of 8
    // because of the doubles, so without it the compiler would add the same four bytes as unnamed
    // padding.
    std::int32_t reserved;

    // These methods must stay non-virtual. A virtual one would put a hidden pointer into the
    // record, move Code away from offset 0 and end the standard layout that offsetof relies on.
    // The export mark stands on the methods because their bodies live in the module, while the
    // fields are read directly.
    QVDATA_API _eObjType getType() const;
    QVDATA_API bool isIndex() const;
    QVDATA_API bool checkType(_eObjType t) const;
    QVDATA_API int getDecimal() const;
};
// Receivers divide by this size: a reply of 336 bytes holds 336 / 168 = 2 records, and an empty
// reply gives 0. A changed size would make a program built with the old header split the bytes at
// the wrong places, so the build stops here instead.
static_assert(sizeof(ObjInfo) == 168);
// The size check alone would miss two fields of equal width that changed places; the offset checks
// catch that.
static_assert(offsetof(ObjInfo, CNName) == 16);
static_assert(offsetof(ObjInfo, ShowCode) == 48);
static_assert(offsetof(ObjInfo, LeiXingMingCheng) == 64);
static_assert(offsetof(ObjInfo, Type) == 96);
static_assert(offsetof(ObjInfo, SubType) == 100);
static_assert(offsetof(ObjInfo, SecuUnit) == 104);
static_assert(offsetof(ObjInfo, Decimal) == 108);
static_assert(offsetof(ObjInfo, LiuTongGuBen) == 112);
static_assert(offsetof(ObjInfo, ZongGuBen) == 120);
static_assert(offsetof(ObjInfo, ZuoShou) == 128);
static_assert(offsetof(ObjInfo, ZhangTing) == 136);
static_assert(offsetof(ObjInfo, DieTing) == 144);
static_assert(offsetof(ObjInfo, ZuoChiCang) == 152);
static_assert(offsetof(ObjInfo, ZuoJieSuan) == 156);
static_assert(offsetof(ObjInfo, GupiaoShuxing) == 160);

// Dynamic quote.
struct Dyna {
    // The three texts take 16 + 32 + 16 = 64 bytes, so the 8-byte numbers that follow are aligned.
    char Obj[16];
    char ZhongWenJianCheng[32];
    char LingZhangGu_Obj[16];
    std::int64_t ShiJian;
    double ZuiXinJia;
    double KaiPanJia;
    double ZuiGaoJia;
    double ZuiDiJia;
    double ZuoShou;
    double JunJia;
    // Integers and doubles alternate in this record and both take 8 bytes, so the checks below
    // cannot notice a changed type. Read through the wrong type, the bits mean something else: the
    // double 1.0 seen as an integer is 4607182418800017408.
    std::int64_t ChengJiaoLiang;
    double ChengJiaoE;
    std::int64_t ZongChengJiaoBiShu;
    std::int64_t MeiBiChengJiaoGuShu;
    double ZhangDie;
    double ZhangFu;
    double ZhenFu;
    std::int64_t XianShou;
    double HuanShou;
    double LiangBi;
    double WeiBi;
    double NeiPan;
    double WaiPan;
    std::int64_t ChiCang;
    double JieSuanJia;
    double ZhangTing;
    double DieTing;
    // Keeps bytes 256 to 263 occupied; removing it would pull ZiJinJingE and what follows 8 bytes
    // forward.
    std::int64_t reserved1;
    double ZiJinJingE;
    double MeiGuShouYi;
    double ShiYingLv;
    double ShiJingLv;
    double ZongGuBen;
    double ZongShiZhi;
    double LiuTongShiZhi;
    double ZhuYingShouRu;
    double LiuTongAGu;
    // These counts are unsigned 32-bit, so convert them to a signed type before subtracting: 3 - 5
    // would give 4294967294. The fields of the same names in _KLINEDATA are signed 64-bit.
    std::uint32_t ShangZhangJiaShu;
    std::uint32_t XiaDieJiaShu;
    std::uint32_t PingPanJiaShu;
    // Fills the 4 bytes that bring the next double to offset 352.
    std::uint32_t reserved2;
    // The numbered fields run downwards in memory: number N sits at offset 392 - 8 * N, so 5 is at
    // 352 and 1 at 384. Code that walks them as a sequence meets 5 first.
    double FenZhongZhangFu5;
    double FenZhongZhangFu4;
    double FenZhongZhangFu3;
    double FenZhongZhangFu2;
    double FenZhongZhangFu1;
    double RiZhangFu5;
    double RiPingJunZhangFu3;
    double ChengJiaoLiangDanWei;

    // Const and non-virtual, so calling them on a received record changes nothing in it and they
    // add no bytes to the 416.
    QVDATA_API double IncreaseSpeed() const;
    QVDATA_API double IncreaseSpeed1() const;
    QVDATA_API double IncreaseSpeed2() const;
    QVDATA_API double IncreaseSpeed3() const;
    QVDATA_API double IncreaseSpeed4() const;
    QVDATA_API double IncreaseSpeed5() const;
};
static_assert(sizeof(Dyna) == 416);
static_assert(offsetof(Dyna, ZhongWenJianCheng) == 16);
static_assert(offsetof(Dyna, LingZhangGu_Obj) == 48);
static_assert(offsetof(Dyna, ShiJian) == 64);
static_assert(offsetof(Dyna, ZuiXinJia) == 72);
static_assert(offsetof(Dyna, KaiPanJia) == 80);
static_assert(offsetof(Dyna, ZuiGaoJia) == 88);
static_assert(offsetof(Dyna, ZuiDiJia) == 96);
static_assert(offsetof(Dyna, ZuoShou) == 104);
static_assert(offsetof(Dyna, JunJia) == 112);
static_assert(offsetof(Dyna, ChengJiaoLiang) == 120);
static_assert(offsetof(Dyna, ChengJiaoE) == 128);
static_assert(offsetof(Dyna, ZongChengJiaoBiShu) == 136);
static_assert(offsetof(Dyna, MeiBiChengJiaoGuShu) == 144);
static_assert(offsetof(Dyna, ZhangDie) == 152);
static_assert(offsetof(Dyna, ZhangFu) == 160);
static_assert(offsetof(Dyna, ZhenFu) == 168);
static_assert(offsetof(Dyna, XianShou) == 176);
static_assert(offsetof(Dyna, HuanShou) == 184);
static_assert(offsetof(Dyna, LiangBi) == 192);
static_assert(offsetof(Dyna, WeiBi) == 200);
static_assert(offsetof(Dyna, NeiPan) == 208);
static_assert(offsetof(Dyna, WaiPan) == 216);
static_assert(offsetof(Dyna, ChiCang) == 224);
static_assert(offsetof(Dyna, JieSuanJia) == 232);
static_assert(offsetof(Dyna, ZhangTing) == 240);
static_assert(offsetof(Dyna, DieTing) == 248);
static_assert(offsetof(Dyna, ZiJinJingE) == 264);
static_assert(offsetof(Dyna, MeiGuShouYi) == 272);
static_assert(offsetof(Dyna, ShiYingLv) == 280);
static_assert(offsetof(Dyna, ShiJingLv) == 288);
static_assert(offsetof(Dyna, ZongGuBen) == 296);
static_assert(offsetof(Dyna, ZongShiZhi) == 304);
static_assert(offsetof(Dyna, LiuTongShiZhi) == 312);
static_assert(offsetof(Dyna, ZhuYingShouRu) == 320);
static_assert(offsetof(Dyna, LiuTongAGu) == 328);
static_assert(offsetof(Dyna, ShangZhangJiaShu) == 336);
static_assert(offsetof(Dyna, XiaDieJiaShu) == 340);
static_assert(offsetof(Dyna, PingPanJiaShu) == 344);
static_assert(offsetof(Dyna, FenZhongZhangFu5) == 352);
static_assert(offsetof(Dyna, FenZhongZhangFu4) == 360);
static_assert(offsetof(Dyna, FenZhongZhangFu3) == 368);
static_assert(offsetof(Dyna, FenZhongZhangFu2) == 376);
static_assert(offsetof(Dyna, FenZhongZhangFu1) == 384);
static_assert(offsetof(Dyna, RiZhangFu5) == 392);
static_assert(offsetof(Dyna, RiPingJunZhangFu3) == 400);
static_assert(offsetof(Dyna, ChengJiaoLiangDanWei) == 408);

// Minute bar (minute fields) or K-line bar (K-line fields); one layout serves both.
struct _KLINEDATA {
    char Obj[16];
    // From here to the end there are 21 fields of 8 bytes: 16 + 21 * 8 = 184. A field that was not
    // written stays 0 and looks the same as a true zero.
    std::int64_t ShiJian;
    double ChengJiaoJia;
    double KaiPanJia;
    double ZuiGaoJia;
    double ZuiDiJia;
    double ShouPanJia;
    std::int64_t ChengJiaoLiang;
    double ChengJiaoE;
    std::int64_t ChengJiaoBiShu;
    std::int64_t ShangZhangJiaShu;
    std::int64_t XiaDieJiaShu;
    double JunJia;
    double LingXianZhiBiao;
    double DuoKongXian;
    std::int64_t WeiTuoMaiRuZongLiang;
    std::int64_t WeiTuoMaiChuZongLiang;
    std::int64_t ChiCang;
    std::int64_t ZengCang;
    std::int64_t ZengLiang;
    double JieSuanJia;
    // Previous close: the module leaves it 0; the chart's receivers fill it in.
    double ZuoShouPanJia;
};
static_assert(sizeof(_KLINEDATA) == 184);
static_assert(offsetof(_KLINEDATA, ShiJian) == 16);
static_assert(offsetof(_KLINEDATA, ChengJiaoJia) == 24);
static_assert(offsetof(_KLINEDATA, KaiPanJia) == 32);
static_assert(offsetof(_KLINEDATA, ZuiGaoJia) == 40);
static_assert(offsetof(_KLINEDATA, ZuiDiJia) == 48);
static_assert(offsetof(_KLINEDATA, ShouPanJia) == 56);
static_assert(offsetof(_KLINEDATA, ChengJiaoLiang) == 64);
static_assert(offsetof(_KLINEDATA, ChengJiaoE) == 72);
static_assert(offsetof(_KLINEDATA, ChengJiaoBiShu) == 80);
static_assert(offsetof(_KLINEDATA, ShangZhangJiaShu) == 88);
static_assert(offsetof(_KLINEDATA, XiaDieJiaShu) == 96);
static_assert(offsetof(_KLINEDATA, JunJia) == 104);
static_assert(offsetof(_KLINEDATA, LingXianZhiBiao) == 112);
static_assert(offsetof(_KLINEDATA, DuoKongXian) == 120);
static_assert(offsetof(_KLINEDATA, WeiTuoMaiRuZongLiang) == 128);
static_assert(offsetof(_KLINEDATA, WeiTuoMaiChuZongLiang) == 136);
static_assert(offsetof(_KLINEDATA, ChiCang) == 144);
static_assert(offsetof(_KLINEDATA, ZengCang) == 152);
static_assert(offsetof(_KLINEDATA, ZengLiang) == 160);
static_assert(offsetof(_KLINEDATA, JieSuanJia) == 168);
// recv hands out const bytes that are valid only during the call, so a receiver copies the bar
// first and sets this field in its own copy.
static_assert(offsetof(_KLINEDATA, ZuoShouPanJia) == 176);

// Static information of a minute chart; at most five trading periods.
struct MinStaticInfo {
    char Obj[16];
    char reserved1[32];
    std::int32_t RiQi;
    std::int32_t QingPan;
    std::int32_t ShiQu;
    std::int32_t JiHeJingJiaDianShu;
    // The number of entries in use in the four arrays below. Entry i of the four arrays belongs to
    // the same period; keep i below both this count and 5.
    std::int32_t PeriodCount;
    std::int32_t KaiShiShiJian[5];
    std::int32_t JieShuShiJian[5];
    std::int32_t KaiShiRiQi[5];
    std::int32_t JieShuRiQi[5];
    // The 25 integers before it end at offset 148; these 4 bytes bring ZuoShou to 152, a multiple
    // of 8.
    std::int32_t reserved2;
    double ZuoShou;
};
static_assert(sizeof(MinStaticInfo) == 160);
static_assert(offsetof(MinStaticInfo, RiQi) == 48);
static_assert(offsetof(MinStaticInfo, QingPan) == 52);
static_assert(offsetof(MinStaticInfo, ShiQu) == 56);
static_assert(offsetof(MinStaticInfo, JiHeJingJiaDianShu) == 60);
static_assert(offsetof(MinStaticInfo, PeriodCount) == 64);
static_assert(offsetof(MinStaticInfo, KaiShiShiJian) == 68);
static_assert(offsetof(MinStaticInfo, JieShuShiJian) == 88);
static_assert(offsetof(MinStaticInfo, KaiShiRiQi) == 108);
static_assert(offsetof(MinStaticInfo, JieShuRiQi) == 128);
static_assert(offsetof(MinStaticInfo, ZuoShou) == 152);

// One trade.
struct TickItem {
    char Obj[16];
    char reserved1[32];
    std::int64_t ShiJian;
    double ChengJiaoJia;
    std::int64_t ChengJiaoLiang;
    double ChengJiaoE;
    std::int64_t ChengJiaoDanBiShu;
    std::int64_t DanCiChengJiaoLiang;
    double DanCiChengJiaoE;
    std::int64_t DanCiChengJiaoDanBiShu;
    std::int32_t MaiMaiFangXiang;
    // Completes the last 8 bytes after MaiMaiFangXiang, so that 112 + 4 + 4 gives 120 and the next
    // record of a reply starts aligned.
    std::int32_t reserved2;
};
static_assert(sizeof(TickItem) == 120);
static_assert(offsetof(TickItem, ShiJian) == 48);
static_assert(offsetof(TickItem, ChengJiaoJia) == 56);
static_assert(offsetof(TickItem, ChengJiaoLiang) == 64);
static_assert(offsetof(TickItem, ChengJiaoE) == 72);
static_assert(offsetof(TickItem, ChengJiaoDanBiShu) == 80);
static_assert(offsetof(TickItem, DanCiChengJiaoLiang) == 88);
static_assert(offsetof(TickItem, DanCiChengJiaoE) == 96);
static_assert(offsetof(TickItem, DanCiChengJiaoDanBiShu) == 104);
static_assert(offsetof(TickItem, MaiMaiFangXiang) == 112);

// Five-level order book of one security, best level first.
struct FiveOrder {
    char Obj[16];
    // Takes the room that Dyna gives to a name, so the numbers start at 48.
    char reserved[32];
    std::int64_t ShiJian;
    double ZuoShou;
    // Level i is entry i of the four arrays, with i from 0 to 4. The two Jia arrays are doubles
    // and the two Liang arrays are 64-bit integers.
    double WeiTuoMaiRuJia[5];
    double WeiTuoMaiChuJia[5];
    std::int64_t WeiTuoMaiRuLiang[5];
    std::int64_t WeiTuoMaiChuLiang[5];
    double WeiBi;
    double WeiCha;
    double ZhangTing;
    double DieTing;
};
static_assert(sizeof(FiveOrder) == 256);
static_assert(offsetof(FiveOrder, ShiJian) == 48);
static_assert(offsetof(FiveOrder, ZuoShou) == 56);
static_assert(offsetof(FiveOrder, WeiTuoMaiRuJia) == 64);
static_assert(offsetof(FiveOrder, WeiTuoMaiChuJia) == 104);
static_assert(offsetof(FiveOrder, WeiTuoMaiRuLiang) == 144);
static_assert(offsetof(FiveOrder, WeiTuoMaiChuLiang) == 184);
static_assert(offsetof(FiveOrder, WeiBi) == 224);
static_assert(offsetof(FiveOrder, WeiCha) == 232);
static_assert(offsetof(FiveOrder, ZhangTing) == 240);
static_assert(offsetof(FiveOrder, DieTing) == 248);

// Financial figures of one security.
struct FinInfo {
    char Obj[16];
    char reserved[32];
    // Twenty-nine doubles follow: 48 + 29 * 8 = 280. Several names also occur in Dyna at other
    // offsets (MeiGuShouYi is at 272 there), so copy between the two by field, not as a block of
    // bytes.
    double MeiGuShouYi;
    double MeiGuJingZiChan;
    double MeiGuJingYingXianJin;
    double MeiGuGongJiJin;
    double MeiGuWeiFenPei;
    double ZongGuBen;
    double JingZiChanShouYiLv;
    double LiuTongAGu;
    double LiuTongBGu;
    double ShiYingLv;
    double ShiJingLv;
    double ZongShiZhi;
    double LiuTongShiZhi;
    double ZongZiChan;
    double LiuDongZiChan;
    double GuDingZiChan;
    double ZongFuZhai;
    double LiuDongFuZhai;
    double ChangQiFuZhai;
    double ZiChanFuZhaiLv;
    double GuDongQuanYi;
    double ZiBenGongJiJin;
    double GuDongQuanYiBi;
    double JingLiRunTongBi;
    double ZhuYingShouRu;
    double ZhuYingLiRun;
    double ZhuYingShouRuTongBi;
    double XiaoShouMaoLiLv;
    double TiaoZhengMeiGuJingZi;
};
static_assert(sizeof(FinInfo) == 280);
// Only some offsets are checked in this record. Fields between two checked ones are doubles too,
// so their order has to be kept by hand: swapping two neighbours there would still compile.
static_assert(offsetof(FinInfo, MeiGuShouYi) == 48);
static_assert(offsetof(FinInfo, ZongGuBen) == 88);
static_assert(offsetof(FinInfo, ShiYingLv) == 120);
static_assert(offsetof(FinInfo, ZongZiChan) == 152);
static_assert(offsetof(FinInfo, ZiChanFuZhaiLv) == 200);
static_assert(offsetof(FinInfo, GuDongQuanYiBi) == 224);
static_assert(offsetof(FinInfo, ZhuYingShouRu) == 240);
static_assert(offsetof(FinInfo, TiaoZhengMeiGuJingZi) == 272);

// Code and name of one list entry.
struct CodeNameItem {
    // Only characters, so the record needs no alignment. It has the same 16 + 32 split as the
    // start of Dyna.
    char Obj[16];
    char ZhongWenJianCheng[32];
};
static_assert(sizeof(CodeNameItem) == 48);
static_assert(offsetof(CodeNameItem, ZhongWenJianCheng) == 16);

// Progress of a request whose reply went into the local cache. The module fills the text and
// the parameter; the flags and the request count are the receiver's to set.
struct ProgressInfo {
    char text[128];
    // A one-byte integer, not a bool. The bytes passed to recv are const, so the receiver sets
    // this flag, isFinished and requestCount in its own copy.
    std::uint8_t isFirst;
    std::uint8_t isFinished;
    // Two bytes that bring param from offset 130 to 132, where a 4-byte integer is aligned.
    std::uint8_t reserved[2];
    std::int32_t param;
    std::int32_t requestCount;
};
static_assert(sizeof(ProgressInfo) == 140);
static_assert(offsetof(ProgressInfo, isFirst) == 128);
static_assert(offsetof(ProgressInfo, isFinished) == 129);
static_assert(offsetof(ProgressInfo, param) == 132);
static_assert(offsetof(ProgressInfo, requestCount) == 136);

// Statistics of one block.
struct BlockStatInfo {
    double ChengJiaoE;
    double LiuTongShiZhi;
    double ZongShiZhi;
    std::uint32_t ShangZhangJiaShu;
    std::uint32_t XiaDieJiaShu;
    std::uint32_t PingPanJiaShu;
    // With the three counts it fills 16 bytes; the texts after it take 48 more, which puts
    // LingZhangGu_ZuiXinJia at 88, a multiple of 8.
    std::uint32_t reserved;
    char LingZhangGu_Obj[16];
    char LingZhangGu_ZhongWenJianCheng[32];
    double LingZhangGu_ZuiXinJia;
    double LingZhangGu_ZhangFu;
    double ZiJinJingE;
};
static_assert(sizeof(BlockStatInfo) == 112);
static_assert(offsetof(BlockStatInfo, ShangZhangJiaShu) == 24);
static_assert(offsetof(BlockStatInfo, XiaDieJiaShu) == 28);
static_assert(offsetof(BlockStatInfo, PingPanJiaShu) == 32);
static_assert(offsetof(BlockStatInfo, LingZhangGu_Obj) == 40);
static_assert(offsetof(BlockStatInfo, LingZhangGu_ZhongWenJianCheng) == 56);
static_assert(offsetof(BlockStatInfo, LingZhangGu_ZuiXinJia) == 88);
static_assert(offsetof(BlockStatInfo, LingZhangGu_ZhangFu) == 96);
static_assert(offsetof(BlockStatInfo, ZiJinJingE) == 104);

// One news item.
struct NewsItem {
    char stockcode[16];
    char reserved1[32];
    std::int64_t id;
    // A text, unlike the numeric ShiJian of the market records.
    char otime[256];
    char title[512];
    char url[512];
    char source[128];
    std::int64_t reserved2;
};
// One item is large: ten of them make a reply of 14,720 bytes.
static_assert(sizeof(NewsItem) == 1472);
static_assert(offsetof(NewsItem, id) == 48);
static_assert(offsetof(NewsItem, otime) == 56);
static_assert(offsetof(NewsItem, title) == 312);
static_assert(offsetof(NewsItem, url) == 824);
static_assert(offsetof(NewsItem, source) == 1336);

// One block (sector).
struct BlockInfo {
    char Name[64];
    char Code[16];
    // The kind of text that the block requests take as their blockPath argument. It holds up to
    // 127 bytes and the NUL.
    char BlockPath[128];
};
static_assert(sizeof(BlockInfo) == 208);
static_assert(offsetof(BlockInfo, Code) == 64);
static_assert(offsetof(BlockInfo, BlockPath) == 80);

// Trading periods of one security (HHMM times).
struct TradeTimeInfo {
    struct TradeTime {
        // HHMM numbers cannot be subtracted as minutes: 1130 - 930 gives 200, although the span is
        // 120 minutes. Convert first with hours * 60 + minutes: 930 becomes 570, 1130 becomes 690,
        // and the difference is 120.
        std::int32_t StartTime;
        std::int32_t EndTime;
    };
    static constexpr int kMaxPeriods = 5;

    char reserved1[48];
    // The number of entries of TradeTimes in use. It is 0 after Qvdata_GetTradeTimes got an
    // unknown code, although that call returns 1, so test this field and not only the result.
    std::int16_t TradeTimeNum;
    std::int16_t reserved2;
    TradeTime TradeTimes[kMaxPeriods];
};
// 48 + 2 + 2 + 5 * 8 = 92. The widest field has 4 bytes, so no rounding to a multiple of 8 takes
// place.
static_assert(sizeof(TradeTimeInfo) == 92);
static_assert(offsetof(TradeTimeInfo, TradeTimeNum) == 48);
static_assert(offsetof(TradeTimeInfo, TradeTimes) == 52);

// Trade calendar of one market. Not flat bytes: the receiver reads the members directly
// (both sides are built with the same compiler and standard library) and copies what it keeps.
struct TradeDateInfo {
    // Copy the struct by assignment, never with memcpy: the string and the vector own their
    // memory, and a byte copy would leave two objects releasing the same block. The size has no
    // check here because it depends on the standard library.
    std::string Market;
    std::vector<std::string> TradeDate;
};

// Request kinds passed with every reply.
namespace RequestKind {
// An unscoped enum, so the names compare with the unsigned short kind of recv without a cast; the
// namespace keeps them out of the global scope. The numbers are written out because both sides of
// the interface compare them: keep the existing ones and give a new kind a number of its own.
enum : std::uint16_t {
    CodeTable = 0,
    BlockList = 1,
    BlockMembers = 2,
    CodeNameList = 3,
    // The keyboard search answers with this kind under qid 0, which belongs to no request, so a
    // receiver that also has requests running should look at the kind as well as the id.
    SecurityRows = 4,
    DynaQuote = 5,
    MinuteBars = 6,
    MinuteStatic = 7,
    // For a K-line subscription the param of recv is the period, 0 to 8, which tells apart replies
    // of different periods.
    KlineBars = 8,
    Ticks = 9,
    FiveLevel = 10,
    RankQuote = 11,
    Finance = 12,
    // Also delivered with qid 0, before Qvdata_getRelationBlockWithObj returns. The caller must
    // therefore hold no lock that its own recv takes.
    RelationBlocks = 13,
    MarketNews = 14,
    SecurityNews = 15,
    // The number 16 has no name in this list, so the kinds are not a gapless range for a table or
    // a loop.
    BlockStat = 17,
    // The exception to counting by size: its data is a TradeDateInfo object to be read through its
    // members.
    TradeDates = 18,
    Unknown = 19,
};
}  // namespace RequestKind
