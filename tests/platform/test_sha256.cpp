// The digest of a file, read as a stored file: a FIFO in its place is refused at once.
#include "platform/sha256.h"

#include "fifo_in_place.h"
#include "platform_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(Sha256, TheDigestOfARegularFileAndNoneOfAnythingElse) {
    qvtest::TempDir dir;
    const auto regular = dir.path() / "program";
    qvtest::writeFile(regular, "abc");
    const auto fifo = dir.path() / "fifo";
    ASSERT_TRUE(fifo_in_place::make(fifo));
    EXPECT_EQ(platform::sha256OfFile(regular), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(platform::sha256OfFile(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(platform::sha256OfFile(dir.path()), std::nullopt) << "a folder";
    EXPECT_EQ(fifo_in_place::readWithoutWaiting(fifo, [&] { return platform::sha256OfFile(fifo); }), std::nullopt);
}

}  // namespace
