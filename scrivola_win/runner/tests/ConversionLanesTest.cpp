// Which outputs may be converted side by side, and the order results are
// taken in when they are.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runner/ConversionLanes.h"

namespace {

TEST(ConversionLanesTest, OutputsThatCouldMeetAreNotApart) {
    struct Case {
        std::vector<std::string> outputs;
        bool apart;
    };
    const Case cases[] = {
        {{"/d/a.pdf", "/d/b.pdf", "/e/a.pdf"}, true},
        {{"/d/a.pdf", "/d/a.pdf"}, false},
        // a.pdf, when it exists, may be given the free name a000.pdf
        {{"/d/a.pdf", "/d/a000.pdf"}, false},
        {{"/d/report2.pdf", "/d/report.pdf"}, false},
        // an output left unprotected moves to "a (not encrypted).pdf"
        {{"/d/a.pdf", "/d/a (not encrypted).pdf"}, false},
        {{"/d/a.pdf", "/d/a (not encrypted)000.pdf"}, false},
        {{"/d/a.pdf", "/d/a.PDF"}, true},
        {{"/d/a1b.pdf", "/d/a2b.pdf"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::OutputsApart(c.outputs), c.apart) << c.outputs[1];
    }
}

// Results are taken in order whatever order the lanes finish in, and none
// is produced on the calling thread.
TEST(ConversionLanesTest, ResultsAreTakenInOrder) {
    constexpr std::size_t kCount = 12;
    std::mutex mutex;
    std::set<std::thread::id> producers;
    std::vector<std::size_t> started;
    std::vector<std::size_t> taken;
    runner::RunOnLanes<std::size_t>(
        kCount, 3,
        [&](std::size_t index) -> std::optional<std::size_t> {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                producers.insert(std::this_thread::get_id());
            }
            // Later ones are quicker, so they are done before earlier ones.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * (kCount - index)));
            if (index == 5) {
                return std::nullopt;
            }
            return index * 10;
        },
        [&](std::size_t index) { started.push_back(index); },
        [&](std::size_t index, std::optional<std::size_t>& result) {
            EXPECT_EQ(result.has_value(), index != 5);
            if (result) {
                EXPECT_EQ(*result, index * 10);
            }
            taken.push_back(index);
        });
    const std::vector<std::size_t> inOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(started, inOrder);
    EXPECT_EQ(taken, inOrder);
    EXPECT_EQ(producers.count(std::this_thread::get_id()), 0u);
}

TEST(ConversionLanesTest, OneLaneStaysOnTheCallingThread) {
    std::vector<std::thread::id> producers;
    runner::RunOnLanes<int>(
        3, 1,
        [&](std::size_t) -> std::optional<int> {
            producers.push_back(std::this_thread::get_id());
            return 1;
        },
        [](std::size_t) {}, [](std::size_t, std::optional<int>&) {});
    EXPECT_EQ(producers, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

}  // namespace
