#pragma once
// The frame of an update appended to a PDF: where the file's newest
// cross-reference section is, and a new section of the same kind (table or
// stream) whose /Prev leads back to it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdftool/InPlaceAppend.h"

namespace pdftool {

enum class XrefKind { Table, Stream };

struct NewestSection {
    std::uint64_t offset = 0;  // what "startxref" names
    XrefKind kind = XrefKind::Table;
};

// The section the file's last "startxref" names, or nothing when the end of
// the file does not read as one (no "startxref", an offset past the end, no
// table or stream there).
std::optional<NewestSection> FindNewestSection(const InPlaceAppend& file);

struct WrittenObject {
    int number = 0;
    int generation = 0;
    std::uint64_t offset = 0;
};

// Writes the section for the objects just written, then "startxref" and
// "%%EOF". `size` is one past the highest object number in use; a stream
// section takes that number itself. `trailerEntries` are the trailer's own
// entries as PDF text (" /Root 1 0 R /Info 9 0 R ..."), without /Size and
// /Prev.
void WriteXrefSection(std::vector<WrittenObject> objects, int size,
                      const std::string& trailerEntries, const NewestSection& newest,
                      InPlaceAppend& file);

}  // namespace pdftool
