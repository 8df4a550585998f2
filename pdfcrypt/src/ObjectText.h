#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pdfcrypt {

// A stream as written under AES-256, which makes the data longer: the rebuilt dictionary, the
// keyword and the IV; then the whole blocks of the data, encrypted in place in the object's
// text; then the last block and what followed the data. With dataLeft, the data run is all of
// the data, still clear: the writer encrypts it after the IV that ends the head and adds the
// last block before the tail.
struct RewrittenStream {
    std::string head;
    std::uint32_t dataBegin = 0;
    std::uint32_t dataLength = 0;
    std::string tail;
    bool dataLeft = false;
};

// The bytes of one object. After loading they are a run of the document's input buffer,
// followed by a fixed suffix, and are encrypted in place there, so a large file is not held in
// memory twice. Objects that are rebuilt, or that share input bytes with another object, hold
// bytes of their own. Twelve bytes, four-byte aligned: a file can have millions of objects, and
// the table row it sits in stays small.
class ObjectText {
  public:
    ObjectText() = default;
    ~ObjectText() { delete OwnedPart(); }
    ObjectText(ObjectText&& other) noexcept
        : m_low(other.m_low), m_high(other.m_high), m_length(other.m_length) {
        other.m_low = other.m_high = other.m_length = 0;
    }
    ObjectText& operator=(ObjectText&& other) noexcept {
        if (this != &other) {
            delete OwnedPart();
            m_low = other.m_low;
            m_high = other.m_high;
            m_length = other.m_length;
            other.m_low = other.m_high = other.m_length = 0;
        }
        return *this;
    }
    ObjectText(const ObjectText& other) : m_length(other.m_length) {
        if (const Owned* owned = other.OwnedPart()) {
            SetPointer(new Owned(*owned), true);
        } else {
            m_low = other.m_low;
            m_high = other.m_high;
        }
    }
    ObjectText& operator=(const ObjectText& other) {
        if (this != &other) {
            *this = ObjectText(other);
        }
        return *this;
    }
    // The only suffix: a stream object's text is read through "endstream", and its "endobj"
    // is written anew.
    static constexpr std::string_view kEndobjSuffix = "\nendobj";

    // Inputs are at most 2 GiB, so the length leaves its top bit for the suffix.
    static ObjectText InInput(char* begin, std::size_t length, bool endobjAppended) {
        ObjectText text;
        text.SetPointer(begin, false);
        text.m_length = static_cast<std::uint32_t>(length) | (endobjAppended ? kSuffixBit : 0);
        return text;
    }

    void Assign(std::string bytes) {
        Owned* owned = OwnedPart();
        if (owned == nullptr) {
            owned = new Owned;
            SetPointer(owned, true);
        }
        owned->bytes = std::move(bytes);
        owned->input = nullptr;
        owned->inputLength = 0;
        m_length = 0;
    }
    // Copies the bytes out of the input buffer, so that changes stay with this object.
    void MakeOwned() {
        if (InInput()) {
            Assign(ToString());
        }
    }

    // The bytes without the suffix; changing them in place through MutableBody is allowed.
    std::string_view Body() const {
        if (InInput()) {
            return std::string_view(InputPointer(), RunLength() & ~kSuffixBit);
        }
        const Owned* owned = OwnedPart();
        return owned ? std::string_view(owned->bytes) : std::string_view();
    }
    char* MutableBody() {
        if (InInput()) {
            return InputPointer();
        }
        Owned* owned = OwnedPart();
        return owned ? owned->bytes.data() : nullptr;
    }
    // Set once an AES-256 stream is encrypted: what the writer writes instead of the text. The
    // input run stays the text.
    void SetRewritten(RewrittenStream rewritten) {
        // The run's place moves into the part of its own.
        auto* owned = new Owned;
        owned->input = InInput() ? InputPointer() : nullptr;
        owned->inputLength = m_length;
        if (const Owned* old = OwnedPart()) {
            owned->bytes = std::move(old->bytes);
            delete old;
        }
        owned->rewritten = std::move(rewritten);
        owned->hasRewritten = true;
        SetPointer(owned, true);
        m_length = 0;
    }
    const RewrittenStream* Rewritten() const {
        const Owned* owned = OwnedPart();
        return owned && owned->hasRewritten ? &owned->rewritten : nullptr;
    }
    std::string_view Suffix() const {
        return (RunLength() & kSuffixBit) != 0 ? kEndobjSuffix : std::string_view();
    }
    std::size_t size() const { return Body().size() + Suffix().size(); }
    bool empty() const { return size() == 0; }
    bool InInput() const {
        const Owned* owned = OwnedPart();
        return owned ? owned->input != nullptr : (m_low | m_high) != 0;
    }
    std::string ToString() const {
        std::string bytes;
        bytes.reserve(size());
        bytes.append(Body());
        bytes.append(Suffix());
        return bytes;
    }

  private:
    static constexpr std::uint32_t kSuffixBit = 0x80000000U;
    // User-space addresses leave the top bit of a pointer free for the tag.
    static constexpr std::uint32_t kOwnedBit = 0x80000000U;

    // Bytes of its own, or the parts of a rewritten stream (whose text stays a run of the
    // input), or both; rare enough to live apart.
    struct Owned {
        std::string bytes;
        char* input = nullptr;
        std::uint32_t inputLength = 0;
        RewrittenStream rewritten;
        bool hasRewritten = false;
    };

    void SetPointer(const void* pointer, bool owned) {
        const auto bits = reinterpret_cast<std::uintptr_t>(pointer);
        m_low = static_cast<std::uint32_t>(bits);
        m_high = static_cast<std::uint32_t>(bits >> 32) | (owned ? kOwnedBit : 0);
    }
    void* Pointer() const {
        return reinterpret_cast<void*>((std::uintptr_t{m_high & ~kOwnedBit} << 32) | m_low);
    }
    Owned* OwnedPart() const {
        return (m_high & kOwnedBit) != 0 ? static_cast<Owned*>(Pointer()) : nullptr;
    }
    // The input run: the text's own fields, or those kept in the part of its own.
    char* InputPointer() const {
        const Owned* owned = OwnedPart();
        return owned ? owned->input : static_cast<char*>(Pointer());
    }
    std::uint32_t RunLength() const {
        const Owned* owned = OwnedPart();
        return owned ? owned->inputLength : m_length;
    }

    std::uint32_t m_low = 0;
    std::uint32_t m_high = 0;
    std::uint32_t m_length = 0;
};

}  // namespace pdfcrypt
