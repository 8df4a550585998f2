/*
 * Each job has a one-byte state that goes from pending to taken to done, and whichever thread wins
 * the compare-exchange from pending runs that job. The writer and the helper each run jobs with
 * their own cipher, so no cipher object is shared. The helper takes jobs in order from the first.
 * Complete runs job k itself if it is still pending; otherwise it runs later pending jobs while it
 * waits, then sleeps on the state until the other thread marks k done.
 */
#include "StreamDataEncryptor.h"

#include <system_error>

namespace pdfcrypt {

StreamDataEncryptor::StreamDataEncryptor(const CPDFSecurity& security, std::vector<Job> jobs)
    : m_security(security),
      m_jobs(std::move(jobs)),
      m_states(std::make_unique<std::atomic<std::uint8_t>[]>(m_jobs.size())),
      m_writerCipher(security.NewCipher()),
      m_helperCipher(security.NewCipher()) {
    for (std::size_t k = 0; k < m_jobs.size(); ++k) {
        m_states[k].store(kPending, std::memory_order_relaxed);
    }
    // With zero or one job no helper is started, and Complete runs the job itself.
    if (m_jobs.size() < 2) {
        return;
    }
    try {
        m_helper = std::thread([this] { Help(); });
    } catch (const std::system_error&) {
        // No second thread: the writer does every job itself, as fast as before.
    }
}

StreamDataEncryptor::~StreamDataEncryptor() {
    // The flag is only read between jobs, so the helper finishes the job it holds before join
    // returns.
    m_stop.store(true, std::memory_order_relaxed);
    if (m_helper.joinable()) {
        m_helper.join();
    }
}

bool StreamDataEncryptor::Claim(std::size_t k) {
    std::uint8_t expected = kPending;
    return m_states[k].compare_exchange_strong(expected, kTaken, std::memory_order_acquire);
}

void StreamDataEncryptor::Run(std::size_t k, StreamCipher& cipher) {
    const Job& job = m_jobs[k];
    cipher.Start(m_security.ObjectKey(job.objectNumber, job.generation).Span());
    cipher.Crypt(job.data, job.data, job.length);
    // Release: the writer that sees kDone sees the encrypted bytes.
    m_states[k].store(kDone, std::memory_order_release);
    m_states[k].notify_all();
}

void StreamDataEncryptor::Help() {
    for (std::size_t k = 0; k < m_jobs.size() && !m_stop.load(std::memory_order_relaxed); ++k) {
        if (Claim(k)) {
            Run(k, *m_helperCipher);
        }
    }
}

void StreamDataEncryptor::Complete(std::size_t k) {
    if (Claim(k)) {
        Run(k, *m_writerCipher);
        return;
    }
    // later only moves forward within this call, so each later job is tried at most once: with job
    // 3 held by the helper, the writer tries 4, 5 and so on and runs each one it claims.
    std::size_t later = k + 1;
    while (m_states[k].load(std::memory_order_acquire) != kDone) {
        while (later < m_jobs.size() && !Claim(later)) {
            ++later;
        }
        if (later < m_jobs.size()) {
            Run(later, *m_writerCipher);
            continue;
        }
        // Blocks while the state is still kTaken; the notify_all in Run wakes it, and the loop
        // then sees kDone.
        m_states[k].wait(kTaken, std::memory_order_acquire);
    }
}

}  // namespace pdfcrypt
