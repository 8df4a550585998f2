// Reading a written file back before it replaces anything: the table, every object's header and
// every stream's end, compared with what the document meant to write.
#include <algorithm>

#include "ByteScan.h"
#include "CPDFDocument.h"
#include "ObjectSyntax.h"

namespace pdfcrypt {
namespace {

// One table row as WriteTo writes it: ten offset digits, space, five generation digits, space,
// type byte, CR LF.
constexpr std::size_t kRowSize = 20;
// More than the 64 KiB window of the file reader.
constexpr std::size_t kRowBlock = 8192;
// Only the last KiB is searched for "startxref" and "%%EOF"; for a shorter file the whole file is
// read.
constexpr std::size_t kTailWindow = 1024;
// Enough for "N G obj" with the largest numbers, and for end-of-line bytes before "endstream".
constexpr std::size_t kHeaderWindow = 64;

// Exactly digits decimal digits from at, or nullopt on any other byte; "0000001234" gives 1234.
// The row must hold at + digits bytes, which a 20-byte row does for both callers.
std::optional<std::int64_t> RowNumber(std::string_view row, std::size_t at, std::size_t digits) {
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (!IsDigitByte(row[i])) {
            return std::nullopt;
        }
        value = value * 10 + (row[i] - '0');
    }
    return value;
}

}  // namespace

bool CPDFDocument::VerifyOutput(const ReadAt& read, std::int64_t size) {
    const auto fail = [this](std::int64_t object, std::int64_t offset, const std::string& what) {
        return Refuse("output check", object, offset, what);
    };
    // The header is checked before anything else; each later step returns at its first failure, so
    // only the first reason is recorded.
    if (read(0, 5) != "%PDF-") {
        return fail(-1, 0, "no header");
    }
    const std::int64_t tailStart = std::max<std::int64_t>(0, size - kTailWindow);
    const std::string tail = read(tailStart, static_cast<std::size_t>(size - tailStart));
    // The last "startxref" counts, and "%%EOF" must follow it; the number after its nine letters
    // must be the offset WriteTo recorded.
    const std::size_t keyword = tail.rfind("startxref");
    if (keyword == std::string::npos || tail.find("%%EOF", keyword) == std::string::npos ||
        ParseInteger(tail, keyword + 9) != m_crossReferenceOffset) {
        return fail(-1, tailStart, "\"startxref\" does not name the table");
    }

    const auto& entries = m_xref.entries;
    // The check follows the form WriteTo chose: a cross-reference stream when objects lie in
    // object streams, a classic table otherwise.
    if (m_wroteCrossReferenceStream) {
        if (!VerifyCrossReferenceStream(read)) {
            return false;
        }
    } else if (!VerifyTable(read)) {
        return false;
    }
    std::size_t written = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const XrefEntry& entry = entries[i];
        // Entries with no positive offset were written as free rows and have no object to read
        // back.
        if (entry.offset <= 0) {
            continue;
        }
        ++written;
        if (!VerifyObject(read, i)) {
            return false;
        }
    }
    // The input's objects and the encryption dictionary, nothing more and nothing less.
    if (written != m_inputObjectCount + 1) {
        return fail(-1, m_crossReferenceOffset, "the objects written are not the input's");
    }
    return true;
}

bool CPDFDocument::VerifyTable(const ReadAt& read) {
    const auto fail = [this](std::int64_t object, std::int64_t offset, const std::string& what) {
        return Refuse("output check", object, offset, what);
    };
    const auto& entries = m_xref.entries;
    // The table must be one subsection from object 0 covering every entry, exactly as WriteTo
    // writes its first line.
    const std::string head = "xref\n0 " + std::to_string(entries.size()) + "\n";
    if (read(m_crossReferenceOffset, head.size()) != head) {
        return fail(-1, m_crossReferenceOffset, "the table is not where the trailer says");
    }
    const std::int64_t rowsAt = m_crossReferenceOffset + static_cast<std::int64_t>(head.size());
    // Rows are read in blocks larger than the reader's window, so they go around it and the
    // objects' reads stay in file order.
    std::string block;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A fresh block every kRowBlock rows; a short block means the file ends inside the table.
        if (i % kRowBlock == 0) {
            const std::size_t rows = std::min(kRowBlock, entries.size() - i);
            block = read(rowsAt + static_cast<std::int64_t>(kRowSize * i), kRowSize * rows);
            if (block.size() != kRowSize * rows) {
                return fail(-1, rowsAt, "the table is cut short");
            }
        }
        const XrefEntry& entry = entries[i];
        const auto object = static_cast<std::int64_t>(i);
        const std::string_view row =
            std::string_view(block).substr(kRowSize * (i % kRowBlock), kRowSize);
        const auto offset = RowNumber(row, 0, 10);
        const auto generation = RowNumber(row, 11, 5);
        // A row whose fields hold a non-digit, or whose generation differs, fails before the
        // offset is compared.
        if (!offset || !generation || *generation != entry.generation) {
            return fail(object, m_crossReferenceOffset, "table row does not read back");
        }
        // An object's row must be in use and give the offset it was written at; a row without an
        // object must read offset 0. The type byte of free rows is not checked.
        const bool expected = entry.offset > 0;
        if (expected != (*offset > 0) ||
            (expected && (*offset != entry.newOffset || row[17] != 'n'))) {
            return fail(object, *offset, "table row does not match the object written");
        }
    }
    const std::int64_t trailerAt = rowsAt + static_cast<std::int64_t>(kRowSize * entries.size());
    // The trailer must follow the last row directly, beginning as WriteTo writes it.
    if (!read(trailerAt, 16).starts_with("trailer\n<</Size ")) {
        return fail(-1, trailerAt, "no trailer after the table");
    }
    return true;
}

bool CPDFDocument::VerifyObject(const ReadAt& read, std::size_t i) {
    const auto fail = [this](std::int64_t object, std::int64_t offset, const std::string& what) {
        return Refuse("output check", object, offset, what);
    };
    const XrefEntry& entry = m_xref.entries[i];
    const auto object = static_cast<std::int64_t>(i);
    const std::int64_t at = entry.newOffset;
    const std::string start = read(at, kHeaderWindow);
    // The header must sit at byte 0 of the window and carry this entry's number and generation.
    const auto header = ParseObjectHeader(start, 0);
    if (!header || header->start != 0 || header->number != object ||
        header->generation != entry.generation) {
        return fail(object, at, "object is not at its offset");
    }
    const auto stream = entry.Stream();
    if (!stream) {
        // The encrypted text must still read as one object ending at its "endobj".
        const std::size_t length = entry.writtenLength;
        const std::string text = read(at, length);
        const auto end = FindBodyEnd(text, header->bodyStart);
        if (!end || end->kind != BodyEnd::Kind::Endobj ||
            text.find_first_not_of(" \r\n", end->keyword + 6) != std::string::npos) {
            return fail(object, at, "object does not read back as one value");
        }
        return true;
    }
    // Only the dictionary, up to the "stream" keyword, is read for /Length.
    const std::string dictionary = read(at, stream->keyword);
    const std::size_t open = SkipWhitespaceAndComments(dictionary, header->bodyStart);
    const auto value = DictionaryValue(dictionary, open, "/Length");
    // Without a /Length key, parsing starts at the end of the text and finds nothing; the missing
    // key itself is what fails below.
    std::size_t pos = value.value_or(dictionary.size());
    const auto length = ParseUnsigned(dictionary, pos);
    // An indirect /Length is accepted here without reading the object it names; a direct one must
    // equal the data's length.
    if (!value || (!ParseReference(dictionary, *value) &&
                   (!length || static_cast<std::size_t>(*length) != stream->dataLength))) {
        return fail(object, at, "/Length does not give the data written");
    }
    // With the object at 1000, data starting 60 bytes in and 500 bytes long, "endstream" is looked
    // for from 1560, after any whitespace.
    const std::int64_t dataEnd =
        at + static_cast<std::int64_t>(stream->dataStart + stream->dataLength);
    const std::string after = read(dataEnd, kHeaderWindow);
    std::size_t k = 0;
    while (k < after.size() && IsPdfWhitespace(after[k])) {
        ++k;
    }
    if (!std::string_view(after).substr(k).starts_with("endstream")) {
        return fail(object, dataEnd, "no \"endstream\" where /Length ends");
    }
    return true;
}

}  // namespace pdfcrypt
