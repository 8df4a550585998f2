/*
 * Runs the monitor's sweeps on a thread of their own. MonitorThreadProc first brings back
 * originals that a killed run left taken away, then sweeps every pair once per pass and pauses for
 * kPassInterval between passes. One PassOutputs is shared by all pairs of a pass, and one
 * ErasedOutputs lasts across passes. MonitorThreadState links the owner and the thread through one
 * mutex and condition variable: RequestStop cuts a pause short, and MarkEnded wakes a waiting
 * Stop.
 */
#include "monitor/MonitorThread.h"

#include <system_error>
#include <thread>

#include "MonitorSweep.h"
#include "platform/DebugLog.h"

namespace monitor {

namespace {

// Counts threads that were started and have not finished, detached ones included; it is raised
// before launch, so a starting thread is never missed.
std::atomic<int> g_liveThreads{0};

}  // namespace

bool MonitorThreadState::PauseUnlessStopped(std::chrono::milliseconds pause) {
    std::unique_lock lock(m_mutex);
    // The predicate makes wait_for return true once stop is set, so this gives false on a stop and
    // true after the full pause.
    return !m_changed.wait_for(lock, pause, [this] { return stop.load(); });
}

void MonitorThreadState::RequestStop() {
    {
        const std::lock_guard lock(m_mutex);
        // Storing under the mutex keeps a waiter from checking stop, missing the store and then
        // sleeping through the notify.
        stop.store(true);
    }
    m_changed.notify_all();
}

bool MonitorThreadState::WaitForEnd(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, wait, [this] { return m_ended; });
}

void MonitorThreadState::MarkEnded() {
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

int MonitorThreadProc(const std::shared_ptr<MonitorThreadState>& state) {
    // One memory per pair, indexed like state->pairs and kept across passes, so quiet periods
    // carry over.
    std::vector<PairMemory> memories(state->pairs.size());
    ErasedOutputs erased;
    // Originals a killed monitor was taking away come back under their
    // names first.
    for (const MonitorPair& pair : state->pairs) {
        if (!pair.monitoredDirectory.empty()) {
            RestoreTakenOriginals(pair.monitoredDirectory);
        }
    }
    while (!state->stop.load() && !state->pairs.empty()) {
        // Pairs may share an output folder: the outputs are claimed per pass.
        PassOutputs passOutputs;
        for (std::size_t index = 0; index < state->pairs.size(); ++index) {
            if (state->stop.load()) {
                break;
            }
            SweepMonitorPair(state->pairs[index], *state->converter, state->stop, memories[index],
                             passOutputs, erased);
        }
        if (!state->PauseUnlessStopped(kPassInterval)) {
            break;
        }
    }
    return 0;
}

int LiveMonitorThreads() {
    return g_liveThreads.load();
}

MonitorThread::~MonitorThread() {
    Stop();
}

bool MonitorThread::Start(std::vector<MonitorPair> pairs,
                          std::shared_ptr<MonitorConverter> converter) {
    Stop();
    if (pairs.empty() || !converter) {
        return false;
    }
    auto state = std::make_shared<MonitorThreadState>(std::move(pairs), std::move(converter));
    ++g_liveThreads;
    try {
        // The thread holds the state until its very end.
        m_thread = std::thread([state] {
            try {
                MonitorThreadProc(state);
            } catch (const std::exception& error) {
                platform::OutputDebugText(std::string("Directory monitor: thread ended: ") +
                                          error.what() + "\n");
            }
            state->MarkEnded();
            --g_liveThreads;
        });
    } catch (const std::system_error& error) {
        // No thread started, so the count is undone and m_state stays empty.
        --g_liveThreads;
        platform::OutputDebugText(std::string("Directory monitor: no thread: ") + error.what() +
                                  "\n");
        return false;
    }
    m_state = std::move(state);
    return true;
}

void MonitorThread::Stop(std::chrono::milliseconds wait) {
    if (!m_state) {
        return;
    }
    m_state->RequestStop();
    if (m_state->WaitForEnd(wait)) {
        m_thread.join();
    } else {
        platform::OutputDebugText(
            "Directory monitor: the thread is still converting; it ends by itself\n");
        // The detached thread holds its own copy of the state, so the reset below does not free
        // it.
        m_thread.detach();
    }
    m_state.reset();
}

}  // namespace monitor
