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
// have millions of rows, so the members are ordered to keep padding small.
struct XrefEntry {
    static constexpr std::uint8_t kUnfilled = 0xFF;

    std::int32_t objectNumber = -1;
    // Bytes the writer wrote for the object (without the line end after it).
    std::uint32_t writtenLength = 0;
    // Input position (header offset included) for in-use rows, 0 for free rows and gaps,
    // -1 while no section has given the row. Wider than the file's 32-bit positions so that
    // adding the header offset to a hostile value cannot overflow.
    std::int64_t offset = -1;
    // Where the writer put the object in the output.
    std::int64_t newOffset = 0;
    std::int32_t generation = -1;
    std::uint8_t type = kUnfilled;
    ObjectText objectText;
    // Set for a stream object once its text is loaded.
    std::optional<StreamLayout> stream;

    bool IsUnfilled() const { return type == kUnfilled; }
    bool IsCompressed() const { return type == 'c'; }
    // A row of type 'c' (an object inside an object stream) is never written as an object, so
    // the fields of its place in the output hold the object stream's number and the object's
    // place in it: tables of millions of rows keep their size.
    void SetCompressed(std::int32_t container, std::uint32_t index) {
        type = 'c';
        offset = 0;
        generation = 0;
        newOffset = container;
        writtenLength = index;
    }
    std::int32_t Container() const { return static_cast<std::int32_t>(newOffset); }
    std::uint32_t IndexInContainer() const { return writtenLength; }
};

struct CPDFXref {
    std::vector<XrefEntry> entries;
    std::int32_t root = 0;
    std::int32_t info = -1;
    std::int32_t encryptObject = -1;
};

}  // namespace pdfcrypt
