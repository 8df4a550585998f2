/*
 * Encrypts blocks on a helper thread ahead of a writer that calls Complete for each block in
 * order. Claim moves a block in m_states from pending to taken by compare-exchange, so only one
 * thread encrypts it, each thread with its own ObjectCipher. m_writing publishes the block the
 * writer needs and wakes the helper, which starts only blocks InReach of it. A helper exception is
 * kept in m_failure and rethrown by Complete. The destructor's largest m_writing ends the helper's
 * wait so it can be joined.
 */
#include "EncryptionPipeline.h"

#include <limits>
#include <system_error>

namespace pdfcrypt {

EncryptionPipeline::EncryptionPipeline(const CPDFSecurity& security,
                                       std::vector<std::size_t> weights, Work work)
    : m_blocks(weights.size()),
      m_before(weights.size() + 1),
      m_work(std::move(work)),
      m_states(std::make_unique<std::atomic<std::uint8_t>[]>(weights.size())),
      m_writerCipher(security),
      m_helperCipher(security) {
    // With weights {3, 5, 2}, m_before becomes {0, 3, 8, 10}.
    for (std::size_t b = 0; b < m_blocks; ++b) {
        m_before[b + 1] = m_before[b] + weights[b];
    }
    for (std::size_t b = 0; b < m_blocks; ++b) {
        m_states[b].store(kPending, std::memory_order_relaxed);
    }
    // With fewer than two blocks no helper is started, and Complete claims each block itself.
    if (m_blocks < 2) {
        return;
    }
    try {
        m_helper = std::thread([this] { Help(); });
    } catch (const std::system_error&) {
        // No second thread: the writer does every block itself, as it would on one core.
    }
}

EncryptionPipeline::~EncryptionPipeline() {
    m_writing.store(std::numeric_limits<std::size_t>::max(), std::memory_order_release);
    m_writing.notify_all();
    if (m_helper.joinable()) {
        m_helper.join();
    }
}

bool EncryptionPipeline::Claim(std::size_t b) {
    std::uint8_t expected = kPending;
    return m_states[b].compare_exchange_strong(expected, kTaken, std::memory_order_acquire);
}

void EncryptionPipeline::Help() {
    for (std::size_t b = 0; b < m_blocks; ++b) {
        std::size_t writing = m_writing.load(std::memory_order_acquire);
        // wait returns once m_writing differs from the value read, so reach is checked again after
        // each Complete.
        while (!InReach(b, writing)) {
            m_writing.wait(writing, std::memory_order_acquire);
            writing = m_writing.load(std::memory_order_acquire);
        }
        if (writing == std::numeric_limits<std::size_t>::max()) {
            return;
        }
        if (!Claim(b)) {
            continue;
        }
        std::uint8_t state = kDone;
        try {
            m_work(b, m_helperCipher);
        } catch (...) {
            // Out of memory, most likely: the writer rethrows it and the file is not written.
            m_failure = std::current_exception();
            state = kFailed;
        }
        // Release: the writer that sees the block done sees its encrypted bytes.
        m_states[b].store(state, std::memory_order_release);
        m_states[b].notify_all();
        if (state == kFailed) {
            return;
        }
    }
}

void EncryptionPipeline::Complete(std::size_t b) {
    m_writing.store(b, std::memory_order_release);
    m_writing.notify_all();
    if (Claim(b)) {
        m_work(b, m_writerCipher);
        return;
    }
    std::size_t later = b + 1;
    while (true) {
        const std::uint8_t state = m_states[b].load(std::memory_order_acquire);
        if (state == kFailed) {
            // m_failure was stored before the release store of kFailed, which the acquire load
            // above saw.
            std::rethrow_exception(m_failure);
        }
        if (state == kDone) {
            return;
        }
        // With b = 5, block 6 is always in reach, and block 9 only if blocks 6 to 8 together weigh
        // less than kLeadWeight. later never moves back, so each block is tried once per call.
        while (later < m_blocks && InReach(later, b) && !Claim(later)) {
            ++later;
        }
        if (later < m_blocks && InReach(later, b)) {
            m_work(later, m_writerCipher);
            // Blocks the writer ran are never waited for, so their state is only bookkeeping.
            m_states[later].store(kDone, std::memory_order_relaxed);
            ++later;
            continue;
        }
        m_states[b].wait(kTaken, std::memory_order_acquire);
    }
}

}  // namespace pdfcrypt
