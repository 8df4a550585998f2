// Writing the complete encrypted file: header, the objects, one cross-reference section and the
// trailer with the file identifier.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "AtomicFile.h"
#include "CPDFDocument.h"
#include "EncryptionPipeline.h"
#include "ObjectEncryption.h"
#include "PdfString.h"

namespace pdfcrypt {
namespace {

constexpr std::size_t kRowBlock = 4096;
// Objects are encrypted in blocks of about this many bytes, each object counting its text and
// its key schedule, which costs about as much as encrypting 512 bytes.
constexpr std::size_t kBlockWeight = 64 * 1024;
constexpr std::size_t kObjectWeight = 512;
// Stream data this long or longer are encrypted as they are written, through a buffer of this
// size, rather than in place ahead of the writer: copying the input's pages for an in-place
// change costs more than the cipher, and the copy would be held until written.
constexpr std::size_t kDataLeft = 128 * 1024;
constexpr std::size_t kDataBuffer = 256 * 1024;
constexpr std::size_t kReleaseStep = 256 * 1024;

std::string VersionText(double version) {
    std::array<char, 32> buffer{};
    // to_chars ignores the process locale, which a desktop program may have set to one with a
    // decimal comma.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), version,
                                      std::chars_format::fixed, 1);
    return std::string(buffer.data(), result.ptr);
}

// value in exactly width decimal digits, leading zeros included; value fits.
void WriteDigits(char* out, int width, std::uint64_t value) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The check reads objects in file order, a few bytes each: one read per window instead of one
// per object keeps it close to the cost of copying the file.
class WindowedReader {
  public:
    explicit WindowedReader(int fd) : m_fd(fd) {}
    std::string operator()(std::int64_t offset, std::size_t length) {
        if (length > kWindow) {
            return ReadFileAt(m_fd, offset, length);
        }
        if (offset < m_start || offset + static_cast<std::int64_t>(length) >
                                    m_start + static_cast<std::int64_t>(m_window->size())) {
            *m_window = ReadFileAt(m_fd, offset, kWindow);
            m_start = offset;
        }
        const auto at = static_cast<std::size_t>(offset - m_start);
        return at < m_window->size() ? m_window->substr(at, length) : std::string();
    }

  private:
    static constexpr std::size_t kWindow = 64 * 1024;
    int m_fd;
    std::int64_t m_start = 0;
    // Shared, since the reader is copied into a std::function.
    std::shared_ptr<std::string> m_window = std::make_shared<std::string>();
};

}  // namespace

bool CPDFDocument::WriteTo(OutputSink& sink) {
    const std::size_t count = m_xref.entries.size();
    if (count == 0) {
        return Refuse("write", -1, -1, "no objects");
    }
    sink.Write("%PDF-");
    // AES-256 came with PDF 1.7 (extension level 3); older headers would misname the file.
    double version = m_version;
    if (m_hasCompressed) {
        version = std::max(version, 1.5);
    }
    if (m_encrypted && m_security.Aes()) {
        version = std::max(version, 1.7);
    }
    sink.Write(VersionText(version));
    sink.Write("\n%");
    sink.Write(kProducerTag);
    sink.Write("\n");
    // Objects are encrypted shortly before they are written, in blocks shared with a second
    // thread, and only the written bytes stay: no encrypted copy of the file is held.
    std::vector<std::uint32_t> blockStarts{1};
    std::vector<std::size_t> blockWeights;
    // The run of input bytes each block's texts lie in, to hand back once it is written.
    std::vector<InputRun> blockRuns;
    std::vector<bool> dataLeft(count);
    std::size_t weight = 0;
    InputRun run;
    for (std::size_t i = 1; i < count; ++i) {
        const ObjectText& text = m_xref.entries[i].objectText;
        const auto stream = m_xref.entries[i].Stream();
        dataLeft[i] = EncryptedWhileWriting(i) && stream && stream->dataLength >= kDataLeft;
        weight += text.size() + kObjectWeight;
        if (text.InInput() && !text.Body().empty()) {
            const auto begin = static_cast<std::size_t>(text.Body().data() - m_input.data());
            run.begin = std::min(run.begin, begin);
            run.end = std::max(run.end, begin + text.Body().size());
        }
        if (weight >= kBlockWeight || i + 1 == count) {
            blockStarts.push_back(static_cast<std::uint32_t>(i + 1));
            blockWeights.push_back(weight);
            blockRuns.push_back(run);
            weight = 0;
            run = InputRun{};
        }
    }
    const std::size_t blocks = blockStarts.size() - 1;
    std::optional<EncryptionPipeline> pipeline;
    std::optional<ObjectCipher> dataCipher;
    std::string dataBuffer;
    if (m_encryptWhileWriting) {
        dataCipher.emplace(m_security);
        pipeline.emplace(m_security, blockWeights,
                         [this, &blockStarts, &dataLeft](std::size_t b, ObjectCipher& cipher) {
                             for (std::size_t i = blockStarts[b]; i < blockStarts[b + 1]; ++i) {
                                 if (EncryptedWhileWriting(i)) {
                                     EncryptObject(static_cast<std::int32_t>(i), m_xref.entries[i],
                                                   cipher, dataLeft[i]);
                                 }
                             }
                         });
    }
    InputRun written;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (pipeline) {
            pipeline->Complete(b);
        }
        for (std::size_t i = blockStarts[b]; i < blockStarts[b + 1]; ++i) {
            XrefEntry& entry = m_xref.entries[i];
            if (entry.offset <= 0) {
                continue;
            }
            entry.newOffset = static_cast<std::uint32_t>(sink.Position());
            // A stream's length field holds its data's length; its end is checked by that.
            if (dataLeft[i]) {
                WriteWithData(i, entry, sink, *dataCipher, dataBuffer);
            } else if (const RewrittenStream* rewritten = entry.objectText.Rewritten()) {
                sink.Write(rewritten->head);
                sink.Write(
                    entry.objectText.Body().substr(rewritten->dataBegin, rewritten->dataLength));
                sink.Write(rewritten->tail);
            } else {
                if (!entry.IsStream()) {
                    entry.writtenLength = static_cast<std::uint32_t>(entry.objectText.size());
                }
                sink.Write(entry.objectText.Body());
                sink.Write(entry.objectText.Suffix());
            }
            sink.Write("\n");
            if (EncryptedWhileWriting(i)) {
                entry.objectText = ObjectText();
            }
        }
        if (pipeline) {
            // Pages go back a quarter megabyte or so at a time: each hand-back also flushes the
            // other thread's view of the memory.
            written.begin = std::min(written.begin, blockRuns[b].begin);
            written.end = std::max(written.end, blockRuns[b].end);
            if (written.begin < written.end && written.end - written.begin >= kReleaseStep) {
                ReleaseWritten(written, blockRuns, b, EncryptionPipeline::kLead);
                written = InputRun{};
            }
        }
    }
    if (pipeline) {
        // Nothing is in flight any more.
        m_input.ReleaseAll();
    }
    const std::int64_t crossReference = sink.Position();
    // Rows hold ten-digit offsets and the file's positions are 32-bit.
    if (crossReference > std::numeric_limits<std::int32_t>::max()) {
        return Refuse("write", -1, crossReference, "output would exceed 2 GiB");
    }
    m_crossReferenceOffset = crossReference;
    // Objects kept inside object streams can only be listed by a cross-reference stream.
    if (m_hasCompressed) {
        m_wroteCrossReferenceStream = true;
        WriteCrossReferenceStream(sink, crossReference);
        return true;
    }
    sink.Write("xref\n0 " + std::to_string(count) + "\n");
    // Rows go out in blocks, so a table of millions of rows is never held whole.
    std::string rows;
    rows.reserve(kRowBlock * 20);
    std::array<char, 32> row{};
    for (const XrefEntry& entry : m_xref.entries) {
        // A row without an object (free, listed nowhere, or in use at offset 0) is written
        // free: readers flag an in-use row at offset 0, and a missing object is null either way.
        const char type = entry.offset > 0 ? 'n' : 'f';
        const long long offset = entry.offset > 0 ? entry.newOffset : 0;
        // "%010lld %05d %c\r\n" by hand: formatting 50,000 rows through printf shows in the
        // profile.
        WriteDigits(row.data(), 10, static_cast<std::uint64_t>(offset));
        row[10] = ' ';
        WriteDigits(row.data() + 11, 5, static_cast<std::uint64_t>(entry.generation));
        row[16] = ' ';
        row[17] = type;
        row[18] = '\r';
        row[19] = '\n';
        rows.append(row.data(), 20);
        if (rows.size() >= kRowBlock * 20) {
            sink.Write(rows);
            rows.clear();
        }
    }
    sink.Write(rows);

    std::string trailer = "trailer\n<</Size " + std::to_string(count) + " /Root " +
                          std::to_string(m_xref.root) + " 0 R\n";
    if (m_xref.info > 0) {
        trailer += "/Info " + std::to_string(m_xref.info) + " 0 R\n";
    }
    if (m_encrypted) {
        trailer += "/Encrypt " + std::to_string(m_xref.encryptObject) + " 0 R\n";
    }
    const auto& identifier = m_security.FileIdentifier();
    std::string identifierHex;
    AppendHex(identifierHex, std::string_view(reinterpret_cast<const char*>(identifier.data()),
                                              identifier.size()));
    trailer += "/ID[<" + identifierHex + "><" + identifierHex + ">]\n";
    trailer += " >>\nstartxref\n" + std::to_string(crossReference) + "\n%%EOF\n";
    sink.Write(trailer);
    return true;
}

void CPDFDocument::WriteWithData(std::size_t number, XrefEntry& entry, OutputSink& sink,
                                 ObjectCipher& cipher, std::string& buffer) {
    buffer.resize(kDataBuffer);
    auto* out = reinterpret_cast<std::uint8_t*>(buffer.data());
    const std::string_view body = entry.objectText.Body();
    const RewrittenStream* rewritten = entry.objectText.Rewritten();
    std::size_t begin = 0;
    std::size_t length = 0;
    if (rewritten != nullptr) {
        begin = rewritten->dataBegin;
        length = rewritten->dataLength;
        sink.Write(rewritten->head);
        std::array<std::uint8_t, ObjectCipher::kBlock> iv{};
        std::copy_n(rewritten->head.end() - ObjectCipher::kBlock, iv.size(), iv.begin());
        cipher.AesBegin(iv);
    } else {
        const StreamLayout layout = *entry.Stream();
        begin = layout.dataStart;
        length = layout.dataLength;
        sink.Write(body.substr(0, begin));
        cipher.SetObject(static_cast<std::int32_t>(number), entry.generation);
    }
    const auto* in = reinterpret_cast<const std::uint8_t*>(body.data()) + begin;
    // AES takes whole blocks here; the rest goes into the last block.
    const std::size_t whole =
        rewritten != nullptr ? length - length % ObjectCipher::kBlock : length;
    for (std::size_t done = 0; done < whole;) {
        const std::size_t step = std::min(kDataBuffer, whole - done);
        if (rewritten != nullptr) {
            cipher.AesBlocks(in + done, out, step);
        } else {
            cipher.Crypt(in + done, out, step);
        }
        sink.Write(std::string_view(buffer.data(), step));
        // Whole pages of the data belong to this object alone; they are read once.
        if (entry.objectText.InInput()) {
            const auto at = static_cast<std::size_t>(body.data() - m_input.data()) + begin + done;
            m_input.Release(at, at + step);
        }
        done += step;
    }
    if (rewritten != nullptr) {
        std::array<std::uint8_t, ObjectCipher::kBlock> last{};
        cipher.AesLast(in + whole, length - whole, last);
        sink.Write(std::string_view(reinterpret_cast<const char*>(last.data()), last.size()));
        sink.Write(rewritten->tail);
    } else {
        sink.Write(body.substr(begin + length));
        sink.Write(entry.objectText.Suffix());
    }
}

// The pages of written blocks go back to the file, except those that hold bytes of a block
// that may already be encrypted in place and not yet written: dropping them would bring back
// its clear bytes. Blocks further on are encrypted only once they are in reach, after this,
// and the pages' other bytes belong to blocks already written.
void CPDFDocument::ReleaseWritten(InputRun written, const std::vector<InputRun>& runs,
                                  std::size_t last, std::size_t lead) {
    const std::size_t page = InputBytes::PageSize();
    InputRun free{written.begin / page * page, (written.end + page - 1) / page * page};
    for (std::size_t b = last + 1; b < runs.size() && b <= last + lead; ++b) {
        if (runs[b].begin >= runs[b].end) {
            continue;
        }
        const InputRun busy{runs[b].begin / page * page, (runs[b].end + page - 1) / page * page};
        if (busy.end <= free.begin || busy.begin >= free.end) {
            continue;
        }
        if (busy.begin <= free.begin) {
            free.begin = busy.end;
        } else {
            // Up to the busy pages; any free pages after them wait for a later block.
            free.end = busy.begin;
        }
        if (free.begin >= free.end) {
            return;
        }
    }
    m_input.Release(free.begin, free.end);
}

bool CPDFDocument::EncryptedWhileWriting(std::size_t number) const {
    return m_encryptWhileWriting && m_xref.entries[number].offset > 0 &&
           number != static_cast<std::size_t>(m_xref.encryptObject);
}

bool CPDFDocument::WriteFile(const std::string& path) {
    std::string failure;
    const bool replaced = ReplaceFileAtomically(
        path, [this](OutputSink& sink) { return WriteTo(sink); },
        [this](int fd) {
            // Pages handed back were read from the file again while writing.
            if (!m_input.Unchanged()) {
                return Refuse("open", -1, -1, "the file changed while it was being encrypted");
            }
            struct stat info {};
            if (::fstat(fd, &info) != 0) {
                return Refuse("output check", -1, -1, "cannot read the written file back");
            }
            return VerifyOutput(WindowedReader(fd), info.st_size);
        },
        &failure);
    if (!replaced) {
        Refuse("write", -1, -1, failure.empty() ? "cannot write " + path : failure);
    }
    return replaced;
}

}  // namespace pdfcrypt
