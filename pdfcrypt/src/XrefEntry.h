#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ObjectText.h"

namespace pdfcrypt {

// Where a stream's data lie in its object text, as its /Length gives them.
// Positions within a text of at most 2 GiB.
struct StreamLayout {
    std::uint32_t dataStart = 0;
    std::uint32_t dataLength = 0;
    // The "stream" keyword, which ends the dictionary.
    std::uint32_t keyword = 0;
};

// One row of the cross-reference table; the index in the table is the object number. Files can
// have millions of rows, so a row takes 32 bytes: positions are 32-bit (inputs and outputs are
// at most 2 GiB), and fields that no row needs at once share their place.
struct XrefEntry {
    static constexpr std::uint8_t kUnfilled = 0xFF;

    // Input position (header offset included) for in-use rows, 0 for free rows, gaps and rows
    // no section has given yet. Row values stop at 2^31 and the header offset at 1 KiB, so
    // their sum fits.
    std::uint32_t offset = 0;
    // Where the writer put the object in the output.
    std::uint32_t newOffset = 0;
    // Bytes the writer wrote for an object that is not a stream (without the line end after
    // it); for a stream, its data's length (see Stream).
    std::uint32_t writtenLength = 0;
    std::uint16_t generation = 0;
    std::uint8_t type = kUnfilled;

    bool IsUnfilled() const { return type == kUnfilled; }
    bool IsCompressed() const { return type == 'c'; }
    // A row of type 'c' (an object inside an object stream) is never written as an object, so
    // the fields of its place in the output hold the object stream's number and the object's
    // place in it.
    void SetCompressed(std::int32_t container, std::uint32_t index) {
        type = 'c';
        offset = 0;
        generation = 0;
        newOffset = static_cast<std::uint32_t>(container);
        writtenLength = index;
    }
    std::int32_t Container() const { return static_cast<std::int32_t>(newOffset); }
    std::uint32_t IndexInContainer() const { return writtenLength; }

    // Set for a stream object once its text is loaded. The data start a few bytes after the
    // keyword ("stream" and its end of line), which the gap holds.
    std::optional<StreamLayout> Stream() const {
        if (m_streamGap == 0) {
            return std::nullopt;
        }
        return StreamLayout{m_streamKeyword + m_streamGap, writtenLength, m_streamKeyword};
    }
    void SetStream(const StreamLayout& layout) {
        m_streamKeyword = layout.keyword;
        m_streamGap = static_cast<std::uint8_t>(layout.dataStart - layout.keyword);
        writtenLength = layout.dataLength;
    }
    bool IsStream() const { return m_streamGap != 0; }

  private:
    std::uint8_t m_streamGap = 0;
    std::uint32_t m_streamKeyword = 0;

  public:
    ObjectText objectText;
};

static_assert(sizeof(XrefEntry) == 32);

struct CPDFXref {
    std::vector<XrefEntry> entries;
    std::int32_t root = 0;
    std::int32_t info = -1;
    std::int32_t encryptObject = -1;
};

}  // namespace pdfcrypt
