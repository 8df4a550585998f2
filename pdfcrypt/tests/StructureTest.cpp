// Files with cross-reference streams, object streams, hybrid sections and updates of either
// kind: encrypted whole, or refused and left alone. Independent readers (qpdf, pdftotext,
// pdfinfo) check the outputs when installed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "CPDFDocument.h"
#include "EncryptEngine.h"
#include "PdfBuilder.h"
#include "TestSupport.h"
#include "pdfcrypt/EncryptPDFFile.h"

namespace pdfcrypt {
namespace {

using test::RunCommand;
using test::StreamBody;
using test::TempDir;

// Builds PDF byte strings whose sections are cross-reference streams, object streams, hybrid
// tables or incremental updates, then encrypts each one and checks the result. Deflate compresses
// at zlib level 9 for stream data. StreamFile appends objects to m_out and records a row per
// object in m_rows; each Close writes one cross-reference stream covering those rows and clears
// them, so a later section lists only its own objects. Samples() gathers readable files, which are
// encrypted at 128 and 256 bits and reread by CPDFDocument, and by qpdf, pdftotext and pdfinfo
// when all three are installed. Damaged files must be refused at a named step, and AES passwords
// must be prepared and limited.
std::string Deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// Builds files whose sections are cross-reference streams, computing every offset.
class StreamFile {
  public:
    // Plain stores 7-byte rows as they are; Flate deflates them; FlatePngUp puts filter byte 2
    // (Up) before each row and stores its difference from the row before, then deflates, matching
    // /Predictor 12 /Columns 7.
    enum class Rows { Plain, Flate, FlatePngUp };

    // The second line's four high bytes mark the file as binary; 1.5 is the first PDF version with
    // cross-reference and object streams.
    explicit StreamFile(std::string version = "1.5") {
        m_out = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
    }
    // Continues an existing file's bytes for an incremental update; the bool only selects this
    // overload over the version constructor, and rows start empty.
    explicit StreamFile(const std::string& base, bool) : m_out(base) {}

    StreamFile& Object(int number, const std::string& body) {
        // The offset is taken before appending, so it points at "N 0 obj"; the generation is
        // always 0 and a later call for the same number replaces the row.
        m_rows[number] = {1, static_cast<long long>(m_out.size()), 0};
        m_out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        return *this;
    }
    // Sets any row directly, overriding whatever Object or ObjectStream recorded, so tests can
    // write rows that disagree with the bytes.
    StreamFile& Row(int number, int type, long long second, long long third) {
        m_rows[number] = {type, second, third};
        return *this;
    }
    StreamFile& Free(int number, int generation) {
        // Type 0 row: next free object 0, third field the generation, so Free(0, 65535) is the
        // usual free-list head.
        m_rows[number] = {0, 0, generation};
        return *this;
    }
    // An object stream holding members in order; rows of type 2 for each. extra goes into its
    // dictionary, count overrides /N.
    StreamFile& ObjectStream(int number, const std::vector<std::pair<int, std::string>>& members,
                             bool flate = true, int count = -1) {
        std::string header;
        std::string bodies;
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Offsets count from the start of bodies, not the stream: for members 1 and 2 with a
            // first body of 33 characters plus its newline, the header is "1 0 2 34 ".
            header += std::to_string(members[i].first) + " " + std::to_string(bodies.size()) + " ";
            bodies += members[i].second + "\n";
            // Type 2 row: second field the object stream's number, third the member's index in it.
            m_rows[members[i].first] = {2, number, static_cast<long long>(i)};
        }
        // Stream data is header then bodies, so /First is simply the header's length; a count of
        // zero or more makes /N disagree with the members actually stored.
        const std::string data = flate ? Deflate(header + bodies) : header + bodies;
        Object(
            number,
            StreamBody("/Type /ObjStm /N " +
                           std::to_string(count >= 0 ? count : static_cast<int>(members.size())) +
                           " /First " + std::to_string(header.size()) + " /Length " +
                           std::to_string(data.size()) + (flate ? " /Filter /FlateDecode" : ""),
                       data));
        return *this;
    }
    // Rows given so far and the stream itself, as object number, then startxref.
    std::string Finish(int number, const std::string& keys, Rows rows = Rows::FlatePngUp,
                       const std::string& extra = "") {
        // The stream also lists itself and is followed by startxref pointing at it.
        return Close(number, keys, rows, extra, true);
    }
    // The same stream without startxref, for a hybrid file's /XRefStm; its offset.
    long long StreamOnly(int number, const std::string& keys) {
        // Plain rows and no startxref: the classic table written after it is what startxref names,
        // and this offset goes into /XRefStm.
        const long long at = static_cast<long long>(m_out.size());
        Close(number, keys, Rows::Plain, "", false);
        return at;
    }
    std::string& Bytes() { return m_out; }
    long long LastSection() const { return m_lastSection; }

  private:
    std::string Close(int number, const std::string& keys, Rows rows, const std::string& extra,
                      bool withStartxref) {
        // The stream's own row is added before rows are written, so it appears in its own /Index.
        const long long at = static_cast<long long>(m_out.size());
        m_rows[number] = {1, at, 0};
        std::string index;
        std::string raw;
        // PNG Up treats the row above the first as zeros, so the first encoded row equals the raw
        // row.
        std::string previousRow(7, '\0');
        std::string encoded;
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            auto end = it;
            int count = 0;
            // std::map iterates numbers in ascending order, so each run of consecutive numbers
            // becomes one /Index pair: rows 4 and 9 alone give "4 1 9 1 ", rows 0 through 8 give
            // "0 9 ".
            while (end != m_rows.end() && end->first == it->first + count) {
                ++end;
                ++count;
            }
            index += std::to_string(it->first) + " " + std::to_string(count) + " ";
            for (; it != end; ++it) {
                // Row layout follows /W [1 4 2]: one type byte, four big-endian bytes of the
                // second field, two of the third; only those low bytes are kept.
                const auto [type, second, third] = it->second;
                std::string row;
                row += static_cast<char>(type);
                for (int shift = 24; shift >= 0; shift -= 8) {
                    row += static_cast<char>((second >> shift) & 0xFF);
                }
                row += static_cast<char>((third >> 8) & 0xFF);
                row += static_cast<char>(third & 0xFF);
                if (rows == Rows::FlatePngUp) {
                    encoded += '\2';
                    for (int i = 0; i < 7; ++i) {
                        // Differences wrap modulo 256: a byte of 0x10 under 0x30 is stored as
                        // 0xE0.
                        encoded += static_cast<char>(row[i] - previousRow[i]);
                    }
                    previousRow = row;
                }
                raw += row;
            }
        }
        // Caller keys follow /Index, and extra follows the filter keys Close adds, so extra can
        // add a second /DecodeParms.
        std::string dictionary = "/Type /XRef /W [1 4 2] /Index [" + index + "] " + keys;
        std::string data = raw;
        if (rows == Rows::Flate) {
            data = Deflate(raw);
            dictionary += " /Filter /FlateDecode";
        } else if (rows == Rows::FlatePngUp) {
            data = Deflate(encoded);
            dictionary += " /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 7 >>";
        }
        dictionary += extra + " /Length " + std::to_string(data.size());
        m_out += std::to_string(number) + " 0 obj\n" + StreamBody(dictionary, data) + "\nendobj\n";
        if (withStartxref) {
            // startxref names this stream's offset, making it the newest section.
            m_out += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
        }
        m_lastSection = at;
        // Rows are cleared so a following section or update starts with none of these.
        m_rows.clear();
        return m_out;
    }

    std::string m_out;
    // Object number to (type, second, third); the ordered map is what lets Close find consecutive
    // runs for /Index.
    std::map<int, std::tuple<int, long long, long long>> m_rows;
    // Offset of the last stream section written; 0 before any Close.
    long long m_lastSection = 0;
};

// The page's text, searched for in pdftotext output.
const std::string kContent = "BT /F1 24 Tf 72 700 Td (Streams of Scrivola) Tj ET";

// The text page with its catalog, pages and font inside an object stream; with lengthInside,
// the content stream's /Length is object 9, inside the object stream too.
StreamFile TextPageWithObjectStreams(bool flate = true, bool lengthInside = false) {
    // Object 4, the content stream, stays outside the object stream, and objects 1, 2, 3, 5 and 6
    // are members of object 7; object 8 is left for the caller's cross-reference stream.
    StreamFile file;
    std::vector<std::pair<int, std::string>> members = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>"},
        {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {6, "<< /Title (Streams \\(title\\)) /Producer (StructureTest) >>"}};
    if (lengthInside) {
        // Object 9 is a bare integer that /Length 9 0 R resolves to, so the content stream's
        // length can only be read through the object stream.
        members.emplace_back(9, std::to_string(kContent.size()));
    }
    file.Object(4, StreamBody(lengthInside ? "/Length 9 0 R"
                                           : "/Length " + std::to_string(kContent.size()),
                              kContent))
        .ObjectStream(7, members, flate)
        .Free(0, 65535);
    return file;
}

std::string ObjectStreamFile() {
    // /Size 9 covers objects 0 through 8, the stream itself included.
    return TextPageWithObjectStreams().Finish(8, "/Size 9 /Root 1 0 R /Info 6 0 R");
}

// A classic table for the objects outside object streams, and /XRefStm for the rest.
std::string HybridFile() {
    // The object stream is left unfiltered, so its members are readable as plain bytes.
    StreamFile file = TextPageWithObjectStreams(false);
    std::string& out = file.Bytes();
    // Object 4's and 7's offsets, found again in the bytes.
    const auto offsetOf = [&out](int number) {
        // Every object follows a newline written by the header or the previous endobj, so the
        // match plus 1 is the offset of "N 0 obj".
        return static_cast<long long>(out.find("\n" + std::to_string(number) + " 0 obj") + 1);
    };
    const long long four = offsetOf(4);
    const long long seven = offsetOf(7);
    // Stream 8 carries every row: members as type 2, objects 4 and 7 as type 1, and the free head.
    const long long stream = file.StreamOnly(8, "/Size 9");
    const long long table = static_cast<long long>(out.size());
    char row[32];
    out += "xref\n0 9\n0000000000 65535 f \n";
    // The classic table lists only objects 4 and 7 as in use; the others, stream 8 included,
    // appear free with generation 65535, to be filled in from /XRefStm.
    for (int number = 1; number <= 8; ++number) {
        const long long at = number == 4 ? four : number == 7 ? seven : 0;
        // Each entry is 20 bytes: ten-digit offset, five-digit generation, then n or f, as in
        // "0000000123 00000 n \n".
        std::snprintf(row, sizeof row, "%010lld %05d %c \n", at, at ? 0 : 65535, at ? 'n' : 'f');
        out += row;
    }
    out += "trailer\n<< /Size 9 /Root 1 0 R /Info 6 0 R /XRefStm " + std::to_string(stream) +
           " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return out;
}

// An update of either kind that replaces the page's content stream.
std::string StreamUpdateOf(const std::string& base, long long previous) {
    // Rows hold only the replaced object 4 and stream 9, so /Index is [4 1 9 1 ] and /Prev chains
    // to the base's section.
    StreamFile update(base, true);
    const std::string content = "BT /F1 24 Tf 72 700 Td (Updated page) Tj ET";
    update.Object(4, StreamBody("/Length " + std::to_string(content.size()), content));
    return update.Finish(9, "/Size 10 /Root 1 0 R /Prev " + std::to_string(previous));
}

std::string ClassicUpdateOf(const std::string& base) {
    // The same replacement written as a classic section by PdfBuilder, with /Size 9 matching the
    // base.
    test::PdfBuilder update;
    const std::string content = "BT /F1 24 Tf 72 700 Td (Updated page) Tj ET";
    update.Object(4, StreamBody("/Length " + std::to_string(content.size()), content))
        .Size(9)
        .TrailerKeys("/Root 1 0 R");
    return update.BuildUpdateOf(base);
}

// A field of pdfinfo's report, without the spaces that align it.
std::string InfoField(const std::string& report, const std::string& label) {
    const std::size_t at = report.find(label + ":");
    if (at == std::string::npos) {
        return "(no " + label + ")";
    }
    // Skips the spaces after the colon: "Pages:           1\n" gives "1"; a missing label returns
    // a text that fails any comparison and names the label.
    const std::size_t value = report.find_first_not_of(' ', at + label.size() + 1);
    return report.substr(value, report.find('\n', value) - value);
}

long long StartXref(const std::string& file) {
    // rfind takes the last startxref, which in an updated file is the newest section; 10 skips
    // "startxref" and its newline.
    return std::stoll(file.substr(file.rfind("startxref") + 10));
}

struct Sample {
    std::string name;
    std::string bytes;
    // Text pdftotext must find in the encrypted output.
    std::string text;
    std::string title;  // empty: no document information
};

std::vector<Sample> Samples() {
    const std::string streams = ObjectStreamFile();
    const std::string classic = test::PdfBuilder::TextPage("Classic base", "Base").Build();
    std::string freeHead = classic;
    // 18 characters cover the free head's entry; 65536 is one above the largest generation, making
    // the file's free-list head unusual.
    freeHead.replace(freeHead.find("0000000000 65535 f"), 18, "0000000000 65536 f");
    return {
        {"object streams", streams, "Streams of Scrivola", "Streams (title)"},
        {"cross-reference stream without filter",
         TextPageWithObjectStreams(false).Finish(8, "/Size 9 /Root 1 0 R /Info 6 0 R",
                                                 StreamFile::Rows::Plain),
         "Streams of Scrivola", "Streams (title)"},
        {"hybrid", HybridFile(), "Streams of Scrivola", "Streams (title)"},
        {"stream /Length held in an object stream",
         TextPageWithObjectStreams(true, true).Finish(8, "/Size 10 /Root 1 0 R /Info 6 0 R"),
         "Streams of Scrivola", "Streams (title)"},
        {"stream update of a stream file", StreamUpdateOf(streams, StartXref(streams)),
         "Updated page", ""},
        {"classic update of a stream file", ClassicUpdateOf(streams), "Updated page", ""},
        {"stream update of a classic file",
         [&] {
             // Continues a classic base with a stream section, object 7, whose /Prev is the base's
             // classic table.
             StreamFile update(classic, true);
             const std::string content = "BT /F1 24 Tf 72 700 Td (Updated page) Tj ET";
             update.Object(4, StreamBody("/Length " + std::to_string(content.size()), content));
             return update.Finish(
                 7, "/Size 8 /Root 1 0 R /Info 6 0 R /Prev " + std::to_string(StartXref(classic)));
         }(),
         "Updated page", "Base"},
        {"free-list head of generation 65536", freeHead, "Classic base", "Base"},
    };
}

TEST(StructureTest, EveryKindOfSectionIsReadAndWrittenWhole) {
    for (const Sample& sample : Samples()) {
        for (const int keyBits : {128, 256}) {
            SCOPED_TRACE(sample.name + " at " + std::to_string(keyBits) + " bits");
            std::string output;
            // EncryptPDFBytes returns 1 on success; the output must open again in CPDFDocument and
            // report encryption.
            ASSERT_EQ(EncryptPDFBytes(sample.bytes, {keyBits, 4, "owner", "user"}, output), 1);
            // The engine reads its own output again, and finds it encrypted.
            CPDFDocument reread;
            EXPECT_TRUE(reread.OpenBytes(output)) << reread.RefusalReason()->message;
            EXPECT_TRUE(reread.Encrypted());
            // A cross-reference stream is expected exactly when the input had object streams: the
            // stream update of a classic file has an /XRef stream but no /ObjStm, so its output
            // must have no /Type /XRef.
            const bool keepsObjectStreams = sample.bytes.find("/ObjStm") != std::string::npos;
            EXPECT_EQ(output.find("/Type /XRef") != std::string::npos, keepsObjectStreams);
            // Objects inside object streams are not written outside them.
            if (keepsObjectStreams) {
                // The catalog exists only as an object stream member, which is encrypted, so its
                // dictionary text must not appear in clear.
                EXPECT_EQ(output.find("/Type /Catalog"), std::string::npos);
            }
        }
    }
}

class StructureOracleTest : public ::testing::Test {
  protected:
    // GTEST_SKIP in SetUp skips the test body when any one of the three tools is missing.
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
            if (!test::HaveProgram(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
    }
    // Scratch folder for inputs and outputs.
    TempDir m_dir;
};

TEST_F(StructureOracleTest, OutputsCheckCleanAndShowTheSamePages) {
    for (const Sample& sample : Samples()) {
        const std::string in = m_dir.File("in.pdf");
        test::WriteBytes(in, sample.bytes);
        // The inputs themselves are sound to qpdf: no warnings.
        const auto inputCheck = RunCommand({"qpdf", "--check", in});
        // Each input must pass qpdf --check with exit code 0 before its encrypted output is
        // judged.
        ASSERT_EQ(inputCheck.exitCode, 0) << sample.name << "\n" << inputCheck.output;
        for (const int keyBits : {128, 256}) {
            SCOPED_TRACE(sample.name + " at " + std::to_string(keyBits) + " bits");
            const std::string out = m_dir.File("out.pdf");
            ASSERT_EQ(EncryptPDFFile(in.c_str(), out.c_str(), keyBits, 4, "owner", "user"), 1);
            // Every output must check clean and open with the user password.
            const auto check = RunCommand({"qpdf", "--check", "--password=user", out});
            EXPECT_EQ(check.exitCode, 0) << check.output;
            const auto text = RunCommand({"pdftotext", "-upw", "user", out, "-"});
            EXPECT_NE(text.output.find(sample.text), std::string::npos) << text.output;
            const auto info = RunCommand({"pdfinfo", "-upw", "user", out});
            EXPECT_EQ(InfoField(info.output, "Pages"), "1") << info.output;
            // Title is checked only when the sample expects document information.
            if (!sample.title.empty()) {
                EXPECT_EQ(InfoField(info.output, "Title"), sample.title) << info.output;
            }
        }
    }
}

// Files qpdf makes with object streams and cross-reference streams, from classic ones.
TEST_F(StructureOracleTest, FilesRewrittenByQpdfWithObjectStreams) {
    const std::string classic = m_dir.File("classic.pdf");
    test::WriteBytes(classic, test::PdfBuilder::TextPage("Hello qpdf streams", "Q").Build());
    const std::string two = m_dir.File("two.pdf");
    // Builds a two-page file from the same page twice, so a multi-page tree also goes through
    // object-stream generation.
    ASSERT_EQ(RunCommand({"qpdf", "--empty", "--pages", classic, classic, "--", two}).exitCode, 0);
    for (const std::string& source : {classic, two}) {
        const std::string in = m_dir.File("generated.pdf");
        // qpdf rewrites each file with generated object streams and a cross-reference stream, the
        // input actually encrypted.
        ASSERT_EQ(RunCommand({"qpdf", "--object-streams=generate", source, in}).exitCode, 0);
        for (const int keyBits : {40, 128, 256}) {
            SCOPED_TRACE(source + " at " + std::to_string(keyBits));
            const std::string out = m_dir.File("out.pdf");
            ASSERT_EQ(EncryptPDFFile(in.c_str(), out.c_str(), keyBits, 60, "owner", "user"), 1);
            const auto check = RunCommand({"qpdf", "--check", "--password=owner", out});
            EXPECT_EQ(check.exitCode, 0) << check.output;
            // Text and page count after decryption must equal those of the unencrypted input.
            EXPECT_EQ(RunCommand({"pdftotext", "-upw", "user", out, "-"}).output,
                      RunCommand({"pdftotext", in, "-"}).output);
            EXPECT_EQ(InfoField(RunCommand({"pdfinfo", "-upw", "user", out}).output, "Pages"),
                      InfoField(RunCommand({"pdfinfo", in}).output, "Pages"));
        }
    }
}

// Damaged streams and sections: refused, with nothing written.
TEST(StructureTest, DamagedStreamsAreRefused) {
    const std::string sound = ObjectStreamFile();
    // extra lands after Close's own filter keys, so with Flate rows it declares a predictor the
    // rows were not encoded with.
    const auto withStreamRows = [](const std::string& extra, StreamFile::Rows rows) {
        return TextPageWithObjectStreams().Finish(8, "/Size 9 /Root 1 0 R", rows, extra);
    };
    // 20 MiB of zeros: a few kilobytes compressed.
    const std::string bomb = [] {
        StreamFile file = TextPageWithObjectStreams();
        file.ObjectStream(9, {{10, "(x)" + std::string(20 << 20, ' ')}});
        return file.Finish(11, "/Size 12 /Root 1 0 R");
    }();
    const struct {
        std::string name;
        std::string file;
        std::string step;
    } cases[] = {
        {"stream section whose /Prev is itself",
         [&] {
             StreamFile file = TextPageWithObjectStreams();
             // The section lies where the next bytes will go.
             const long long at = static_cast<long long>(file.Bytes().size());
             return file.Finish(8, "/Size 9 /Root 1 0 R /Prev " + std::to_string(at));
         }(),
         "cross-reference chain"},
        {"predictor columns do not match /W",
         [&] {
             std::string file = sound;
             // Same length keeps every offset valid; 6 columns disagree with the 1 + 4 + 2 = 7
             // bytes of /W.
             file.replace(file.find("/Columns 7"), 10, "/Columns 6");
             return file;
         }(),
         "cross-reference stream"},
        {"rows without a predictor where one is declared",
         withStreamRows(" /DecodeParms << /Predictor 12 /Columns 7 >>", StreamFile::Rows::Flate),
         "cross-reference stream"},
        {"unknown filter",
         [&] {
             std::string file = sound;
             // The last /FlateDecode is in the cross-reference stream's dictionary, written after
             // the object stream's; 12 characters replace 12.
             file.replace(file.rfind("/FlateDecode"), 12, "/LZWDecode12");
             return file;
         }(),
         "cross-reference stream"},
        {"object stream inside itself",
         [] {
             StreamFile file = TextPageWithObjectStreams();
             // Overrides object 9's type 1 row so the object stream claims to be its own member.
             file.ObjectStream(9, {{10, "(x)"}}).Row(9, 2, 9, 0);
             return file.Finish(11, "/Size 12 /Root 1 0 R");
         }(),
         "object stream"},
        {"object stream claims more objects than it holds",
         [] {
             StreamFile file;
             // /N 3 while only one member is stored; object 2 lies outside as a normal object.
             file.Object(4, StreamBody("/Length " + std::to_string(kContent.size()), kContent))
                 .ObjectStream(7, {{1, "<< /Type /Catalog /Pages 2 0 R >>"}}, true, 3)
                 .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
             return file.Finish(8, "/Size 9 /Root 1 0 R");
         }(),
         "object stream"},
        {"compression bomb in an object stream", bomb, "object stream"},
        // Found by fuzzing: qpdf rebuilds the table and takes another object for the page's.
        {"cross-reference stream's own row names another object",
         [&] {
             std::string file = sound;
             // The last "8 0 obj" is the cross-reference stream; renaming it keeps lengths, so row
             // 8 points at bytes that declare object 9.
             file.replace(file.rfind("8 0 obj"), 7, "9 0 obj");
             return file;
         }(),
         "objects"},
        {"/Size beyond the highest object",
         TextPageWithObjectStreams().Finish(8, "/Size 900 /Root 1 0 R"), "trailer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPDFDocument document;
        const bool opened = document.OpenBytes(c.file);
        EXPECT_FALSE(opened);
        ASSERT_TRUE(document.RefusalReason());
        // step names where the refusal happened; the message is shown on mismatch.
        EXPECT_EQ(document.RefusalReason()->step, c.step) << document.RefusalReason()->message;
    }
}

TEST(StructureTest, AesPasswordsArePreparedAndLimited) {
    const std::string input = ObjectStreamFile();
    std::string output;
    // Text SASLprep refuses: not UTF-8, a control character.
    for (const std::string& bad : {std::string("\xFF\xFE"), std::string("bell\x07")}) {
        EXPECT_EQ(EncryptPDFBytes(input, {256, 4, bad, "user"}, output), 0);
        EXPECT_EQ(EncryptPDFBytes(input, {256, 4, "owner", bad}, output), 0);
    }
    // RC4 takes the bytes as they are.
    EXPECT_EQ(EncryptPDFBytes(input, {128, 4, "\xFF\xFE", "user"}, output), 1);
}

TEST_F(StructureOracleTest, AesPasswordsOpenTheFileInOtherReaders) {
    const std::string in = m_dir.File("in.pdf");
    test::WriteBytes(in, ObjectStreamFile());
    // Composed and decomposed forms of the same word; a user password given decomposed must open
    // with the composed one after SASLprep normalization.
    const std::string nfc = "p\xC3\xA4ssw\xC3\xB6rd";    // ä and ö composed
    const std::string nfd = "pa\xCC\x88sswo\xCC\x88rd";  // a and o with combining diaeresis
    // AES-256 passwords are truncated to 127 bytes, so a 128-byte password opens with its first
    // 127 and extra owner bytes are ignored.
    const std::string limit(127, 'k');
    const struct {
        std::string owner, user;
        // Passwords that must open the file as owner and as user.
        std::string ownerOpens, userOpens;
    } cases[] = {
        {"owner", "user", "owner", "user"},
        {"owner", "", "owner", ""},
        {"", "", "", ""},
        {limit, limit + "k", limit, limit},
        {limit + "extra", "u", limit, "u"},
        {"owner", nfd, "owner", nfc},
        {nfc, "user", nfc, "user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("owner '" + c.owner + "' user '" + c.user + "'");
        const std::string out = m_dir.File("out.pdf");
        ASSERT_EQ(EncryptPDFFile(in.c_str(), out.c_str(), 256, 4, c.owner.c_str(), c.user.c_str()),
                  1);
        const auto shown =
            RunCommand({"qpdf", "--show-encryption", "--password=" + c.userOpens, out});
        // Revision 6 with AESv3 for both streams and strings is the AES-256 handler.
        EXPECT_NE(shown.output.find("R = 6"), std::string::npos) << shown.output;
        EXPECT_NE(shown.output.find("stream encryption method: AESv3"), std::string::npos);
        EXPECT_NE(shown.output.find("string encryption method: AESv3"), std::string::npos);
        for (const std::string& password : {c.ownerOpens, c.userOpens}) {
            const std::string plain = m_dir.File("plain.pdf");
            const auto decrypted =
                RunCommand({"qpdf", "--decrypt", "--password=" + password, out, plain});
            EXPECT_EQ(decrypted.exitCode, 0) << password << "\n" << decrypted.output;
            EXPECT_NE(RunCommand({"pdftotext", plain, "-"}).output.find("Streams of Scrivola"),
                      std::string::npos);
        }
        // With an empty user password any password opens the file, so a wrong one is checked only
        // otherwise.
        if (!c.user.empty()) {
            EXPECT_NE(RunCommand({"qpdf", "--check", "--password=wrong", out}).exitCode, 0);
        }
        // pdftotext keeps only 32 bytes of -upw.
        if (c.userOpens.size() <= 32) {
            const auto text = RunCommand({"pdftotext", "-upw", c.userOpens, out, "-"});
            EXPECT_NE(text.output.find("Streams of Scrivola"), std::string::npos) << text.output;
        }
    }
}

TEST_F(StructureOracleTest, RefusedAesPasswordLeavesTheFileByteForByte) {
    const std::string path = m_dir.File("in.pdf");
    const std::string original = ObjectStreamFile();
    test::WriteBytes(path, original);
    // Input and output are the same path; the trailing 0xC3 is an unfinished UTF-8 sequence, so
    // encryption is refused.
    EXPECT_EQ(EncryptPDFFile(path.c_str(), path.c_str(), 256, 4, "owner", "bad\xC3"), 0);
    EXPECT_EQ(test::ReadBytes(path), original);
    // The file must keep its exact bytes and no other entry may be left in the folder.
    EXPECT_EQ(test::FolderEntries(m_dir.Path()), std::vector<std::string>{"in.pdf"});
}

}  // namespace
}  // namespace pdfcrypt
