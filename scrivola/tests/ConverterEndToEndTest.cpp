// The converter with the real office servers, printer and toolkit. Each
// test has its own user (configuration, printer, temporary folder).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "platform/FileSystem.h"
#include "testing/BuiltPrograms.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using testsupport::BuiltProgram;
using testsupport::PrivateHome;
using testsupport::ReadFile;

// Looks up soffice with the shell's command -v; exit status 0 means it is on the search path.
bool OfficeSuiteInstalled() {
    return RunCommand({"sh", "-c", "command -v soffice"}).exitStatus == 0;
}

// Reads pdfinfo's Pages: line; atoi skips the spaces after the six characters of "Pages:". Returns
// -1 when the line is absent, for instance when pdfinfo cannot read the file.
int PageCount(const std::string& pdf) {
    const std::string info = RunCommand({"pdfinfo", pdf}).output;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string InfoField(const std::string& pdf, const std::string& field) {
    // The leading line feed lets the first line match the same "\n<field>:" pattern as the others.
    // -enc UTF-8 makes non-ASCII values comparable byte for byte.
    const std::string info = "\n" + RunCommand({"pdfinfo", "-enc", "UTF-8", pdf}).output;
    const std::size_t at = info.find("\n" + field + ":");
    if (at == std::string::npos) {
        return "<missing>";
    }
    // at points at the line feed, so at + field.size() + 2 is just past the colon, and the padding
    // spaces are then skipped. On a last line without a line feed, find returns npos and substr
    // takes the rest.
    const std::size_t start = info.find_first_not_of(' ', at + field.size() + 2);
    return info.substr(start, info.find('\n', start) - start);
}

// The words in the order pdftotext finds them; "" when one is missing.
std::vector<std::string> WordsInOrder(const std::string& pdf,
                                      const std::vector<std::string>& words) {
    // Each word's first position is recorded, and sorting the pairs orders the words by where they
    // appear. A missing word gives an empty list.
    const std::string text = RunCommand({"pdftotext", pdf, "-"}).output;
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const std::string& word : words) {
        const std::size_t at = text.find(word);
        if (at == std::string::npos) {
            return {};
        }
        found.emplace_back(at, word);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> ordered;
    for (const auto& [at, word] : found) {
        ordered.push_back(word);
    }
    return ordered;
}

class ConverterEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OfficeSuiteInstalled()) {
            // GTEST_SKIP in SetUp skips the whole test, so machines without the office suite
            // report these tests as skipped.
            GTEST_SKIP() << "soffice is not installed";
        }
        // Installs the built printer program for this test's private user before any conversion.
        ASSERT_EQ(RunCommand({BuiltProgram("folivoprint"), "--install"}).exitStatus, 0);
        m_docs = m_folder.MakeFolder("my docs");
    }

    std::string Document(const std::string& name, const std::string& text) {
        return m_folder.Write("my docs/" + name, text + "\n");
    }

    RunResult Scrivola(std::vector<std::string> arguments) {
        // setsid --wait runs the converter in a new session with no controlling terminal and
        // returns its exit status. RunCommand's output then holds both streams together.
        arguments.insert(arguments.begin(), {"setsid", "--wait", BuiltProgram("scrivola")});
        return RunCommand(arguments);
    }

    // Standard output alone; standard error goes to `errors`.
    RunResult ScrivolaApart(const std::vector<std::string>& arguments, std::string& errors) {
        const std::string errorFile = m_folder / "stderr.txt";
        // The script takes the error file as $1, shifts it off, and execs the remaining words with
        // standard error redirected to the file. The second "sh" fills $0.
        std::vector<std::string> command = {
            "sh", "-c",      "f=$1; shift; exec setsid --wait \"$@\" 2>\"$f\"",
            "sh", errorFile, BuiltProgram("scrivola")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        RunResult run = RunCommand(command);
        errors = ReadFile(errorFile);
        return run;
    }

    void ExpectSoundPdf(const std::string& pdf) {
        EXPECT_EQ(RunCommand({"qpdf", "--check", pdf}).exitStatus, 0) << pdf;
    }

    void ExpectNoTemporaryLeftovers() {
        // Only names starting with scrivola- are checked, so other files in the shared tmp folder
        // do not fail the test.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "tmp")) {
            EXPECT_EQ(entry.path().filename().string().rfind("scrivola-", 0), std::string::npos)
                << entry.path();
        }
    }

    PrivateHome m_folder;
    std::string m_docs;
};

TEST_F(ConverterEndToEndTest, CollisionModesOnAnExistingPdf) {
    const std::string base = m_docs + "/base.pdf";
    // The base is a one-page PDF made by the converter itself.
    ASSERT_EQ(Scrivola({"-i", Document("original.txt", "ORIGINAL"), "-o", base}).exitStatus, 0);
    ASSERT_EQ(PageCount(base), 1);
    const std::string added = Document("added.txt", "ADDED");

    // Modes 0 to 3 are overwrite, insert, append and rename. Each mode works on its own copy in
    // its own folder, so every run starts from the same one-page PDF and rename finds a000.pdf
    // free.
    for (int mode = 0; mode <= 3; ++mode) {
        const std::string folder = m_folder.MakeFolder("mode" + std::to_string(mode));
        const std::string output = folder + "/a.pdf";
        std::filesystem::copy_file(base, output);
        const RunResult run = Scrivola({"-p", std::to_string(mode), "-i", added, "-o", output});
        EXPECT_EQ(run.exitStatus, 0) << mode;

        // Only rename writes to another name; the other modes change a.pdf in place.
        const std::string produced = mode == 3 ? folder + "/a000.pdf" : output;
        EXPECT_EQ(run.output, added + " ==> " + produced + ", result=1\n");
        ExpectSoundPdf(produced);
        using Words = std::vector<std::string>;
        switch (mode) {
            case 0:
                EXPECT_EQ(PageCount(output), 1);
                EXPECT_EQ(WordsInOrder(output, {"ADDED"}), Words{"ADDED"});
                // Overwrite replaces the old page, so ORIGINAL must be gone.
                EXPECT_EQ(WordsInOrder(output, {"ORIGINAL"}), Words{});
                break;
            case 1:
                EXPECT_EQ(PageCount(output), 2);
                EXPECT_EQ(WordsInOrder(output, {"ORIGINAL", "ADDED"}),
                          (Words{"ADDED", "ORIGINAL"}));
                break;
            case 2:
                EXPECT_EQ(PageCount(output), 2);
                EXPECT_EQ(WordsInOrder(output, {"ORIGINAL", "ADDED"}),
                          (Words{"ORIGINAL", "ADDED"}));
                break;
            case 3:
                // Rename leaves the copied output byte for byte equal to the base.
                EXPECT_EQ(ReadFile(output), ReadFile(base));
                EXPECT_EQ(PageCount(produced), 1);
                EXPECT_EQ(WordsInOrder(produced, {"ADDED"}), Words{"ADDED"});
                break;
        }
    }
    ExpectNoTemporaryLeftovers();
}

// The new pages cannot go into a damaged output: the job fails and says so,
// and the output stays as it was.
TEST_F(ConverterEndToEndTest, DamagedExistingOutputStaysAsItWasOnAppend) {
    // A plain-text file with a .pdf name cannot take appended pages.
    const std::string output = m_folder.Write("not a pdf.pdf", "plain text, no pages");
    const std::string input = Document("more.txt", "MORE");
    const RunResult run = Scrivola({"-p", "2", "-i", input, "-o", output});
    // The result line is searched for rather than matched whole, because the merge message is in
    // the same mixed output.
    EXPECT_NE(run.output.find(input + " ==> " + output + ", result=0\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("could not be merged"), std::string::npos) << run.output;
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(ReadFile(output), "plain text, no pages");
    ExpectNoTemporaryLeftovers();
}

// A document that cannot be converted: standard output says result=0 as it
// always did, and standard error names the document and why.
TEST_F(ConverterEndToEndTest, ADamagedDocumentFailsWithItsReasonOnStandardError) {
    // A fixed seed makes the 4096 bytes the same on every run, so a failure reproduces.
    std::string randomBytes(4096, '\0');
    unsigned state = 12345;
    for (char& byte : randomBytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"random bytes", randomBytes,
         "the document is damaged, or it is no .docx document (its first bytes are not those of "
         "one)"},
        // A zip header passes the first look; LibreOffice itself gives up.
        {"a damaged archive", std::string("PK\x03\x04", 4) + randomBytes,
         "LibreOffice cannot open this document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = m_folder.Write("my docs/damaged.docx", c.bytes);
        const std::string output = m_folder / "x.pdf";
        std::string errors;
        const RunResult run = ScrivolaApart({"-i", damaged, "-o", output}, errors);
        EXPECT_EQ(run.output, damaged + " ==> " + output + ", result=0\n");
        EXPECT_EQ(errors, damaged + " ==> " + output + ", failed: " + c.reason + "\n");
        // The test expects exit status 2 here, and no output file at all.
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_FALSE(platform::PathExists(output));
    }
    ExpectNoTemporaryLeftovers();
}

TEST_F(ConverterEndToEndTest, DocumentInformationWithQuotesAndNonAscii) {
    const std::string output = m_docs + "/r\xc3\xa9sum\xc3\xa9 \"final\".pdf";
    // Quotes, backslashes, a percent sign and non-ASCII bytes in the fields and the file name must
    // each reach the PDF unchanged.
    const RunResult run = Scrivola({"-t", "He said \"yes\" \\o/", "-a", "Zo\xc3\xab \xc3\x9cnal",
                                    "-j", "Budget 50% \\ 2026", "-k", "one, two", "-i",
                                    Document("info.txt", "INFO"), "-o", output});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(InfoField(output, "Title"), "He said \"yes\" \\o/");
    EXPECT_EQ(InfoField(output, "Author"), "Zo\xc3\xab \xc3\x9cnal");
    EXPECT_EQ(InfoField(output, "Subject"), "Budget 50% \\ 2026");
    EXPECT_EQ(InfoField(output, "Keywords"), "one, two");
    ExpectSoundPdf(output);
}

TEST_F(ConverterEndToEndTest, ListFileCombinesItsDocumentsIntoOnePdf) {
    // The list mixes LF and CRLF line ends. The CRLF line must yield the second path without its
    // CR for BRAVO to appear.
    const std::string list = m_folder.Write(
        "pictobind.ver", Document("1.txt", "ALPHA") + "\n" + Document("2.txt", "BRAVO") + "\r\n" +
                             Document("3.txt", "CHARLIE") + "\n");
    const std::vector<std::string> words = {"ALPHA", "BRAVO", "CHARLIE"};
    const std::vector<std::string> reversed = {"CHARLIE", "BRAVO", "ALPHA"};

    // Append into a new file, with the progress of three jobs.
    const std::string combined = m_folder / "combined.pdf";
    // Append into a file that does not exist yet: the first document creates it and the next two
    // are appended, giving three pages in list order.
    RunResult run = Scrivola({"-p", "2", "-i", list, "-o", combined});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const std::string lines = run.output;
    EXPECT_LT(lines.find("Folivosoft Inc: 33\n"), lines.find("Folivosoft Inc: 66\n"));
    EXPECT_LT(lines.find("Folivosoft Inc: 66\n"), lines.find("Folivosoft Inc: 99\n"));
    EXPECT_NE(lines.find("3.txt ==> " + combined + ", result=1\n"), std::string::npos);
    EXPECT_EQ(PageCount(combined), 3);
    EXPECT_EQ(WordsInOrder(combined, words), words);
    ExpectSoundPdf(combined);

    // Overwrite starts the existing file afresh.
    const std::string overwritten = m_folder / "overwritten.pdf";
    std::filesystem::copy_file(combined, overwritten);
    run = Scrivola({"-p", "0", "-i", list, "-o", overwritten});
    // Three pages show that the list still combines after its first document replaces the old
    // file.
    EXPECT_EQ(PageCount(overwritten), 3);
    EXPECT_EQ(WordsInOrder(overwritten, words), words);

    // Rename leaves the existing file and combines into a free name.
    const std::string before = ReadFile(combined);
    run = Scrivola({"-p", "3", "-i", list, "-o", combined});
    EXPECT_EQ(ReadFile(combined), before);
    // All three documents are expected in the one free name, not in three separate names.
    EXPECT_EQ(PageCount(m_folder / "combined000.pdf"), 3);
    EXPECT_EQ(WordsInOrder(m_folder / "combined000.pdf", words), words);

    // Insert puts each document in front: reverse list order.
    const std::string inserted = m_folder / "inserted.pdf";
    run = Scrivola({"-p", "1", "-i", list, "-o", inserted});
    EXPECT_EQ(PageCount(inserted), 3);
    // Each insert goes before the first page, so the last list entry ends up first.
    EXPECT_EQ(WordsInOrder(inserted, words), reversed);
    ExpectSoundPdf(inserted);
    ExpectNoTemporaryLeftovers();
}

TEST_F(ConverterEndToEndTest, UnsupportedFormatIsReportedOnTheResultLine) {
    const std::string page = Document("page.htm", "<p>web</p>");
    const std::string output = m_folder / "page.pdf";
    const RunResult run = Scrivola({"-i", page, "-o", output});
    // Both streams in one: the failure line follows the result line.
    EXPECT_EQ(run.output, "Doesn't support this format at the moment!" + page + " ==> " + output +
                              ", result=0\n" + page + " ==> " + output +
                              ", failed: documents of this format are not supported\n");
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_FALSE(platform::PathExists(output));
}

// Today's formats, made at test time by LibreOffice from the examples, go to
// the driver of their family and come out with their text; an archive or a
// program in the same folder gives result 0 without any message.
TEST_F(ConverterEndToEndTest, TodaysFormatsOfEachFamilyConvert) {
    // The source tree's folder, named by the test environment, supplies the example documents.
    const std::filesystem::path source = std::getenv("SCRIVOLA_SOURCE_DIR");
    const std::string made = m_folder.MakeFolder("made");
    const std::string input = m_folder.MakeFolder("input");
    const struct {
        const char* example;
        const char* format;
        const char* text;
    } cases[] = {
        {"memo.rtf", "docx", "Scrivola example memo"},
        {"memo.rtf", "odt", "Scrivola example memo"},
        {"table.xls", "xlsx", "Scrivola example table"},
        {"table.xls", "ods", "Scrivola example table"},
        {"slides.ppt", "pptx", "Scrivola example slides"},
        {"slides.ppt", "odp", "Scrivola example slides"},
        {"leaflet.pdf", "odg", "Scrivola example PDF"},
    };
    for (const auto& c : cases) {
        const RunResult conversion =
            RunCommand({"soffice", "--headless",
                        "-env:UserInstallation=file://" + (m_folder / "lo-profile"), "--convert-to",
                        c.format, "--outdir", made, (source / "examples" / c.example).string()});
        ASSERT_EQ(conversion.exitStatus, 0) << conversion.output;
        // One name per format, so that every output has a name of its own.
        const std::string stem = std::filesystem::path(c.example).stem().string();
        // memo.rtf yields both docx and odt. Renaming each file to <format>.<format> gives every
        // input, and so every PDF, a name of its own.
        std::filesystem::rename(made + "/" + stem + "." + c.format,
                                input + "/" + c.format + "." + c.format);
    }
    m_folder.Write("input/archive.zip", std::string("PK\x03\x04 not a document", 22));
    m_folder.Write("input/setup.exe", "MZ not a document");

    const std::string out = m_folder.MakeFolder("out");
    // A folder as input and a *.pdf pattern as output, so each document becomes out/<stem>.pdf.
    const RunResult run = Scrivola({"-i", input, "-o", out + "/*.pdf"});
    EXPECT_NE(run.exitStatus, 0) << "the archive and the program fail";
    EXPECT_EQ(run.output.find("Doesn't support"), std::string::npos) << run.output;
    // The archive and the program are named in the output and produce no PDF, but without the
    // unsupported-format message.
    for (const char* other : {"archive", "setup"}) {
        EXPECT_NE(run.output.find(input + "/" + other), std::string::npos) << run.output;
        EXPECT_FALSE(platform::PathExists(out + "/" + other + ".pdf"));
    }
    for (const auto& c : cases) {
        const std::string pdf = out + "/" + c.format + ".pdf";
        SCOPED_TRACE(pdf);
        EXPECT_NE(
            run.output.find(input + "/" + c.format + "." + c.format + " ==> " + pdf + ", result=1"),
            std::string::npos)
            << run.output;
        EXPECT_GE(PageCount(pdf), 1);
        EXPECT_EQ(WordsInOrder(pdf, {c.text}), std::vector<std::string>{c.text});
    }

    // The diagrams of the samples beside the repository, when they are there.
    std::error_code missing;
    // The error_code overload turns a missing samples folder into an empty loop instead of an
    // exception.
    for (const auto& entry :
         std::filesystem::directory_iterator(source / ".." / "shared" / "samples", missing)) {
        if (entry.path().extension() != ".vsdx") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const std::string pdf = out + "/" + entry.path().stem().string() + ".pdf";
        const RunResult one = Scrivola({"-i", entry.path().string(), "-o", pdf});
        EXPECT_EQ(one.exitStatus, 0) << one.output;
        EXPECT_GE(PageCount(pdf), 1);
    }
}

// A document whose bytes are of an older kind than its extension says still
// converts when LibreOffice reads it.
TEST_F(ConverterEndToEndTest, ADocumentNamedAfterANewerFormatConvertsWhenItCanBeRead) {
    const std::filesystem::path source = std::getenv("SCRIVOLA_SOURCE_DIR");
    // An old binary .doc under a .docx name, so the extension and the bytes disagree.
    const std::string renamed = m_folder / "my docs/letter.docx";
    std::filesystem::copy_file(source / "examples" / "letter.doc", renamed);
    const std::string pdf = m_folder / "letter.pdf";
    const RunResult run = Scrivola({"-i", renamed, "-o", pdf});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(WordsInOrder(pdf, {"Scrivola example letter"}),
              std::vector<std::string>{"Scrivola example letter"});
}

TEST_F(ConverterEndToEndTest, ViewingOpensTheConvertedFileOnly) {
    const std::string record = m_folder / "opened.txt";
    // The script appends its first argument to the record, one line per open.
    const std::string opener = m_folder.Write(
        "record-open.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + record + "\"\n");
    ::chmod(opener.c_str(), 0755);
    // The converter started below inherits the variable. It is unset afterwards, so later tests
    // open nothing through it.
    setenv("SCRIVOLA_OPEN_COMMAND", opener.c_str(), 1);

    const std::string output = m_folder / "viewed.pdf";
    Scrivola({"-V", "-i", Document("view.txt", "VIEW"), "-o", output});
    Scrivola({"-V", "-i", m_docs + "/missing.txt", "-o", m_folder / "missing.pdf"});
    unsetenv("SCRIVOLA_OPEN_COMMAND");
    // Only the first run's output is recorded; the second input does not exist, so nothing is
    // opened for it.
    EXPECT_EQ(ReadFile(record), output + "\n");
}

}  // namespace
}  // namespace scrivola
