#include "pdftool/IncrementalUpdate.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>

#include <qpdf/Buffer.hh>

#include "pdftool/ToolError.h"

namespace pdftool {
namespace {

// "startxref", its number and "%%EOF" fit in the last bytes of a sound file.
constexpr std::size_t kTailBytes = 2048;

// Keys of a trailer (or of a cross-reference stream's dictionary) that
// describe that one section; the update's section states its own.
const std::set<std::string> kSectionKeys = {
    "/Size",   "/Prev",        "/XRefStm", "/Type", "/W",       "/Index",        "/Length",
    "/Filter", "/DecodeParms", "/DL",      "/F",    "/FFilter", "/FDecodeParms",
};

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
    while (at < text.size() && IsDigit(text[at]) && at - start < 19) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        ++at;
    }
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
    if (!ReadNumber(text, at, number) || at >= text.size() || !IsPdfSpace(text[at])) {
        return false;
    }
    SkipSpace(text, at);
    if (!ReadNumber(text, at, number) || at >= text.size() || !IsPdfSpace(text[at])) {
        return false;
    }
    SkipSpace(text, at);
    return text.compare(at, 3, "obj") == 0;
}

struct WrittenObject {
    int number = 0;
    int generation = 0;
    std::uint64_t offset = 0;
};

class UpdateWriter {
  public:
    UpdateWriter(QPDF& pdf, int lastOriginalObject, InPlaceAppend& file)
        : m_pdf(pdf), m_lastOriginal(lastOriginalObject), m_file(file) {
        QPDFObjectHandle size = pdf.getTrailer().getKey("/Size");
        m_oldSize = size.isInteger() ? static_cast<int>(size.getIntValue()) : 0;
        m_nextNumber = std::max(m_oldSize, lastOriginalObject + 1);
    }

    void Write(const std::vector<QPDFObjectHandle>& changed, const NewestSection& newest) {
        m_trailer = TrailerOfUpdate();
        Collect(changed);
        // An update starts on a line of its own.
        const std::string last = m_file.ReadOriginal(m_file.OriginalLength() - 1, 1);
        if (last.empty() || (last[0] != '\n' && last[0] != '\r')) {
            m_file.Write("\n");
        }
        for (const QPDFObjectHandle& object : m_order) {
            WriteObject(object);
        }
        if (newest.kind == XrefKind::Table) {
            WriteTable(newest.offset);
        } else {
            WriteXrefStream(newest.offset);
        }
    }

  private:
    QPDFObjectHandle TrailerOfUpdate() {
        QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
        for (const auto& [key, value] : m_pdf.getTrailer().getDictAsMap()) {
            if (kSectionKeys.count(key) == 0) {
                trailer.replaceKey(key, value);
            }
        }
        return trailer;
    }

    // Every object to write, in order: the changed ones, then what is new
    // and reachable from them or from the trailer.
    void Collect(const std::vector<QPDFObjectHandle>& changed) {
        std::deque<QPDFObjectHandle> pending;
        for (const QPDFObjectHandle& object : changed) {
            if (m_queued.insert(object.getObjGen()).second) {
                m_order.push_back(object);
                pending.push_back(object);
            }
        }
        ScanDirect(m_trailer, pending);
        while (!pending.empty()) {
            QPDFObjectHandle object = pending.front();
            pending.pop_front();
            if (object.isStream()) {
                for (const auto& [key, value] : object.getDict().getDictAsMap()) {
                    if (key != "/Length") {  // written as a number of its own
                        ScanDirect(value, pending);
                    }
                }
            } else {
                ScanContents(object, pending);
            }
        }
    }

    void ScanDirect(QPDFObjectHandle object, std::deque<QPDFObjectHandle>& pending) {
        if (object.isIndirect()) {
            Enqueue(object, pending);
        } else {
            ScanContents(object, pending);
        }
    }

    void ScanContents(QPDFObjectHandle object, std::deque<QPDFObjectHandle>& pending) {
        if (object.isArray()) {
            for (const QPDFObjectHandle& item : object.getArrayAsVector()) {
                ScanDirect(item, pending);
            }
        } else if (object.isDictionary()) {
            for (const auto& [key, value] : object.getDictAsMap()) {
                ScanDirect(value, pending);
            }
        }
    }

    void Enqueue(const QPDFObjectHandle& reference, std::deque<QPDFObjectHandle>& pending) {
        const QPDFObjGen id = reference.getObjGen();
        if (id.getObj() <= m_lastOriginal || !m_queued.insert(id).second) {
            return;  // already in the file, or already on the list
        }
        m_newNumbers[id] = m_nextNumber++;
        m_order.push_back(reference);
        pending.push_back(reference);
    }

    std::string Reference(const QPDFObjGen& id) const {
        if (id.getObj() > m_lastOriginal) {
            const auto found = m_newNumbers.find(id);
            if (found == m_newNumbers.end()) {
                throw ToolError("internal error: object " + id.unparse(' ') + " has no number");
            }
            return std::to_string(found->second) + " 0 R";
        }
        return id.unparse(' ') + " R";
    }

    void Unparse(QPDFObjectHandle object, std::string& out) const {
        if (object.isIndirect()) {
            out += Reference(object.getObjGen());
            return;
        }
        UnparseDirect(object, out);
    }

    void UnparseDirect(QPDFObjectHandle object, std::string& out) const {
        switch (object.getTypeCode()) {
            case ::ot_null:
                out += "null";
                return;
            case ::ot_boolean:
            case ::ot_integer:
            case ::ot_real:
            case ::ot_string:
            case ::ot_name:
                out += object.unparse();
                return;
            case ::ot_array: {
                out += '[';
                bool first = true;
                for (const QPDFObjectHandle& item : object.getArrayAsVector()) {
                    if (!first) {
                        out += ' ';
                    }
                    first = false;
                    Unparse(item, out);
                }
                out += ']';
                return;
            }
            case ::ot_dictionary:
                UnparseDictionary(object, out, nullptr);
                return;
            default:
                throw ToolError("cannot write an object of type " +
                                std::string(object.getTypeName()));
        }
    }

    // `length`, when given, replaces the dictionary's /Length.
    void UnparseDictionary(QPDFObjectHandle dictionary, std::string& out,
                           const std::size_t* length) const {
        out += "<<";
        for (const auto& [key, value] : dictionary.getDictAsMap()) {
            if ((length && key == "/Length") || value.isDirectNull()) {
                continue;  // a null entry is no entry
            }
            out += ' ';
            out += QPDFObjectHandle::newName(key).unparse();
            out += ' ';
            Unparse(value, out);
        }
        if (length) {
            out += " /Length " + std::to_string(*length);
        }
        out += " >>";
    }

    void WriteObject(QPDFObjectHandle object) {
        const QPDFObjGen id = object.getObjGen();
        WrittenObject entry;
        if (id.getObj() > m_lastOriginal) {
            entry.number = m_newNumbers.at(id);
        } else {
            entry.number = id.getObj();
            entry.generation = id.getGen();
        }
        entry.offset = m_file.Offset();
        m_written.push_back(entry);

        std::string text =
            std::to_string(entry.number) + " " + std::to_string(entry.generation) + " obj\n";
        if (object.isStream()) {
            // Raw: the data keep their filters and are copied as they are.
            const std::shared_ptr<Buffer> data = object.getRawStreamData();
            const std::size_t length = data->getSize();
            UnparseDictionary(object.getDict(), text, &length);
            text += "\nstream\n";
            m_file.Write(text);
            m_file.Write(
                std::string_view(reinterpret_cast<const char*>(data->getBuffer()), length));
            m_file.Write("\nendstream\nendobj\n");
            return;
        }
        UnparseDirect(object, text);
        text += "\nendobj\n";
        m_file.Write(text);
    }

    // Runs of consecutive numbers: (first number, count).
    std::vector<std::pair<int, int>> Runs() {
        std::sort(
            m_written.begin(), m_written.end(),
            [](const WrittenObject& a, const WrittenObject& b) { return a.number < b.number; });
        std::vector<std::pair<int, int>> runs;
        for (const WrittenObject& entry : m_written) {
            if (!runs.empty() && runs.back().first + runs.back().second == entry.number) {
                ++runs.back().second;
            } else {
                runs.emplace_back(entry.number, 1);
            }
        }
        return runs;
    }

    int NewSize() const {
        int size = m_oldSize;
        for (const WrittenObject& entry : m_written) {
            size = std::max(size, entry.number + 1);
        }
        return size;
    }

    void WriteTable(std::uint64_t previous) {
        const std::uint64_t start = m_file.Offset();
        std::string text = "xref\n";
        std::size_t next = 0;
        for (const auto& [first, count] : Runs()) {
            text += std::to_string(first) + " " + std::to_string(count) + "\n";
            for (int i = 0; i < count; ++i, ++next) {
                char line[32];
                std::snprintf(line, sizeof line, "%010llu %05d n\r\n",
                              static_cast<unsigned long long>(m_written[next].offset),
                              m_written[next].generation);
                text += line;
            }
        }
        m_trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(NewSize()));
        m_trailer.replaceKey("/Prev",
                             QPDFObjectHandle::newInteger(static_cast<long long>(previous)));
        text += "trailer\n";
        UnparseDictionary(m_trailer, text, nullptr);
        text += "\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
        m_file.Write(text);
    }

    void WriteXrefStream(std::uint64_t previous) {
        // The stream lists itself too.
        const WrittenObject self{m_nextNumber++, 0, m_file.Offset()};
        m_written.push_back(self);
        int offsetBytes = 1;
        for (const WrittenObject& entry : m_written) {
            while (offsetBytes < 8 && (entry.offset >> (8 * offsetBytes)) != 0) {
                ++offsetBytes;
            }
        }
        QPDFObjectHandle index = QPDFObjectHandle::newArray();
        for (const auto& [first, count] : Runs()) {
            index.appendItem(QPDFObjectHandle::newInteger(first));
            index.appendItem(QPDFObjectHandle::newInteger(count));
        }
        std::string rows;
        for (const WrittenObject& entry : m_written) {
            rows += '\x01';
            for (int byte = offsetBytes - 1; byte >= 0; --byte) {
                rows += static_cast<char>((entry.offset >> (8 * byte)) & 0xff);
            }
            rows += static_cast<char>((entry.generation >> 8) & 0xff);
            rows += static_cast<char>(entry.generation & 0xff);
        }
        QPDFObjectHandle dictionary = m_trailer;
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XRef"));
        dictionary.replaceKey("/Size", QPDFObjectHandle::newInteger(NewSize()));
        dictionary.replaceKey("/Index", index);
        dictionary.replaceKey("/W",
                              QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(1),
                                                          QPDFObjectHandle::newInteger(offsetBytes),
                                                          QPDFObjectHandle::newInteger(2)}));
        dictionary.replaceKey("/Prev",
                              QPDFObjectHandle::newInteger(static_cast<long long>(previous)));
        const std::size_t length = rows.size();
        std::string text = std::to_string(self.number) + " 0 obj\n";
        UnparseDictionary(dictionary, text, &length);
        text += "\nstream\n" + rows + "\nendstream\nendobj\n";
        text += "startxref\n" + std::to_string(self.offset) + "\n%%EOF\n";
        m_file.Write(text);
    }

    QPDF& m_pdf;
    const int m_lastOriginal;
    InPlaceAppend& m_file;
    int m_oldSize = 0;
    int m_nextNumber = 0;
    QPDFObjectHandle m_trailer;
    std::set<QPDFObjGen> m_queued;
    std::map<QPDFObjGen, int> m_newNumbers;
    std::vector<QPDFObjectHandle> m_order;
    std::vector<WrittenObject> m_written;
};

}  // namespace

std::optional<NewestSection> FindNewestSection(const InPlaceAppend& file) {
    const std::uint64_t length = file.OriginalLength();
    const std::uint64_t tailStart = length > kTailBytes ? length - kTailBytes : 0;
    const std::string tail =
        file.ReadOriginal(tailStart, static_cast<std::size_t>(length - tailStart));
    const std::size_t keyword = tail.rfind("startxref");
    if (keyword == std::string::npos) {
        return std::nullopt;
    }
    std::size_t at = keyword + 9;
    SkipSpace(tail, at);
    NewestSection newest;
    if (!ReadNumber(tail, at, newest.offset) || newest.offset >= length) {
        return std::nullopt;
    }
    std::string head = file.ReadOriginal(newest.offset, 64);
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

void AppendUpdate(QPDF& pdf, int lastOriginalObject, const std::vector<QPDFObjectHandle>& changed,
                  const NewestSection& newest, InPlaceAppend& file) {
    UpdateWriter(pdf, lastOriginalObject, file).Write(changed, newest);
}

}  // namespace pdftool
