// The response pipeline: who receives which reply, how one-shot requests end (a reply that came
// in time counts however late the worker reads it), replays to late joiners, push texts; with a
// test router in place of the converters. How much a frame may make, a read stopped part way, and
// the module's end while a frame is read.
#include <gtest/gtest.h>

#include "QvData2/Qvdata.h"
#include "msg.pb.h"
#include "response/DZHYUNResponse.h"
#include "response/DZHYUNResponseInf.h"
#include "response/frame_reader.h"
#include "text_sink.h"
#include "uaresponse.pb.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qvdata;
using namespace std::chrono_literals;

using qvtest::eventually;

struct Call {
    int qid;
    unsigned short kind;
    int param;
    std::string data;  // "<null>" for a null pointer
    std::string who;
};

class CallJournal {
public:
    void add(Call call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<Call> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_.size();
    }

private:
    std::mutex mutex_;
    std::vector<Call> calls_;
};

class Receiver : public Quote_recv_callback {
public:
    Receiver(CallJournal& journal, std::string name, bool throws = false)
        : journal_(journal), name_(std::move(name)), throws_(throws) {}
    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override {
        journal_.add({qid, kind, param, data ? std::string(data, static_cast<std::size_t>(bytes)) : "<null>", name_});
        if (throws_) throw std::runtime_error("receiver failure");
    }

private:
    CallJournal& journal_;
    std::string name_;
    bool throws_;
};

class PushReceiver : public Halvor_recv_callback {
public:
    void recv(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        texts.push_back(text);
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};

// Test router: a StkData payload delivers its Obj text as the records; a news payload
// converts to nothing.
void testRouter(const dzhyun::MSG& msg, ReplyContext& ctx) {
    if (msg.id() == dzhyun::MSG::IDStkData) ctx.deliver(ctx.kind(), msg.obj().data(), static_cast<int>(msg.obj().size()));
    if (msg.id() == dzhyun::MSG::IDQuoteKlineSingle) ctx.deliver(RequestKind::KlineBars, "k", 1);
}

std::string frame(int qid, int id, const std::string& obj = {}, int err = 0, const std::string& errText = {}) {
    dzhyun::UAResponse ua;
    ua.set_qid(std::to_string(qid));
    ua.set_err(err);
    ua.set_counter(1);
    if (err != 0) {
        ua.set_data(errText);
    } else {
        dzhyun::MSG msg;
        msg.set_id(id);
        msg.set_obj(obj);
        ua.set_data(msg.SerializeAsString());
    }
    return ua.SerializeAsString();
}

RequestKeyPtr key(std::uint16_t k, int param = -1, const std::string& text = "SH600000") {
    return std::make_shared<const RequestKey>(RequestKey{text, k, param});
}

class PipelineTest : public ::testing::Test {
protected:
    CallJournal journal;
    std::shared_ptr<Receiver> a = std::make_shared<Receiver>(journal, "a");
    std::shared_ptr<Receiver> b = std::make_shared<Receiver>(journal, "b");
    DZHYUNResponse response{testRouter, 300ms};
};

TEST_F(PipelineTest, SubscriptionRepliesReachEveryReceiverUntilTheLastLeaves) {
    response.addCallback(2, key(RequestKind::DynaQuote), a);
    response.addCallback(2, key(RequestKind::DynaQuote), b);
    response.pushFrame(frame(2, dzhyun::MSG::IDStkData, "one"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 2; }));
    auto calls = journal.calls();
    EXPECT_EQ(calls[0].who, "a");
    EXPECT_EQ(calls[1].who, "b");
    EXPECT_EQ(calls[0].data, "one");
    EXPECT_EQ(calls[0].kind, RequestKind::DynaQuote);

    response.unregister(2, a);
    response.pushFrame(frame(2, dzhyun::MSG::IDStkData, "two"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 3; }));
    EXPECT_EQ(journal.calls()[2].who, "b");

    response.unregister(2, b);
    EXPECT_EQ(response.registeredCount(), 0u);
    response.pushFrame(frame(2, dzhyun::MSG::IDStkData, "three"));
    response.addCallback(4, key(RequestKind::DynaQuote), a);
    response.pushFrame(frame(4, dzhyun::MSG::IDStkData, "marker"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 4; }));
    EXPECT_EQ(journal.calls()[3].data, "marker");
}

// Every one-shot request ends with exactly one answer, and its id is then forgotten.
TEST_F(PipelineTest, OneShotRequestsAnswerOnceThenAreForgotten) {
    struct Case {
        const char* name;
        std::string reply;  // empty: no reply at all
        std::string expected;
    } cases[] = {
        {"records", frame(1, dzhyun::MSG::IDStkData, "rows"), "rows"},
        {"converts to nothing", frame(3, dzhyun::MSG::IDMobileNews), "<null>"},
        {"gateway error", frame(5, 0, {}, 404, "unknown security"), "<null>"},
        {"unknown payload", frame(7, 9999), "<null>"},
        {"broken payload", [] {
             dzhyun::UAResponse ua;
             ua.set_qid("9");
             ua.set_err(0);
             ua.set_counter(1);
             ua.set_data("\xff\xff not a message");
             return ua.SerializeAsString();
         }(), "<null>"},
        {"no reply: time-out", "", "<null>"},
    };
    int qid = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = journal.size();
        response.addCallback(qid, key(RequestKind::Finance), a);
        if (!c.reply.empty()) {
            response.pushFrame(c.reply);
            response.pushFrame(c.reply);  // a second reply finds nobody
        }
        ASSERT_TRUE(eventually([&] { return journal.size() == before + 1; }));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(journal.size(), before + 1);
        const Call call = journal.calls().back();
        EXPECT_EQ(call.qid, qid);
        EXPECT_EQ(call.data, c.expected);
        EXPECT_EQ(call.kind, RequestKind::Finance);
        EXPECT_TRUE(eventually([&] { return response.registeredCount() == 0; }));
        qid += 2;
    }
    // Time-outs go on ending requests over a long day: none stays registered.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(journal.size(), std::size(cases));
}

// A reply that came in before its request timed out is delivered, however long it then waits
// for the worker: a worker behind a flood of pushes let such replies go as never answered.
// A request that gets no reply still times out once the worker has caught up.
TEST(OneShotTimeOut, AReplyThatCameInTimeIsDeliveredWhenTheWorkerIsBehind) {
    std::atomic<bool> hold{true};
    std::atomic<bool> holding{false};
    const auto router = [&](const dzhyun::MSG& msg, ReplyContext& ctx) {
        if (msg.obj() == "hold") {
            holding = true;
            while (hold) std::this_thread::sleep_for(1ms);
            return;
        }
        testRouter(msg, ctx);
    };
    constexpr auto timeOut = 1000ms;
    CallJournal journal;
    auto a = std::make_shared<Receiver>(journal, "a");
    DZHYUNResponse response{router, timeOut};
    response.addCallback(2, key(RequestKind::DynaQuote), a);
    response.pushFrame(frame(2, dzhyun::MSG::IDStkData, "hold"));
    ASSERT_TRUE(eventually([&] { return holding.load(); }));

    const auto asked = std::chrono::steady_clock::now();
    response.addCallback(1, key(RequestKind::Finance), a);
    response.pushFrame(frame(1, dzhyun::MSG::IDStkData, "rows"));
    while (std::chrono::steady_clock::now() < asked + timeOut + 200ms) std::this_thread::sleep_for(10ms);
    hold = false;
    ASSERT_TRUE(eventually([&] { return journal.size() == 1; }));
    EXPECT_EQ(journal.calls()[0].data, "rows");
    EXPECT_TRUE(eventually([&] { return !response.awaitsReply(1); }));

    response.addCallback(3, key(RequestKind::Finance), a);
    ASSERT_TRUE(eventually([&] { return journal.size() == 2; }));
    EXPECT_EQ(journal.calls()[1].qid, 3);
    EXPECT_EQ(journal.calls()[1].data, "<null>");
}

TEST_F(PipelineTest, GatewayErrorOnASubscriptionGivesAnEmptyReplyAndKeepsIt) {
    response.addCallback(6, key(RequestKind::FiveLevel), a);
    response.pushFrame(frame(6, 0, {}, 400, "bad query"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 1; }));
    EXPECT_EQ(journal.calls()[0].data, "<null>");
    response.pushFrame(frame(6, dzhyun::MSG::IDStkData, "book"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 2; }));
    EXPECT_EQ(response.registeredCount(), 1u);
}

TEST_F(PipelineTest, ReceiverJoiningARunningSubscriptionGetsItsLatestReply) {
    response.addCallback(8, key(RequestKind::DynaQuote), a);
    response.pushFrame(frame(8, dzhyun::MSG::IDStkData, "first"));
    response.pushFrame(frame(8, dzhyun::MSG::IDStkData, "latest"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 2; }));

    response.addJoined(8, key(RequestKind::DynaQuote), b);
    ASSERT_TRUE(eventually([&] { return journal.size() == 3; }));
    const Call replay = journal.calls()[2];
    EXPECT_EQ(replay.who, "b");
    EXPECT_EQ(replay.qid, 8);
    EXPECT_EQ(replay.data, "latest");
    EXPECT_EQ(replay.kind, RequestKind::DynaQuote);

    // A joiner of a subscription that has no reply yet simply waits for it.
    response.addCallback(10, key(RequestKind::DynaQuote), a);
    response.addJoined(10, key(RequestKind::DynaQuote), b);
    response.pushFrame(frame(10, dzhyun::MSG::IDStkData, "now"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 5; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(PipelineTest, KlineReceiversSeeThePeriodAndAThrowDoesNotStopTheWorker) {
    auto thrower = std::make_shared<Receiver>(journal, "thrower", true);
    response.addCallback(12, key(RequestKind::KlineBars, 62), thrower);
    response.addCallback(12, key(RequestKind::KlineBars, 62), a);
    response.pushFrame(frame(12, dzhyun::MSG::IDQuoteKlineSingle));
    ASSERT_TRUE(eventually([&] { return journal.size() == 2; }));
    for (const auto& call : journal.calls()) EXPECT_EQ(call.param, 6);

    // Receivers whose owners are gone are skipped.
    std::weak_ptr<Receiver> gone;
    {
        auto temporary = std::make_shared<Receiver>(journal, "gone");
        gone = temporary;
        response.addCallback(14, key(RequestKind::DynaQuote), temporary);
    }
    response.addCallback(14, key(RequestKind::DynaQuote), b);
    response.pushFrame(frame(14, dzhyun::MSG::IDStkData, "x"));
    ASSERT_TRUE(eventually([&] { return journal.size() == 3; }));
    EXPECT_EQ(journal.calls()[2].who, "b");
    // Unregistering an expired receiver removes the expired entry.
    response.unregister(14, gone);
    response.unregister(14, b);
    EXPECT_EQ(response.registeredCount(), 1u);  // request 12
}

TEST_F(PipelineTest, PushTextsReachTheCurrentPushReceiverUnchanged) {
    auto first = std::make_shared<PushReceiver>();
    auto second = std::make_shared<PushReceiver>();
    response.setPushCallback(first);
    response.pushText("{\"msg\":\"hello\"}");
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(first->mutex);
        return first->texts.size() == 1;
    }));
    response.setPushCallback(second);
    response.pushText("");
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(second->mutex);
        return second->texts.size() == 1;
    }));
    std::lock_guard<std::mutex> lock(second->mutex);
    EXPECT_EQ(second->texts[0], "");
    std::lock_guard<std::mutex> lockFirst(first->mutex);
    ASSERT_EQ(first->texts.size(), 1u);
    EXPECT_EQ(first->texts[0], "{\"msg\":\"hello\"}");
}

// A pushed text the program's JSON parser would overflow its stack on never reaches it;
// the texts around it do.
TEST_F(PipelineTest, HostilePushTextsAreDropped) {
    auto receiver = std::make_shared<PushReceiver>();
    response.setPushCallback(receiver);
    for (const std::string& text : {std::string("{\"n\":1}"), std::string(65000, '['), std::string(2u << 20, ' '),
                                    std::string("{\"n\":2}")})
        response.pushText(text);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(receiver->mutex);
        return receiver->texts.size() >= 2;
    }));
    std::lock_guard<std::mutex> lock(receiver->mutex);
    EXPECT_EQ(receiver->texts, (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}"}));
}

// A server may send frames that lack a required field by the million: each is dropped with a log
// line (counted when it repeats), and the protocol library writes nothing of its own to standard
// error, which nothing would ever bound.
TEST_F(PipelineTest, FramesLackingRequiredFieldsAreDroppedWithoutTheLibrarysComplaint) {
    response.addCallback(5, key(RequestKind::DynaQuote), a);
    dzhyun::UAResponse noCounter;
    noCounter.set_qid("5");
    noCounter.set_err(0);
    dzhyun::UAResponse emptyMessage;
    emptyMessage.set_qid("5");
    emptyMessage.set_err(0);
    emptyMessage.set_counter(1);
    emptyMessage.set_data(dzhyun::MSG().SerializePartialAsString());
    testing::internal::CaptureStderr();
    for (const std::string& bad : {std::string(), noCounter.SerializePartialAsString(), emptyMessage.SerializeAsString()})
        response.pushFrame(bad);
    ASSERT_TRUE(eventually([&] { return journal.size() >= 1; }));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("libprotobuf"), std::string::npos) << written;
    // The envelope without its message was the request's answer: it converted to nothing.
    const auto calls = journal.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "<null>");
}

// Wire bytes written by hand, for frames no well-behaved writer makes.
std::string varintBytes(std::uint64_t value) {
    std::string out;
    for (; value >= 0x80; value >>= 7) out += static_cast<char>((value & 0x7f) | 0x80);
    return out + static_cast<char>(value);
}
std::string fieldTag(int field, int wireType) {
    return varintBytes(static_cast<std::uint64_t>(field) << 3 | static_cast<unsigned>(wireType));
}
std::string numberField(int field, std::uint64_t value) { return fieldTag(field, 0) + varintBytes(value); }
std::string lengthDelimited(int field, const std::string& bytes) {
    return fieldTag(field, 2) + varintBytes(bytes.size()) + bytes;
}
std::string repeatedBytes(const std::string& piece, int count) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// count fields unknown to their message: field number `field` (none of the message's), each a
// one-byte number.
std::string strangers(int field, int count) { return repeatedBytes(numberField(field, 1), count); }

// A message of records (payload 27) whose Obj names it, with more fields after.
std::string stkMessage(const std::string& name, const std::string& more = {}) {
    return numberField(1, dzhyun::MSG::IDStkData) + lengthDelimited(2, name) + more;
}

std::string frameWithData(int qid, const std::string& data) {
    dzhyun::UAResponse ua;
    ua.set_qid(std::to_string(qid));
    ua.set_err(0);
    ua.set_counter(1);
    ua.set_data(data);
    return ua.SerializeAsString();
}

// The pieces of a message (payload 27's) that the library makes something of, count of each.
// Records, each with its code, empty.
std::string emptyRecords(int count) { return repeatedBytes(lengthDelimited(27, lengthDelimited(1, "")), count); }
std::string barsOfOneSecurity(int count) {
    const std::string bar = lengthDelimited(2, numberField(1, 1));
    return lengthDelimited(21, lengthDelimited(1, "SH600000") + repeatedBytes(bar, count));
}
std::string tableColumnOf(const std::string& values) {
    return lengthDelimited(3, lengthDelimited(3, numberField(1, 0) + values));
}
std::string packedNumbers(int count) {
    return tableColumnOf(lengthDelimited(2, std::string(static_cast<std::size_t>(count), '\x01')));
}
std::string emptyTexts(int count) { return tableColumnOf(repeatedBytes(lengthDelimited(5, ""), count)); }
std::string groupOfStrangers(int count) { return fieldTag(2000, 3) + strangers(1, count) + fieldTag(2000, 4); }

// The protocol library makes a record of some hundreds of bytes of three wire bytes, an array slot
// of eight of one, and keeps every field it does not expect, some sixteen bytes each: a frame of
// empty records or of two-byte strangers held gigabytes and took seconds to read. Whatever a frame
// is made of, envelope and message together, reading it may make no more than the largest frame
// holds; one that would make more is dropped unread, one with a few of everything is read.
TEST_F(PipelineTest, FramesThatWouldMakeTooMuchAreDroppedUnread) {
    response.addCallback(16, key(RequestKind::DynaQuote), a);
    const struct {
        const char* name;
        std::string frame;
        const char* delivered;  // null: dropped unread
    } cases[] = {
        {"records", frameWithData(16, stkMessage("records", emptyRecords(50000))), nullptr},
        {"records within records", frameWithData(16, stkMessage("bars", barsOfOneSecurity(250000))), nullptr},
        {"packed numbers", frameWithData(16, stkMessage("numbers", packedNumbers(5000000))), nullptr},
        {"texts", frameWithData(16, stkMessage("texts", emptyTexts(1000000))), nullptr},
        {"8,000,000 bytes of the envelope's first field as a number",
         frame(16, dzhyun::MSG::IDStkData, "envelope numbers") + std::string(8000000, '\x08'), nullptr},
        {"strangers in the envelope", frameWithData(16, stkMessage("envelope")) + strangers(5, 3000000), nullptr},
        {"strangers in the message", frameWithData(16, stkMessage("message", strangers(2000, 3000000))), nullptr},
        {"strangers in a group", frameWithData(16, stkMessage("group", groupOfStrangers(3000000))), nullptr},
        {"strangers in both, each within the bound, together over it",
         frameWithData(16, stkMessage("both", strangers(2000, 1200000))) + strangers(5, 1200000), nullptr},
        {"a few of each",
         frameWithData(16, stkMessage("few", emptyRecords(10) + barsOfOneSecurity(10) + packedNumbers(10) +
                                                 emptyTexts(10) + groupOfStrangers(10) + strangers(2000, 10))) +
             strangers(5, 10),
         "few"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        response.pushFrame(c.frame);
        if (c.delivered) expected.push_back(c.delivered);
    }
    response.pushFrame(frame(16, dzhyun::MSG::IDStkData, "marker"));
    expected.push_back("marker");
    ASSERT_TRUE(eventually([&] { return !journal.calls().empty() && journal.calls().back().data == "marker"; }));
    std::vector<std::string> delivered;
    for (const auto& call : journal.calls()) delivered.push_back(call.data);
    EXPECT_EQ(delivered, expected);
}

// A frame is read a piece at a time, the reader asking before each piece whether to go on: told to
// stop, whether while it counts what the envelope or the message would make or while it reads
// them, it asks no more and says it stopped; what it was reading is not to be used.
TEST(FrameReaderStop, AReadEndsAtThePieceWhereItIsTold) {
    // Some megabytes, many pieces: a long code and records within the bound.
    const std::string bytes = frameWithData(2, stkMessage(std::string(2u << 20, 'x'), emptyRecords(20000)));
    const auto readWhole = [&](FrameReader& reader, dzhyun::MSG& message) {
        dzhyun::UAResponse envelope;
        const auto envelopeRead = reader.readEnvelope(bytes, envelope);
        return envelopeRead == FrameReader::Result::Read ? reader.readMessage(message) : envelopeRead;
    };
    int asked = 0;
    FrameReader whole([&] {
        ++asked;
        return true;
    });
    dzhyun::MSG read;
    ASSERT_EQ(readWhole(whole, read), FrameReader::Result::Read);
    ASSERT_EQ(read.repdatastkdata_size(), 20000);
    const int pieces = asked;
    ASSERT_GE(pieces, 16);
    const struct {
        const char* name;
        int goOn;  // pieces taken before the stop
    } cases[] = {
        {"before the first piece", 0},
        {"a quarter of the way", pieces / 4},
        {"half way", pieces / 2},
        {"three quarters of the way", pieces * 3 / 4},
        {"at the last piece", pieces - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        FrameReader reader([&] { return calls++ < c.goOn; });
        dzhyun::MSG stopped;
        EXPECT_EQ(readWhole(reader, stopped), FrameReader::Result::Stopped);
        EXPECT_EQ(calls, c.goOn + 1) << "asked again after the stop";
    }
}

// The worker stopped while it reads a frame as heavy as it accepts (some hundreds of milliseconds
// of reading), others behind it: the read under way ends at its next piece and goes unanswered, the
// frames behind it are dropped; the stop does not wait for the reading to be done. A light frame
// goes first, so that its answer tells a heavy one has just been taken up.
TEST_F(PipelineTest, AStopLeavesTheFrameBeingReadUnanswered) {
    response.addCallback(2, key(RequestKind::DynaQuote), a);
    response.pushFrame(frame(2, dzhyun::MSG::IDStkData, "light"));
    const std::string heaviest = frameWithData(2, stkMessage("heavy", emptyRecords(1) + strangers(2000, 1900000)));
    for (int i = 0; i < 7; ++i) response.pushFrame(heaviest);
    // Whichever frame the worker is on by then (the heavy ones one after the other), it is reading.
    ASSERT_TRUE(eventually([&] { return journal.size() >= 1; }));
    const std::size_t answered = journal.size();
    response.stop();
    EXPECT_EQ(journal.size(), answered) << "the stop waited for the frame being read, which was answered";
}

// The module's end while its worker reads, one after the other, frames as heavy as it accepts: the
// read under way ends at its next piece, the frames behind it are dropped, and the end is over at
// once rather than when the reading would be.
TEST(ModuleEnd, TheEndDoesNotWaitForTheFrameBeingRead) {
    CallJournal journal;
    auto a = std::make_shared<Receiver>(journal, "a");
    DZHYUNResponseInf& module = DZHYUNResponseInf::instance();
    module.registerNew(2, key(RequestKind::Finance), a);
    // One record and as many strangers as the bound lets pass: the longest read of a frame, a
    // quarter of a second on a quiet machine; the input queue takes eight of them without waiting.
    const std::string heaviest =
        frameWithData(2, stkMessage("heavy", emptyRecords(1) + strangers(2000, 1900000)));
    module.onGatewayMessage(heaviest);
    ASSERT_TRUE(eventually([&] { return journal.size() == 1; })) << "the heaviest frame was not read";
    for (int i = 0; i < 8; ++i) module.onGatewayMessage(heaviest);
    const auto asked = std::chrono::steady_clock::now();
    Qvdata_fini();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
}

TEST(ReplyId, ReadsDecimalIdsOfThirtyTwoBits) {
    EXPECT_EQ(replyId("42"), 42);
    EXPECT_EQ(replyId("-3"), -3);
    EXPECT_FALSE(replyId("").has_value());
    EXPECT_FALSE(replyId("12ab").has_value());
    EXPECT_FALSE(replyId("4294967296").has_value());
}

}  // namespace

namespace qvdata {
namespace {

ResponseJob inputOf(std::size_t bytes, ResponseJob::Type type = ResponseJob::Type::GatewayFrame) {
    ResponseJob job;
    job.type = type;
    job.bytes.assign(bytes, 'x');
    return job;
}

// Network input beyond the bound waits for the worker instead of piling up in memory.
TEST(FrameQueueBound, InputWaitsWhileTheQueueIsFullAndCloseReleasesIt) {
    using namespace std::chrono_literals;
    FrameQueue queue(1000);
    ASSERT_TRUE(queue.pushInput(inputOf(600)));
    ASSERT_TRUE(queue.pushInput(inputOf(600)));  // admitted: the bound was not yet passed

    std::atomic<int> admitted{0};
    std::atomic<pid_t> waiting{0};
    std::thread network([&] {
        waiting = gettid();
        if (queue.pushInput(inputOf(600))) ++admitted;
    });
    // Nothing else puts the thread to sleep.
    EXPECT_TRUE(eventually([&] { return waiting != 0 && qvtest::asleep(waiting); }));
    EXPECT_EQ(admitted.load(), 0) << "a full queue holds the network back";
    EXPECT_EQ(queue.size(), 2u);

    ASSERT_TRUE(queue.pop(std::chrono::steady_clock::now() + 1s));
    ASSERT_TRUE(queue.pop(std::chrono::steady_clock::now() + 1s));
    network.join();
    EXPECT_EQ(admitted.load(), 1);

    queue.push(inputOf(5000));  // the worker's own jobs never wait, but they fill the queue
    waiting = 0;
    std::thread blocked([&] {
        waiting = gettid();
        EXPECT_FALSE(queue.pushInput(inputOf(10)));
    });
    // Closed while the input waits for room.
    EXPECT_TRUE(eventually([&] { return waiting != 0 && qvtest::asleep(waiting); }));
    queue.close();
    blocked.join();
    EXPECT_FALSE(queue.pushInput(inputOf(1)));
}

// A flood of frames that hold no bytes (empty frames) or few is held back by the number of jobs
// waiting: a producer stops at the bound until the worker takes one, and closing drops the rest.
TEST(FrameQueueBound, InputWaitsWhileTheQueueHoldsItsNumberOfJobs) {
    struct Case {
        const char* what;
        std::size_t frameBytes;
    };
    const Case cases[] = {{"empty frames", 0}, {"one-byte frames", 1}};
    constexpr std::size_t kJobs = 3;
    constexpr int kSent = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameQueue queue(1000, kJobs);
        std::atomic<int> admitted{0};
        std::thread network([&] {
            for (int i = 0; i < kSent && queue.pushInput(inputOf(c.frameBytes)); ++i) ++admitted;
        });
        // The network thread is not left running whatever fails: expectations only until it ended.
        EXPECT_TRUE(eventually([&] { return admitted.load() >= static_cast<int>(kJobs); }));
        // The worker takes one: exactly one more gets in.
        EXPECT_TRUE(queue.pop(std::chrono::steady_clock::now() + 1s));
        EXPECT_TRUE(eventually([&] { return queue.size() == kJobs || admitted.load() == kSent; }));
        queue.close();
        network.join();
        EXPECT_EQ(admitted.load(), static_cast<int>(kJobs) + 1) << "input past the bound was queued";
        EXPECT_EQ(queue.size(), kJobs);
    }
}

// A flood from the push server fills the pushed texts' share of the queue alone, and one from
// the gateway the gateway's: the other source's input still gets in at once, so that the thread
// reading it never waits behind the flood.
TEST(FrameQueueBound, ASourceAtItsBoundHoldsBackNoInputOfTheOther) {
    using Type = ResponseJob::Type;
    struct Case {
        const char* what;
        Type flooding;
        Type other;
        std::size_t floodJobs;
        std::size_t floodJobBytes;
    };
    constexpr std::size_t kBytes = 1000;
    constexpr std::size_t kJobs = 3;
    const Case cases[] = {
        {"pushed texts, by number", Type::PushText, Type::GatewayFrame, kJobs, 1},
        {"pushed texts, by bytes", Type::PushText, Type::GatewayFrame, 1, kBytes + 1},
        {"gateway frames, by number", Type::GatewayFrame, Type::PushText, kJobs, 1},
        {"gateway frames, by bytes", Type::GatewayFrame, Type::PushText, 1, kBytes + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameQueue queue(kBytes, kJobs);
        for (std::size_t i = 0; i < c.floodJobs; ++i)
            ASSERT_TRUE(queue.pushInput(inputOf(c.floodJobBytes, c.flooding)));
        std::atomic<bool> admitted{false};
        std::thread reader([&] { admitted = queue.pushInput(inputOf(10, c.other)); });
        EXPECT_TRUE(eventually([&] { return admitted.load(); })) << "the other source waited behind the flood";
        // Released whatever happened above.
        queue.close();
        reader.join();
    }
}

// The module's end closes the input first: a connection's thread waiting for room in the full
// queue (its worker stuck in a slow receiver) lets go at once, its input dropped.
TEST(ResponseInput, ClosingItLetsAThreadWaitingForRoomGoAtOnce) {
    DZHYUNResponse response{testRouter, 300ms};
    const auto receiver = std::make_shared<qvtest::StuckPushReceiver>();
    response.setPushCallback(receiver);
    response.pushText("held");
    ASSERT_TRUE(eventually([&] { return receiver->entered.load(); }));
    for (std::size_t i = 0; i < FrameQueue::kDefaultMaxQueuedJobs; ++i)
        response.pushText("queued");
    std::atomic<bool> returned{false};
    std::thread network([&] {
        response.pushText("waits for room");
        returned = true;
    });
    response.closeInput();
    EXPECT_TRUE(eventually([&] { return returned.load(); })) << "the thread still waits for the worker";
    receiver->release();
    network.join();
}

}  // namespace
}  // namespace qvdata
