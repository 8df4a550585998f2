#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "CPDFSecurity.h"

namespace pdfcrypt {

// Encrypts the data of large streams in place on a second thread while the writer goes through
// the objects in order. Every object has its own key, so streams can be encrypted in any order
// and side by side; the writer only has to wait for the one it is about to write, and while it
// waits it encrypts a later stream itself instead of standing idle.
class StreamDataEncryptor {
  public:
    struct Job {
        std::int32_t objectNumber = 0;
        std::int32_t generation = 0;
        std::uint8_t* data = nullptr;
        std::size_t length = 0;
    };

    // The data of each job must stay in place until Complete has returned for it or the
    // encryptor is destroyed. Without a second thread (none could be started) every job is
    // done by Complete.
    StreamDataEncryptor(const CPDFSecurity& security, std::vector<Job> jobs);
    // Stops the helper after the job it is on; jobs never completed may be left half done.
    ~StreamDataEncryptor();
    StreamDataEncryptor(const StreamDataEncryptor&) = delete;
    StreamDataEncryptor& operator=(const StreamDataEncryptor&) = delete;

    // Returns once the data of job k are encrypted, exactly once.
    void Complete(std::size_t k);

  private:
    enum State : std::uint8_t { kPending, kTaken, kDone };

    bool Claim(std::size_t k);
    void Run(std::size_t k, StreamCipher& cipher);
    void Help();

    const CPDFSecurity& m_security;
    std::vector<Job> m_jobs;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_states;
    std::unique_ptr<StreamCipher> m_writerCipher;
    std::unique_ptr<StreamCipher> m_helperCipher;
    std::atomic<bool> m_stop{false};
    std::thread m_helper;
};

}  // namespace pdfcrypt
