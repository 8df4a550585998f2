#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CPDFSecurity.h"

namespace pdfcrypt {

// One thread's ciphers for objects. RC4: the key schedule of an object runs once; each string
// of the object restarts the key stream from a copy of it. AES-256: one key for the whole file,
// and every string or stream starts from a fresh random IV. Each thread that encrypts objects
// has its own.
class ObjectCipher {
  public:
    static constexpr std::size_t kBlock = CbcCipher::kBlock;

    // security must have run PrepareEncryption and outlive the cipher.
    explicit ObjectCipher(const CPDFSecurity& security);

    bool Aes() const { return m_aes != nullptr; }

    // RC4.
    void SetObject(std::int32_t objectNumber, std::int32_t generation);
    void Restart();
    void Crypt(std::uint8_t* data, std::size_t length);
    void Crypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length);

    // AES-256: the IV followed by the data with PKCS#7 padding, appended to out.
    void AppendAes(std::string_view plain, std::string& out);
    // AES-256 over data that stays where it is: the whole blocks are encrypted in place, the
    // IV comes out in iv and the last block (the remaining bytes and the padding) in last.
    void AesInPlace(std::uint8_t* data, std::size_t length, std::array<std::uint8_t, kBlock>& iv,
                    std::array<std::uint8_t, kBlock>& last);
    // AES-256 in pieces, for data encrypted as they are written: a fresh IV; the chaining
    // started from an IV (drawn by any thread's cipher); whole blocks; and the last block, made
    // of the rest (fewer than kBlock bytes) and the padding.
    void NewIv(std::array<std::uint8_t, kBlock>& iv) { NextIv(iv.data()); }
    void AesBegin(const std::array<std::uint8_t, kBlock>& iv);
    void AesBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    void AesLast(const std::uint8_t* rest, std::size_t length,
                 std::array<std::uint8_t, kBlock>& last);
    // The ciphertext size of length bytes, IV included.
    static std::size_t AesSize(std::size_t length) { return kBlock * (length / kBlock + 2); }

  private:
    void NextIv(std::uint8_t* iv);

    const CPDFSecurity& m_security;
    std::unique_ptr<StreamCipher> m_start;
    std::unique_ptr<StreamCipher> m_cipher;
    bool m_keyed = false;
    std::int32_t m_objectNumber = 0;
    std::int32_t m_generation = 0;
    std::unique_ptr<CbcCipher> m_aes;
    // Random bytes drawn in bulk: one call to the random source serves hundreds of strings.
    std::array<std::uint8_t, 4096> m_random{};
    std::size_t m_randomUsed = 4096;
};

}  // namespace pdfcrypt
