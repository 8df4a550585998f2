#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "CPDFSecurity.h"

namespace pdfcrypt {

// One thread's key streams for objects. The key schedule of an object runs once; each string
// of the object restarts the key stream from a copy of it. Each thread that encrypts objects
// has its own.
class ObjectCipher {
  public:
    // security must have run PrepareEncryption and outlive the cipher.
    explicit ObjectCipher(const CPDFSecurity& security);

    void SetObject(std::int32_t objectNumber, std::int32_t generation);
    void Restart();
    void Crypt(std::uint8_t* data, std::size_t length);

  private:
    const CPDFSecurity& m_security;
    std::unique_ptr<StreamCipher> m_start;
    std::unique_ptr<StreamCipher> m_cipher;
    bool m_keyed = false;
    std::int32_t m_objectNumber = 0;
    std::int32_t m_generation = 0;
};

}  // namespace pdfcrypt
