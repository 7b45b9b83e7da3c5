/*
 * Drives the converters that write into the local cache: the code table, the block lists, the
 * region blocks and the block members. A test builds a gateway message by hand, wraps the request
 * kind, key and param in a fake context that points at the fixture's open cache, and calls one
 * converter. It then looks at two results: what the context was handed, and what the cache gives
 * back when queried. A stored reply is answered with a 140-byte progress record, a failed write
 * with a null delivery, and a request the converter doesn't handle with silence.
 */
#include "response/converters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cache/DataCache.h"
#include "cache_fixture.h"
#include "msg.pb.h"
#include "QvData2/records.h"
#include "test_convert_support.h"
#include "text_util.h"

namespace qvdata {
namespace {

using qvtest::FakeReplyContext;
using qvtest::packed;
using qvtest::packedInt;

// Spelled as byte escapes because the other Chinese literals here take three bytes a character;
// typing the word directly would give different bytes from the four the progress record carries.
const std::string kDone = "\xCD\xEA\xB3\xC9";  // "完成" in GBK

// GoogleTest builds a new fixture object for each test, so blocks and securities stored by one
// test can't be seen by the next.
class ConvertCache : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no converter is exercised
    // against a cache that failed to open.
    void SetUp() override { ASSERT_TRUE(cache.open(dir.path().string())); }

    // The context keeps the address of the fixture's cache, so it must not outlive the test. The
    // default param of -1 comes back unchanged in the progress record, which is why tests that
    // pass no param expect -1.
    FakeReplyContext context(std::uint16_t kind, const std::string& key = {}, int param = -1) {
        return FakeReplyContext(kind, param, key, &cache);
    }

    // Checks that the only delivery is a progress record of the kind with the text and param.
    static void expectProgress(const FakeReplyContext& ctx, std::uint16_t kind, const std::string& text,
                               int param) {
        // The count and size are asserted before the bytes are read as a record. A fatal assertion
        // here returns from this helper only; the calling test carries on with its next statement.
        ASSERT_EQ(ctx.deliveries.size(), 1u);
        EXPECT_EQ(ctx.deliveries[0].kind, kind);
        ASSERT_EQ(ctx.deliveries[0].bytes, 140);
        const ProgressInfo p = ctx.records<ProgressInfo>(0).at(0);
        EXPECT_EQ(fieldText(p.text), text);
        EXPECT_EQ(p.param, param);
        // The receiver's fields are left to the receiver.
        EXPECT_EQ(p.isFirst, 0);
        EXPECT_EQ(p.isFinished, 0);
        EXPECT_EQ(p.requestCount, 0);
    }

    // A failure is a delivery with a null pointer and zero bytes that still carries the request
    // kind, which sets it apart both from a progress record and from no delivery at all.
    static void expectFailure(const FakeReplyContext& ctx, std::uint16_t kind) {
        ASSERT_EQ(ctx.deliveries.size(), 1u);
        EXPECT_EQ(ctx.deliveries[0].kind, kind);
        EXPECT_TRUE(ctx.deliveries[0].null);
        EXPECT_EQ(ctx.deliveries[0].bytes, 0);
    }

    std::vector<BlockInfo> blocksUnder(const std::string& prefix) {
        // The vector is sized first so that the cache can write into it, then trimmed to the
        // number of blocks the call returns. Sixty-four slots are ample, as the tests here store
        // three blocks at most.
        std::vector<BlockInfo> blocks(64);
        int count = 0;
        blocks.resize(static_cast<std::size_t>(
            cache.blockData().getBlockInfo(prefix, blocks.data(), &count, static_cast<int>(blocks.size()))));
        return blocks;
    }

    // The blocks whose members include code.
    std::vector<BlockInfo> blocksWith(const std::string& code) {
        // The cache answers through a receiver, and the records are read right after the call, so
        // this helper relies on the delivery having happened by the time getRelationBlocks
        // returns.
        auto receiver = std::make_shared<qvtest::RecordingReceiver>();
        cache.getRelationBlocks(code, receiver);
        return receiver->lastRecords<BlockInfo>();
    }

    // Declared before the cache on purpose of order: members are destroyed in reverse, so the
    // cache goes first and its directory is still there while it shuts down.
    qvtest::TempDir dir{"qv-convert"};
    DataCache cache;
};

// An empty name leaves the protobuf field unset instead of setting it to an empty string. The
// returned row belongs to the message and is valid as long as the message is.
dzhyun::Static* addSecurity(dzhyun::MSG& msg, const std::string& code, const std::string& name) {
    dzhyun::Static* s = msg.add_repdatastatic();
    s->set_obj(code);
    if (!name.empty()) s->set_zhongwenjiancheng(name);
    return s;
}

// Covers three rows: a full one, one without a name, and one that announces more trading periods
// than it carries. The sequence number is the context's param, 3, which must come back in the
// progress record.
TEST_F(ConvertCache, CodeTableStoresNamedSecuritiesAndReportsTheSequenceNumber) {
    dzhyun::MSG msg;
    dzhyun::Static* s = addSecurity(msg, "SH600000", "浦发银行");
    s->set_leixing(packedInt(1));
    s->set_zileixing(packedInt('A'));
    s->set_xiaoshuwei(packedInt(2));
    s->set_meishougushu(packedInt(100));
    s->set_liutongguben(packedInt(29352000000.0));
    s->set_zuoshou(packed(10.25));
    s->set_zhangting(packed(11.28));
    s->set_dieting(packed(9.23));
    s->set_gupiaoshuxing(packedInt(3));
    // Announces seven periods while the loop below adds six, and five are expected in the cache:
    // the stored count is held to five whatever the reply claims.
    s->set_tradetimenum(packedInt(7));
    for (int i = 0; i < 6; ++i) {
        dzhyun::TradeTime* t = s->add_tradetimes();
        // Times rise by one per period, so the last stored one, index 4, must read 930 + 4 = 934
        // and 1130 + 4 = 1134. An off-by-one in the copying would show.
        t->set_starttime(packedInt(930 + i));
        t->set_endtime(packedInt(1130 + i));
    }
    addSecurity(msg, "SH600001", "");  // no name: skipped
    dzhyun::Static* fewer = addSecurity(msg, "SZ000001", "平安银行");
    fewer->set_tradetimenum(packedInt(2));
    fewer->add_tradetimes()->set_starttime(packedInt(930));
    FakeReplyContext ctx = context(RequestKind::CodeTable, {}, 3);
    convertCodeTable(msg, ctx);

    expectProgress(ctx, RequestKind::CodeTable, kDone, 3);
    ObjInfo o;
    // getGoodsInfo returns 1 when the code is found and 0 when it isn't; the unnamed SH600001 is
    // checked below with the 0 case.
    ASSERT_EQ(cache.spiritTab().getGoodsInfo(&o, "SH600000", 0), 1);
    EXPECT_STREQ(o.CNName, "浦发银行");
    EXPECT_EQ(o.Type, 1);
    EXPECT_EQ(o.SubType, 'A');
    EXPECT_EQ(o.Decimal, 2);
    EXPECT_EQ(o.SecuUnit, 100);
    EXPECT_DOUBLE_EQ(o.LiuTongGuBen, 29352000000.0);
    EXPECT_DOUBLE_EQ(o.ZuoShou, 10.25);
    EXPECT_DOUBLE_EQ(o.DieTing, 9.23);
    EXPECT_EQ(o.GupiaoShuxing, 3);
    EXPECT_EQ(cache.spiritTab().getGoodsInfo(&o, "SH600001", 0), 0);

    TradeTimeInfo t;
    ASSERT_EQ(cache.spiritTab().getTradeTimes(&t, "SH600000"), 1);
    EXPECT_EQ(t.TradeTimeNum, 5);
    EXPECT_EQ(t.TradeTimes[4].StartTime, 934);
    EXPECT_EQ(t.TradeTimes[4].EndTime, 1134);
    ASSERT_EQ(cache.spiritTab().getTradeTimes(&t, "SZ000001"), 1);
    EXPECT_EQ(t.TradeTimeNum, 1);  // no more periods than the reply carries
    EXPECT_EQ(t.TradeTimes[0].StartTime, 930);
}

// Having nothing to write is not a failure: with its one row skipped, the reply still ends in a
// progress record carrying param 5.
TEST_F(ConvertCache, CodeTableWithoutNamedRowsStillReports) {
    dzhyun::MSG msg;
    addSecurity(msg, "SH600001", "");
    FakeReplyContext ctx = context(RequestKind::CodeTable, {}, 5);
    convertCodeTable(msg, ctx);
    expectProgress(ctx, RequestKind::CodeTable, kDone, 5);
}

TEST_F(ConvertCache, FailedWritesDeliverAFailureInsteadOfProgress) {
    dzhyun::MSG codes;
    addSecurity(codes, "SH600000", "浦发银行");
    dzhyun::MSG list;
    dzhyun::StkData* row = list.add_repdatastkdata();
    row->set_obj("B$991001");
    row->set_zhongwenjiancheng("银行");
    dzhyun::MSG regions;
    regions.add_repdatablockpropoutput()->add_name("股票/地区板块/北京/x");
    dzhyun::MSG members;
    members.add_repdatablockobjoutput()->add_obj("SH600000");
    // The contexts below still receive a valid cache pointer, but to a closed cache, so it is the
    // write that fails. The messages all hold storable rows; an empty one would be reported as
    // progress and prove nothing.
    cache.close();

    FakeReplyContext codeCtx = context(RequestKind::CodeTable, {}, 1);
    convertCodeTable(codes, codeCtx);
    expectFailure(codeCtx, RequestKind::CodeTable);
    FakeReplyContext listCtx = context(RequestKind::BlockList, kCustomIndustryBlocks);
    convertBlockList(list, listCtx);
    expectFailure(listCtx, RequestKind::BlockList);
    FakeReplyContext regionCtx = context(RequestKind::BlockList, kRegionBlocks);
    convertRegionBlocks(regions, regionCtx);
    expectFailure(regionCtx, RequestKind::BlockList);
    // For members the key is the full path of one block, while the list requests above pass the
    // path of a whole list.
    FakeReplyContext memberCtx = context(RequestKind::BlockMembers, "股票/zov自定义/指数板块/行业板块/银行");
    convertBlockMembers(members, memberCtx);
    expectFailure(memberCtx, RequestKind::BlockMembers);
}

void addBlock(dzhyun::MSG& msg, const std::string& code, const std::string& name) {
    dzhyun::StkData* row = msg.add_repdatastkdata();
    row->set_obj(code);
    row->set_zhongwenjiancheng(name);
}

// A row is left out only when code and name both match. B$990001 has the same name and the last
// row the same code as the dropped one, yet both are stored, so four rows give three blocks, in
// reply order.
TEST_F(ConvertCache, CustomBlockListStoresUnderItsPathPrefix) {
    dzhyun::MSG msg;
    addBlock(msg, "B$991001", "银行");
    addBlock(msg, "B$993806", "创业板");  // left out
    addBlock(msg, "B$990001", "创业板");
    addBlock(msg, "B$993806", "创业");
    FakeReplyContext ctx = context(RequestKind::BlockList, kCustomIndustryBlocks);
    convertBlockList(msg, ctx);

    expectProgress(ctx, RequestKind::BlockList, kDone, -1);
    const std::string prefix = "股票/zov自定义/指数板块/行业板块/";
    const auto blocks = blocksUnder(prefix);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_STREQ(blocks[0].Name, "银行");
    EXPECT_STREQ(blocks[0].Code, "B$991001");
    EXPECT_EQ(fieldText(blocks[0].BlockPath), prefix + "银行");
    EXPECT_STREQ(blocks[1].Code, "B$990001");
    EXPECT_STREQ(blocks[2].Code, "B$993806");
}

// Twenty-one characters take 63 bytes and a twenty-second would need 66. A cut by byte count alone
// could leave part of a character at the end of the name, and of the path made from it.
TEST_F(ConvertCache, CustomBlockPathIsCutOnACharacter) {
    dzhyun::MSG msg;
    addBlock(msg, "B$991002", qvtest::repeated("概", 30));  // 90 bytes: the name field keeps 21 characters
    FakeReplyContext ctx = context(RequestKind::BlockList, kCustomConceptBlocks);
    convertBlockList(msg, ctx);

    const std::string prefix = "股票/zov自定义/指数板块/热门概念/";  // the path is built from the stored name
    const auto blocks = blocksUnder(prefix);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(fieldText(blocks[0].Name), qvtest::repeated("概", 21));
    EXPECT_EQ(fieldText(blocks[0].BlockPath), prefix + qvtest::repeated("概", 21));
}

// The key decides where blocks are stored. A path outside the known lists is answered as a
// failure, not ignored, and leaves no block behind.
TEST_F(ConvertCache, BlockListOfAnUnknownPathIsNotStored) {
    dzhyun::MSG msg;
    addBlock(msg, "B$991001", "银行");
    FakeReplyContext ctx = context(RequestKind::BlockList, "股票/别的");
    convertBlockList(msg, ctx);
    expectFailure(ctx, RequestKind::BlockList);
    EXPECT_EQ(cache.blockData().getBlockInfoCount(""), 0);
}

TEST_F(ConvertCache, EmptyBlockListStillReports) {
    FakeReplyContext ctx = context(RequestKind::BlockList, kCustomConceptBlocks);
    convertBlockList(dzhyun::MSG(), ctx);
    expectProgress(ctx, RequestKind::BlockList, kDone, -1);
}

// The region is the third part of each path. Slashes, backslashes and blanks all separate parts,
// and a doubled slash counts as one separator.
TEST_F(ConvertCache, RegionBlocksMergeConsecutiveRegions) {
    dzhyun::MSG msg;
    dzhyun::BlockPropOutput* element = msg.add_repdatablockpropoutput();
    // The first two paths both give 北京 and merge into one block, the third has no region part and
    // adds nothing, and the fourth gives 上海.
    for (const char* path : {"股票/地区板块/北京/x", "股票\\地区板块 北京/y", "股票/地区板块", "股票/地区板块/上海/z"}) {
        element->add_name(path);
    }
    msg.add_repdatablockpropoutput()->add_name("股票//地区板块/广东");
    FakeReplyContext ctx = context(RequestKind::BlockList, kRegionBlocks);
    convertRegionBlocks(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 2u);  // one report per element
    // Checked by hand because expectProgress insists on exactly one delivery.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ctx.deliveries[i].kind, RequestKind::BlockList);
        const ProgressInfo p = ctx.records<ProgressInfo>(i).at(0);
        EXPECT_EQ(fieldText(p.text), kDone);
        EXPECT_EQ(p.param, -1);
    }
    // Blocks from both elements are present, so storing the second element adds to the first one's
    // blocks and does not replace them.
    const auto blocks = blocksUnder("股票/地区板块/");
    ASSERT_EQ(blocks.size(), 3u);
    const char* names[] = {"北京", "上海", "广东"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(blocks[i].Name, names[i]);
        EXPECT_EQ(fieldText(blocks[i].BlockPath), std::string("股票/地区板块/") + names[i]);
        // The reply carries paths alone, so a region block has an empty code.
        EXPECT_STREQ(blocks[i].Code, "");
    }
}

// Kind and key must both fit. A mismatch in either gives neither a progress record nor a failure,
// unlike an unknown path in convertBlockList.
TEST_F(ConvertCache, RegionBlocksOnlyForTheRegionRequest) {
    dzhyun::MSG msg;
    msg.add_repdatablockpropoutput()->add_name("股票/地区板块/北京/x");
    FakeReplyContext otherKey = context(RequestKind::BlockList, kCustomIndustryBlocks);
    convertRegionBlocks(msg, otherKey);
    FakeReplyContext otherKind = context(RequestKind::BlockMembers, kRegionBlocks);
    convertRegionBlocks(msg, otherKind);
    EXPECT_TRUE(otherKey.deliveries.empty());
    EXPECT_TRUE(otherKind.deliveries.empty());
    EXPECT_EQ(cache.blockData().getBlockInfoCount(""), 0);
}

// The list is converted first so that the block exists when its members are looked up. The
// progress text here is the block's path, where the list converters send the fixed done text.
TEST_F(ConvertCache, BlockMembersAreJoinedAndReportedWithThePath) {
    dzhyun::MSG list;
    addBlock(list, "B$991001", "银行");
    FakeReplyContext listCtx = context(RequestKind::BlockList, kCustomIndustryBlocks);
    convertBlockList(list, listCtx);

    const std::string path = "股票/zov自定义/指数板块/行业板块/银行";
    dzhyun::MSG msg;
    dzhyun::BlockObjOutput* element = msg.add_repdatablockobjoutput();
    element->add_obj("SH600000");
    element->add_obj("SZ000001");
    FakeReplyContext ctx = context(RequestKind::BlockMembers, path);
    convertBlockMembers(msg, ctx);

    expectProgress(ctx, RequestKind::BlockMembers, path, -1);
    for (const char* code : {"SH600000", "SZ000001"}) {
        const auto blocks = blocksWith(code);
        ASSERT_EQ(blocks.size(), 1u) << code;
        EXPECT_EQ(fieldText(blocks[0].BlockPath), path);
    }
}

// The prefix takes 7 bytes and forty characters take 120, so 127 bytes are reported; one more
// character would make 130. No block list was stored beforehand, and the members are still
// reported as progress.
TEST_F(ConvertCache, BlockMemberReportCutsALongPathOnACharacter) {
    const std::string path = "股票/" + qvtest::repeated("块", 50);  // 157 bytes
    dzhyun::MSG msg;
    msg.add_repdatablockobjoutput()->add_obj("SH600000");
    FakeReplyContext ctx = context(RequestKind::BlockMembers, path);
    convertBlockMembers(msg, ctx);
    expectProgress(ctx, RequestKind::BlockMembers, "股票/" + qvtest::repeated("块", 40), -1);
}

// Each converter gets a filled message with a kind that belongs to another one, so the silence
// comes from the kind check and not from missing data. The last lookup confirms that nothing was
// stored either.
TEST_F(ConvertCache, OtherKindsAreIgnored) {
    dzhyun::MSG codes;
    addSecurity(codes, "SH600000", "浦发银行");
    FakeReplyContext codeCtx = context(RequestKind::DynaQuote);
    convertCodeTable(codes, codeCtx);
    dzhyun::MSG members;
    members.add_repdatablockobjoutput()->add_obj("SH600000");
    FakeReplyContext memberCtx = context(RequestKind::BlockList, kCustomIndustryBlocks);
    convertBlockMembers(members, memberCtx);
    EXPECT_TRUE(codeCtx.deliveries.empty());
    EXPECT_TRUE(memberCtx.deliveries.empty());
    ObjInfo o;
    EXPECT_EQ(cache.spiritTab().getGoodsInfo(&o, "SH600000", 0), 0);
}

}  // namespace
}  // namespace qvdata
