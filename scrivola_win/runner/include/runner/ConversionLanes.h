#pragma once
// Conversions side by side: the render service renders one document while
// another is printed and merged, so a run of documents that do not share an
// output keeps its workers busy. The results are still taken in order.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace runner {

// As many lanes as the render service has workers: SCRIVOLA_RENDER_WORKERS
// when it says 1 to 8, else one per core, at most 8.
std::size_t ConversionLanes();

// Whether conversions into these outputs may run side by side: no two write
// one file, and none can take a name another could be given instead (a free
// name "report000.pdf" beside "report.pdf", "report (not encrypted).pdf"),
// so the names each ends with are the ones it would get one at a time.
bool OutputsApart(const std::vector<std::string>& outputs);

// Runs produce(i) for every i below `count` on up to `lanes` threads of its
// own, and on the calling thread, in the order of i: starting(i) before it
// waits for i, then consume(i, result) once i is produced. With one lane
// nothing runs on another thread. produce(i) may return nothing to say
// that i was left out (the run was stopped); consume then gets nothing.
template <typename Result>
void RunOnLanes(std::size_t count, std::size_t lanes,
                const std::function<std::optional<Result>(std::size_t)>& produce,
                const std::function<void(std::size_t)>& starting,
                const std::function<void(std::size_t, std::optional<Result>&)>& consume) {
    lanes = std::min(lanes, count);
    if (lanes <= 1) {
        for (std::size_t index = 0; index < count; ++index) {
            starting(index);
            std::optional<Result> result = produce(index);
            consume(index, result);
        }
        return;
    }
    std::vector<std::optional<Result>> results(count);
    std::vector<bool> done(count, false);
    std::mutex mutex;
    std::condition_variable doneChanged;
    std::atomic<std::size_t> next{0};
    const auto lane = [&] {
        for (std::size_t index = next++; index < count; index = next++) {
            std::optional<Result> result = produce(index);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                results[index] = std::move(result);
                done[index] = true;
            }
            doneChanged.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(lanes);
    for (std::size_t i = 0; i < lanes; ++i) {
        threads.emplace_back(lane);
    }
    for (std::size_t index = 0; index < count; ++index) {
        starting(index);
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            doneChanged.wait(lock, [&] { return done[index]; });
            result = std::move(results[index]);
        }
        consume(index, result);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace runner
