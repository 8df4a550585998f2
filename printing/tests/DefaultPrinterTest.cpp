/*
 * Tests how SelectVirtualPrinter makes the virtual printer the current user's default and returns
 * the previous default, and how RestoreDefaultPrinter puts that default back and empties the saved
 * name. The fixture's PrinterSelectionServices fakes record every question and opened target,
 * answer questions with m_answer, and report a terminal according to m_onTerminal. Their process
 * end throws ProcessEnded, so a test can catch the exit status and go on checking. The third test
 * relies on each test starting with no default printer set.
 */
#include "printing/DefaultPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Spooler.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using testsupport::PrivateHome;

// Thrown by the fake endProcess in place of ending the process; carries the status that would have
// been returned.
struct ProcessEnded {
    int status;
};

class DefaultPrinterTest : public ::testing::Test {
  protected:
    PrivateHome m_folder;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_opened;
    // The answer every askYesNo question gets; the missing-printer test sets it to false, then to
    // true.
    bool m_answer = false;
    // When false, the code under test must not ask anything and must explain on standard error
    // instead.
    bool m_onTerminal = true;

    platform::Spooler Spooler() const { return platform::Spooler::CurrentUser(); }

    PrinterSelectionServices Services() {
        PrinterSelectionServices services;
        services.hasTerminal = [this] { return m_onTerminal; };
        services.askYesNo = [this](std::string_view question) {
            m_questions.emplace_back(question);
            return m_answer;
        };
        services.openDocument = [this](std::string_view target) {
            m_opened.emplace_back(target);
            return 42;
        };
        // Never returns, just as a real process end never returns, so the code after it in the
        // caller cannot run in a test.
        services.endProcess = [](int status) { throw ProcessEnded{status}; };
        return services;
    }
    // ASSERT_TRUE in a void helper only ends this helper, not the calling test.
    void Install(const std::string& printer) {
        ASSERT_TRUE(Spooler().InstallPrinter(printer, "/bin/true"));
    }
};

TEST_F(DefaultPrinterTest, SelectsTheVirtualPrinterAndRestoresThePreviousOne) {
    Install(kVirtualPrinterName);
    Install("Office Laser");
    ASSERT_TRUE(Spooler().SetDefaultPrinter("Office Laser"));

    // An empty question list shows that an installed virtual printer is chosen without asking.
    std::string saved = SelectVirtualPrinter(Services());
    EXPECT_EQ(saved, "Office Laser");
    EXPECT_EQ(Spooler().GetDefaultPrinter(), kVirtualPrinterName);
    EXPECT_TRUE(m_questions.empty());

    RestoreDefaultPrinter(saved);
    // RestoreDefaultPrinter takes the name by reference and empties it once it has been used.
    EXPECT_EQ(saved, "");
    EXPECT_EQ(Spooler().GetDefaultPrinter(), "Office Laser");
}

TEST_F(DefaultPrinterTest, VirtualPrinterAlreadyDefaultIsRestoredToItself) {
    Install(kVirtualPrinterName);
    ASSERT_TRUE(Spooler().SetDefaultPrinter(kVirtualPrinterName));
    std::string saved = SelectVirtualPrinter(Services());
    EXPECT_EQ(saved, kVirtualPrinterName);
    RestoreDefaultPrinter(saved);
    EXPECT_EQ(Spooler().GetDefaultPrinter(), kVirtualPrinterName);
}

// No default is set here, so the saved name is empty and restoring it leaves the virtual printer
// as the default.
TEST_F(DefaultPrinterTest, WithoutAPreviousDefaultTheVirtualPrinterStays) {
    Install(kVirtualPrinterName);
    std::string saved = SelectVirtualPrinter(Services());
    EXPECT_EQ(saved, "");
    RestoreDefaultPrinter(saved);
    EXPECT_EQ(Spooler().GetDefaultPrinter(), kVirtualPrinterName);
}

// The saved printer is removed between select and restore. The name is still emptied, and the
// default stays on the virtual printer.
TEST_F(DefaultPrinterTest, RestoringAPrinterRemovedMeanwhileChangesNothing) {
    Install(kVirtualPrinterName);
    Install("Gone Soon");
    ASSERT_TRUE(Spooler().SetDefaultPrinter("Gone Soon"));
    std::string saved = SelectVirtualPrinter(Services());
    ASSERT_TRUE(Spooler().RemovePrinter("Gone Soon"));
    RestoreDefaultPrinter(saved);
    EXPECT_EQ(saved, "");
    EXPECT_EQ(Spooler().GetDefaultPrinter(), kVirtualPrinterName);
}

// The virtual printer is never installed. With either answer the process ends with status 0 and
// the previous default is untouched.
TEST_F(DefaultPrinterTest, MissingPrinterAsksAboutTheDownloadAndEndsWithStatusZero) {
    Install("Office Laser");
    ASSERT_TRUE(Spooler().SetDefaultPrinter("Office Laser"));
    // Both answers run in one test, and the recorders are cleared each round, so the second round
    // sees only its own question and opened target.
    for (const bool answer : {false, true}) {
        m_answer = answer;
        m_questions.clear();
        m_opened.clear();
        try {
            SelectVirtualPrinter(Services());
            ADD_FAILURE() << "returned although the printer is missing";
        } catch (const ProcessEnded& ended) {
            EXPECT_EQ(ended.status, 0);
        }
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0],
                  "Can't locate the 'Folivo Converter and Creator Printer' in this "
                  "computer.Would you like to download it from "
                  "'https://scrivola.example.org/' site?");
        // The download page is opened only after a yes.
        EXPECT_EQ(m_opened, answer ? std::vector<std::string>{kPrinterDownloadPage}
                                   : std::vector<std::string>{});
        EXPECT_EQ(Spooler().GetDefaultPrinter(), "Office Laser");
    }
}

// A script cannot answer: it learns from the status and standard error that
// nothing was converted, and how to install the printer.
TEST_F(DefaultPrinterTest, MissingPrinterWithoutTerminalEndsWithStatusTwoAndSaysWhy) {
    m_onTerminal = false;
    m_answer = true;
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
        SelectVirtualPrinter(Services());
    } catch (const ProcessEnded& ended) {
        status = ended.status;
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kExitPrinterMissing);
    // Pins the exact status value, since scripts test for the number and not for the constant.
    EXPECT_EQ(kExitPrinterMissing, 2);
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(m_opened.empty());
    // The whole standard error output is the message plus one line end, with nothing else around
    // it.
    EXPECT_EQ(errors, MissingPrinterMessage() + "\n");
    EXPECT_NE(errors.find("Folivo Converter and Creator"), std::string::npos);
    EXPECT_NE(errors.find("folivoprint --install"), std::string::npos);
}

}  // namespace
}  // namespace scrivola
