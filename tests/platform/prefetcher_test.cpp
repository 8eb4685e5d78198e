#include "platform/prefetcher.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace riapri {
namespace {

using Reading = std::optional<std::string>;

Reading readName(const std::filesystem::path& file) { return "read " + file.string(); }

// Readings are taken in the files' order; a file passed over (its company failed before) is not
// waited for, and the thread keeps no more readings than it was allowed.
TEST(Prefetcher, AFilePassedOverIsDroppedAndTheNextOnesStillCome) {
    Prefetcher<std::string> ahead("prefetch-test", {"a", "b", "c", "d"}, &readName, 1);
    EXPECT_EQ(ahead.take("b"), Reading("read b"));
    EXPECT_EQ(ahead.take("a"), std::nullopt);  // passed over
    EXPECT_EQ(ahead.take("d"), Reading("read d"));
    EXPECT_EQ(ahead.take("e"), std::nullopt);  // not one of them
}

// The files are read on the prefetcher's own thread, under the name it was given, never on the
// thread that takes them.
TEST(Prefetcher, TheFilesAreReadOnItsOwnNamedThread) {
    const pthread_t taker = pthread_self();
    Prefetcher<std::string> ahead("prefetch-named", {"a", "b"}, [taker](const std::filesystem::path&) -> Reading {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        return std::string(name) + (pthread_equal(pthread_self(), taker) ? " (taker)" : "");
    });
    EXPECT_EQ(ahead.take("a"), Reading("prefetch-named"));
    EXPECT_EQ(ahead.take("b"), Reading("prefetch-named"));
}

// A reading that fails is no reading: its taker reads the file itself, and the files after it are
// still read ahead.
TEST(Prefetcher, AFailedReadingIsNoReadingAndTheNextOnesStillCome) {
    Prefetcher<std::string> ahead("prefetch-fail", {"a", "b", "c"}, [](const std::filesystem::path& file) -> Reading {
        if (file == "b") throw std::runtime_error("disk I/O error");
        return readName(file);
    });
    EXPECT_EQ(ahead.take("a"), Reading("read a"));
    EXPECT_EQ(ahead.take("b"), std::nullopt);
    EXPECT_EQ(ahead.take("c"), Reading("read c"));
}

// A prefetcher given up while its thread waits for room stops at once, having read no more than it
// may keep: "a" taken, "b" kept at most, and "c" would have needed room that never came.
TEST(Prefetcher, GivenUpWhileWaitingForRoomItStops) {
    std::vector<std::string> read;
    {
        Prefetcher<std::string> ahead(
            "prefetch-stop", {"a", "b", "c"},
            [&read](const std::filesystem::path& file) {
                read.push_back(file.string());
                return readName(file);
            },
            1);
        EXPECT_EQ(ahead.take("a"), Reading("read a"));
    }
    ASSERT_FALSE(read.empty());
    EXPECT_LE(read.size(), 2U);
    EXPECT_EQ(read.front(), "a");
}

}  // namespace
}  // namespace riapri
