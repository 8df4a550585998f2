// Merging into the file itself appends an update: the earlier bytes stay as
// they are, the newest cross-reference section keeps its kind, and every
// reader we know sees the same pages in the same order.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "TestSupport.h"
#include "pdftool/InPlaceAppend.h"
#include "pdftool/ToolError.h"
#include "platform/Termination.h"

namespace pdftool {
namespace {

using namespace pdftool_test;
using Pages = std::vector<std::string>;

// Strips blanks, tabs, CR and LF from both ends; empty or all-blank text gives "". For example "
// 3\n" gives "3".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// What one reader makes of a file: its page count, and anything it said
// about repairs or errors (empty when it read the file without a word).
struct Reading {
    std::string pages;
    std::string complaint;
};

std::string FieldOf(const std::string& text, const std::string& field) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return Trimmed(line.substr(field.size() + 1));
        }
    }
    return "<none>";
}

// Reads the file with four independent readers, keyed qpdf, poppler, mupdf and ghostscript. Each
// reading is its page count and, separately, whatever the reader complained about.
std::map<std::string, Reading> ReadWithEveryReader(const std::string& path) {
    std::map<std::string, Reading> readings;
    const ProgramResult check = RunProgram({"qpdf", "--check", path});
    const ProgramResult qpdfPages = RunProgram({"qpdf", "--show-npages", path});
    // When the check passes, its standard output is only its report, so just standard error
    // counts. When it fails, both streams are kept so the complaint is never empty.
    readings["qpdf"] = {Trimmed(qpdfPages.out),
                        check.exitCode == 0 ? check.err : check.out + check.err};

    const ProgramResult poppler = RunProgram({"pdfinfo", path});
    readings["poppler"] = {FieldOf(poppler.out, "Pages"), poppler.err};

    const ProgramResult mupdf = RunProgram({"mutool", "info", path});
    // A nonzero exit becomes "exit N", so a failure counts as a complaint even when mupdf printed
    // nothing on standard error.
    readings["mupdf"] = {
        FieldOf(mupdf.out, "Pages"),
        mupdf.exitCode == 0 ? mupdf.err : "exit " + std::to_string(mupdf.exitCode)};

    // -dPDFSTOPONERROR makes an error in the file end the run instead of being repaired quietly.
    // -dNOSAFER lets the PostScript open the file by its path and print its page count.
    const ProgramResult ghostscript =
        RunProgram({"gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-dPDFSTOPONERROR", "-c",
                    "(" + path + ") (r) file runpdfbegin pdfpagecount = quit"});
    const std::string count = Trimmed(ghostscript.out);
    const bool onlyNumber =
        !count.empty() && count.find_first_not_of("0123456789") == std::string::npos;
    readings["ghostscript"] = {onlyNumber ? count : "<none>",
                               onlyNumber ? ghostscript.err : ghostscript.out + ghostscript.err};
    return readings;
}

// Every reader must report exactly `pages` and say nothing else; the reader's name labels any
// failure.
void ExpectEveryReaderSees(const std::string& path, size_t pages) {
    for (const auto& [reader, reading] : ReadWithEveryReader(path)) {
        EXPECT_EQ(reading.pages, std::to_string(pages)) << reader;
        EXPECT_EQ(reading.complaint, "") << reader;
    }
}

// The rotation pdfinfo reports for each page.
std::vector<int> Rotations(const std::string& path, size_t pages) {
    // Asking for pages 1 to N makes pdfinfo print one "Page N rot: R" line per page.
    const ProgramResult info =
        RunProgram({"pdfinfo", "-f", "1", "-l", std::to_string(pages), path});
    std::vector<int> rotations;
    std::istringstream lines(info.out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" rot:");
        if (line.rfind("Page", 0) == 0 && at != std::string::npos) {
            // The offset of 5 skips " rot:", and atoi skips the blanks before the number.
            rotations.push_back(std::atoi(line.c_str() + at + 5));
        }
    }
    return rotations;
}

// The same document with object streams and a cross-reference stream.
void RewriteWithXrefStream(const std::string& path) {
    // Written beside the file, then renamed over it, so the path keeps its name.
    const std::string temporary = path + ".streams";
    // Generating object streams makes qpdf write a cross-reference stream in place of a table.
    ASSERT_EQ(RunProgram({"qpdf", "--object-streams=generate", path, temporary}).exitCode, 0);
    std::filesystem::rename(temporary, path);
}

// The page tree's root gets /Rotate 90, which its pages inherit.
void RotateThroughTheRoot(const std::string& path) {
    const std::string temporary = path + ".rotated";
    {
        QPDF pdf;
        pdf.processFile(path.c_str());
        // Set only on the /Pages root, so the value reaches the pages by inheritance rather than
        // being stored on each page.
        pdf.getRoot().getKey("/Pages").replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        QPDFWriter writer(pdf, temporary.c_str());
        writer.write();
    }
    std::filesystem::rename(temporary, path);
}

struct UpdateCase {
    std::string name;
    bool xrefStream;
    bool rootRotates;
    // With an empty prefix the merged pages go after the existing ones. With "1|0|" they go in
    // front: a goes before old, then b before a, giving the `inserted` order.
    std::string prefix;  // of the "-*" value: "1|0|" inserts
    Pages expected;
};

TEST(IncrementalUpdate, EveryReaderSeesTheMergedPagesOfEachKindOfFile) {
    const Pages appended = {"old one", "old two", "a one", "a two", "b one"};
    const Pages inserted = {"b one", "a one", "a two", "old one", "old two"};
    const UpdateCase cases[] = {
        {"table, append", false, false, "", appended},
        {"table, insert", false, false, "1|0|", inserted},
        {"xref stream, append", true, false, "", appended},
        {"xref stream, insert", true, false, "1|0|", inserted},
        {"root with inherited rotation, append", false, true, "", appended},
        {"xref stream, root with inherited rotation, insert", true, true, "1|0|", inserted},
    };
    // Each case starts over in its own folder with a fresh final.pdf.
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string finalPdf = folder.File("final.pdf");
        MakeTextPdf(finalPdf, {"old one", "old two"}, {{"Title", "Kept title"}});
        // Rotating comes first, so when asked for, the cross-reference-stream rewrite is the last
        // step and sets the kind of the newest section.
        if (c.rootRotates) {
            RotateThroughTheRoot(finalPdf);
        }
        if (c.xrefStream) {
            RewriteWithXrefStream(finalPdf);
        }
        // a.pdf has a title of its own, so the title check below shows that the merge keeps
        // final.pdf's title.
        MakeTextPdf(folder.File("a.pdf"), {"a one", "a two"}, {{"Title", "Not this one"}});
        MakeTextPdf(folder.File("b.pdf"), {"b one"});

        for (const char* name : {"a.pdf", "b.pdf"}) {
            // Each of the two merges is checked on its own. The file must grow, its earlier bytes
            // must be its new prefix, and the appended part must match the file's kind.
            const std::string before = ReadBytes(finalPdf);
            const auto result = RunTool({"-i", finalPdf, "-*", c.prefix + folder.File(name)});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            const std::string after = ReadBytes(finalPdf);
            ASSERT_GT(after.size(), before.size());
            EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the earlier bytes changed";
            const std::string update = after.substr(before.size());
            // A table update has a "trailer" and no XRef stream dictionary; a
            // cross-reference-stream update has the reverse.
            EXPECT_EQ(update.find("trailer") == std::string::npos, c.xrefStream) << update;
            EXPECT_EQ(update.find("/Type /XRef") != std::string::npos, c.xrefStream) << update;
        }

        // The page count is checked by every reader, and the order by the page texts.
        ExpectEveryReaderSees(finalPdf, c.expected.size());
        EXPECT_EQ(PdfPageTexts(finalPdf), c.expected);
        EXPECT_EQ(PdfInfo(finalPdf).at("Title"), "Kept title");
        if (c.rootRotates) {
            // Only the original pages inherit the root's 90. Merged pages must report 0, so for
            // the insert case the expected list is {0, 0, 0, 90, 90}.
            std::vector<int> expected;
            for (const std::string& text : c.expected) {
                expected.push_back(text.rfind("old", 0) == 0 ? 90 : 0);
            }
            EXPECT_EQ(Rotations(finalPdf, c.expected.size()), expected);
        }
    }
}

// After one append and one insert the file holds two updates, with pages new, old, new. The
// encryption program must read through both.
TEST(IncrementalUpdate, TheEncryptionEngineReadsAnUpdatedFile) {
    ScratchFolder folder;
    const std::string finalPdf = folder.File("final.pdf");
    const std::string encrypted = folder.File("encrypted.pdf");
    MakeTextPdf(finalPdf, {"old"});
    MakeTextPdf(folder.File("new.pdf"), {"new"});
    ASSERT_EQ(RunTool({"-i", finalPdf, "-*", folder.File("new.pdf")}).exitCode, 0);
    ASSERT_EQ(RunTool({"-i", finalPdf, "-*", "1|0|" + folder.File("new.pdf")}).exitCode, 0);

    // The encryption program is looked for in the same folder as the tool.
    const std::string engine = std::filesystem::path(ToolPath()).parent_path() / "pdfcrypt";
    const auto result = RunProgram({engine, finalPdf, encrypted, "128", "4", "owner", ""});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // pdfinfo may follow "yes" with details, so only the start of the field is checked.
    EXPECT_EQ(PdfInfo(encrypted).at("Encrypted").rfind("yes", 0), 0u);
    EXPECT_EQ(PdfPageTexts(encrypted), (Pages{"new", "old", "new"}));
    EXPECT_TRUE(QpdfCheckPasses(encrypted));
}

// Merging with the document information in the same run updates both.
TEST(IncrementalUpdate, CarriesDocumentInformationAndANewerVersion) {
    ScratchFolder folder;
    const std::string finalPdf = folder.File("final.pdf");
    const std::string newPdf = folder.File("new.pdf");
    // With no /Info in final.pdf, the information dictionary has to come in the update itself.
    MakeTextPdf(finalPdf, {"old"});  // no /Info at all
    MakeTextPdf(newPdf, {"new"});
    const std::string newer = folder.File("newer.pdf");
    // The merged file's version is forced to 1.7, so the result must report 1.7.
    ASSERT_EQ(RunProgram({"qpdf", "--force-version=1.7", newPdf, newer}).exitCode, 0);
    const std::string before = ReadBytes(finalPdf);

    // The title and keywords are set in the same run as the merge; the title's bytes must come
    // back from pdfinfo exactly as given.
    const auto result = RunTool({"-i", finalPdf, "-*", newer, "-t", "T\xc3\xaftle", "-k", "k"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(finalPdf).compare(0, before.size(), before), 0);
    const auto info = PdfInfo(finalPdf);
    EXPECT_EQ(info.at("Title"), "T\xc3\xaftle");
    EXPECT_EQ(info.at("Keywords"), "k");
    EXPECT_EQ(info.at("PDF version"), "1.7");
    EXPECT_EQ(PdfPageTexts(finalPdf), (Pages{"old", "new"}));
    ExpectEveryReaderSees(finalPdf, 2);
}

// A write that fails part of the way cuts the file back to its old bytes.
TEST(IncrementalUpdate, AWriteFailingPartWayLeavesTheEarlierBytes) {
    ScratchFolder folder;
    const std::string finalPdf = folder.File("final.pdf");
    const std::string newPdf = folder.File("new.pdf");
    MakeTextPdf(finalPdf, {"old one", "old two"});
    MakeTextPdf(newPdf, {"new one", "new two", "new three"});
    const std::string before = ReadBytes(finalPdf);

    RunOptions limited;
    // The file may grow by only 300 bytes, less than the three-page update. Because main ignores
    // SIGXFSZ, the write fails with "File too large" instead of ending the process.
    limited.fileSizeLimit = static_cast<long>(before.size() + 300);
    const auto result = RunTool({"-i", finalPdf, "-*", newPdf}, limited);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("stays as it was"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(finalPdf), before);
    // No temporary or leftover file may remain beside the inputs.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"final.pdf", "new.pdf"}));
}

// A request to end that comes before the append is final backs it out.
TEST(IncrementalUpdate, ARequestToEndBeforeTheCommitCutsTheFileBack) {
    ScratchFolder folder;
    const std::string path = folder.File("file.pdf");
    WriteBytes(path, "earlier bytes\n");
    // In a child of its own: the request to end stays with the process.
    EXPECT_EXIT(
        {
            platform::InstallTerminationHandlers();
            std::optional<InPlaceAppend> file = InPlaceAppend::Open(path);
            if (!file) {
                std::_Exit(2);
            }
            file->Write(std::string(3 << 20, 'x'));  // past one flush
            ::raise(SIGTERM);
            try {
                file->Commit();
            } catch (const ToolError&) {
                std::_Exit(3);
            }
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadBytes(path), "earlier bytes\n");

    {
        // An append dropped without Commit must also cut the file back to its earlier 14 bytes.
        std::optional<InPlaceAppend> file = InPlaceAppend::Open(path);
        ASSERT_TRUE(file);
        file->Write(std::string(3 << 20, 'y'));
    }  // no commit
    EXPECT_EQ(ReadBytes(path), "earlier bytes\n");
}

// The toolkit ended by a signal at any moment: either the merge is complete
// and reported as done, or the file is byte for byte as it was.
TEST(IncrementalUpdate, ASignalAtAnyMomentLeavesTheOldFileOrTheWholeMerge) {
    ScratchFolder folder;
    const std::string finalPdf = folder.File("final.pdf");
    const std::string newPdf = folder.File("new.pdf");
    MakeTextPdf(finalPdf, {"old"});
    {
        // Incompressible data, so that writing it takes a while.
        QPDF pdf;
        pdf.processFile(folder.File("final.pdf").c_str());
        // Twenty-four MiB of uncompressed pseudo-random bytes make new.pdf large, so signals sent
        // between 0 and 400 ms land at different stages of the merge.
        std::string noise(24 << 20, '\0');
        std::mt19937 random(42);
        for (char& c : noise) {
            c = static_cast<char>(random());
        }
        QPDFObjectHandle page = pdf.getAllPages().front();
        QPDFObjectHandle blob = QPDFObjectHandle::newStream(&pdf, noise);
        // The blob hangs off new.pdf's page, so the page text stays "old" and a finished merge
        // reads old, old.
        page.replaceKey("/Blob", blob);
        QPDFWriter writer(pdf, newPdf.c_str());
        writer.setCompressStreams(false);
        writer.write();
    }
    const std::string original = ReadBytes(finalPdf);
    int completed = 0;
    int backedOut = 0;
    // Twenty-one tries, at 0, 20, … 400 ms.
    for (int delayMs = 0; delayMs <= 400; delayMs += 20) {
        SCOPED_TRACE(delayMs);
        // Each try starts from the original bytes.
        WriteBytes(finalPdf, original);
        const pid_t child = fork();
        if (child == 0) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            // The child's standard error goes to /dev/null, so messages from interrupted runs stay
            // out of the test output.
            dup2(devNull, 2);
            execl(ToolPath().c_str(), "tools.cfg", "-i", finalPdf.c_str(), "-*", newPdf.c_str(),
                  static_cast<char*>(nullptr));
            // A failed exec exits 127, which the check for exit code 1 below then reports.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Killed by the signal itself means the handlers were not yet installed, so nothing can
        // have been written.
        if (WIFSIGNALED(status)) {
            // Ended before it could take the signal itself, so before writing.
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            ++backedOut;
            ASSERT_EQ(ReadBytes(finalPdf), original);
            continue;
        }
        // Exit 0 means the merge finished: the old bytes stay as the prefix and the file is whole.
        if (WEXITSTATUS(status) == 0) {
            ++completed;
            const std::string after = ReadBytes(finalPdf);
            ASSERT_EQ(after.compare(0, original.size(), original), 0);
            EXPECT_TRUE(QpdfCheckPasses(finalPdf));
            EXPECT_EQ(PdfPageTexts(finalPdf), (Pages{"old", "old"}));
        } else {
            ++backedOut;
            EXPECT_EQ(WEXITSTATUS(status), 1);
            ASSERT_EQ(ReadBytes(finalPdf), original);
        }
    }
    // Only printed, because which outcome a delay gives depends on how fast the machine is.
    std::cout << completed << " merges completed, " << backedOut << " backed out\n";
}

}  // namespace
}  // namespace pdftool
