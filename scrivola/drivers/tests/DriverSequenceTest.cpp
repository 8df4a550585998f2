// Every driver against recording servers: the exact calls in order, and quit
// and release on every path out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingServer.h"
#include "drivers/ApplicationDrivers.h"
#include "office/ServerFailure.h"

namespace scrivola {
namespace {

using platform::automation::InvokeKind;
using platform::automation::Variant;
using testing::CallLog;
using testing::HandOut;
using testing::RecordingServer;
using testing::ScopedClass;

// The extension is upper case and the path holds a quote, spaces and a non-ASCII UTF-8 byte pair;
// each expected line embeds it byte for byte, so a driver that altered the path in any way would
// fail the sequence tests.
constexpr char kInput[] = "/data/Report \"1\" \xC3\xA9.DOC";
// The printer name as Describe renders a string argument, so it can be spliced straight into
// expected call lines.
const std::string kPrinter = "BStr:Folivo Converter and Creator";

// "a, a, a" for n times a.
std::string Repeat(const std::string& item, int times) {
    // Builds "item, item, item" by adding a separator only before every item after the first; zero
    // times gives an empty string, and Repeat("ref(Missing)", 7) gives seven entries joined by ",
    // ".
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += (i ? ", " : "") + item;
    }
    return text;
}

using Builder = std::function<std::shared_ptr<RecordingServer>(const std::shared_ptr<CallLog>&)>;

// One driver's scenario: its name, the function under test, the classes to register for it and the
// exact call lines a successful run logs.
struct DriverCase {
    const char* name;
    std::function<DriverResult(const std::string&)> driver;
    // The first entry is also the class the not-installed test replaces.
    std::vector<std::pair<std::string, Builder>> classes;  // created in this order
    // The failure tests index calls[1] and calls.back(), so every case needs at least two lines.
    std::vector<std::string> calls;                        // the last one quits
};

// Lets gtest print a parameter by its name in failure messages instead of dumping its bytes.
void PrintTo(const DriverCase& driverCase, std::ostream* out) {
    *out << driverCase.name;
}

// Dispid 6 read on "app" yields "documents", and method 12 on that yields "document"; any other
// call answers an empty variant.
std::shared_ptr<RecordingServer> WordApp(const std::shared_ptr<CallLog>& log) {
    auto app = RecordingServer::Make("app", log);
    app->AnswerObject(6, InvokeKind::PropertyGet, "documents")
        ->AnswerObject(12, InvokeKind::Method, "document");
    return app;
}

// The application hands out two child objects: "workbooks", whose method 682 yields "workbook",
// and "worksheets".
std::shared_ptr<RecordingServer> ExcelApp(const std::shared_ptr<CallLog>& log) {
    auto app = RecordingServer::Make("app", log);
    app->AnswerObject(572, InvokeKind::PropertyGet, "workbooks")
        ->AnswerObject(682, InvokeKind::Method, "workbook");
    app->AnswerObject(494, InvokeKind::PropertyGet, "worksheets");
    return app;
}

// slideCount is what "slides" answers for property 11; the sequence case uses 4, which reappears
// as I4:4 in the expected call 2034, and the special path test uses 0.
std::shared_ptr<RecordingServer> PowerPointApp(const std::shared_ptr<CallLog>& log,
                                               std::int32_t slideCount) {
    auto app = RecordingServer::Make("app", log);
    auto presentation = app->AnswerObject(2001, InvokeKind::PropertyGet, "presentations")
                            ->AnswerObject(2004, InvokeKind::Method, "presentation");
    presentation->AnswerObject(2033, InvokeKind::PropertyGet, "options");
    presentation->AnswerObject(2011, InvokeKind::PropertyGet, "slides")
        ->Answer(11, InvokeKind::PropertyGet, Variant::I4(slideCount));
    return app;
}

std::shared_ptr<RecordingServer> VisioApp(const std::shared_ptr<CallLog>& log) {
    auto app = RecordingServer::Make("app", log);
    app->AnswerObject(4, InvokeKind::PropertyGet, "documents")
        ->AnswerObject(6, InvokeKind::Method, "document");
    return app;
}

// Method 1 on "app" answers true; it is the last call of the Acrobat sequence.
std::shared_ptr<RecordingServer> AcrobatApp(const std::shared_ptr<CallLog>& log) {
    auto app = RecordingServer::Make("app", log);
    app->Answer(1, InvokeKind::Method, Variant::Bool(true));
    return app;
}

// opens and prints set the booleans that window methods 1 and 8 answer, so a test can make the
// open or the print call report false.
std::shared_ptr<RecordingServer> AcrobatWindow(const std::shared_ptr<CallLog>& log, bool opens,
                                               bool prints) {
    auto window = RecordingServer::Make("window", log);
    window->Answer(1, InvokeKind::Method, Variant::Bool(opens));
    window->AnswerObject(2, InvokeKind::Method, "pddoc")
        ->Answer(6, InvokeKind::Method, Variant::I4(3));
    window->Answer(8, InvokeKind::Method, Variant::Bool(prints));
    window->Answer(6, InvokeKind::Method, Variant::Bool(true));
    return window;
}

// path is the input as Describe renders a string argument; Word's expected lines wrap every
// argument in ref(...), while the other drivers pass theirs by value.
std::vector<DriverCase> DriverCases() {
    const std::string path = std::string("BStr:") + kInput;
    return {
        {"Word",
         PrintWithWord,
         {{"Word.Application", WordApp}},
         {"app.Get 6 []",
          "documents.Method 12 [ref(" + path + "), ref(I2:0), ref(I2:1), " +
              Repeat("ref(Missing)", 7) + "]",
          "app.Put 23 [Bool:false]", "app.Put 66 [" + kPrinter + "]",
          "app.Method 302 [ref(I2:0), " + Repeat("ref(Missing)", 14) + "]",
          "document.Method 1105 [ref(I2:0), ref(Missing), ref(Missing)]",
          "app.Method 1105 [ref(I2:0), ref(I2:0), ref(I2:0)]"}},
        {"Excel",
         PrintWithExcel,
         {{"Excel.Application", ExcelApp}},
         {"app.Put 343 [Bool:false]", "app.Put 558 [Bool:false]", "app.Get 572 []",
          "workbooks.Method 682 [" + path +
              ", I2:0, I2:1, Missing, Missing, Missing, I2:1, Missing, Missing, Missing, "
              "Missing, Missing, I2:0]",
          "app.Get 494 []",
          "worksheets.Method 905 [Missing, Missing, Missing, I2:0, " + kPrinter +
              ", Missing, Missing]",
          "workbooks.Method 277 []", "app.Method 302 []"}},
        {"PowerPoint",
         PrintWithPowerPoint,
         {{"PowerPoint.Application",
           [](const std::shared_ptr<CallLog>& log) { return PowerPointApp(log, 4); }}},
         {"app.Get 2001 []", "presentations.Method 2004 [" + path + ", I4:1, I4:1, I4:0]",
          "presentation.Get 2033 []", "options.Put 2010 [I4:0]",
          "options.Put 2015 [" + kPrinter + "]", "presentation.Get 2011 []", "slides.Get 11 []",
          "presentation.Method 2034 [I4:0, I4:4, BStr:, I4:1, I4:0]", "presentation.Method 2039 []",
          "app.Method 2021 []"}},
        {"Visio",
         PrintWithVisio,
         {{"Visio.Application", VisioApp}},
         {"app.Put 67 [Bool:false]", "app.Get 4 []", "documents.Method 6 [" + path + ", I2:40]",
          "document.Put 64 [I2:0]", "document.Put 45 [I2:1]", "document.Put 46 [I2:1]",
          "document.Put 48 [I2:1]", "document.Method 22 []", "document.Put 10 [I2:1]",
          "document.Method 23 []", "app.Method 9 []"}},
        {"Acrobat",
         PrintWithAcrobat,
         {{"AcroExch.App", AcrobatApp},
          {"AcroExch.AVDoc",
           [](const std::shared_ptr<CallLog>& log) { return AcrobatWindow(log, true, true); }}},
         {"window.Method 1 [" + path + ", BStr:]", "window.Method 2 []", "pddoc.Method 6 []",
          "window.Method 8 [I4:0, I4:2, I4:0, Bool:true, Bool:true]", "window.Method 6 [Bool:true]",
          "app.Method 1 []"}},
    };
}

// SetUp and TearDown bracket every test with automation Initialize and Uninitialize.
class DriverSequenceTest : public ::testing::TestWithParam<DriverCase> {
  protected:
    void SetUp() override { platform::automation::Initialize(); }
    void TearDown() override { platform::automation::Uninitialize(); }

    // Runs the driver with fresh servers; the log's `failAtCall` is set first.
    DriverResult Run(const std::shared_ptr<CallLog>& log) {
        // Holding the registrations in this vector keeps every class registered until the driver
        // has returned.
        std::vector<std::unique_ptr<ScopedClass>> classes;
        for (const auto& [progId, build] : GetParam().classes) {
            // Every builder gets the same log, so calls on all objects land in one ordered list;
            // HandOut leaves only the log's weak reference once the driver has taken the object.
            classes.push_back(std::make_unique<ScopedClass>(progId, HandOut(build(log))));
        }
        return GetParam().driver(kInput);
    }
};

// A clean run returns no failure, logs exactly the expected lines and leaves no object alive.
TEST_P(DriverSequenceTest, MakesEveryCallInOrderAndQuits) {
    auto log = std::make_shared<CallLog>();
    EXPECT_EQ(Run(log), std::nullopt);
    EXPECT_EQ(log->calls, GetParam().calls);
    EXPECT_TRUE(log->AllReleased());
}

TEST_P(DriverSequenceTest, AFailingCallEndsTheSequenceButStillQuitsAndReleases) {
    const std::vector<std::string>& expected = GetParam().calls;
    // Stops before the last index because a failing quit is checked separately.
    for (std::size_t failing = 0; failing + 1 < expected.size(); ++failing) {
        SCOPED_TRACE("failing call: " + expected[failing]);
        auto log = std::make_shared<CallLog>();
        log->failAtCall = failing;
        // The call's own description is the reason; the driver names the document.
        EXPECT_EQ(Run(log), (contract::ConversionFailure{"print", kInput, "failing on purpose"}));
        // Copies the calls up to and including the failing one; the quit is appended after them.
        std::vector<std::string> calls(expected.begin(), expected.begin() + failing + 1);
        calls.push_back(expected.back());
        EXPECT_EQ(log->calls, calls);
        EXPECT_TRUE(log->AllReleased());
    }
}

// The quit is the last call; its failure must not turn a successful result into a failure, and
// every object must still be released.
TEST_P(DriverSequenceTest, AFailingQuitKeepsTheResult) {
    auto log = std::make_shared<CallLog>();
    log->failAtCall = GetParam().calls.size() - 1;
    EXPECT_EQ(Run(log), std::nullopt);
    EXPECT_TRUE(log->AllReleased());
}

// Registers the first class with a factory that throws class-not-registered, expecting the step
// "start <progId>" and the factory's own description as the reason.
TEST_P(DriverSequenceTest, AnApplicationThatIsNotInstalledFailsAndMakesNoCalls) {
    auto log = std::make_shared<CallLog>();
    const std::string progId = GetParam().classes.front().first;
    ScopedClass missing(progId, testing::NotInstalled());
    EXPECT_EQ(GetParam().driver(kInput),
              (contract::ConversionFailure{"start " + progId, kInput, "not installed"}));
    EXPECT_TRUE(log->calls.empty());
}

// A server that failed for a reason of its own hands the driver the whole
// failure; the driver only adds the document where the server did not know it.
TEST_P(DriverSequenceTest, AServersFailureReachesTheDriversResultWhole) {
    const std::vector<std::string>& calls = GetParam().calls;
    const std::string secondCall = calls[1];
    // The object name before the first dot of the second call, e.g. "documents" for Word or "app"
    // for Excel; it only labels a failing check.
    const std::string object = secondCall.substr(0, secondCall.find('.'));
    // With an empty document in the failure, the driver's input must fill it in; with a document
    // given, that one must survive unchanged.
    for (const std::string& document : {std::string(), std::string("/elsewhere/b.doc")}) {
        SCOPED_TRACE(document.empty() ? "without a document" : "with a document");
        auto log = std::make_shared<CallLog>();
        // Invoke calls failWith before throwing its own error, so this ServerFailure is what
        // reaches the driver.
        log->failWith = [document] {
            throw office::ServerFailure(
                {"render", document, "LibreOffice cannot open this document"});
        };
        // Index 1, i.e. the second call, fails.
        log->failAtCall = 1;
        EXPECT_EQ(Run(log),
                  (contract::ConversionFailure{"render", document.empty() ? kInput : document,
                                               "LibreOffice cannot open this document"}))
            << object;
        // Even after a server failure, the last call made is still the quit.
        EXPECT_EQ(log->calls.back(), calls.back());  // still quits
        EXPECT_TRUE(log->AllReleased());
    }
}

// Names each instance after its case, e.g.
// Drivers/DriverSequenceTest.MakesEveryCallInOrderAndQuits/Word.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverSequenceTest, ::testing::ValuesIn(DriverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class SpecialPathTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::automation::Initialize(); }
    void TearDown() override { platform::automation::Uninitialize(); }
};

// With zero slides, the slide count read is followed directly by close (2039) and quit (2021) with
// no print call in between, and the result is still success.
TEST_F(SpecialPathTest, PresentationWithoutSlidesPrintsNothingAndReportsOne) {
    auto log = std::make_shared<CallLog>();
    ScopedClass app("PowerPoint.Application", HandOut(PowerPointApp(log, 0)));
    EXPECT_EQ(PrintWithPowerPoint(kInput), std::nullopt);
    // Guards the indexing below, which reads the third call from the end.
    ASSERT_GE(log->calls.size(), 3u);
    EXPECT_EQ(log->calls[log->calls.size() - 3], "slides.Get 11 []");
    EXPECT_EQ(log->calls[log->calls.size() - 2], "presentation.Method 2039 []");
    EXPECT_EQ(log->calls.back(), "app.Method 2021 []");
}

TEST_F(SpecialPathTest, PdfViewerFailuresFailWithAReasonAndStillExit) {
    struct Case {
        const char* name;
        bool windowCreated;
        bool opens;
        bool prints;
        std::vector<std::string> tail;  // the last calls made
        contract::ConversionFailure failure;
    };
    // Three cases: no window object can be created, opening answers false, printing answers false;
    // tail holds the last calls each case must end with.
    const Case cases[] = {
        {"no document window",
         false,
         true,
         true,
         {"app.Method 1 []"},
         {"print", "a.pdf", "not installed"}},
        {"open reports false",
         true,
         false,
         true,
         {"window.Method 1 [BStr:a.pdf, BStr:]", "app.Method 1 []"},
         {"open", "a.pdf", "the PDF viewer cannot open this document"}},
        {"print reports false",
         true,
         true,
         false,
         {"window.Method 6 [Bool:true]", "app.Method 1 []"},
         {"print", "a.pdf", "the PDF viewer could not print it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<CallLog>();
        ScopedClass app("AcroExch.App", HandOut(AcrobatApp(log)));
        // Without a window, the AVDoc factory throws class-not-registered, and the failure
        // expected for that case still carries the step "print".
        ScopedClass window("AcroExch.AVDoc", c.windowCreated
                                                 ? HandOut(AcrobatWindow(log, c.opens, c.prints))
                                                 : testing::NotInstalled());
        EXPECT_EQ(PrintWithAcrobat("a.pdf"), c.failure);
        ASSERT_GE(log->calls.size(), c.tail.size());
        // Compares only the last tail.size() calls with the expected tail.
        EXPECT_EQ(std::vector<std::string>(log->calls.end() - c.tail.size(), log->calls.end()),
                  c.tail);
        // When opening fails, the open and the quit are the only calls made.
        if (!c.opens) {
            EXPECT_EQ(log->calls.size(), 2u);
        }
        EXPECT_TRUE(log->AllReleased());
    }
}

TEST_F(SpecialPathTest, ACallAnsweringNoObjectCountsAsAFailure) {
    auto log = std::make_shared<CallLog>();
    // Nothing is answered, so Get 6 returns an empty variant, and using it as an object fails with
    // the variant's type error as the reason.
    auto app = RecordingServer::Make("app", log);  // Documents answers nothing
    ScopedClass word("Word.Application", HandOut(std::move(app)));
    EXPECT_EQ(PrintWithWord("a.doc"),
              (contract::ConversionFailure{"print", "a.doc", "variant is not of type DISPATCH"}));
    // The failed read is followed at once by the quit, with no call in between.
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"app.Get 6 []",
                                        "app.Method 1105 [ref(I2:0), ref(I2:0), ref(I2:0)]"}));
}

}  // namespace
}  // namespace scrivola
