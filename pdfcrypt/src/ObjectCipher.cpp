/*
 * Holds one thread's object ciphers built from CPDFSecurity. For RC4, SetObject keys m_start only
 * when the object changes, and Restart copies that state into m_cipher, so each string restarts
 * the key stream without a new key schedule. For AES, one CBC cipher is keyed with the file key,
 * IVs are dealt from m_random, which NextIv refills in bulk, and PKCS#7 padding makes the output
 * whole blocks.
 */
#include "ObjectCipher.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pdfcrypt {

// A key the AES cipher rejects is thrown as bad_alloc, ending the encryption like running out of
// memory.
ObjectCipher::ObjectCipher(const CPDFSecurity& security)
    : m_security(security), m_start(security.NewCipher()), m_cipher(security.NewCipher()) {
    if (security.Aes()) {
        m_aes = security.Provider().NewAesCbc();
        if (!m_aes->SetKey(security.Key())) {
            throw std::bad_alloc();
        }
    }
}

void ObjectCipher::SetObject(std::int32_t objectNumber, std::int32_t generation) {
    if (!m_keyed || objectNumber != m_objectNumber || generation != m_generation) {
        m_start->Start(m_security.ObjectKey(objectNumber, generation).Span());
        m_keyed = true;
        m_objectNumber = objectNumber;
        m_generation = generation;
    }
    Restart();
}

void ObjectCipher::Restart() {
    m_cipher->CopyStateFrom(*m_start);
}

void ObjectCipher::Crypt(std::uint8_t* data, std::size_t length) {
    m_cipher->Crypt(data, data, length);
}

void ObjectCipher::Crypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    m_cipher->Crypt(in, out, length);
}

void ObjectCipher::AesBegin(const std::array<std::uint8_t, kBlock>& iv) {
    m_aes->Begin(iv.data());
}

void ObjectCipher::AesBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    m_aes->Update(in, out, length);
}

void ObjectCipher::AesLast(const std::uint8_t* rest, std::size_t length,
                           std::array<std::uint8_t, kBlock>& last) {
    std::memcpy(last.data(), rest, length);
    std::fill(last.begin() + static_cast<std::ptrdiff_t>(length), last.end(),
              static_cast<std::uint8_t>(kBlock - length));
    m_aes->Update(last.data(), last.data(), kBlock);
}

// m_randomUsed starts at the buffer size, so the first call fills the buffer; a failed draw is
// thrown as bad_alloc.
void ObjectCipher::NextIv(std::uint8_t* iv) {
    if (m_randomUsed + kBlock > m_random.size()) {
        // An IV that is not random would weaken every string under it: no file rather than that.
        if (!m_security.Provider().RandomBytes(m_random.data(), m_random.size())) {
            throw std::bad_alloc();
        }
        m_randomUsed = 0;
    }
    std::memcpy(iv, m_random.data() + m_randomUsed, kBlock);
    m_randomUsed += kBlock;
}

// With 20 plain bytes and 16-byte blocks, AesSize gives 48: the IV, the data, then 12 bytes of
// value 12, with all but the IV encrypted in place. A length that fills whole blocks gets a full
// block of padding.
void ObjectCipher::AppendAes(std::string_view plain, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + AesSize(plain.size()));
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data() + at);
    NextIv(bytes);
    std::memcpy(bytes + kBlock, plain.data(), plain.size());
    const auto pad = static_cast<std::uint8_t>(kBlock - plain.size() % kBlock);
    std::memset(bytes + kBlock + plain.size(), pad, pad);
    m_aes->Begin(bytes);
    m_aes->Update(bytes + kBlock, bytes + kBlock, out.size() - at - kBlock);
}

// With 37 bytes, 32 are encrypted in place and the 5 left stay unencrypted in data; last holds
// them encrypted together with 11 padding bytes.
void ObjectCipher::AesInPlace(std::uint8_t* data, std::size_t length,
                              std::array<std::uint8_t, kBlock>& iv,
                              std::array<std::uint8_t, kBlock>& last) {
    NextIv(iv.data());
    const std::size_t whole = length - length % kBlock;
    m_aes->Begin(iv.data());
    m_aes->Update(data, data, whole);
    AesLast(data + whole, length - whole, last);
}

}  // namespace pdfcrypt
