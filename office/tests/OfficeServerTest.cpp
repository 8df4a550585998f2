// The servers against a stand-in soffice: exactly the calls the drivers
// make are served, documents are rendered from a private copy, printed on
// the named or default printer, and nothing is left behind.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "DocumentFile.h"
#include "LibreOffice.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "PdfDocument.h"
#include "office/AutomationServers.h"
#include "platform/Automation.h"
#include "platform/FileSystem.h"
#include "testing/PrivateHome.h"

namespace office {
namespace {

using platform::automation::AutomationError;
using platform::automation::CreateObject;
using platform::automation::Dispatch;
using platform::automation::InvokeKind;
using platform::automation::Variant;

// Name of the recording printer that SetUp installs for every test; the printing tests set it by
// name through the PropertyPut with dispid 66 and read its output back through PrintedJobs.
constexpr char kPrinter[] = "Folivo Converter and Creator";

// Wraps a copy of the value in a new shared Variant and returns a by-reference Variant that points
// at it. The servers are then called with arguments passed by reference, and each call gets a cell
// of its own.
Variant Ref(const Variant& value) {
    return Variant::ByRef(std::make_shared<Variant>(value));
}

// The vector is taken by copy, and each element is replaced in place by its by-reference wrapper,
// keeping the order. For example, Refs({I2(0), Missing()}) yields two by-reference arguments, the
// second pointing at a Missing value.
std::vector<Variant> Refs(std::vector<Variant> values) {
    for (Variant& value : values) {
        value = Ref(value);
    }
    return values;
}

// Appends count Missing values after the given head. For example, Missing({a, b, c}, 7) yields 10
// arguments, with a, b and c first.
std::vector<Variant> Missing(std::vector<Variant> head, std::size_t count) {
    head.insert(head.end(), count, Variant::Missing());
    return head;
}

// Reads a property that takes no arguments and returns the result as an object; the tests use it
// to reach the sub-objects the servers hand out by dispid.
std::shared_ptr<Dispatch> Get(Dispatch& object, std::int32_t dispid) {
    return object.Invoke(dispid, InvokeKind::PropertyGet, {}).AsObject();
}

// Gone, or a zombie waiting for whoever adopted it to reap it.
bool IsAlive(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter sits two characters after the last ')', past the space that follows the
    // command name. rfind is used because the name itself may contain ')': in "7 (a)b) Z 1" the
    // last ')' is followed by " Z". A missing stat file reads as empty text, finds no ')' and
    // counts as not alive.
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z' &&
           text[end + 2] != 'X';
}

// Opens the file with PdfDocument and counts its pages. The tests use it to check how many pages a
// print job or a render produced.
int PagesOf(const std::string& pdf) {
    return PdfDocument(pdf).PageCount();
}

// Every test gets a fresh automation runtime with the servers registered, the recording printer
// installed and a one-line document written. TearDown pairs the Initialize call with Uninitialize.
class OfficeServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::automation::Initialize();
        RegisterAutomationServers();
        environment.InstallRecordingPrinter(kPrinter, true);
        testing::WriteFile(document, "some text");
    }
    void TearDown() override { platform::automation::Uninitialize(); }

    // Ten by-reference arguments: the path, I2(0), I2(1) and seven Missing values. The open calls
    // here always pass this exact shape.
    std::vector<Variant> WordOpenArguments(const std::string& path) {
        return Refs(Missing({Variant::BStr(path), Variant::I2(0), Variant::I2(1)}, 7));
    }

    testing::OfficeTestEnvironment environment;
    // The name holds single quotes, double quotes, spaces and non-ASCII bytes, so any step that
    // builds a command line or a URL from it has to quote or encode it.
    const std::string document = environment.Path("my 'odd' \"name\" \xC3\xA9.doc");
};

TEST_F(OfficeServerTest, ServersRefuseCallsTheDriversNeverMake) {
    struct Case {
        const char* progId;
        std::int32_t dispid;
        InvokeKind kind;
        std::vector<Variant> arguments;
        std::int32_t error;
    };
    using namespace platform::automation;
    // Each case is a call outside what the servers accept: an unknown dispid, a wrong invoke kind,
    // a wrong argument type or a wrong argument count. The HRESULT shows which check refused it.
    // Dispid 302 with 14 arguments is refused here, while the accepted print call below passes 15.
    // The three plain I2 values for 1105 are a type mismatch, but the same three wrapped by Refs
    // are accepted below.
    const Case cases[] = {
        {"Word.Application", 999, InvokeKind::Method, {}, DISP_E_MEMBERNOTFOUND},
        {"Word.Application", 6, InvokeKind::Method, {}, DISP_E_MEMBERNOTFOUND},
        {"Word.Application", 23, InvokeKind::PropertyPut, {Variant::I2(0)}, DISP_E_TYPEMISMATCH},
        {"Word.Application", 302, InvokeKind::Method, Refs(Missing({Variant::I2(0)}, 13)),
         DISP_E_BADPARAMCOUNT},
        {"Word.Application",
         1105,
         InvokeKind::Method,
         {Variant::I2(0), Variant::I2(0), Variant::I2(0)},
         DISP_E_TYPEMISMATCH},
        {"Excel.Application",
         343,
         InvokeKind::PropertyPut,
         {Variant::BStr("no")},
         DISP_E_TYPEMISMATCH},
        {"Excel.Application", 302, InvokeKind::Method, {Variant::I2(0)}, DISP_E_BADPARAMCOUNT},
        {"PowerPoint.Application",
         2001,
         InvokeKind::PropertyPut,
         {Variant::I4(0)},
         DISP_E_MEMBERNOTFOUND},
        {"Visio.Application", 67, InvokeKind::PropertyPut, {Variant::I4(0)}, DISP_E_TYPEMISMATCH},
        {"AcroExch.App", 1, InvokeKind::Method, {Variant::Bool(true)}, DISP_E_BADPARAMCOUNT},
        {"AcroExch.AVDoc",
         1,
         InvokeKind::Method,
         {Variant::BStr("a.pdf"), Variant::I2(0)},
         DISP_E_TYPEMISMATCH},
        {"AcroExch.AVDoc",
         8,
         InvokeKind::Method,
         {Variant::I2(0), Variant::I4(0), Variant::I4(0), Variant::Bool(true), Variant::Bool(true)},
         DISP_E_TYPEMISMATCH},
        {"AcroExch.AVDoc", 2, InvokeKind::PropertyGet, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.progId) + " " + std::to_string(c.dispid));
        // Each case creates its own server, so an earlier refused call cannot affect a later one.
        auto server = CreateObject(c.progId);
        try {
            // If Invoke returns at all, ADD_FAILURE records it and the loop goes on with the next
            // case; a refusal must come as an AutomationError.
            server->Invoke(c.dispid, c.kind, c.arguments);
            ADD_FAILURE() << "the call was accepted";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.HResult(), c.error) << error.what();
        }
    }
}

TEST_F(OfficeServerTest, DocumentsThatCannotBeReadAreNotOpened) {
    const std::string folderNamedLikeADocument = environment.Path("x.doc");
    ASSERT_TRUE(platform::CreateDirectories(folderNamedLikeADocument));
    const std::string pipe = environment.Path("pipe.doc");
    // A FIFO opened for reading blocks until a writer appears, so this case hangs rather than
    // fails if a server opens the path without checking what it is first.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string empty = environment.Path("empty.doc");
    testing::WriteFile(empty, "");
    std::vector<std::string> paths = {environment.Path("missing.doc"), folderNamedLikeADocument,
                                      pipe, empty};
    const std::string unreadable = environment.Path("locked.doc");
    testing::WriteFile(unreadable, "secret");
    ::chmod(unreadable.c_str(), 0);
    if (::geteuid() != 0) {  // root reads anything
        paths.push_back(unreadable);
    }
    auto word = CreateObject("Word.Application");
    // A single documents object, reached through dispid 6, serves every path in the loop.
    auto documents = Get(*word, 6);
    auto viewer = CreateObject("AcroExch.AVDoc");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // For the same path, the document server throws, while the viewer below returns false
        // instead of throwing.
        EXPECT_THROW(documents->Invoke(12, InvokeKind::Method, WordOpenArguments(path)),
                     AutomationError);
        EXPECT_FALSE(viewer->Invoke(1, InvokeKind::Method, {Variant::BStr(path), Variant::BStr("")})
                         .AsBool());
    }
    // None of the unreadable inputs may get as far as starting LibreOffice: each one must be
    // refused before any run is recorded.
    EXPECT_TRUE(environment.SofficeRuns().empty());
}

TEST_F(OfficeServerTest, WithoutLibreOfficeTheApplicationsCannotBeCreated) {
    // With soffice hidden, the four office progIds must fail at creation with "class not
    // registered". The PDF application object does not depend on LibreOffice and is still created.
    environment.HideSoffice();
    for (const char* progId :
         {"Word.Application", "Excel.Application", "PowerPoint.Application", "Visio.Application"}) {
        try {
            CreateObject(progId);
            ADD_FAILURE() << progId << " was created";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.HResult(), platform::automation::REGDB_E_CLASSNOTREG);
        }
    }
    EXPECT_NE(CreateObject("AcroExch.App"), nullptr);
}

TEST_F(OfficeServerTest, WordRendersAPrivateCopyAndPrintsOnTheNamedPrinter) {
    environment.InstallRecordingPrinter("Elsewhere", true);  // not the one named
    auto word = CreateObject("Word.Application");
    auto opened = Get(*word, 6)->Invoke(12, InvokeKind::Method, WordOpenArguments(document));
    // The printer is chosen by name before the print call, so the job must land on kPrinter and
    // not on "Elsewhere".
    word->Invoke(66, InvokeKind::PropertyPut, {Variant::BStr(kPrinter)});
    // Fifteen by-reference arguments: I2(0) and then fourteen Missing values. This is the count
    // the server accepts.
    word->Invoke(302, InvokeKind::Method, Refs(Missing({Variant::I2(0)}, 14)));

    // Exactly one LibreOffice run with nine arguments: three fixed flags, a private profile under
    // tmp/, and "--convert-to pdf". args[8] is the file that gets converted: a copy named
    // document.doc inside the folder given in args[7], so the odd characters of the user's file
    // name never reach the command line.
    const auto runs = environment.SofficeRuns();
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<std::string>& args = runs[0];
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 3),
              (std::vector<std::string>{"--headless", "--norestore", "--nolockcheck"}));
    // rfind with position 0 is a starts-with test: the profile URL must begin with the fixture's
    // tmp/ folder.
    EXPECT_EQ(args[3].rfind("-env:UserInstallation=file://" + environment.Path("tmp/"), 0), 0u)
        << args[3];
    EXPECT_EQ(args[4], "--convert-to");
    EXPECT_EQ(args[5], "pdf");
    EXPECT_EQ(args[8], args[7] + "/document.doc");
    ASSERT_EQ(environment.PrintedJobs().size(), 1u);
    // The one-line document must render to a single page and print as one job.
    EXPECT_EQ(PagesOf(environment.PrintedJobs()[0]), 1);

    // The document is closed with one I2 and two Missing values passed by reference, and then the
    // application with three I2 values. Only after both calls must every temporary entry be gone.
    opened.AsObject()->Invoke(1105, InvokeKind::Method,
                              Refs({Variant::I2(0), Variant::Missing(), Variant::Missing()}));
    word->Invoke(1105, InvokeKind::Method, Refs({Variant::I2(0), Variant::I2(0), Variant::I2(0)}));
    EXPECT_TRUE(environment.TempEntries().empty());
    // A quit application takes no more calls.
    EXPECT_THROW(Get(*word, 6), AutomationError);
}

TEST_F(OfficeServerTest, PrintingOnAPrinterThatDoesNotExistFails) {
    auto word = CreateObject("Word.Application");
    // An unknown printer is refused when it is set, before any document is printed.
    EXPECT_THROW(word->Invoke(66, InvokeKind::PropertyPut, {Variant::BStr("No Such Printer")}),
                 AutomationError);
}

TEST_F(OfficeServerTest, PresentationCountsItsSlidesAndPrintsTheRange) {
    // The rendered output is set to three pages, so the slide count below comes from the rendered
    // PDF.
    environment.SetRenderedPdf(testing::MinimalPdf(3));
    auto powerPoint = CreateObject("PowerPoint.Application");
    auto presentation =
        Get(*powerPoint, 2001)
            ->Invoke(2004, InvokeKind::Method,
                     {Variant::BStr(document), Variant::I4(1), Variant::I4(1), Variant::I4(0)})
            .AsObject();
    // The count is read through the object at dispid 2011 and its property 11, and must be 3.
    EXPECT_EQ(Get(*presentation, 2011)->Invoke(11, InvokeKind::PropertyGet, {}).AsI4(), 3);
    const auto printOut = [&](int from, int to) {
        presentation->Invoke(2034, InvokeKind::Method,
                             {Variant::I4(from), Variant::I4(to), Variant::BStr(""), Variant::I4(1),
                              Variant::I4(0)});
    };
    // From 0 to 3 prints all three pages, and from 2 to 3 prints two, so the range counts both
    // ends. From 2 to 4 runs past the last slide and throws without adding a job, which leaves
    // exactly two jobs.
    printOut(0, 3);
    printOut(2, 3);
    EXPECT_THROW(printOut(2, 4), AutomationError);
    const auto jobs = environment.PrintedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(PagesOf(jobs[0]), 3);
    EXPECT_EQ(PagesOf(jobs[1]), 2);
}

TEST_F(OfficeServerTest, ViewerReprintsThePagesOfAPdf) {
    const std::string pdf = environment.Path("three pages.pdf");
    testing::WriteFile(pdf, testing::MinimalPdf(3));
    auto viewer = CreateObject("AcroExch.AVDoc");
    ASSERT_TRUE(
        viewer->Invoke(1, InvokeKind::Method, {Variant::BStr(pdf), Variant::BStr("")}).AsBool());
    auto pdDoc = viewer->Invoke(2, InvokeKind::Method, {}).AsObject();
    // The document object from dispid 2 reports the three pages through dispid 6.
    EXPECT_EQ(pdDoc->Invoke(6, InvokeKind::Method, {}).AsI4(), 3);
    const auto print = [&](int first, int last) {
        return viewer
            ->Invoke(8, InvokeKind::Method,
                     {Variant::I4(first), Variant::I4(last), Variant::I4(0), Variant::Bool(true),
                      Variant::Bool(true)})
            .AsBool();
    };
    // The range 1..2 prints two pages, ends included. The ranges 0..3 and 0..-1 are refused by
    // returning false rather than throwing, and they print nothing, which leaves one job.
    EXPECT_TRUE(print(1, 2));
    EXPECT_FALSE(print(0, 3));
    EXPECT_FALSE(print(0, -1));
    const auto jobs = environment.PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(PagesOf(jobs[0]), 2);
    // Printing from the viewer leaves no temporary entries, even though the viewer is still open.
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(OfficeServerTest, DamagedOrEmptyPdfIsNotOpened) {
    const std::string empty = environment.Path("empty.pdf");
    const std::string damaged = environment.Path("damaged.pdf");
    testing::WriteFile(empty, "");
    // The file starts with a valid PDF header but has no body, so a check of the header alone
    // would not refuse it.
    testing::WriteFile(damaged, "%PDF-1.4\nthis is not a PDF at all\n");
    auto viewer = CreateObject("AcroExch.AVDoc");
    for (const std::string& path : {empty, damaged}) {
        EXPECT_FALSE(viewer->Invoke(1, InvokeKind::Method, {Variant::BStr(path), Variant::BStr("")})
                         .AsBool())
            << path;
    }
}

// A PDF of the given objects (numbered from 1; object 1 is the catalog).
std::string PdfOf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    // Records the byte offset where each "N 0 obj" begins; the xref table lists these offsets.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The xref table starts with the free entry for object 0, so it lists one more entry than
    // there are objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[21];
        // Each xref entry is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, "
        // n" and " \n"; the 21-byte buffer leaves room for the terminating NUL. The first object
        // always starts at offset 9, the length of "%PDF-1.4\n", so its entry is "0000000009 00000
        // n \n".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // /Root is always object 1, so callers must put the catalog first. startxref gives the byte
    // offset where "xref" begins.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A single page whose /Parent is object 2 and whose MediaBox is 200 by 200.
const char kPage[] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";

// libqpdf would copy a page for every time the tree names it: a tree that
// names one page again and again is refused before it can take the memory.
TEST(PdfDocumentTest, PageTreesThatExpandPastTheFileAreRefused) {
    testsupport::PrivateHome home;
    // One Pages node that lists object 3 a hundred thousand times and claims that many pages.
    std::string repeated = "<< /Type /Pages /Count 100000 /Kids [";
    for (int i = 0; i < 100000; ++i) {
        repeated += "3 0 R ";
    }
    repeated += "] >>";
    std::vector<std::string> deep{"<< /Type /Catalog /Pages 2 0 R >>"};
    // Levels 2 through 301 make 300 nested Pages nodes, each listing the next one. With the
    // catalog and the page this gives 302 objects, and the page is object 302.
    for (int level = 2; level < 302; ++level) {
        deep.push_back("<< /Type /Pages /Count 1 /Kids [" + std::to_string(level + 1) + " 0 R] >>");
    }
    deep.push_back(kPage);
    const struct {
        const char* name;
        std::vector<std::string> objects;
        const char* reason;
    } refused[] = {
        {"one page named 100000 times",
         {"<< /Type /Catalog /Pages 2 0 R >>", repeated, kPage},
         "more than once"},
        {"a node that holds itself",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids [2 0 R 3 0 R] >>",
          kPage},
         "more than once"},
        {"a tree 300 levels deep", deep, "deeper than 256"},
    };
    const std::string path = home.Path("tree.pdf");
    for (const auto& sample : refused) {
        testing::WriteFile(path, PdfOf(sample.objects));
        try {
            PdfDocument document(path);
            // Any sample that constructs successfully is a failure. A refusal must be a
            // std::runtime_error whose text contains the expected reason.
            ADD_FAILURE() << sample.name << " was opened with " << document.PageCount() << " pages";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(sample.reason), std::string::npos)
                << sample.name << ": " << error.what();
        }
    }
    // Two levels and three distinct pages are an ordinary tree.
    testing::WriteFile(path, PdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R] >>", kPage,
                                    "<< /Type /Pages /Parent 2 0 R /Count 2 /Kids [5 0 R 6 0 R] >>",
                                    "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 200 200] >>",
                                    "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 200 200] >>"}));
    // Two levels holding three distinct pages count as three pages: a nested node alone is not
    // refused.
    EXPECT_EQ(PdfDocument(path).PageCount(), 3);
}

TEST_F(OfficeServerTest, DocumentLibreOfficeCannotOpenFailsAndLeavesNothing) {
    // In this mode the conversion produces no output, so the open call must fail. The quit that
    // follows must still remove everything the failed attempt created.
    environment.SetSofficeMode("nothing");
    auto word = CreateObject("Word.Application");
    EXPECT_THROW(Get(*word, 6)->Invoke(12, InvokeKind::Method, WordOpenArguments(document)),
                 AutomationError);
    word->Invoke(1105, InvokeKind::Method, Refs({Variant::I2(0), Variant::I2(0), Variant::I2(0)}));
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(OfficeServerTest, ReleasingWithoutQuitStillRemovesThePrivateFolder) {
    {
        auto excel = CreateObject("Excel.Application");
        // The open call goes through the object at dispid 572 with 13 plain (not by-reference)
        // arguments.
        Get(*excel, 572)
            ->Invoke(682, InvokeKind::Method,
                     {Variant::BStr(document), Variant::I2(0), Variant::I2(1), Variant::Missing(),
                      Variant::Missing(), Variant::Missing(), Variant::I2(1), Variant::Missing(),
                      Variant::Missing(), Variant::Missing(), Variant::Missing(),
                      Variant::Missing(), Variant::I2(0)});
        EXPECT_FALSE(environment.TempEntries().empty());
    }
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(OfficeServerTest, HangingLibreOfficeIsKilledAtTheTimeOut) {
    environment.SetSofficeMode("hang");
    // The session is given 500 as its time limit, so the hanging run must be ended and Render must
    // throw.
    OfficeSession session("Word.Application", environment.Path("bin/soffice"), 500);
    EXPECT_THROW(session.Render(document), AutomationError);
    const std::vector<int> pids = environment.HungProcesses();
    // Both hung processes are recorded, and each one must end, not only the one that was started
    // directly.
    ASSERT_EQ(pids.size(), 2u);
    for (const int pid : pids) {
        // SIGKILL is delivered at once, but a process needs a moment to die
        // on a loaded machine; one still alive after seconds was not killed.
        for (int tries = 0; tries < 100 && IsAlive(pid); ++tries) {
            // At most 100 waits of 50 ms, five seconds in all, before the check below.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_FALSE(IsAlive(pid)) << pid;
    }
    // Quitting after a failed render must still remove the temporary folder.
    session.Quit();
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST(LibreOfficeTest, ProfileFolderIsGivenAsAnEncodedFileUrl) {
    // Letters, digits, '/', '_', '-', '.' and '~' are kept as they are. A space becomes %20, '%'
    // becomes %25, '#' becomes %23, '?' becomes %3F, and each non-ASCII byte is percent-encoded on
    // its own.
    EXPECT_EQ(FileUrl("/tmp/a b/\xC3\xA9%#?/x_y-z.~"), "file:///tmp/a%20b/%C3%A9%25%23%3F/x_y-z.~");
}

TEST(DocumentFileTest, OnlyDocumentsOfTheKindTheirNameSaysAreDocuments) {
    // Each signature is padded with 64 zero bytes so that it is read as the start of a longer
    // file.
    const std::string zeros(64, '\0');
    const std::string ole2 = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + zeros;
    const std::string zip = std::string("PK\x03\x04", 4) + zeros;
    const std::string text = "Dear reader,\nplain text.\n";
    const std::string html = "\xEF\xBB\xBF  <html><body><table></table></body></html>";
    const struct {
        const char* what;
        std::string head;
        const char* extension;
        bool document;
    } cases[] = {
        {"OLE2 .doc", ole2, ".doc", true},
        {"OLE2 under a newer name", ole2, ".DOCX", true},
        {"ZIP .xlsx", zip, ".xlsx", true},
        {"ZIP .vsdx", zip, ".vsdx", true},
        {"RTF", "{\\rtf1\\ansi hello}", ".rtf", true},
        {"PDF after a little junk", std::string("junk\n%PDF-1.4\n") + zeros, ".pdf", true},
        {"UTF-16 text", std::string("\xFF\xFEh\0i\0", 6), ".txt", true},
        {"plain text", text, ".txt", true},
        {"plain text named .doc", text, ".doc", true},
        {"values", "a,b\n1,2\n", ".csv", true},
        {"a web page saved as .xls", html, ".xls", true},
        {"text without a known name", text, "", true},
        {"binary junk", std::string("\x13\x37\0\x42garbage", 11), ".doc", false},
        {"zeros", zeros, ".txt", false},
        // Each of these LibreOffice would import as a page of plain text.
        {"plain text named .docx", text, ".docx", false},
        {"plain text named .xls", text, ".xls", false},
        {"plain text named .ppt", text, ".ppt", false},
        {"plain text named .vsd", text, ".vsd", false},
        {"plain text named .odt", text, ".odt", false},
        {"a web page named .pptx", html, ".pptx", false},
        // A document of another application's kind.
        {"ZIP named .pdf", zip, ".pdf", false},
        {"PDF named .doc", std::string("%PDF-1.4\n") + zeros, ".doc", false},
    };
    // The result depends on both the head bytes and the extension, and the extension is matched
    // without regard to case, as the .DOCX case shows. Plain text counts as a document only under
    // some extensions, and a PDF signature is still found after leading junk.
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikeADocument(c.head, c.extension), c.document) << c.what;
    }
}

// An empty or relative PATH entry would run whatever "soffice" lies in the
// current folder.
TEST(LibreOfficeTest, OnlyAbsolutePathEntriesAreSearched) {
    testsupport::PrivateHome home;
    // An executable named soffice in the work folder, which any relative or empty PATH entry would
    // resolve to once work is the current folder.
    const std::string planted = home.Write("work/soffice", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(planted.c_str(), 0755), 0);
    const std::filesystem::path saved = std::filesystem::current_path();
    // The current folder is changed so that entries such as "." and empty ones point at the
    // planted file.
    std::filesystem::current_path(home.Path("work"));
    const struct {
        std::string path;
        std::optional<std::string> found;
    } cases[] = {
        {":/nonexistent", std::nullopt},
        {"/nonexistent::", std::nullopt},
        {".:bin", std::nullopt},
        {"/nonexistent:" + home.Path("work"), home.Path("work") + "/soffice"},
    };
    // An empty leading entry, trailing empty entries and relative entries must all find nothing.
    // Only the absolute entry naming the work folder finds the file.
    for (const auto& c : cases) {
        home.Set("PATH", c.path);
        EXPECT_EQ(FindSoffice(), c.found) << c.path;
    }
    // Restores the current folder so that later tests run where they started.
    std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace office
