// The one read of a stored file: only a regular file is read, whatever else stands in its place
// is refused at once (a FIFO without a writer never holds the reader), and the size bound holds
// before and during the read.
#include "platform/stored_file.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>

namespace {

using Status = platform::StoredRead::Status;

TEST(StoredFile, ReadsARegularFileOrSaysWhyNot) {
    qvtest::TempDir dir;
    const auto regular = dir.path() / "settings.json";
    qvtest::writeFile(regular, "{\"a\": 1}");
    const auto fifo = dir.path() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir.path() / "folder.json";
    std::filesystem::create_directory(folder);
    const auto socketFile = dir.path() / "s";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy leaves the last byte alone, so the path stays
    // zero-terminated. bind then creates the socket's file; nobody needs to listen for this test.
    std::strncpy(address.sun_path, socketFile.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const auto linkToFifo = dir.path() / "link.json";
    std::filesystem::create_symlink(fifo, linkToFifo);
    const auto linkToRegular = dir.path() / "good_link.json";
    std::filesystem::create_symlink(regular, linkToRegular);
    const auto dangling = dir.path() / "dangling.json";
    std::filesystem::create_symlink(dir.path() / "nothing", dangling);
    const auto huge = dir.path() / "huge.json";
    qvtest::writeFile(huge, "");
    // 100u << 20 is 100 * 1048576 = 104857600, the number in the expected reason. Growing an empty
    // file usually takes no disk blocks, so the size costs next to nothing.
    std::filesystem::resize_file(huge, 100u << 20);
    // A link is judged by what it names, so a link to the FIFO is refused and a dangling one is
    // missing. A path below a regular file counts as missing too, although the system reports it
    // with another error than an absent name. /dev/zero would supply bytes without end.
    const struct {
        std::filesystem::path file;
        Status status;
        const char* reason;
    } cases[] = {
        {regular, Status::read, ""},
        {linkToRegular, Status::read, ""},
        {fifo, Status::refused, "not a regular file but a FIFO"},
        {linkToFifo, Status::refused, "not a regular file but a FIFO"},
        {folder, Status::refused, "not a regular file but a folder"},
        {"/dev/zero", Status::refused, "not a regular file but a character device"},
        {socketFile, Status::refused, "not a regular file but a socket"},
        {huge, Status::refused, "the file holds 104857600 bytes, more than the 1024 bytes allowed"},
        {dir.path() / "missing.json", Status::missing, "the file is missing"},
        {dangling, Status::missing, "the file is missing"},
        {regular / "below", Status::missing, "the file is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        // The old content must not outlive the call: any outcome but a read leaves the string
        // empty.
        std::string bytes = "old";
        // A reader held by a FIFO would never come back: it is awaited beside a writer that
        // frees it once the wait has failed.
        auto reading = std::async(std::launch::async, [&] { return platform::readStoredFile(c.file, 1024, bytes); });
        // A timeout does not stop the read. Opening with O_NONBLOCK keeps this thread from waiting
        // in its turn, and closing at once gives the reader the end of the file.
        if (reading.wait_for(qvtest::kWait) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits for a writer";
            ::close(::open(c.file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // get() returns only after the read has ended, so the checks below do not touch the bytes
        // while the other thread writes them.
        const auto outcome = reading.get();
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(bytes, c.status == Status::read ? "{\"a\": 1}" : "");
    }
    ::close(listener);
}

// The bound is inclusive: 5000 bytes pass with a bound of 5000 and are refused with 4999, which
// also clears what the read before had left in the string.
TEST(StoredFile, TheBoundHoldsAtItsEdge) {
    qvtest::TempDir dir;
    const auto file = dir.path() / "edge";
    qvtest::writeFile(file, std::string(5000, 'x'));
    std::string bytes;
    EXPECT_TRUE(platform::readStoredFile(file, 5000, bytes).ok());
    EXPECT_EQ(bytes.size(), 5000u);
    EXPECT_EQ(platform::readStoredFile(file, 4999, bytes).status, Status::refused);
    EXPECT_TRUE(bytes.empty());
    // With this bound, a reader that asked for one byte more than allowed would wrap round to 0.
    // The whole file must still come back.
    EXPECT_TRUE(platform::readStoredFile(file, SIZE_MAX, bytes).ok());
    EXPECT_EQ(bytes.size(), 5000u);
    qvtest::writeFile(file, "");
    // A bound of 0 is no special case: an empty file fits it.
    EXPECT_TRUE(platform::readStoredFile(file, 0, bytes).ok());
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
