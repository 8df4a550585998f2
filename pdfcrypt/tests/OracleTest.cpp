// Files encrypted by the engine, checked by independent readers: qpdf, pdftotext and pdfinfo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CPDFSecurity.h"
#include "PdfBuilder.h"
#include "TestSupport.h"
#include "pdfcrypt/EncryptPDFFile.h"

namespace pdfcrypt {
namespace {

using test::PdfBuilder;
using test::RunCommand;
using test::TempDir;

// One encryption configuration: the key size picks the revision checked below (R 3 for 128, R 2
// for 40), permissions supplies the low bits of P, and an empty password string means none is set.
struct Settings {
    int keyBits;
    int permissions;
    std::string owner;
    std::string user;
};

// Five combinations covering both key sizes, both passwords empty, only the owner set and only the
// user set; bit 4 prints, 8 changes, 16 copies and 32 adds notes, as the pdfinfo line built below
// expects.
const Settings kSettings[] = {
    {40, 4, "owner", "user"}, {128, 60, "owner", "user"}, {128, 0, "", ""},
    {40, 44, "owner", ""},    {128, 16, "", "user"},
};

// Lowercases byte by byte; the unsigned char cast keeps bytes from 0x80 up from reaching
// std::tolower as negative values; used so the expected key matches the lowercase hex searched for
// in qpdf's report.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Spelling that pdfinfo uses for each permission in its Encrypted line.
std::string YesNo(bool allowed) {
    return allowed ? "yes" : "no";
}

// qpdf takes "--password=X", the poppler tools "-upw X"; no option for an empty password.
std::vector<std::string> WithPassword(std::vector<std::string> argv, const std::string& password) {
    // A file whose user password is empty is thus opened with the bare command line.
    if (password.empty()) {
        return argv;
    }
    // The option goes right after the program name, at index 1, so argv must hold at least the
    // program name.
    if (argv[0] == "qpdf") {
        argv.insert(argv.begin() + 1, "--password=" + password);
    } else {
        // The poppler form takes the password as a separate argument after -upw.
        argv.insert(argv.begin() + 1, {"-upw", password});
    }
    return argv;
}

// The whole line of a tool's report that starts with label.
std::string LineOf(const std::string& output, const std::string& label) {
    // The first occurrence of label anywhere in the output.
    const std::size_t start = output.find(label);
    if (start == std::string::npos) {
        // Callers recognise a missing line by this "(no" prefix.
        return "(no " + label + " line)";
    }
    // The newline is kept, so searching another report for "Pages: 1\n" cannot match "Pages: 12";
    // e.g. "Pages: 2\n" at offset 0 has its newline at 8, giving length 9; with no newline after
    // start the count wraps to a huge value and substr takes the rest.
    return output.substr(start, output.find('\n', start) - start + 1);
}

class OracleTest : public ::testing::Test {
  protected:
    // A skip here leaves the test body unrun, so a missing tool gives a skipped test, not
    // failures.
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
            if (!test::HaveProgram(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
    }

    // Inputs: one written here, the same rewritten by qpdf in QDF form (stream lengths held by
    // separate objects), and a two-page file assembled and compressed by qpdf.
    std::vector<std::string> MakeInputs() {
        // Its second text line holds escaped parentheses, so the content stream carries PDF
        // literal escapes through encryption.
        const std::string builder = m_dir.File("builder.pdf");
        test::WriteBytes(builder,
                         PdfBuilder::TextPage("Hello Scrivola", "Hello \\(World\\)").Build());
        // Written only to be merged as the second page; it never goes through the encryption loop
        // itself.
        test::WriteBytes(m_dir.File("second.pdf"),
                         PdfBuilder::TextPage("Second page", "Second").Version("1.3").Build());
        const std::string qdf = m_dir.File("qdf.pdf");
        const std::string merged = m_dir.File("merged.pdf");
        // EXPECT rather than ASSERT because this helper returns a value; with object streams
        // disabled every object stays a separate indirect object in the file.
        EXPECT_EQ(RunCommand({"qpdf", "--qdf", "--object-streams=disable", builder, qdf}).exitCode,
                  0);
        // qpdf's --empty with --pages builds a new file from the pages of both inputs; the test
        // relies on this file having no Title line.
        EXPECT_EQ(RunCommand({"qpdf", "--empty", "--object-streams=disable", "--pages", builder,
                              m_dir.File("second.pdf"), "--", merged})
                      .exitCode,
                  0);
        // The merged file is recognised later only by its name ending in merged.pdf.
        return {builder, qdf, merged};
    }

    // Per-test temporary directory; fixed names inside it are overwritten on each loop pass.
    TempDir m_dir;
};

// Each of the three inputs is encrypted under each of the five settings, so fifteen encrypted
// files are checked by independent readers against what the same readers showed for the plain
// input.
TEST_F(OracleTest, EncryptedFilesOpenWithTheirPasswordsAndKeepTheirContent) {
    for (const std::string& input : MakeInputs()) {
        // Reference outputs from the unencrypted input, compared with the encrypted file's outputs
        // below.
        const auto plainText = RunCommand({"pdftotext", input, "-"});
        const auto plainInfo = RunCommand({"pdfinfo", input});
        ASSERT_EQ(plainText.exitCode, 0);
        // Whole line with its newline, searched for verbatim in the encrypted file's report.
        const std::string pages = LineOf(plainInfo.output, "Pages:");
        // The file assembled by qpdf has no document information.
        const std::string title = LineOf(plainInfo.output, "Title:");
        // Both ways: a Title line must be present for the two other inputs and absent for the
        // merged one.
        EXPECT_EQ(title.starts_with("(no"), input.ends_with("merged.pdf")) << title;
        for (const Settings& s : kSettings) {
            SCOPED_TRACE(input + " at " + std::to_string(s.keyBits) + " bits, permissions " +
                         std::to_string(s.permissions) + ", owner '" + s.owner + "', user '" +
                         s.user + "'");
            // One output path for every pass; each encryption overwrites the previous file.
            const std::string out = m_dir.File("encrypted.pdf");
            // EncryptPDFFile reports success as 1.
            ASSERT_EQ(EncryptPDFFile(input.c_str(), out.c_str(), s.keyBits, s.permissions,
                                     s.owner.c_str(), s.user.c_str()),
                      1);

            // The structure check opens the file with the user password, or with none when the
            // user password is empty.
            const auto check = RunCommand(WithPassword({"qpdf", "--check", out}, s.user));
            EXPECT_EQ(check.exitCode, 0) << check.output;
            EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
                << check.output;

            // The expected key is computed independently through CPDFSecurity: 128 bits is 16
            // bytes, 40 bits is 5; the OR sets every bit from 6 up, so e.g. permissions 4 becomes
            // 0xFFFFFFC4 and only the low six bits come from the settings.
            CPDFSecurity expected;
            expected.PrepareEncryption(s.keyBits == 128 ? 16 : 5,
                                       static_cast<std::uint32_t>(s.permissions) | 0xFFFFFFC0,
                                       s.owner, s.user);
            const auto shown = RunCommand(
                WithPassword({"qpdf", "--show-encryption", "--show-encryption-key", out}, s.user));
            // qpdf must print exactly the key derived from the same passwords and P.
            EXPECT_NE(shown.output.find("Encryption key = " + Lower(test::Hex(expected.Key()))),
                      std::string::npos)
                << shown.output;
            EXPECT_NE(shown.output.find(s.keyBits == 128 ? "R = 3" : "R = 2"), std::string::npos);
            // P is compared as the decimal text of expected.P().
            EXPECT_NE(shown.output.find("P = " + std::to_string(expected.P())), std::string::npos);
            // Only a non-empty owner password can be recognised as such, so the check is skipped
            // otherwise.
            if (!s.owner.empty()) {
                const auto owner =
                    RunCommand({"qpdf", "--show-encryption", "--password=" + s.owner, out});
                EXPECT_NE(owner.output.find("Supplied password is owner password"),
                          std::string::npos)
                    << owner.output;
            }

            // The extracted text must equal the plain input's byte for byte, not merely contain
            // it.
            const auto text = RunCommand(WithPassword({"pdftotext", out, "-"}, s.user));
            EXPECT_EQ(text.exitCode, 0) << text.output;
            EXPECT_EQ(text.output, plainText.output);
            // --password= is passed even when the user password is empty, giving an empty value.
            const std::string decrypted = m_dir.File("decrypted.pdf");
            EXPECT_EQ(
                RunCommand({"qpdf", "--decrypt", "--password=" + s.user, out, decrypted}).exitCode,
                0);
            EXPECT_EQ(RunCommand({"pdftotext", decrypted, "-"}).output, plainText.output);

            const auto info = RunCommand(WithPassword({"pdfinfo", out}, s.user));
            // The page count line must survive encryption unchanged.
            EXPECT_NE(info.output.find(pages), std::string::npos) << info.output;
            // Inputs without a Title line have nothing to compare.
            if (!title.starts_with("(no")) {
                EXPECT_NE(info.output.find(title), std::string::npos) << info.output;
            }
            // E.g. permissions 44 = 32 + 8 + 4 gives print yes, copy no, change yes, addNotes yes;
            // 60 gives all yes and 0 all no; RC4 is expected at both key sizes.
            const std::string permissions =
                "Encrypted:       yes (print:" + YesNo(s.permissions & 4) +
                " copy:" + YesNo(s.permissions & 16) + " change:" + YesNo(s.permissions & 8) +
                " addNotes:" + YesNo(s.permissions & 32) + " algorithm:RC4)";
            EXPECT_NE(info.output.find(permissions), std::string::npos) << info.output;
        }
    }
}

// A one-page file whose page draws its content streams (objects 4 and on) in order.
PdfBuilder PageWithContents(const std::vector<std::string>& streams) {
    // The stream list is joined into one /Contents array drawn on a single Helvetica page.
    std::string contents;
    PdfBuilder builder;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // Stream i becomes object 10 + i, so two streams are objects 10 and 11; later tests
        // address them as 10 + k.
        const int number = 10 + static_cast<int>(i);
        // Each reference is followed by a space, which also separates it from the closing bracket.
        contents += std::to_string(number) + " 0 R ";
        builder.Object(number, streams[i]);
    }
    // Fixed objects: 1 the catalog, 2 the page tree, 3 the page, 5 the font named /F1.
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [" + contents +
                       "] /Resources << /Font << /F1 5 0 R >> >> >>")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return builder;
}

// One line of 24-point text at x 72 and the given y; text goes into the literal unescaped, so
// callers must escape parentheses themselves.
std::string Content(const std::string& text, int y = 700) {
    return "BT /F1 24 Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET";
}

// /Length is the exact byte count of the content, so only eol, handed to StreamBody, varies; the
// cases below use it for the bytes before endstream.
std::string ContentStream(const std::string& text, const std::string& eol = "\n") {
    const std::string data = Content(text);
    return test::StreamBody("/Length " + std::to_string(data.size()), data, eol);
}

// Only the first match is replaced; a missing pattern records a failure and returns the file
// unchanged.
std::string Replaced(std::string file, const std::string& what, const std::string& with) {
    const std::size_t at = file.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? file : file.replace(at, what.size(), with);
}

std::string WithStartxref(std::string file, long long value) {
    // 10 is the length of "startxref\n", so at is the first digit after the last startxref; the
    // keyword must exist in the file.
    const std::size_t at = file.rfind("startxref\n") + 10;
    // The whole old number up to its newline is replaced, so the new value may differ in length.
    return file.replace(at, file.find('\n', at) - at, std::to_string(value));
}

// The faults met in real files. Each is encrypted in place: either the result is 1 and the
// output shows what the input showed, or it is 0, the file is untouched and the debug channel
// says where reading stopped.
TEST_F(OracleTest, EveryFileIsEncryptedWhole_OrRefusedUntouched) {
    // Raw content bytes, used below to declare a /Length that disagrees with the data.
    const std::string visible = Content("Visible text");
    // Base file for the update cases: object 11 draws a second line.
    const std::string twoStreams =
        PageWithContents({ContentStream("Visible text"), ContentStream("Second line")}).Build();
    // The update rewrites page 3 to draw only object 10 and frees object 11 with generation 1, so
    // a reader that honours the update sees one line.
    const std::string freedBySection =
        PageWithContents({ContentStream("Visible text")})
            .Object(3,
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [10 0 R] "
                    "/Resources << /Font << /F1 5 0 R >> >> >>")
            .FreeRow(11, 1)
            .TrailerKeys("/Root 1 0 R")
            .BuildUpdateOf(twoStreams);
    // An update that only rewrites page 3; its /Prev is patched below.
    std::string loopingPrev = PdfBuilder()
                                  .Object(3,
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                                          "/Contents [10 0 R] /Resources << /Font << /F1 5 0 R "
                                          ">> >> >>")
                                  .TrailerKeys("/Root 1 0 R")
                                  .BuildUpdateOf(twoStreams);
    // The update's /Prev, then made to point at the update itself.
    const std::size_t prev = loopingPrev.rfind("/Prev ") + 6;
    // The last "xref\n" is the update's own table, so following /Prev leads straight back to the
    // same section.
    loopingPrev.replace(prev, loopingPrev.find(' ', prev) - prev,
                        std::to_string(loopingPrev.rfind("xref\n")));
    // One-stream file that every damaged case below is derived from; soundXref is the offset of
    // its table as text.
    const std::string sound = PageWithContents({ContentStream("Visible text")}).Build();
    const std::string soundXref = std::to_string(sound.rfind("xref\n"));
    // Two bytes shorter than visible; paired with visible's /Length, the declared length runs past
    // the data.
    const std::string shortData = Content("Visible te");

    // An empty refusedAt means the file must be encrypted; otherwise it names the step that must
    // begin the logged reason.
    const struct {
        std::string name;
        std::string file;
        std::string refusedAt;  // empty: encrypted; else the step that refuses it
    } cases[] = {
        {"two line ends before endstream",
         PageWithContents({ContentStream("Visible text", "\n\n")}).Build(), ""},
        {"data right before endstream",
         PageWithContents({ContentStream("Visible text", "")}).Build(), ""},
        {"CR LF CR LF before endstream",
         PageWithContents({ContentStream("Visible text", "\r\n\r\n")}).Build(), ""},
        {"update frees an object", freedBySection, ""},
        {"nested trailer dictionaries with strings and extra keys",
         PageWithContents({ContentStream("Visible text")})
             .TrailerKeys("/Root 1 0 R /Extra << /Nested << /Deep (a >> string) >> /S (x) >> "
                          "/Arr [ (y) << /Size 1 >> ] /Info 6 0 R")
             .Object(6, "<< /Title (Nested) >>")
             .Build(),
         ""},
        {"object 0 in use", Replaced(sound, "0000000000 65535 f", "0000000015 00000 n"), "objects"},
        {"offset a few bytes off", Replaced(sound, "0000000015 00000 n", "0000000012 00000 n"),
         "objects"},
        {"wrong /Length",
         PageWithContents(
             {test::StreamBody("/Length " + std::to_string(visible.size() - 5), visible)})
             .Build(),
         "stream"},
        {"/Prev loop", loopingPrev, "cross-reference"},
        {"table truncated",
         sound.substr(0, sound.rfind("xref\n") + 30) +
             "\ntrailer\n<< /Size 11 /Root 1 0 R >>\n"
             "startxref\n" +
             soundXref + "\n%%EOF\n",
         "cross-reference"},
        {"table missing", WithStartxref(sound, static_cast<long long>(sound.find("2 0 obj"))),
         "cross-reference"},
        {"stream cut short",
         PageWithContents(
             {test::StreamBody("/Length " + std::to_string(visible.size()), shortData)})
             .Build(),
         "stream"},
    };
    // The environment variable directs the engine's debug channel to this file; 1 overwrites any
    // value already set.
    const std::string log = m_dir.File("debug.log");
    ::setenv("SCRIVOLA_DEBUG_LOG", log.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One path for every case; encryption writes back onto it.
        const std::string path = m_dir.File("case.pdf");
        test::WriteBytes(path, c.file);
        // Captured before encryption because the same path is then encrypted in place.
        const auto plainText = RunCommand({"pdftotext", path, "-"});
        // Accepted cases must first pass qpdf's own check, so a failure below lies with the
        // encryption and not with the input.
        if (c.refusedAt.empty()) {
            // A sound input, as the independent reader sees it.
            const auto input = RunCommand({"qpdf", "--check", path});
            EXPECT_EQ(input.exitCode, 0) << input.output;
        }
        const std::string pages = LineOf(RunCommand({"pdfinfo", path}).output, "Pages:");
        // Removed so the reason read below was written by this call alone.
        std::filesystem::remove(log);

        // Same path for input and output: the file is encrypted in place.
        const int result = EncryptPDFFile(path.c_str(), path.c_str(), 128, 4, "owner", "user");
        if (!c.refusedAt.empty()) {
            EXPECT_EQ(result, 0);
            // A refused file must be byte-identical to what was written.
            EXPECT_EQ(test::ReadBytes(path), c.file);
            const std::string reason = test::ReadBytes(log);
            // The reason has the form "pdfcrypt: <path>: <step>" and carries an offset.
            EXPECT_TRUE(reason.starts_with("pdfcrypt: " + path + ": " + c.refusedAt)) << reason;
            EXPECT_NE(reason.find(": offset "), std::string::npos) << reason;
            continue;
        }
        // On failure the debug log is printed to show where reading stopped.
        ASSERT_EQ(result, 1) << test::ReadBytes(log);
        // Guards the comparison below from passing on two empty extractions.
        ASSERT_NE(plainText.output.find("Visible text"), std::string::npos) << plainText.output;
        const auto check = RunCommand({"qpdf", "--check", "--password=user", path});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::string decrypted = m_dir.File("decrypted.pdf");
        ASSERT_EQ(RunCommand({"qpdf", "--decrypt", "--password=user", path, decrypted}).exitCode,
                  0);
        EXPECT_EQ(RunCommand({"pdftotext", decrypted, "-"}).output, plainText.output);
        // The page count must match the input's, newline included.
        EXPECT_EQ(LineOf(RunCommand({"pdfinfo", decrypted}).output, "Pages:"), pages);
    }
    ::unsetenv("SCRIVOLA_DEBUG_LOG");
}

// Large streams are encrypted as they are written, through a buffer, not in place: data that
// end on an AES block, data that do not, data longer than the buffer, and a dictionary string
// (in a longer form once escaped) before them, at every level.
TEST_F(OracleTest, LargeStreamsEncryptedAsTheyAreWrittenDecryptToTheirData) {
    // Content text, then "\n%" opening a comment so the filler letters draw nothing, then letters
    // until size - 1 and a final newline, so the result is exactly size bytes; size must exceed
    // the prefix.
    const auto data = [](std::size_t size, char seed) {
        std::string bytes = Content("Large stream") + "\n%";
        for (std::size_t i = 0; bytes.size() < size - 1; ++i) {
            // Letter i is 'a' + (seed + 7i) mod 26, so each stream's filler differs by its seed.
            bytes += static_cast<char>('a' + (seed + i * 7) % 26);
        }
        return bytes + "\n";
    };
    // 128 KiB is a multiple of 16, 128 KiB + 5 is not, and 600 KiB + 7 is the long one.
    const std::vector<std::string> datas = {data(128 * 1024, 1), data(128 * 1024 + 5, 2),
                                            data(600 * 1024 + 7, 3)};
    std::vector<std::string> streams;
    for (std::size_t k = 0; k < datas.size(); ++k) {
        // Every stream carries the escaped literal /Note before its data, and stream 1 ends its
        // data with CR LF instead of LF.
        streams.push_back(
            test::StreamBody("/Length " + std::to_string(datas[k].size()) + " /Note (a\\(b\\)\\n)",
                             datas[k], k == 1 ? "\r\n" : "\n"));
    }
    const std::string input = m_dir.File("large.pdf");
    test::WriteBytes(input, PageWithContents(streams).Build());
    const auto plainText = RunCommand({"pdftotext", input, "-"});
    ASSERT_EQ(plainText.exitCode, 0);
    for (const int keyBits : {40, 128, 256}) {
        SCOPED_TRACE(std::to_string(keyBits) + " bits");
        const std::string out = m_dir.File("large-encrypted.pdf");
        // The same output path is overwritten at each level.
        ASSERT_EQ(EncryptPDFFile(input.c_str(), out.c_str(), keyBits, 4, "owner", "user"), 1);
        const auto check = RunCommand({"qpdf", "--check", "--password=user", out});
        EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
            << check.output;
        EXPECT_EQ(RunCommand({"pdftotext", "-upw", "user", out, "-"}).output, plainText.output);
        // qpdf decrypts the data it shows; --decrypt would renumber the objects.
        for (std::size_t k = 0; k < datas.size(); ++k) {
            // --raw-stream-data prints object 10 + k's stream data, decrypted with the password
            // but not otherwise decoded, for exact comparison with the original bytes.
            const auto shown =
                RunCommand({"qpdf", "--password=user", "--show-object=" + std::to_string(10 + k),
                            "--raw-stream-data", out});
            // EXPECT_TRUE on == keeps a mismatch of hundreds of kilobytes out of the log.
            EXPECT_TRUE(shown.output == datas[k]) << "stream " << k << " differs";
        }
    }
}

TEST_F(OracleTest, WrongPasswordDoesNotOpen) {
    const std::string input = m_dir.File("in.pdf");
    const std::string out = m_dir.File("out.pdf");
    test::WriteBytes(input, PdfBuilder::TextPage("Secret text", "Secret").Build());
    // With a user password set, opening must fail without it or with another one.
    ASSERT_EQ(EncryptPDFFile(input.c_str(), out.c_str(), 128, 0, "owner", "user"), 1);
    EXPECT_NE(RunCommand({"pdftotext", out, "-"}).exitCode, 0);
    EXPECT_NE(RunCommand({"qpdf", "--check", "--password=wrong", out}).exitCode, 0);
}

}  // namespace
}  // namespace pdfcrypt
