#pragma once
// Writing the changes made to a PDF as an update appended to the file it was
// read from: the changed objects, every new object they lead to, and a
// cross-reference section of the kind the file's newest one is, whose /Prev
// leads back to it. The bytes already in the file are never touched, so the
// cost follows the size of the change, not the size of the file.
#include <cstdint>
#include <optional>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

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

// Appends the update to `file`, from which `pdf` was read. Objects numbered
// above `lastOriginalObject` were made after reading and get numbers from the
// old /Size on; `changed` are objects of the file whose contents changed. The
// trailer is the file's own with its /Info and /Root as they are now. Throws
// (a ToolError or qpdf's exception) when an object cannot be written.
void AppendUpdate(QPDF& pdf, int lastOriginalObject, const std::vector<QPDFObjectHandle>& changed,
                  const NewestSection& newest, InPlaceAppend& file);

}  // namespace pdftool
