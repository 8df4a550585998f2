// Whole conversions: ConvertDocument with the real servers, LibreOffice and
// folivoprint, checked with pdfinfo, pdftotext and tiffinfo.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "FailurePrinting.h"
#include "drivers/ConvertDocument.h"
#include "office/AutomationServers.h"
#include "platform/Automation.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

// Exit status and captured output of one tool run. The status stays -1 when the process could not
// be started, so checks on the status fail rather than pass.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Starts the tool with its output captured, reads all of the output, then waits for the exit
// status. If the start fails, the run is returned untouched.
ToolRun RunTool(const std::vector<std::string>& arguments) {
    platform::ProcessOptions options;
    options.captureOutput = true;
    auto process = platform::Process::StartArguments(arguments, options);
    ToolRun run;
    if (process) {
        run.output = process->ReadAll();
        run.status = process->Wait();
    }
    return run;
}

// Looks for an executable file of that name in each colon-separated PATH folder. An unset PATH
// gives no folders and so false.
bool ProgramInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((folder + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Takes the page count from pdfinfo's report; for example, a line "Pages: 3" gives 3. A failed run
// or a report without that line gives -1, which fails every page check below.
int PdfPages(const std::string& pdf) {
    const ToolRun run = RunTool({"pdfinfo", pdf});
    std::smatch match;
    static const std::regex pages(R"(Pages:\s+(\d+))");
    return run.status == 0 && std::regex_search(run.output, match, pages) ? std::stoi(match[1])
                                                                          : -1;
}

// The "-" argument sends the text to standard output. A file pdftotext cannot read yields empty
// text, so the searches for expected words fail.
std::string PdfText(const std::string& pdf) {
    return RunTool({"pdftotext", pdf, "-"}).output;
}

// Processes that still use a LibreOffice profile below `folder`.
std::vector<std::string> OfficeProcessesUsing(const std::string& folder) {
    std::vector<std::string> found;
    DIR* proc = ::opendir("/proc");
    // Every /proc entry is tried, and entries without a readable cmdline give empty text and are
    // passed over. The arguments in cmdline are separated by NUL bytes, so both searches run over
    // the whole command line; the entry name, the process id, is what gets returned.
    for (dirent* entry; proc && (entry = ::readdir(proc));) {
        std::ifstream cmdline(std::string("/proc/") + entry->d_name + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(cmdline)),
                         std::istreambuf_iterator<char>());
        if (text.find("UserInstallation=") != std::string::npos &&
            text.find(folder) != std::string::npos) {
            found.push_back(entry->d_name);
        }
    }
    if (proc) {
        ::closedir(proc);
    }
    return found;
}

// Names in the folder without the . and .. entries. A folder that cannot be opened gives an empty
// list, which the tear-down checks accept as empty.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    for (dirent* entry; dir && (entry = ::readdir(dir));) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (dir) {
        ::closedir(dir);
    }
    return names;
}

// Byte-for-byte copy. A failure to read or write is not reported here and shows later as a failed
// conversion.
void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

// Each test runs in its own private home with the folivoprint printer installed and the automation
// servers registered. The tear-down checks that nothing of the run is left in that home's tmp
// folder.
class ConversionEndToEndTest : public ::testing::Test {
  protected:
    // A missing soffice skips the test before anything is initialized, which is why TearDown
    // checks IsInitialized before uninitializing.
    void SetUp() override {
        if (!ProgramInPath("soffice")) {
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        }
        // SCRIVOLA_BIN_DIR must name the folder holding folivoprint, and its --install has to exit
        // with 0 before any conversion is tried.
        const char* bin = std::getenv("SCRIVOLA_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        ASSERT_EQ(RunTool({std::string(bin) + "/folivoprint", "--install"}).status, 0);
        platform::automation::Initialize();
        office::RegisterAutomationServers();
        // Conversions write into out, which must exist: a missing output folder makes the printer
        // fail, as the last test shows.
        platform::CreateDirectories(folder.Path("out"));
    }
    void TearDown() override {
        if (platform::automation::IsInitialized()) {
            platform::automation::Uninitialize();
        }
        // Nothing of LibreOffice or of the servers outlives a conversion.
        EXPECT_EQ(OfficeProcessesUsing(folder.Path("tmp")), std::vector<std::string>{});
        EXPECT_EQ(Entries(folder.Path("tmp")), std::vector<std::string>{});
    }

    // Gives an empty string for an example that is not there. Callers report that as a missing
    // example instead of converting a nonexistent path.
    std::string Example(const std::string& name) {
        const std::string path = std::string(SCRIVOLA_EXAMPLES_DIR) + "/" + name;
        if (!platform::PathExists(path)) {
            return {};
        }
        return path;
    }

    // A three-page PDF made here, so its pages and text are known.
    std::string ThreePagePdf() {
        // Each paragraph after the first starts a new page, so the PDF must have exactly three
        // pages, the last one holding "Third page".
        const std::string html = folder.Path("pages.html");
        std::ofstream(html) << "<html><body><p>First page</p>"
                               "<p style=\"page-break-before: always\">Second page</p>"
                               "<p style=\"page-break-before: always\">Third page</p>"
                               "</body></html>";
        // A profile under tmp keeps this soffice run apart from any other one. It is removed
        // afterwards, so the tear-down checks see only what the conversions leave.
        const std::string profile = "-env:UserInstallation=file://" + folder.Path("tmp/profile");
        RunTool({"soffice", profile, "--headless", "--norestore", "--convert-to",
                 "pdf:writer_pdf_Export", "--infilter=HTML (StarWriter)", "--outdir",
                 folder.Path("made"), html});
        platform::RemoveTree(folder.Path("tmp/profile"));
        // soffice names the result after the HTML file's base name inside --outdir.
        const std::string pdf = folder.Path("made/pages.pdf");
        // EXPECT rather than ASSERT, so a wrong count is reported and the path is still returned
        // to the caller.
        EXPECT_EQ(PdfPages(pdf), 3);
        return pdf;
    }

    testsupport::PrivateHome folder;
};

// Runs one conversion per kind of example. A failed ASSERT on any conversion ends the whole test,
// while a missing example is counted as a failure and the loop goes on.
TEST_F(ConversionEndToEndTest, EachKindOfDocumentBecomesAPdfWithItsPagesAndText) {
    const struct {
        const char* example;
        const char* text;
        // Only the slides and the PDF have a fixed page count; for the other examples any count of
        // one or more passes.
        int pages;  // 0: at least one
    } cases[] = {
        {"letter.doc", "Scrivola example letter", 0}, {"memo.rtf", "Scrivola example memo", 0},
        {"notes.txt", "Scrivola example notes", 0},   {"table.xls", "Scrivola example table", 0},
        {"slides.ppt", "Scrivola example slides", 3}, {"leaflet.pdf", "Scrivola example PDF", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.example);
        const std::string input = Example(c.example);
        if (input.empty()) {
            ADD_FAILURE() << "examples/" << c.example << " is missing";
            continue;
        }
        const std::string output = folder.Path(std::string("out/") + c.example + ".pdf");
        ASSERT_EQ(ConvertDocument(input, output), std::nullopt);
        const int pages = PdfPages(output);
        if (c.pages > 0) {
            EXPECT_EQ(pages, c.pages);
        } else {
            EXPECT_GE(pages, 1);
        }
        EXPECT_NE(PdfText(output).find(c.text), std::string::npos);
    }
}

// One three-page PDF is converted to a PDF, a TIFF and PNG images, and each output must hold all
// three pages.
TEST_F(ConversionEndToEndTest, PdfIsReprintedPageForPageAndRasterOutputsHoldEveryPage) {
    const std::string pdf = ThreePagePdf();
    // The space in the name checks that a path with spaces reaches the printer whole.
    const std::string reprinted = folder.Path("out/re printed.pdf");
    ASSERT_EQ(ConvertDocument(pdf, reprinted), std::nullopt);
    EXPECT_EQ(PdfPages(reprinted), 3);
    EXPECT_NE(PdfText(reprinted).find("Third page"), std::string::npos);

    const std::string tiff = folder.Path("out/pages.tif");
    ASSERT_EQ(ConvertDocument(pdf, tiff), std::nullopt);
    const ToolRun info = RunTool({"tiffinfo", tiff});
    std::size_t directories = 0;
    // Counts the directory headers tiffinfo prints, one per page. Moving one place past each match
    // keeps the same header from being counted twice.
    for (std::size_t at = 0; (at = info.output.find("TIFF Directory", at)) != std::string::npos;
         ++at) {
        ++directories;
    }
    EXPECT_EQ(directories, 3u) << info.output;

    const std::string png = folder.Path("out/page.png");
    ASSERT_EQ(ConvertDocument(pdf, png), std::nullopt);
    // Raster output to page.png gives one file per page, with a _2 or _3 suffix from the second
    // page on. Each file must start with the four signature bytes compared here.
    for (const char* name : {"out/page.png", "out/page_2.png", "out/page_3.png"}) {
        std::ifstream image(folder.Path(name), std::ios::binary);
        char signature[4] = {};
        image.read(signature, 4);
        EXPECT_EQ(std::string(signature, 4), "\x89PNG") << name;
    }
    // No fourth image exists, so no extra page was added.
    EXPECT_FALSE(platform::PathExists(folder.Path("out/page_4.png")));
}

// Runs only where drawing samples exist; otherwise the test is skipped rather than failed.
TEST_F(ConversionEndToEndTest, DiagramSamplesAreConvertedWhenPresent) {
    const std::string samples = "/work/shared/samples";
    std::vector<std::string> drawings;
    for (const std::string& name : Entries(samples)) {
        // Takes names ending in .vsd in any letter case. The length check leaves out a name that
        // is only the extension.
        if (name.size() > 4 && platform::EqualsIgnoreCase(name.substr(name.size() - 4), ".vsd")) {
            drawings.push_back(samples + "/" + name);
        }
    }
    if (drawings.empty()) {
        GTEST_SKIP() << "no .vsd samples in " << samples;
    }
    for (const std::string& drawing : drawings) {
        SCOPED_TRACE(drawing);
        // Each output is named after the drawing's file name and written in out.
        const std::string output = folder.Path("out/" + platform::SplitPath(drawing).name + ".pdf");
        ASSERT_EQ(ConvertDocument(drawing, output), std::nullopt);
        EXPECT_GE(PdfPages(output), 1);
    }
}

// Awkward inputs must either fail with a reason and leave no output, or convert into a real PDF.
// Any other outcome fails the test.
TEST_F(ConversionEndToEndTest, BadInputFailsCleanlyOrConvertsCorrectly) {
    const std::string notes = Example("notes.txt");
    ASSERT_FALSE(notes.empty());
    // The name mixes spaces, both kinds of quote and non-ASCII bytes, to check that such paths
    // pass through every call unchanged.
    const std::string oddName = folder.Path("my 'odd' \"notes\" \xC3\xA9 x.txt");
    CopyFile(notes, oddName);
    const std::string zero = folder.Path("zero.doc");
    // An empty file with a word-processor extension.
    std::ofstream(zero).close();
    const std::string corrupt = folder.Path("corrupt.xls");
    {
        std::ofstream out(corrupt, std::ios::binary);
        // An OLE compound file signature followed by garbage.
        out << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // Fills the body with a fixed byte pattern that is the same on every run.
        for (int i = 0; i < 4096; ++i) {
            out.put(static_cast<char>((i * 7919) & 0xFF));
        }
    }
    const std::string folderNamedLikeADocument = folder.Path("x.doc");
    // A folder whose name looks like a document's.
    platform::CreateDirectories(folderNamedLikeADocument);

    // Odd names convert like any other.
    const std::string oddOutput = folder.Path("out/odd \"name\" \xC3\xA9.pdf");
    ASSERT_EQ(ConvertDocument(oddName, oddOutput), std::nullopt);
    EXPECT_NE(PdfText(oddOutput).find("Scrivola example notes"), std::string::npos);

    // Every case uses the same output path, and it is deleted after each one, so a file left by
    // one case cannot pass the no-output check of the next.
    for (const std::string& input : {zero, corrupt, folderNamedLikeADocument}) {
        SCOPED_TRACE(input);
        const std::string output = folder.Path("out/bad.pdf");
        const DriverResult failure = ConvertDocument(input, output);
        if (!failure) {
            EXPECT_GE(PdfPages(output), 1);  // a result must be a real PDF
        } else {
            EXPECT_FALSE(failure->reason.empty());
            EXPECT_FALSE(platform::PathExists(output));
        }
        platform::DeleteFile(output);
    }
}

// Random bytes under a document's name are no document: LibreOffice would
// import them as a page of garbage text.
TEST_F(ConversionEndToEndTest, RandomBytesNamedLikeADocumentFail) {
    // The seed and the update rule fix the bytes, so every run writes the same file. The top byte
    // of each state is what gets written.
    const std::string random = folder.Path("random.doc");
    {
        std::ofstream out(random, std::ios::binary);
        std::uint32_t state = 12345;
        for (int i = 0; i < 8192; ++i) {
            state = state * 1103515245u + 12345u;
            out.put(static_cast<char>(state >> 24));
        }
    }
    const std::string output = folder.Path("out/random.pdf");
    // Must fail at the open step with exactly this reason, before any printing, and leave no
    // output.
    EXPECT_EQ(ConvertDocument(random, output),
              (contract::ConversionFailure{
                  "open", random,
                  "the document is damaged, or it is no .doc document (its first bytes are not "
                  "those of one)"}));
    EXPECT_FALSE(platform::PathExists(output));
}

// Text under the name of a format that is never text: LibreOffice falls
// back to its plain-text import and prints the bytes. The same text named
// .txt converts.
TEST_F(ConversionEndToEndTest, TextNamedLikeABinaryDocumentFails) {
    // Three binary-format names holding plain text. Each must fail at open with a reason that
    // names the extension, and must write no output.
    for (const char* name : {"table.xlsx", "slides.ppt", "letter.odt"}) {
        const std::string document = folder.Path(name);
        std::ofstream(document) << "Just a line of text.\n";
        const std::string output = folder.Path(std::string("out/") + name + ".pdf");
        const DriverResult failure = ConvertDocument(document, output);
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure->step, "open");
        EXPECT_NE(failure->reason.find("the document is damaged, or it is no ."), std::string::npos)
            << failure->reason;
        EXPECT_FALSE(platform::PathExists(output)) << name;
    }
    // The same text named .txt converts, so the failures above come from the name and not from the
    // content.
    const std::string text = folder.Path("plain.txt");
    std::ofstream(text) << "Just a line of text.\n";
    EXPECT_EQ(ConvertDocument(text, folder.Path("out/plain.pdf")), std::nullopt);
}

// A missing output folder fails in the print step with the printer's status. Because the driver
// itself returns a failure, ConvertDocument never waits for the output.
TEST_F(ConversionEndToEndTest, MissingOutputFolderFailsWithoutWaiting) {
    const std::string notes = Example("notes.txt");
    ASSERT_FALSE(notes.empty());
    // The printer's own failure, passed on by the office server.
    EXPECT_EQ(
        ConvertDocument(notes, folder.Path("no such folder/notes.pdf")),
        (contract::ConversionFailure{
            "print", notes, "printing on \"Folivo Converter and Creator\" failed (status 1)"}));
}

}  // namespace
}  // namespace scrivola
