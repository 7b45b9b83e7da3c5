// What a page's host may have waiting for the message thread: a page that sent 28,178 texts of
// 60 KB in 30 s once took the program to 956 MB. Past the bound texts are dropped until the
// message thread catches up.
#include <gtest/gtest.h>

#include "web/browser/pending_host_texts.h"

namespace {

TEST(PendingHostTexts, PastEitherBoundTextsAreDroppedUntilThereIsRoom) {
    constexpr std::size_t kLarge = 60 * 1024;
    const struct {
        const char* what;
        std::size_t bytes;
        std::size_t kept;
    } cases[] = {
        {"small texts stop at the count", 100, PendingHostTexts::kMaxTexts},
        {"large texts stop at the bytes", kLarge, PendingHostTexts::kMaxBytes / kLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PendingHostTexts pending;
        std::size_t kept = 0;
        for (int i = 0; i < 30000; ++i)
            kept += pending.take(c.bytes) ? 1 : 0;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(pending.waitingTexts(), c.kept);
        EXPECT_EQ(pending.droppedTexts(), 30000 - c.kept);

        // One taken makes room for one.
        pending.taken(c.bytes);
        EXPECT_TRUE(pending.take(c.bytes));
        EXPECT_FALSE(pending.take(c.bytes));

        for (std::size_t i = 0; i < c.kept; ++i)
            pending.taken(c.bytes);
        EXPECT_EQ(pending.waitingTexts(), 0u);
        EXPECT_TRUE(pending.take(PendingHostTexts::kMaxBytes)) << "an empty queue takes the largest text";
        EXPECT_FALSE(pending.take(1));
    }
}

}  // namespace
