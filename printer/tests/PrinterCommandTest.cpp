// The built folivoprint program: installing itself in the spooler, saying
// where it writes, and printing jobs the spooler hands it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "printing/DefaultPrinter.h"
#include "printing/PrintJobMark.h"
#include "printing/PrinterJobLock.h"
#include "printing/PrinterSettings.h"
#include "testing/BuiltPrograms.h"
#include "testing/MinimalPdf.h"
#include "testing/PrivateHome.h"

namespace folivo {
namespace {

using scrivola::kVirtualPrinterName;
using testsupport::BuiltProgram;

// Result of one run of the built program; status stays -1 when the process could not be started.
struct ProgramRun {
    int status = -1;
    std::string output;  // standard output and error
};

// `mark`: the job mark the spooler would hand over ("" for a print of some
// other program).
ProgramRun Folivoprint(const std::vector<std::string>& arguments, const std::string& mark = "") {
    // The job-mark variable is set to the given mark, empty for an unmarked print, as the spooler
    // would pass it.
    std::vector<std::string> command = {BuiltProgram("folivoprint")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    platform::ProcessOptions options;
    options.captureOutput = true;
    options.environment = {std::string(platform::Spooler::kJobMarkVariable) + "=" + mark};
    auto process = platform::Process::StartArguments(command, options);
    ProgramRun run;
    if (process) {
        // Output is read to its end before waiting, so the child never stalls on a full pipe while
        // the test waits for it to exit.
        run.output = process->ReadAll();
        run.status = process->Wait();
    }
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test gets a private home with an out folder and a two-page PDF job to print.
class PrinterCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::CreateDirectories(folder.Path("out"));
        testsupport::WriteFile(job, testpdf::MinimalPdf(2));
    }
    // As a conversion does it: under the printer lock, which the test then
    // holds until it ends.
    void Configure(const std::string& output, int autoView = 0) {
        // The lock is taken before configuring, so the configuration and its mark belong to this
        // process; an ASSERT failing here only leaves Configure, not the test.
        lock.emplace();
        ASSERT_TRUE(lock->Held());
        // The settings are loaded after configuring and saved with only AutoView changed, keeping
        // everything ConfigurePrinterForJob wrote.
        ASSERT_TRUE(scrivola::ConfigurePrinterForJob(output));
        scrivola::PrinterSettings settings;
        scrivola::LoadPrinterSettings(settings);
        settings.AutoView = autoView;
        scrivola::SavePrinterSettings(settings);
    }
    // The job mark is emptied so the next test does not start with this test's mark.
    void TearDown() override { platform::Spooler::SetJobMark(""); }
    static std::string Mark() { return platform::Spooler::JobMark(); }
    // Full paths are listed, but callers only compare how many there are.
    std::vector<std::string> DefaultFolderFiles() const {
        std::vector<std::string> names;
        const std::string defaultFolder = folder.Path("home/Documents/Folivo");
        if (platform::IsDirectory(defaultFolder)) {
            for (const auto& entry : std::filesystem::directory_iterator(defaultFolder)) {
                names.push_back(entry.path().string());
            }
        }
        return names;
    }
    testsupport::PrivateHome folder;
    const std::string job = folder.Path("job.pdf");
    std::optional<scrivola::PrinterJobLock> lock;
};

// Asking for the status before installing must not create the settings key.
TEST_F(PrinterCommandTest, InstallsItselfSaysWhereItWritesAndUninstalls) {
    EXPECT_TRUE(Contains(Folivoprint({"--status"}).output, "is not installed"));
    // Asking changes nothing.
    EXPECT_FALSE(platform::Registry::CurrentUser().KeyExists(scrivola::kPrinterSettingsKey));

    ASSERT_EQ(Folivoprint({"--install"}).status, 0);
    const platform::Spooler spooler = platform::Spooler::CurrentUser();
    // The backend command must be one absolute path to an existing file, so the spooler runs it
    // without searching for it.
    const auto backend = spooler.BackendCommand(kVirtualPrinterName);
    ASSERT_TRUE(backend);
    const auto backendArguments = platform::SplitCommandLine(*backend);
    ASSERT_EQ(backendArguments.size(), 1u);
    EXPECT_EQ(backendArguments[0].front(), '/');
    EXPECT_TRUE(platform::PathExists(backendArguments[0]));

    ProgramRun status = Folivoprint({"--status"});
    EXPECT_EQ(status.status, 0);
    EXPECT_TRUE(Contains(status.output, "is installed"));
    EXPECT_TRUE(Contains(status.output, folder.Path("home/Documents/Folivo"))) << status.output;

    // Once configured, the status names the configured file instead of the default folder.
    Configure(folder.Path("out/next.pdf"));
    EXPECT_TRUE(Contains(Folivoprint({"--status"}).output, folder.Path("out/next.pdf")));

    EXPECT_EQ(Folivoprint({"--uninstall"}).status, 0);
    EXPECT_FALSE(platform::Spooler::CurrentUser().IsInstalled(kVirtualPrinterName));
}

TEST_F(PrinterCommandTest, JobFromTheSpoolerLandsAtTheConfiguredPath) {
    ASSERT_EQ(Folivoprint({"--install"}).status, 0);
    const std::string output = folder.Path("out/result.pdf");
    Configure(output);
    EXPECT_EQ(platform::Spooler::CurrentUser().Submit(kVirtualPrinterName, job), 0);
    EXPECT_EQ(testsupport::ReadFile(output), testsupport::ReadFile(job));
}

// The configured path belongs to one job: the one whose mark the
// configuration carries, sent by the process that holds the printer lock.
// Every other job is kept in a new file of the default folder.
TEST_F(PrinterCommandTest, OnlyTheMarkedJobOfTheLockHolderGoesToTheConfiguredPath) {
    // Each row gives the mark sent, whether the lock is still held, and the expected destination,
    // exit status and whether the configuration is gone afterwards.
    enum class Sent { Unmarked, OtherMark, OwnMark };
    const struct {
        Sent sent;
        bool lockHeld;
        bool toConfiguredPath;
        int status;
        bool configurationRemoved;
    } cases[] = {
        {Sent::OwnMark, true, true, 0, false},
        {Sent::Unmarked, true, false, 0, false},   // another program's print
        {Sent::OtherMark, true, false, 3, false},  // some earlier job's
        {Sent::OwnMark, false, false, 3, true},    // the sender let the lock go
        {Sent::Unmarked, false, false, 0, true},
    };
    const std::string output = folder.Path("out/report.pdf");
    // A freshly made mark that differs from the one the configuration carries.
    const std::string otherMark = scrivola::FormatJobMark(scrivola::NewJobMark());
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.sent) << " lock " << c.lockHeld);
        // The earlier file is rewritten for each case, so the comparison below shows whether this
        // run overwrote it.
        testsupport::WriteFile(output, "%PDF-1.4 the user's earlier file\n");
        Configure(output);
        const std::string mark = Mark();
        // Letting the lock go before the print plays a sender that has already ended.
        if (!c.lockHeld) {
            lock.reset();
        }
        const std::size_t filesBefore = DefaultFolderFiles().size();
        const ProgramRun run = Folivoprint({job}, c.sent == Sent::OwnMark     ? mark
                                                  : c.sent == Sent::OtherMark ? otherMark
                                                                              : "");
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(testsupport::ReadFile(output) == testsupport::ReadFile(job), c.toConfiguredPath);
        // A job not sent to the configured path leaves exactly one new file in the default folder.
        EXPECT_EQ(DefaultFolderFiles().size(), filesBefore + (c.toConfiguredPath ? 0 : 1))
            << run.output;
        scrivola::PrinterSettings settings;
        scrivola::LoadPrinterSettings(settings);
        // Only when the lock is no longer held does the run clear the automatic job and directory;
        // with the lock held they stay, even after a foreign or wrong-marked print.
        EXPECT_EQ(settings.AutomaticJob.empty(), c.configurationRemoved);
        EXPECT_EQ(settings.AutomaticDirectory.empty(), c.configurationRemoved);
        // The lock is released after each case, so the next Configure can take it again.
        lock.reset();
    }
}

// A configured file in a folder that does not exist gives a non-zero status and a message saying
// so.
TEST_F(PrinterCommandTest, MissingOutputFolderFailsWithAReason) {
    Configure(folder.Path("missing/result.pdf"));
    const ProgramRun run = Folivoprint({job}, Mark());
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(Contains(run.output, "does not exist")) << run.output;
}

TEST_F(PrinterCommandTest, WithoutAnAutomaticPathTheJobGoesToTheDefaultFolder) {
    const ProgramRun run = Folivoprint({job});
    EXPECT_EQ(run.status, 0);
    // Without configuration the job lands in the default folder under a name that starts with
    // folivo-, and the output names that file.
    EXPECT_TRUE(Contains(run.output, folder.Path("home/Documents/Folivo/folivo-"))) << run.output;
}

TEST_F(PrinterCommandTest, AutoViewOpensTheResult) {
    const std::string opened = folder.Path("opened");
    // The opener script writes its first argument into the file "opened", so the test can read
    // which path the program asked to open.
    testsupport::WriteFile(folder.Path("opener"),
                           "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened + "\"\n");
    ::chmod(folder.Path("opener").c_str(), 0755);
    // The script path is quoted, so it is taken as one argument even with spaces in the private
    // home's path.
    folder.Set("SCRIVOLA_OPEN_COMMAND", platform::QuoteArgument(folder.Path("opener")));
    const std::string output = folder.Path("out/viewed.pdf");
    Configure(output, 1);
    EXPECT_EQ(Folivoprint({job}, Mark()).status, 0);
    // With AutoView 1 the program opens the configured output itself, not the job file.
    EXPECT_EQ(testsupport::ReadFile(opened), output);
}

TEST_F(PrinterCommandTest, InstallsForEveryUserWithSystem) {
    ASSERT_EQ(Folivoprint({"--install", "--system"}).status, 0);
    // Another user, with a registry of their own, gets the printer too.
    folder.Set("XDG_CONFIG_HOME", folder.Path("other-user"));
    const platform::Spooler spooler = platform::Spooler::CurrentUser();
    EXPECT_TRUE(spooler.IsInstalledSystemWide(kVirtualPrinterName));
    EXPECT_FALSE(spooler.IsInstalledForUser(kVirtualPrinterName));
    EXPECT_TRUE(Contains(Folivoprint({"--status"}).output, "installed for every user"));

    const std::string output = folder.Path("out/shared.pdf");
    Configure(output);
    EXPECT_EQ(platform::Spooler::CurrentUser().Submit(kVirtualPrinterName, job), 0);
    EXPECT_EQ(testsupport::ReadFile(output), testsupport::ReadFile(job));

    // A user cannot remove it for everybody by mistake.
    const ProgramRun userUninstall = Folivoprint({"--uninstall"});
    // Uninstalling without --system fails with status 1 and names the command that removes the
    // printer for every user.
    EXPECT_EQ(userUninstall.status, 1);
    EXPECT_TRUE(Contains(userUninstall.output, "--uninstall --system")) << userUninstall.output;
    // --system may come before or after --uninstall.
    EXPECT_EQ(Folivoprint({"--system", "--uninstall"}).status, 0);
    EXPECT_FALSE(platform::Spooler::CurrentUser().IsInstalled(kVirtualPrinterName));
}

TEST_F(PrinterCommandTest, WrongCommandLinesGetTheUsage) {
    // Each of these gets status 2 and the usage: no arguments, an unknown option, two jobs,
    // --system alone, --system with --status or with a job, and --system given twice.
    const std::vector<std::vector<std::string>> wrongCommandLines = {
        {},
        {"--bogus"},
        {job, job},
        {"--system"},
        {"--status", "--system"},
        {job, "--system"},
        {"--install", "--system", "--system"}};
    for (const auto& arguments : wrongCommandLines) {
        const ProgramRun run = Folivoprint(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.output, "Usage: folivoprint")) << run.output;
    }
}

}  // namespace
}  // namespace folivo
