// libcrypto marks its RC4 functions deprecated in favour of the provider interface, which has
// RC4 only in the legacy provider; the functions themselves are part of libcrypto.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "crypto/Rc4.h"

#include <openssl/rc4.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace pdfcrypt {
namespace {

using State = std::array<std::uint32_t, 256>;

// From here on a run goes through libcrypto's assembly, about half again as fast as the loop
// below; shorter runs (most strings) are not worth copying the state for.
constexpr std::size_t kLibraryRun = 4096;

// libcrypto's key is the same state, as the same words, after its two indices.
static_assert(sizeof(RC4_INT) == sizeof(std::uint32_t));
static_assert(sizeof(RC4_KEY) == sizeof(State) + 2 * sizeof(RC4_INT));

// One step of the key stream.
inline std::uint32_t NextByte(State& state, std::uint32_t& i, std::uint32_t& j) {
    i = (i + 1) & 0xFF;
    const std::uint32_t si = state[i];
    j = (j + si) & 0xFF;
    const std::uint32_t sj = state[j];
    state[i] = sj;
    state[j] = si;
    return state[(si + sj) & 0xFF];
}

}  // namespace

void Rc4::Start(std::span<const std::uint8_t> key) {
    static constexpr std::uint8_t kZero = 0;
    if (key.empty()) {
        key = std::span(&kZero, 1);
    }
    if (key.size() > m_state.size()) {
        key = key.first(m_state.size());
    }
    // Every object of a file has its own key, so the schedule runs tens of thousands of times:
    // the identity is copied rather than built, and the key is walked with a wrapping index.
    static constexpr State kIdentity = [] {
        State identity{};
        for (std::uint32_t n = 0; n < identity.size(); ++n) {
            identity[n] = n;
        }
        return identity;
    }();
    State& state = m_state;
    state = kIdentity;
    std::uint32_t j = 0;
    std::size_t k = 0;
    for (std::size_t n = 0; n < state.size(); ++n) {
        const std::uint32_t sn = state[n];
        j = (j + sn + key[k]) & 0xFF;
        if (++k == key.size()) {
            k = 0;
        }
        state[n] = state[j];
        state[j] = sn;
    }
    m_i = 0;
    m_j = 0;
}

void Rc4::Crypt(const std::uint8_t* in, std::uint8_t* out, std::size_t len) {
    if (len >= kLibraryRun) {
        RC4_KEY key;
        key.x = m_i;
        key.y = m_j;
        std::memcpy(key.data, m_state.data(), sizeof key.data);
        RC4(&key, len, in, out);
        m_i = key.x;
        m_j = key.y;
        std::memcpy(m_state.data(), key.data, sizeof key.data);
        return;
    }
    // A local copy of the state: out may point anywhere, and writes through it would otherwise
    // force the compiler to reload the state after every byte.
    State state = m_state;
    std::uint32_t i = m_i;
    std::uint32_t j = m_j;
    std::size_t n = 0;
    // Eight bytes of key stream are gathered into one word and applied with one load and one
    // store, instead of a load and a store per byte.
    for (; n + 8 <= len; n += 8) {
        std::uint64_t stream = 0;
        for (int byte = 0; byte < 8; ++byte) {
            // The first key byte goes with the first data byte, whatever the byte order.
            const int shift = std::endian::native == std::endian::little ? 8 * byte : 56 - 8 * byte;
            stream |= std::uint64_t{NextByte(state, i, j)} << shift;
        }
        std::uint64_t word;
        std::memcpy(&word, in + n, sizeof word);
        word ^= stream;
        std::memcpy(out + n, &word, sizeof word);
    }
    for (; n < len; ++n) {
        out[n] = static_cast<std::uint8_t>(in[n] ^ NextByte(state, i, j));
    }
    m_state = state;
    m_i = i;
    m_j = j;
}

}  // namespace pdfcrypt
