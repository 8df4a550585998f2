#pragma once
// Opening documents read-only: they must exist, be regular, non-empty files
// and be readable. A folder named like a document, or a pipe, is refused.
#include <optional>
#include <string>
#include <string_view>

namespace office {

// Why the document cannot be opened for reading, or nothing when it can.
// Its first bytes must be those of a document format LibreOffice reads, or
// text: damaged or random bytes are refused rather than printed as garbage.
std::optional<std::string> DocumentOpenProblem(const std::string& path);

// The first bytes of a file (up to 4 KiB) are those of a document of the
// kind its extension names (".doc", ".XLSX"; matched without regard to
// case): a binary format of that kind of application, or text where text is
// such a document (.txt, .csv, and the old word-processor formats). A name
// that names no known kind takes any document format, or text.
bool LooksLikeADocument(std::string_view head, std::string_view extension);

// Copies the document to `destination` (a new file), so the renderer works on
// a private copy with a name of our choosing. Throws AutomationError.
void CopyDocument(const std::string& source, const std::string& destination);

}  // namespace office
