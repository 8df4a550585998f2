#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pdfcrypt {

// A stream as written under AES-256, which makes the data longer: the rebuilt dictionary, the
// keyword and the IV; then the whole blocks of the data, encrypted in place in the object's
// text; then the last block and what followed the data.
struct RewrittenStream {
    std::string head;
    std::uint32_t dataBegin = 0;
    std::uint32_t dataLength = 0;
    std::string tail;
};

// The bytes of one object. After loading they are a run of the document's input buffer,
// followed by a fixed suffix, and are encrypted in place there, so a large file is not held in
// memory twice. Objects that are rebuilt, or that share input bytes with another object, hold
// bytes of their own. Kept small: a file can have millions of objects.
class ObjectText {
  public:
    ObjectText() = default;
    ObjectText(ObjectText&&) noexcept = default;
    ObjectText& operator=(ObjectText&&) noexcept = default;
    ObjectText(const ObjectText& other)
        : m_input(other.m_input),
          m_owned(other.m_owned ? std::make_unique<Owned>(*other.m_owned) : nullptr),
          m_inputLength(other.m_inputLength),
          m_endobjAppended(other.m_endobjAppended) {}
    ObjectText& operator=(const ObjectText& other) {
        if (this != &other) {
            *this = ObjectText(other);
        }
        return *this;
    }
    // The only suffix: a stream object's text is read through "endstream", and its "endobj"
    // is written anew.
    static constexpr std::string_view kEndobjSuffix = "\nendobj";

    static ObjectText InInput(char* begin, std::size_t length, bool endobjAppended) {
        ObjectText text;
        text.m_input = begin;
        text.m_inputLength = static_cast<std::uint32_t>(length);
        text.m_endobjAppended = endobjAppended;
        return text;
    }

    void Assign(std::string bytes) {
        m_owned = std::make_unique<Owned>();
        m_owned->bytes = std::move(bytes);
        m_input = nullptr;
        m_inputLength = 0;
        m_endobjAppended = false;
    }
    // Copies the bytes out of the input buffer, so that changes stay with this object.
    void MakeOwned() {
        if (m_input != nullptr) {
            Assign(ToString());
        }
    }

    // The bytes without the suffix; changing them in place through MutableBody is allowed.
    std::string_view Body() const {
        if (m_input != nullptr) {
            return std::string_view(m_input, m_inputLength);
        }
        return m_owned ? std::string_view(m_owned->bytes) : std::string_view();
    }
    char* MutableBody() {
        return m_input != nullptr ? m_input : m_owned ? m_owned->bytes.data() : nullptr;
    }
    // Set once an AES-256 stream is encrypted: what the writer writes instead of the text.
    void SetRewritten(RewrittenStream rewritten) {
        if (!m_owned) {
            m_owned = std::make_unique<Owned>();
        }
        m_owned->rewritten = std::move(rewritten);
        m_owned->hasRewritten = true;
    }
    const RewrittenStream* Rewritten() const {
        return m_owned && m_owned->hasRewritten ? &m_owned->rewritten : nullptr;
    }
    std::string_view Suffix() const {
        return m_endobjAppended ? kEndobjSuffix : std::string_view();
    }
    std::size_t size() const { return Body().size() + Suffix().size(); }
    bool empty() const { return size() == 0; }
    bool InInput() const { return m_input != nullptr; }
    std::string ToString() const {
        std::string bytes;
        bytes.reserve(size());
        bytes.append(Body());
        bytes.append(Suffix());
        return bytes;
    }

  private:
    // Bytes of its own, or the parts of a rewritten stream, or both; rare enough to live apart.
    struct Owned {
        std::string bytes;
        RewrittenStream rewritten;
        bool hasRewritten = false;
    };

    char* m_input = nullptr;
    std::unique_ptr<Owned> m_owned;
    // Inputs are at most 2 GiB.
    std::uint32_t m_inputLength = 0;
    bool m_endobjAppended = false;
};

}  // namespace pdfcrypt
