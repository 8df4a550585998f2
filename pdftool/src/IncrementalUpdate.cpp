/*
 * Finds the newest cross-reference section of an existing PDF from its tail and appends a new
 * section listing the objects an update wrote. FindNewestSection reads the last bytes of the
 * original file and follows the final startxref offset. It then decides whether that section is a
 * classic table or a cross-reference stream. WriteXrefSection sorts the written objects by number
 * and writes a section of the same kind, whose /Prev points back at the old one and whose own
 * startxref ends the file. Reads go to the original bytes through InPlaceAppend and writes go
 * after them, so Offset is where the next written byte lands.
 */
#include "pdftool/IncrementalUpdate.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pdftool {
namespace {

// "startxref", its number and "%%EOF" fit in the last bytes of a sound file.
constexpr std::size_t kTailBytes = 2048;

// The PDF white-space characters, NUL among them.
bool IsPdfSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits at `at`; false when there are none.
bool ReadNumber(const std::string& text, std::size_t& at, std::uint64_t& value) {
    const std::size_t start = at;
    value = 0;
    // At most 19 digits are taken, so the value stays below 10^19 and fits in 64 bits; on a longer
    // run, `at` is left on the 20th digit.
    while (at < text.size() && IsDigit(text[at]) && at - start < 19) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        ++at;
    }
    // On success `at` sits just past the last digit read; on false it is unchanged and `value` is
    // zero.
    return at > start;
}

void SkipSpace(const std::string& text, std::size_t& at) {
    while (at < text.size() && IsPdfSpace(text[at])) {
        ++at;
    }
}

// "N G obj" at the start of `text`, after white space.
bool StartsWithObjectHeader(const std::string& text) {
    std::size_t at = 0;
    std::uint64_t number = 0;
    SkipSpace(text, at);
    for (int part = 0; part < 2; ++part) {
        // Each number must be followed by at least one white-space byte, so "12 0 obj" passes
        // while "12 0obj" fails.
        if (!ReadNumber(text, at, number) || at >= text.size() || !IsPdfSpace(text[at])) {
            return false;
        }
        SkipSpace(text, at);
    }
    // Only the three letters are compared; what follows them is not looked at.
    return text.compare(at, 3, "obj") == 0;
}

// Runs of consecutive numbers, (first, count), of objects sorted by number.
std::vector<std::pair<int, int>> Runs(const std::vector<WrittenObject>& objects) {
    std::vector<std::pair<int, int>> runs;
    for (const WrittenObject& entry : objects) {
        // Extends the last run when this number follows it directly; e.g. 4, 5, 6, 9 gives (4, 3)
        // and (9, 1). A repeated number starts a run of its own.
        if (!runs.empty() && runs.back().first + runs.back().second == entry.number) {
            ++runs.back().second;
        } else {
            runs.emplace_back(entry.number, 1);
        }
    }
    return runs;
}

void WriteTable(const std::vector<WrittenObject>& objects, int size,
                const std::string& trailerEntries, std::uint64_t previous, InPlaceAppend& file) {
    // The section starts at the current end of the output, and this is the offset its closing
    // startxref names.
    const std::uint64_t start = file.Offset();
    std::string text = "xref\n";
    std::size_t next = 0;
    for (const auto& [first, count] : Runs(objects)) {
        text += std::to_string(first) + " " + std::to_string(count) + "\n";
        // `next` walks the sorted objects in step with the runs, since the runs cover them in the
        // same order.
        for (int i = 0; i < count; ++i, ++next) {
            char line[32];
            // Each entry is 20 bytes: a 10-digit offset, a 5-digit generation, "n" and CR LF.
            std::snprintf(line, sizeof line, "%010llu %05d n\r\n",
                          static_cast<unsigned long long>(objects[next].offset),
                          objects[next].generation);
            text += line;
        }
    }
    // /Prev is the offset of the section this one follows, so readers can chain back to the older
    // sections.
    text += "trailer\n<<" + trailerEntries + " /Size " + std::to_string(size) + " /Prev " +
            std::to_string(previous) + " >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
    file.Write(text);
}

void WriteStream(std::vector<WrittenObject> objects, int size, const std::string& trailerEntries,
                 std::uint64_t previous, InPlaceAppend& file) {
    // The stream lists itself too.
    const WrittenObject self{size, 0, file.Offset()};
    objects.push_back(self);
    int offsetBytes = 1;
    // Smallest byte width from 1 to 8 that holds this offset; e.g. offset 70000 (0x11170) needs 3
    // bytes. This offset is the largest, so every other entry fits the same width.
    while (offsetBytes < 8 && (self.offset >> (8 * offsetBytes)) != 0) {
        ++offsetBytes;  // the stream comes last, so its offset is the largest
    }
    std::string index;
    for (const auto& [first, count] : Runs(objects)) {
        index += " " + std::to_string(first) + " " + std::to_string(count);
    }
    std::string rows;
    for (const WrittenObject& entry : objects) {
        // Each row is type 1 (in use at a byte offset), then the offset big-endian in offsetBytes
        // bytes, then the generation in 2 bytes, matching /W [1 n 2].
        rows += '\x01';
        for (int byte = offsetBytes - 1; byte >= 0; --byte) {
            rows += static_cast<char>((entry.offset >> (8 * byte)) & 0xff);
        }
        rows += static_cast<char>((entry.generation >> 8) & 0xff);
        rows += static_cast<char>(entry.generation & 0xff);
    }
    // /Size is size + 1 because the stream itself took number `size`. No filter is applied, so
    // /Length is the byte count of the rows.
    std::string text = std::to_string(self.number) + " 0 obj\n<< /Type /XRef" + trailerEntries +
                       " /Size " + std::to_string(size + 1) + " /Prev " + std::to_string(previous) +
                       " /Index [" + index + " ] /W [1 " + std::to_string(offsetBytes) +
                       " 2] /Length " + std::to_string(rows.size()) + " >>\nstream\n";
    file.Write(text);
    file.Write(rows);
    // Here startxref names the stream object itself.
    file.Write("\nendstream\nendobj\nstartxref\n" + std::to_string(self.offset) + "\n%%EOF\n");
}

}  // namespace

std::optional<NewestSection> FindNewestSection(const InPlaceAppend& file) {
    // Only the original bytes are read, so anything this run has appended is never seen.
    const std::uint64_t length = file.OriginalLength();
    const std::uint64_t tailStart = length > kTailBytes ? length - kTailBytes : 0;
    const std::string tail =
        file.ReadOriginal(tailStart, static_cast<std::size_t>(length - tailStart));
    // The last occurrence is taken, since the newest section's startxref comes last in the file.
    const std::size_t keyword = tail.rfind("startxref");
    if (keyword == std::string::npos) {
        return std::nullopt;
    }
    std::size_t at = keyword + 9;
    SkipSpace(tail, at);
    NewestSection newest;
    // An offset at or past the end of the file cannot start a section.
    if (!ReadNumber(tail, at, newest.offset) || newest.offset >= length) {
        return std::nullopt;
    }
    // These bytes are enough to see "xref" or an object header after leading white space.
    const std::string head = file.ReadOriginal(newest.offset, 64);
    std::size_t start = 0;
    SkipSpace(head, start);
    if (head.compare(start, 4, "xref") == 0) {
        newest.kind = XrefKind::Table;
    } else if (StartsWithObjectHeader(head)) {
        newest.kind = XrefKind::Stream;
    } else {
        return std::nullopt;
    }
    return newest;
}

void WriteXrefSection(std::vector<WrittenObject> objects, int size,
                      const std::string& trailerEntries, const NewestSection& newest,
                      InPlaceAppend& file) {
    // Both writers group ascending numbers into runs, so the order must be fixed first.
    std::sort(objects.begin(), objects.end(),
              [](const WrittenObject& a, const WrittenObject& b) { return a.number < b.number; });
    if (newest.kind == XrefKind::Table) {
        WriteTable(objects, size, trailerEntries, newest.offset, file);
    } else {
        WriteStream(std::move(objects), size, trailerEntries, newest.offset, file);
    }
}

}  // namespace pdftool
