/*
 * Tests the copy-data channel with real child processes, along with its packet layout, its command
 * texts and the private folder it lives in. The usual order is to open a channel, start a child
 * with the channel's path in its environment, then start the channel with the child's pid and a
 * handler. The handler collects command texts under a mutex, and the test compares them once the
 * sender is done or after polling for the echoes. Messages to the child are checked through its
 * echo mode, which sends each one back with a prefix.
 */
#include "platform/copy_data.h"
#include "platform/private_folder.h"
#include "platform/process.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::ChildProcess;
using platform::CopyDataChannel;

// Lets any payload travel as a program argument, which would otherwise end at its first zero byte:
// "ab\0cd" becomes 6162006364. The bytes are read as unsigned so that one such as 0xe8 indexes
// digits 14 and 8, not a negative place.
std::string hex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

// Texts kept together with the views a batch reads them through: the owner handed to the channel.
struct Batch {
    explicit Batch(std::vector<std::string> strings) : texts(std::move(strings)) {
        // The views point into texts, so texts must not change afterwards, and a copied Batch
        // would still view the strings of the first. The tests therefore share one through a
        // shared_ptr.
        for (const auto& text : texts) views.emplace_back(text);
    }
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
};

// Gives each test a fresh private folder and a list of the texts received. Channels are locals of
// the test bodies, so they are gone before the members their handlers use.
class CopyDataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::ensurePrivateFolder(folder)); }

    std::unique_ptr<CopyDataChannel> openChannel(const std::string& name) {
        std::string error;
        auto channel = CopyDataChannel::open(folder, name, &error);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value;
        // callers check the pointer themselves.
        EXPECT_TRUE(channel) << error;
        return channel;
    }

    // Starts the child program with the channel named in its environment.
    std::unique_ptr<ChildProcess> startChild(const CopyDataChannel& channel, std::vector<std::string> args) {
        args.insert(args.begin(), qvtest::childProgram());
        auto child = ChildProcess::start(args, {{platform::kChannelVariable, channel.path().string()}});
        EXPECT_TRUE(child);
        return child;
    }

    // The handler holds a bare pointer to the fixture and may run while the test reads texts,
    // hence the lock here and in received().
    CopyDataChannel::Handler collector() {
        return [this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            texts.push_back(text);
        };
    }

    std::vector<std::string> received() {
        // Hands out a copy made under the lock, so that a test can poll while messages still
        // arrive.
        std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }

    // Waits for a sending child; it ends once the channel has dealt with its connection.
    static void expectSenderDone(ChildProcess& child) {
        const auto status = child.wait(10s);
        // Ends only this helper on failure; the calling test goes on.
        ASSERT_TRUE(status) << "the sender still waits for the channel";
        // The child exits with 3 when it cannot connect, so code 0 also shows that it reached the
        // channel.
        EXPECT_TRUE(status->exited && status->code == 0) << "exit " << status->code << ", signal " << status->signal;
    }

    // Declared before folder, whose initial value is computed from it.
    qvtest::TempDir dir;
    const std::filesystem::path folder = dir.path() / "private";
    std::mutex mutex;
    std::vector<std::string> texts;
};

TEST_F(CopyDataTest, MessagesFromTheChildBecomeCommandTexts) {
    struct Case {
        const char* name;
        const char* id;
        const char* handle;
        std::string payload;
        std::vector<std::string> expected;
    };
    // The identifier is narrowed to 32 bits by the child, so 2147483648 arrives as -2147483648. A
    // payload is cut at its first zero byte, and an empty one yields no command text at all.
    const Case cases[] = {
        {"plain", "7", "1234", "abc", {"ID!7|Text!abc|CEF_HWND!1234|"}},
        {"identifier above 2^31-1", "2147483648", "-5", "x", {"ID!-2147483648|Text!x|CEF_HWND!-5|"}},
        {"zero byte inside", "1", "2", std::string("ab\0cd", 5), {"ID!1|Text!ab|CEF_HWND!2|"}},
        {"separators not escaped", "3", "4", "a|b!c", {"ID!3|Text!a|b!c|CEF_HWND!4|"}},
        {"UTF-8 text", "5", "6", "\xe8\xa1\x8c\xe6\x83\x85", {"ID!5|Text!\xe8\xa1\x8c\xe6\x83\x85|CEF_HWND!6|"}},
        {"no payload", "8", "9", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        auto channel = openChannel("brovo");
        ASSERT_TRUE(channel);
        auto child = startChild(*channel, {"send", c.id, c.handle, hex(c.payload)});
        ASSERT_TRUE(child);
        channel->start(child->pid(), collector());
        expectSenderDone(*child);
        // The texts are compared just once, without polling, so the sender's end and the channel's
        // reset must come first.
        channel.reset();
        EXPECT_EQ(received(), c.expected);
    }
}

// Four processes send to one channel, but only the one whose pid was given to its start() may be
// heard. The others are a grandchild with identifier 2, a child registered with another channel
// with 9, and this program with 4.
TEST_F(CopyDataTest, RefusesProcessesOtherThanItsChild) {
    auto channel = openChannel("brovo");
    ASSERT_TRUE(channel);

    // The child itself sends only after its own child (not started by us) has tried.
    auto child = startChild(*channel, {"relay"});
    ASSERT_TRUE(child);
    channel->start(child->pid(), collector());

    // A child that we started, but for another channel.
    auto otherChannel = openChannel("other");
    ASSERT_TRUE(otherChannel);
    auto stranger = startChild(*channel, {"send", "9", "9", hex("stranger")});
    ASSERT_TRUE(stranger);
    // Both channels share one collector, so the stranger's message would show up whichever of them
    // let it through.
    otherChannel->start(stranger->pid(), collector());

    // This test program itself.
    {
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, channel->path().c_str());
        // Connecting is expected to succeed even for a refused process; the refusal shows only
        // when the channel closes the connection.
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        const auto packet = platform::encodeCopyData({4, 4, "test program"});
        ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        EXPECT_TRUE(qvtest::closedByPeer(fd)) << "the channel must close the connection";
        ::close(fd);
    }
    expectSenderDone(*stranger);
    // The relay sends its own message only after its grandchild has ended, so an exit with 0 means
    // that both attempts are over.
    expectSenderDone(*child);
    channel.reset();
    otherChannel.reset();
    EXPECT_EQ(received(), std::vector<std::string>{"ID!1|Text!child|CEF_HWND!0|"});
}

TEST_F(CopyDataTest, NameHeldByAnotherChannelIsRefused) {
    auto first = openChannel("brovo");
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(CopyDataChannel::open(folder, "brovo", &error));
    EXPECT_NE(error.find("held"), std::string::npos) << error;
    // The refused open must leave the socket file of the first channel in place.
    EXPECT_TRUE(std::filesystem::exists(first->path()));
}

TEST(CopyDataFrame, HasAFixedLittleEndianLayout) {
    // Fourteen bytes: four of identifier, eight of handle, two of payload. The values differ at
    // both ends, so a wrong width or byte order shows: 0x80000007 is written 07 00 00 80, and the
    // handle starts with d2 04 and ends with ff. The length is given because the literal holds
    // zero bytes.
    const std::string expected("\x07\x00\x00\x80" "\xd2\x04\x00\x00\x00\x00\x00\xff" "hi", 14);
    const platform::CopyData message{static_cast<std::int32_t>(0x80000007u), static_cast<std::int64_t>(0xff000000000004d2ull),
                                     "hi"};
    EXPECT_EQ(platform::encodeCopyData(message), expected);
    const auto decoded = platform::decodeCopyData(expected.data(), expected.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->id, message.id);
    EXPECT_EQ(decoded->senderHandle, message.senderHandle);
    EXPECT_EQ(decoded->payload, "hi");
}

// Tries both edges: one byte less than a header and one byte more than the largest packet are
// refused, while exactly the largest is taken.
TEST(CopyDataFrame, RejectsPacketsOfTheWrongSize) {
    const std::string shortPacket(platform::kCopyDataHeaderSize - 1, '\0');
    EXPECT_FALSE(platform::decodeCopyData(shortPacket.data(), shortPacket.size()));
    const std::string longPacket(platform::kCopyDataHeaderSize + platform::kMaxCopyDataPayload + 1, 'x');
    EXPECT_FALSE(platform::decodeCopyData(longPacket.data(), longPacket.size()));
    const std::string fullPacket(platform::kCopyDataHeaderSize + platform::kMaxCopyDataPayload, 'x');
    EXPECT_TRUE(platform::decodeCopyData(fullPacket.data(), fullPacket.size()));
}

TEST(PrivateFolder, AcceptsOnlyAFolderOfOursAlone) {
    qvtest::TempDir dir;
    const auto path = [&](const char* name) { return dir.path() / name; };
    // The mode of a new directory depends on the umask, so chmod sets it explicitly.
    std::filesystem::create_directory(path("open"));
    ::chmod(path("open").c_str(), 0755);
    std::filesystem::create_directory(path("closed"));
    ::chmod(path("closed").c_str(), 0700);
    // The link leads to a folder that is itself accepted, so its refusal can only come from being
    // a link.
    std::filesystem::create_directory_symlink(path("closed"), path("link"));
    qvtest::writeFile(path("file"), "x");
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {{"missing", true}, {"closed", true}, {"open", false}, {"link", false}, {"file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(platform::ensurePrivateFolder(path(c.name), &error), c.accepted) << error;
        // The error text is filled exactly when the folder is refused.
        EXPECT_EQ(error.empty(), c.accepted);
    }
    struct stat info {};
    // The loop above had the missing folder created; it must be open to its owner alone.
    ASSERT_EQ(::stat(path("missing").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(CopyDataTest, MessagesToTheChildGoOutOnItsConnectionInOrder) {
    auto channel = openChannel("brovo");
    ASSERT_TRUE(channel);
    // Queued before the child exists: they wait for its connection.
    ASSERT_TRUE(channel->send({5, 77, "http://127.0.0.1/a b|c!d"}));
    ASSERT_TRUE(channel->send({6, 78, "qvGoBack"}));
    auto child = startChild(*channel, {"echo"});
    ASSERT_TRUE(child);
    channel->start(child->pid(), collector());
    // Sent after start(), whether or not the child has connected yet; it must still follow the two
    // queued earlier.
    ASSERT_TRUE(channel->send({7, 79, "\xe8\xa1\x8c\xe6\x83\x85"}));
    EXPECT_TRUE(channel->flush(std::chrono::milliseconds(10000)));
    const std::vector<std::string> expected{"ID!5|Text!echo:http://127.0.0.1/a b|c!d|CEF_HWND!77|",
                                            "ID!6|Text!echo:qvGoBack|CEF_HWND!78|",
                                            "ID!7|Text!echo:\xe8\xa1\x8c\xe6\x83\x85|CEF_HWND!79|"};
    // flush() tells only that the messages have left the queue; their echoes are still on the way.
    // Waits at most 1000 times 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && received().size() < expected.size(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(received(), expected);
    // The echo child runs until the channel closes, so it has to be ended here.
    EXPECT_TRUE(child->end());
}

// The channel's thread is woken only while it waits without looking at the queue: messages sent
// in bursts, with pauses that let it fall idle between them, must all go out, in order.
TEST_F(CopyDataTest, BurstsWithPausesBetweenThemAllGoOutInOrder) {
    auto channel = openChannel("bursts");
    ASSERT_TRUE(channel);
    auto child = startChild(*channel, {"echo"});
    ASSERT_TRUE(child);
    channel->start(child->pid(), collector());
    std::vector<std::string> expected;
    int number = 0;
    for (const int burst : {1, 40, 1, 1, 200, 3}) {
        for (int i = 0; i < burst; ++i, ++number) {
            const auto text = "m" + std::to_string(number);
            ASSERT_TRUE(channel->send(number, 9, text));
            expected.push_back("ID!" + std::to_string(number) + "|Text!echo:" + text + "|CEF_HWND!9|");
        }
        // Flushing after each burst matters: a message left behind by a missed wake-up could
        // otherwise be carried out by the next burst and go unnoticed.
        EXPECT_TRUE(channel->flush(std::chrono::milliseconds(10000))) << "a burst stayed in the queue";
        std::this_thread::sleep_for(5ms);
    }
    for (int i = 0; i < 1000 && received().size() < expected.size(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(received(), expected);
    EXPECT_TRUE(child->end());
}

// A batch is queued whole behind what came before, up to its first message refused. Its payloads
// are read where they lie: the channel keeps their owner until they are out, and no longer.
TEST_F(CopyDataTest, BatchesGoOutInOrderUpToTheirFirstRefusedMessage) {
    auto channel = openChannel("batches");
    ASSERT_TRUE(channel);
    // The third text is one byte over the payload limit; the calls below start before it, at it
    // and after it.
    auto batch = std::make_shared<Batch>(
        std::vector<std::string>{"a", "bc", std::string(platform::kMaxCopyDataPayload + 1, 'q'), "never"});
    // Tells when the channel lets go of the batch without keeping it alive.
    const std::weak_ptr<Batch> owner = batch;
    const auto* views = batch->views.data();
    ASSERT_TRUE(channel->send(1, 9, "first"));
    // Takes "a" and "bc", then stops at the oversized text, so "never" is not queued although it
    // would fit.
    EXPECT_EQ(channel->sendAll(2, 8, batch, views, 4), 2u);
    // Starts at the oversized text, so nothing is taken, not even what follows it.
    EXPECT_EQ(channel->sendAll(3, 7, batch, views + 2, 2), 0u);
    EXPECT_EQ(channel->sendAll(4, 6, batch, views + 3, 1), 1u);
    // From here on only the channel can keep the payloads alive.
    batch.reset();
    EXPECT_FALSE(owner.expired()) << "payloads still queued were let go of";
    auto child = startChild(*channel, {"echo"});
    ASSERT_TRUE(child);
    channel->start(child->pid(), collector());
    EXPECT_TRUE(channel->flush(std::chrono::milliseconds(10000)));
    // Checked without polling: the owner must already be released when flush() reports success.
    EXPECT_TRUE(owner.expired()) << "payloads written out are still held";
    const std::vector<std::string> expected{"ID!1|Text!echo:first|CEF_HWND!9|", "ID!2|Text!echo:a|CEF_HWND!8|",
                                            "ID!2|Text!echo:bc|CEF_HWND!8|", "ID!4|Text!echo:never|CEF_HWND!6|"};
    for (int i = 0; i < 1000 && received().size() < expected.size(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(received(), expected);
    EXPECT_TRUE(child->end());
}

TEST_F(CopyDataTest, AChildThatStopsReadingNeverHoldsTheSender) {
    auto channel = openChannel("brovo");
    ASSERT_TRUE(channel);
    // The queue is dropped when the child's connection ends, so the child must have connected.
    const auto connected = dir.path() / "mute-connected";
    std::filesystem::remove(connected);
    auto child = startChild(*channel, {"mute", connected.string()});
    ASSERT_TRUE(child);
    channel->start(child->pid(), collector());
    ASSERT_TRUE(qvtest::eventually([&] { return std::filesystem::exists(connected); }));
    const std::string payload(platform::kMaxCopyDataPayload, 'q');
    EXPECT_FALSE(channel->send({1, 1, payload + "x"})) << "over the payload limit";
    // The queue fills and then refuses; no call waits for the child.
    int queued = 0;
    while (channel->send({1, 1, payload}) && queued < 1000) ++queued;
    // The loop stops at 1000 by itself, so reaching that number means the queue never refused.
    EXPECT_LT(queued, 1000);
    // Guards against refusing too early: the payloads taken must amount to at least half of the
    // queue's limit.
    EXPECT_GE(static_cast<std::size_t>(queued) * payload.size(), platform::kMaxQueuedCopyDataBytes / 2);
    // A batch takes what still fits and no more.
    const auto smallOnes = std::make_shared<Batch>(std::vector<std::string>(3, "s"));
    const auto bigOnes = std::make_shared<Batch>(std::vector<std::string>(2, payload));
    EXPECT_EQ(channel->sendAll(1, 1, bigOnes, bigOnes->views.data(), 2), 0u);
    // How much room the last refused payload left is not known, so any number above zero will do.
    EXPECT_GT(channel->sendAll(1, 1, smallOnes, smallOnes->views.data(), 3), 0u);
    // The child never reads, so flush() has to give up after its 50 ms instead of waiting on.
    EXPECT_FALSE(channel->flush(std::chrono::milliseconds(50)));
    // Once the child is gone the queue is dropped and takes messages again.
    EXPECT_TRUE(child->end());
    EXPECT_TRUE(channel->flush(std::chrono::milliseconds(10000)));
    EXPECT_TRUE(channel->send({1, 1, "after"}));
}

TEST(CopyDataFrame, CommandTextsReadBackWholeByTheirFrame) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<platform::CopyData> expected;
    };
    // The handle is taken from the last "|CEF_HWND!", so a payload may hold that very mark, as in
    // the second case. An identifier must fit 32 bits: 2147483648 is one too many, while
    // -2147483648 is the lowest allowed.
    const Case cases[] = {
        {"plain", "ID!7|Text!abc|CEF_HWND!1234|", platform::CopyData{7, 1234, "abc"}},
        {"separators and blanks in the text", "ID!-3|Text!a|b!c ID!9|CEF_HWND!1|x|CEF_HWND!-42|",
         platform::CopyData{-3, -42, "a|b!c ID!9|CEF_HWND!1|x"}},
        {"widest numbers", "ID!-2147483648|Text!t|CEF_HWND!9223372036854775807|",
         platform::CopyData{INT32_MIN, INT64_MAX, "t"}},
        {"empty text", "ID!1|Text!|CEF_HWND!2|", std::nullopt},
        {"identifier too wide", "ID!2147483648|Text!t|CEF_HWND!1|", std::nullopt},
        {"identifier not a number", "ID!7a|Text!t|CEF_HWND!1|", std::nullopt},
        {"handle not a number", "ID!7|Text!t|CEF_HWND!|", std::nullopt},
        {"no closing bar", "ID!7|Text!t|CEF_HWND!1", std::nullopt},
        {"fields out of order", "Text!t|ID!7|CEF_HWND!1|", std::nullopt},
        {"pairs of the old reading", "ID!7|Text!a!b|lonely|ID!8|", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = platform::readCopyDataCommandText(c.text);
        // Must stop the test on a mismatch, since the lines below read both values.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (!read) continue;
        EXPECT_EQ(read->id, c.expected->id);
        EXPECT_EQ(read->senderHandle, c.expected->senderHandle);
        EXPECT_EQ(read->payload, c.expected->payload);
        // Writing the parsed message again must give the same text, which ties the reader to the
        // writer.
        EXPECT_EQ(platform::copyDataCommandText(*read), c.text) << "reads back what it was written from";
    }
}

}  // namespace
