// Cross-reference streams and object streams: reading them from the input, and writing a
// cross-reference stream when the output keeps objects inside object streams.
#include <algorithm>
#include <array>
#include <limits>
#include <map>

#include "ByteScan.h"
#include "CPDFDocument.h"
#include "ObjectSyntax.h"
#include "PdfString.h"
#include "StreamDecoding.h"

namespace pdfcrypt {
namespace {

// Widest field /W may give. Field shifts each byte into a 64-bit value, so eight bytes are the
// most it can hold whole.
constexpr std::size_t kMaxFieldWidth = 8;
// A decoded object stream larger than this and than the file itself is not held in memory.
constexpr std::int64_t kObjectStreamFloor = 8 << 20;

// A stream object at pos: its dictionary text (from "<<") and its data, /Length taken from the
// dictionary itself.
struct StreamAt {
    // Object number from the "N G obj" header, so a caller can check that an offset leads to the
    // object it expects.
    std::int64_t number = 0;
    // Text from "<<" to the end of the dictionary, as a view into the input; the input must
    // outlive it.
    std::string_view dictionary;
    // Exactly /Length bytes after the end-of-line that follows "stream"; also a view into the
    // input.
    std::string_view data;
};

// Needs an object header right at pos, a body ending in "stream", a dictionary closing before that
// keyword and "endstream" after exactly /Length bytes; on any failure a reason goes into failure
// and nothing is returned.
std::optional<StreamAt> ReadDirectStream(std::string_view input, std::size_t pos,
                                         std::string& failure) {
    const auto header = ParseObjectHeader(input, pos);
    // A header found only further on means pos does not point at an object.
    if (!header || header->start != SkipWhitespaceAndComments(input, pos)) {
        failure = "no object here";
        return std::nullopt;
    }
    const auto end = FindBodyEnd(input, header->bodyStart);
    if (!end || end->kind != BodyEnd::Kind::Stream) {
        failure = "not a stream";
        return std::nullopt;
    }
    // The dictionary must both open after the header and close before the "stream" keyword.
    const std::size_t open = SkipWhitespaceAndComments(input, header->bodyStart);
    const auto close = DictionaryEnd(input, open);
    if (!close || *close > end->keyword) {
        failure = "no dictionary before \"stream\"";
        return std::nullopt;
    }
    const std::string_view dictionary = input.substr(open, *close - open);
    const auto length = DictionaryNumber(dictionary, "/Length");
    if (!length) {
        failure = "/Length is not a whole number in the dictionary";
        return std::nullopt;
    }
    // Six is the length of "stream". CR LF, a lone LF or a lone CR may follow it; with
    // "stream\r\n" the data start at keyword + 8.
    std::size_t dataStart = end->keyword + 6;
    if (dataStart < input.size() && input[dataStart] == '\r') {
        ++dataStart;
    }
    if (dataStart < input.size() && input[dataStart] == '\n') {
        ++dataStart;
    }
    // If no end-of-line byte followed the keyword, dataStart was never moved and the stream is
    // refused.
    if (dataStart == end->keyword + 6 ||
        *length > static_cast<std::int64_t>(input.size() - dataStart)) {
        failure = "data cut short";
        return std::nullopt;
    }
    // /Length is taken as given: whitespace may come between the data and "endstream", but nothing
    // else.
    std::size_t keyword = dataStart + static_cast<std::size_t>(*length);
    while (keyword < input.size() && IsPdfWhitespace(input[keyword])) {
        ++keyword;
    }
    if (!input.substr(keyword).starts_with("endstream")) {
        failure = "no \"endstream\" where /Length ends";
        return std::nullopt;
    }
    return StreamAt{header->number, dictionary,
                    input.substr(dataStart, static_cast<std::size_t>(*length))};
}

// Whole numbers of an array value: "[a b c]".
std::optional<std::vector<std::int64_t>> NumberArray(std::string_view dictionary,
                                                     std::string_view key) {
    // The value offset points at its first byte, which must open an array.
    const auto value = DictionaryValue(dictionary, 0, key);
    if (!value || dictionary[*value] != '[') {
        return std::nullopt;
    }
    std::vector<std::int64_t> numbers;
    std::size_t pos = SkipWhitespaceAndComments(dictionary, *value + 1);
    // Numbers may be split by whitespace or comments; anything else, such as the "R" in "[1 0 R]",
    // ends the parse with nothing.
    while (pos < dictionary.size() && dictionary[pos] != ']') {
        const auto number = ParseUnsigned(dictionary, pos);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
        pos = SkipWhitespaceAndComments(dictionary, pos);
    }
    // The input ran out before the closing "]".
    if (pos >= dictionary.size()) {
        return std::nullopt;
    }
    return numbers;
}

// Reads width bytes big-endian: with width 2, bytes 0x01 0x2C give 300. Width 0 gives 0.
std::uint64_t Field(const unsigned char* row, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | row[i];
    }
    return value;
}

// Inverse of Field: the low width bytes, most significant first; 300 in width 4 becomes 00 00 01
// 2C. Higher bits are dropped.
void PutField(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i-- > 0;) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

// With rowsOnly, as for the stream named by a table's /XRefStm, the trailer keys come from the
// table's trailer and only the rows are taken here.
CPDFDocument::SectionResult CPDFDocument::ReadStreamSection(std::int64_t position, bool newest,
                                                            bool rowsOnly) {
    SectionResult result;
    const std::string_view input(m_input);
    const auto fail = [&](std::string message) {
        Refuse("cross-reference stream", -1, position, std::move(message));
        return result;
    };
    if (position < 0 || position >= static_cast<std::int64_t>(input.size())) {
        return fail("position outside the file");
    }
    std::string failure;
    const auto stream = ReadDirectStream(input, static_cast<std::size_t>(position), failure);
    if (!stream) {
        return fail("no \"xref\" table and no cross-reference stream here: " + failure);
    }
    const std::string_view dictionary = stream->dictionary;
    // Any stream that is not /Type /XRef is refused, so a stray stream offset cannot add rows.
    if (!DictionaryTypeIs(dictionary, "/XRef")) {
        return fail("the stream here is not a cross-reference stream");
    }
    const auto widths = NumberArray(dictionary, "/W");
    // The widths come from ParseUnsigned, so none is negative; only the upper bound needs
    // checking.
    if (!widths || widths->size() != 3 ||
        std::any_of(widths->begin(), widths->end(),
                    [](std::int64_t w) { return w > static_cast<std::int64_t>(kMaxFieldWidth); })) {
        return fail("/W is not three field widths of at most 8 bytes");
    }
    const std::size_t w0 = static_cast<std::size_t>((*widths)[0]);
    const std::size_t w1 = static_cast<std::size_t>((*widths)[1]);
    const std::size_t w2 = static_cast<std::size_t>((*widths)[2]);
    const std::size_t rowBytes = w0 + w1 + w2;
    // A row with no offset bytes could not place any object in the file.
    if (w1 == 0) {
        return fail("/W gives no width to the offsets");
    }
    // Checked even with rowsOnly, since /Size also gives the default /Index.
    const auto size = DictionaryNumber(dictionary, "/Size");
    if (!size || *size <= 0) {
        return fail("no usable /Size");
    }
    // ApplyTrailerKeys reads the stream dictionary as a trailer; it also fails when the newest
    // /Size exceeds ObjectLimit.
    if (!rowsOnly && !ApplyTrailerKeys(dictionary, newest, result)) {
        return fail("no usable /Size");
    }
    // Without /Index the rows cover objects 0 to /Size - 1.
    std::vector<std::int64_t> index{0, *size};
    if (DictionaryValue(dictionary, 0, "/Index")) {
        const auto given = NumberArray(dictionary, "/Index");
        if (!given || given->size() % 2 != 0) {
            return fail("/Index is not pairs of whole numbers");
        }
        index = *given;
    }
    std::int64_t rows = 0;
    // Each pair is first number and count; keeping their sum within ObjectLimit keeps every row's
    // object number inside the table. /Index [0 5 10 3] gives 8 rows.
    for (std::size_t i = 0; i < index.size(); i += 2) {
        if (index[i] + index[i + 1] > ObjectLimit()) {
            return fail("/Index lists more objects than the file can hold");
        }
        rows += index[i + 1];
    }
    // Rows cost memory of their own; inflated from a few bytes they must not cost more than a
    // few times the file.
    const std::int64_t rowBudget =
        (4 * static_cast<std::int64_t>(input.size()) + (1 << 20)) /
        static_cast<std::int64_t>(sizeof(XrefEntry) + kMaxFieldWidth * 3);
    // The count runs over every stream in the chain, so many small streams cannot together pass
    // the budget that each one meets alone.
    m_streamRows += rows;
    if (m_streamRows > rowBudget) {
        return fail("the cross-reference streams list far more rows than the file can hold");
    }
    // Bytes the rows must decode to; for 8 rows of 1 + 4 + 2 bytes that is 56.
    const auto expected = static_cast<std::size_t>(rows) * rowBytes;
    std::string decoded;
    // With a predictor each row has one more byte before it is undone.
    if (!DecodeStreamData(dictionary, stream->data, expected + static_cast<std::size_t>(rows) + 1,
                          rowBytes, decoded, failure)) {
        return fail(failure);
    }
    // Data longer or shorter than the rows means /Index, /W and the data disagree, and no row is
    // trusted.
    if (decoded.size() != expected) {
        return fail("the data hold " + std::to_string(decoded.size()) + " bytes for " +
                    std::to_string(rows) + " rows of " + std::to_string(rowBytes));
    }
    // Counted toward the work budget ReadSectionChain checks before each older section.
    m_sectionBytesRead += static_cast<std::int64_t>(stream->data.size() + decoded.size());
    const auto* row = reinterpret_cast<const unsigned char*>(decoded.data());
    auto& entries = m_xref.entries;
    // The rows of all subsections lie back to back in /Index order, so row keeps advancing from
    // one pair to the next.
    for (std::size_t i = 0; i < index.size(); i += 2) {
        const std::int64_t first = index[i];
        const std::int64_t end = first + index[i + 1];
        if (static_cast<std::int64_t>(entries.size()) < end) {
            entries.reserve(static_cast<std::size_t>(end) + 1);
            entries.resize(static_cast<std::size_t>(end));
        }
        for (std::int64_t number = first; number < end; ++number, row += rowBytes) {
            // With no type field every row is an object in use.
            const std::uint64_t type = w0 == 0 ? 1 : Field(row, w0);
            const std::uint64_t second = Field(row + w0, w1);
            const std::uint64_t third = Field(row + w0 + w1, w2);
            XrefEntry& entry = entries[static_cast<std::size_t>(number)];
            // Types and ranges are checked before the filled entries are skipped, so a bad row is
            // refused even where a newer section already gave that object.
            if (type > 2) {
                return fail("object " + std::to_string(number) + " has row type " +
                            std::to_string(type));
            }
            // In-use rows need an offset within 32 signed bits and a generation within 16;
            // compressed rows need a container below ObjectLimit and a place within 32 bits.
            if ((type == 1 &&
                 (second > std::numeric_limits<std::int32_t>::max() || third > 65535)) ||
                (type == 2 && (second >= static_cast<std::uint64_t>(ObjectLimit()) ||
                               third > std::numeric_limits<std::uint32_t>::max()))) {
                return fail("object " + std::to_string(number) + ": row out of range");
            }
            // Newer sections are read first, so an entry already filled keeps the newer row.
            if (!entry.IsUnfilled()) {
                continue;
            }
            if (type == 0) {
                entry.type = 'f';
                entry.offset = 0;
                // Free rows' generations are not range-checked above, so they are clamped: 70000
                // becomes 65535.
                entry.generation =
                    static_cast<std::uint16_t>(std::min<std::uint64_t>(third, 65535));
            } else if (type == 1) {
                entry.type = 'n';
                // Offsets are shifted by the header offset like table rows; zero stays zero, which
                // later reads as not in the file.
                entry.offset = second > 0 ? static_cast<std::uint32_t>(
                                                second + static_cast<std::uint64_t>(m_headerOffset))
                                          : 0;
                entry.generation = static_cast<std::uint16_t>(third);
            } else {
                entry.SetCompressed(static_cast<std::int32_t>(second),
                                    static_cast<std::uint32_t>(third));
                // Set when any row places an object inside an object stream.
                m_hasCompressed = true;
            }
        }
    }
    // Positions of every cross-reference stream read, in the order read.
    m_crossReferenceStreams.push_back(position);
    result.ok = true;
    return result;
}

// Only objects whose whole text in an object stream is one whole number are found, and only after
// CheckObjectStreams has filled the map.
std::optional<std::int64_t> CPDFDocument::CompressedInteger(std::int64_t number) const {
    const auto found = m_compressedIntegers.find(number);
    if (found == m_compressedIntegers.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool CPDFDocument::CheckObjectStreams() {
    // The map groups members by container in ascending number, so streams are checked in that
    // order and the first failure stops the rest.
    std::map<std::int32_t, std::vector<std::size_t>> containers;
    auto& entries = m_xref.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsCompressed()) {
            containers[entries[i].Container()].push_back(i);
        }
    }
    for (const auto& [container, members] : containers) {
        if (!CheckObjectStream(container, members)) {
            return false;
        }
    }
    return true;
}

bool CPDFDocument::CheckObjectStream(std::int32_t container,
                                     const std::vector<std::size_t>& members) {
    const auto& entries = m_xref.entries;
    const auto fail = [&](std::string message) {
        return Refuse("object stream", container, -1, std::move(message));
    };
    const auto number = static_cast<std::size_t>(container);
    // The container must itself be in the table and stored directly in the file.
    if (number >= entries.size() || entries[number].IsCompressed()) {
        return fail(number < entries.size() ? "an object stream inside an object stream"
                                            : "object stream is not in the file");
    }
    const XrefEntry& holder = entries[number];
    // A zero offset marks an object not in use; an offset at or past the end cannot hold it.
    if (holder.offset <= 0 || holder.offset >= static_cast<std::int64_t>(m_input.size())) {
        return fail("object stream is not in use in the file");
    }
    std::string failure;
    const auto stream = ReadDirectStream(m_input, static_cast<std::size_t>(holder.offset), failure);
    // The object at the offset must carry the container's own number.
    if (!stream || stream->number != container) {
        return fail(stream ? "offset names another object" : failure);
    }
    if (!DictionaryTypeIs(stream->dictionary, "/ObjStm")) {
        return fail("objects are listed in a stream that is not an object stream");
    }
    const auto count = DictionaryNumber(stream->dictionary, "/N");
    const auto first = DictionaryNumber(stream->dictionary, "/First");
    if (!count || !first) {
        return fail("no /N or /First");
    }
    const std::int64_t fileSize = static_cast<std::int64_t>(m_input.size());
    // The budget is shared by all object streams through m_inflatedBytes. For a 1 MiB file with
    // nothing decoded yet: 96 MiB remains, and each stream is capped at the larger of 8 MiB and
    // the file, so 8 MiB.
    const std::int64_t budget = 32 * fileSize + (64 << 20) - m_inflatedBytes;
    const std::int64_t limit = std::min(budget, std::max(kObjectStreamFloor, fileSize));
    std::string decoded;
    // A budget already spent refuses the stream before anything is decoded.
    if (limit <= 0 || !DecodeStreamData(stream->dictionary, stream->data,
                                        static_cast<std::size_t>(limit), 0, decoded, failure)) {
        return fail(limit <= 0 ? "object streams decode to far more than the file" : failure);
    }
    m_inflatedBytes += static_cast<std::int64_t>(decoded.size());
    // Each header pair takes more than two bytes, so a /N above half the data plus one cannot be
    // listed; this also caps the reserve below.
    if (*first > static_cast<std::int64_t>(decoded.size()) ||
        *count > static_cast<std::int64_t>(decoded.size()) / 2 + 1) {
        return fail("/N or /First claims more than the stream holds");
    }
    // The header: /N pairs of object number and offset after /First.
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    pairs.reserve(static_cast<std::size_t>(*count));
    const std::string_view head =
        std::string_view(decoded).substr(0, static_cast<std::size_t>(*first));
    std::size_t pos = SkipWhitespaceAndComments(head, 0);
    for (std::int64_t k = 0; k < *count; ++k) {
        const auto object = ParseUnsigned(head, pos);
        pos = SkipWhitespaceAndComments(head, pos);
        const auto offset = object ? ParseUnsigned(head, pos) : std::nullopt;
        pos = SkipWhitespaceAndComments(head, pos);
        // Offsets must lie inside the data and never decrease, so each object's text can end where
        // the next pair's offset begins.
        if (!offset || *first + *offset > static_cast<std::int64_t>(decoded.size()) ||
            (!pairs.empty() && *offset < pairs.back().second)) {
            return fail("/N claims " + std::to_string(*count) + " objects; the header lists " +
                        std::to_string(k) + " in order");
        }
        pairs.emplace_back(*object, *offset);
    }
    // A member's place must lead to a pair naming that very object; otherwise the table and the
    // stream disagree.
    for (const std::size_t member : members) {
        const XrefEntry& entry = entries[member];
        if (entry.IndexInContainer() >= pairs.size() ||
            pairs[entry.IndexInContainer()].first != static_cast<std::int64_t>(member)) {
            return fail("object " + std::to_string(member) + " is not at place " +
                        std::to_string(entry.IndexInContainer()));
        }
        // A bare whole number may serve as a stream's /Length.
        const std::size_t begin =
            static_cast<std::size_t>(*first + pairs[entry.IndexInContainer()].second);
        // The last object in the header runs to the end of the decoded data.
        const std::size_t end =
            entry.IndexInContainer() + 1 < pairs.size()
                ? static_cast<std::size_t>(*first + pairs[entry.IndexInContainer() + 1].second)
                : decoded.size();
        const std::string_view text = std::string_view(decoded).substr(begin, end - begin);
        std::size_t at = SkipWhitespaceAndComments(text, 0);
        // Text such as " 1234 " is stored as 1234; "1234 0 R" or a dictionary is not stored.
        if (const auto value = ParseUnsigned(text, at);
            value && SkipWhitespaceAndComments(text, at) == text.size()) {
            m_compressedIntegers[static_cast<std::int64_t>(member)] = *value;
        }
    }
    return true;
}

// The output's cross-reference stream: not encrypted, not compressed, one row of type, offset
// (4 bytes) and generation or place (2 or 4 bytes) per object, itself included.
void CPDFDocument::WriteCrossReferenceStream(OutputSink& sink, std::int64_t position) {
    const auto& entries = m_xref.entries;
    // The stream takes the number one past the last entry, which is why /Size is one more and a
    // row for itself follows the loop.
    const std::size_t self = entries.size();
    std::uint32_t widest = 0;
    for (const XrefEntry& entry : entries) {
        widest =
            std::max(widest, entry.IsCompressed() ? entry.IndexInContainer()
                                                  : static_cast<std::uint32_t>(entry.generation));
    }
    // Generations fit in 16 bits, so only a place above 65535 needs four bytes.
    const std::size_t thirdWidth = widest > 65535 ? 4 : 2;
    // One type byte and four offset bytes precede the third field.
    const std::size_t rowBytes = 5 + thirdWidth;

    std::string head = std::to_string(self) + " 0 obj\n<</Type /XRef /Size " +
                       std::to_string(self + 1) + " /W [1 4 " + std::to_string(thirdWidth) +
                       "] /Root " + std::to_string(m_xref.root) + " 0 R";
    if (m_xref.info > 0) {
        head += " /Info " + std::to_string(m_xref.info) + " 0 R";
    }
    if (m_encrypted) {
        head += " /Encrypt " + std::to_string(m_xref.encryptObject) + " 0 R";
    }
    // Both halves of /ID get the same identifier.
    const auto& identifier = m_security.FileIdentifier();
    std::string identifierHex;
    AppendHex(identifierHex, std::string_view(reinterpret_cast<const char*>(identifier.data()),
                                              identifier.size()));
    // /Length covers every row: 10 entries with two-byte third fields give 11 × 7 = 77 bytes.
    head += " /ID [<" + identifierHex + "><" + identifierHex + ">] /Length " +
            std::to_string((self + 1) * rowBytes) + ">>\nstream\n";
    sink.Write(head);
    // Rows go out in blocks, so a table of millions of rows is never held whole.
    constexpr std::size_t kRowBlock = 4096;
    std::string rows;
    rows.reserve(kRowBlock * rowBytes);
    // Row types follow the reader's: 2 with container and place, 1 with the output offset
    // newOffset, 0 for the rest.
    for (const XrefEntry& entry : entries) {
        if (entry.IsCompressed()) {
            rows += '\2';
            PutField(rows, static_cast<std::uint64_t>(entry.Container()), 4);
            PutField(rows, entry.IndexInContainer(), thirdWidth);
        } else if (entry.offset > 0) {
            rows += '\1';
            PutField(rows, entry.newOffset, 4);
            PutField(rows, entry.generation, thirdWidth);
        } else {
            rows += '\0';
            PutField(rows, 0, 4);
            PutField(rows, entry.generation, thirdWidth);
        }
        // Full blocks are flushed, so at most one block is held at a time.
        if (rows.size() >= kRowBlock * rowBytes) {
            sink.Write(rows);
            rows.clear();
        }
    }
    // The stream's own row: in use at position with generation 0, the same position startxref
    // gives.
    rows += '\1';
    PutField(rows, static_cast<std::uint64_t>(position), 4);
    PutField(rows, 0, thirdWidth);
    sink.Write(rows);
    sink.Write("\nendstream\nendobj\nstartxref\n" + std::to_string(position) + "\n%%EOF\n");
}

// Reads the written stream back through read(offset, count) and compares each row to the entries;
// m_crossReferenceOffset must hold where WriteCrossReferenceStream put the object.
bool CPDFDocument::VerifyCrossReferenceStream(const ReadAt& read) {
    const auto fail = [this](std::int64_t object, std::int64_t offset, const std::string& what) {
        return Refuse("output check", object, offset, what);
    };
    const auto& entries = m_xref.entries;
    // The dictionary must lie within the first 512 bytes read back.
    const std::string head = read(m_crossReferenceOffset, 512);
    // The exact text the writer puts before the dictionary's keys.
    const std::string expectedStart = std::to_string(entries.size()) + " 0 obj\n<</Type /XRef ";
    const std::size_t streamAt = head.find(">>\nstream\n");
    if (!head.starts_with(expectedStart) || streamAt == std::string::npos) {
        return fail(-1, m_crossReferenceOffset,
                    "the cross-reference stream is not where it should be");
    }
    const std::size_t open = head.find("<<");
    // From "<<" to ">>" inclusive, since streamAt points at the ">>".
    const std::string_view dictionary = std::string_view(head).substr(open, streamAt + 2 - open);
    const auto widths = NumberArray(dictionary, "/W");
    const auto length = DictionaryNumber(dictionary, "/Length");
    const auto size = DictionaryNumber(dictionary, "/Size");
    if (!widths || widths->size() != 3 || !length || !size ||
        *size != static_cast<std::int64_t>(entries.size()) + 1) {
        return fail(-1, m_crossReferenceOffset, "the cross-reference stream does not read back");
    }
    const std::size_t w2 = static_cast<std::size_t>((*widths)[2]);
    // Type and offset widths are taken as the writer's 1 and 4; only the third width is read back.
    const std::size_t rowBytes = 5 + w2;
    // Ten bytes skip ">>\nstream\n" to the first row.
    const std::string rows = read(m_crossReferenceOffset + static_cast<std::int64_t>(streamAt + 10),
                                  static_cast<std::size_t>(*length));
    // The read must return every row, including the stream's own, and agree with /Length.
    if (rows.size() != rowBytes * (entries.size() + 1) ||
        static_cast<std::int64_t>(rows.size()) != *length) {
        return fail(-1, m_crossReferenceOffset, "the cross-reference stream is cut short");
    }
    const auto* row = reinterpret_cast<const unsigned char*>(rows.data());
    for (std::size_t i = 0; i < entries.size(); ++i, row += rowBytes) {
        const XrefEntry& entry = entries[i];
        const std::uint64_t type = row[0];
        const std::uint64_t second = Field(row + 1, 4);
        const std::uint64_t third = Field(row + 5, w2);
        // Free rows are compared by type and offset only.
        const bool matches =
            entry.IsCompressed()
                ? type == 2 && second == static_cast<std::uint64_t>(entry.Container()) &&
                      third == entry.IndexInContainer()
            : entry.offset > 0
                ? type == 1 && second == static_cast<std::uint64_t>(entry.newOffset) &&
                      third == static_cast<std::uint64_t>(entry.generation)
                : type == 0 && second == 0;
        if (!matches) {
            return fail(static_cast<std::int64_t>(i), m_crossReferenceOffset,
                        "cross-reference stream row does not match the object written");
        }
    }
    // After the loop row points at the extra row, which must name the stream's own offset.
    if (row[0] != 1 || Field(row + 1, 4) != static_cast<std::uint64_t>(m_crossReferenceOffset)) {
        return fail(-1, m_crossReferenceOffset, "the cross-reference stream does not list itself");
    }
    return true;
}

}  // namespace pdfcrypt
