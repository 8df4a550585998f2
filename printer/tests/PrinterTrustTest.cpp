// The real printer beside the real converter, with other programs printing,
// processes killed at the worst moment and links planted by another user.
// The office suite is a stand-in that renders only when the test says so,
// so a foreign print can arrive while a conversion waits.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

using testsupport::BuiltProgram;
using testsupport::PrivateHome;
using testsupport::ReadFile;

template <typename Condition>
bool Eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct ProgramRun {
    int status = -1;
    std::string output;
};

// folivoprint as the spooler starts it, with the job mark the sender gave
// ("" for a print of another program).
ProgramRun PrintWithFolivoprint(const std::string& job, const std::string& mark = "") {
    platform::ProcessOptions options;
    options.captureOutput = true;
    options.environment = {std::string(platform::Spooler::kJobMarkVariable) + "=" + mark};
    auto process = platform::Process::StartArguments({BuiltProgram("folivoprint"), job}, options);
    ProgramRun run;
    if (process) {
        run.output = process->ReadAll();
        run.status = process->Wait();
    }
    return run;
}

ProgramRun Status() {
    platform::ProcessOptions options;
    options.captureOutput = true;
    auto process =
        platform::Process::StartArguments({BuiltProgram("folivoprint"), "--status"}, options);
    ProgramRun run;
    if (process) {
        run.output = process->ReadAll();
        run.status = process->Wait();
    }
    return run;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (platform::IsDirectory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class PrinterTrustTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::ProcessOptions quiet;
        quiet.discardOutput = true;
        ASSERT_EQ(platform::RunAndWait(
                      platform::JoinCommandLine({BuiltProgram("folivoprint"), "--install"}), quiet),
                  0);
        // The office stand-in: notes its process id, waits for "go", then
        // "renders" the job's own PDF where soffice --convert-to would.
        const std::string script =
            "#!/bin/sh\n"
            "echo $$ > '" +
            home / "office.pid" +
            "'\n"
            "while [ ! -e '" +
            home / "go" +
            "' ]; do sleep 0.05; done\n"
            "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
            "name=$(basename \"$1\"); cp '" +
            jobPdf + "' \"$out/${name%.*}.pdf\"\n";
        ::chmod(home.Write("bin/soffice", script).c_str(), 0755);
        home.Set("PATH", home / "bin" + ":/usr/bin:/bin");
        home.Set("SCRIVOLA_LOK_PROGRAM_DIR", home.MakeFolder("no office kit"));
        testsupport::WriteFile(jobPdf, testpdf::MinimalPdf({"job page 1", "job page 2"}));
        testsupport::WriteFile(foreignPdf, testpdf::MinimalPdf({"a foreign print"}));
        home.Write("docs/report.txt", "the report\n");
        testsupport::WriteFile(output, kEarlier);
    }
    void TearDown() override {
        if (converter && !converter->TryWait()) {
            converter->Kill();
        }
        // A converter killed with SIGKILL leaves its office stand-in behind.
        const std::string office = ReadFile(home / "office.pid");
        if (!office.empty()) {
            ::kill(std::stoi(office), SIGKILL);
        }
    }

    // scrivola converting docs/report.txt over docs/report.pdf, started from
    // docs/ with relative paths; returns once the office stand-in waits.
    void StartConversion() {
        platform::ProcessOptions options;
        options.captureOutput = true;
        options.workingDirectory = home / "docs";
        converter = platform::Process::StartArguments(
            {BuiltProgram("scrivola"), "-p", "0", "-i", "report.txt", "-o", "report.pdf"}, options);
        ASSERT_TRUE(converter);
        ASSERT_TRUE(Eventually([&] { return !ReadFile(home / "office.pid").empty(); }))
            << "the office stand-in never started";
    }

    std::string ConverterOutput() {
        const std::optional<int> status = converter->WaitFor(60000);
        EXPECT_TRUE(status) << "the converter did not end";
        return converter->ReadAll();
    }

    std::vector<std::string> DefaultFolderFiles() const {
        return Entries(home / "home/Documents/Folivo");
    }

    static constexpr char kEarlier[] = "%PDF-1.4 the user's earlier report\n";
    PrivateHome home;
    const std::string jobPdf = home / "job.pdf";
    const std::string foreignPdf = home / "foreign.pdf";
    const std::string output = home / "docs/report.pdf";
    std::optional<platform::Process> converter;
};

// While a conversion waits for its file, another program prints: its job
// is kept in a new file, and the conversion's output is the conversion's
// own, or, when the conversion fails, the user's earlier file.
TEST_F(PrinterTrustTest, AForeignPrintDuringAJobNeverTakesTheJobsFile) {
    for (const bool conversionSucceeds : {true, false}) {
        SCOPED_TRACE(conversionSucceeds ? "conversion succeeds" : "conversion ends on SIGTERM");
        testsupport::WriteFile(output, kEarlier);
        platform::DeleteFile(home / "go");
        platform::DeleteFile(home / "office.pid");
        const std::size_t keptBefore = DefaultFolderFiles().size();
        StartConversion();

        const ProgramRun foreign = PrintWithFolivoprint(foreignPdf);
        EXPECT_EQ(foreign.status, 0) << foreign.output;
        EXPECT_TRUE(Contains(foreign.output, "not for this job")) << foreign.output;
        EXPECT_EQ(ReadFile(output), kEarlier);
        const std::vector<std::string> kept = DefaultFolderFiles();
        ASSERT_EQ(kept.size(), keptBefore + 1) << foreign.output;
        EXPECT_TRUE(Contains(foreign.output, home / "home/Documents/Folivo/folivo-"));

        if (conversionSucceeds) {
            testsupport::WriteFile(home / "go", "");
            const std::string lines = ConverterOutput();
            EXPECT_TRUE(Contains(lines, "result=1")) << lines;
            // The toolkit rewrites the file; the pages' texts stay readable.
            EXPECT_TRUE(Contains(ReadFile(output), "job page 2"));
            EXPECT_FALSE(Contains(ReadFile(output), "a foreign print"));
        } else {
            ::kill(converter->Id(), SIGTERM);
            const std::string lines = ConverterOutput();
            EXPECT_TRUE(Contains(lines, "result=0")) << lines;
            EXPECT_EQ(ReadFile(output), kEarlier);
        }
        // The foreign job is whole where it went.
        for (const std::string& name : DefaultFolderFiles()) {
            EXPECT_EQ(ReadFile(home / ("home/Documents/Folivo/" + name)), ReadFile(foreignPdf));
        }
        converter.reset();
    }
}

// A converter killed mid-job leaves the printer configured for it. That
// configuration names the file by its absolute path, no later print goes
// there, and the next job removes it.
TEST_F(PrinterTrustTest, AKilledConvertersConfigurationIsIgnoredAndRemoved) {
    StartConversion();
    ::kill(converter->Id(), SIGKILL);
    converter->Wait();

    const ProgramRun stale = Status();
    EXPECT_TRUE(Contains(stale.output, "The automatic output to " + output + " was left by"))
        << stale.output;

    const ProgramRun foreign = PrintWithFolivoprint(foreignPdf);
    EXPECT_EQ(foreign.status, 0) << foreign.output;
    EXPECT_EQ(ReadFile(output), kEarlier);
    EXPECT_EQ(DefaultFolderFiles().size(), 1u);
    EXPECT_TRUE(Contains(foreign.output, "removed the automatic output to " + output))
        << foreign.output;

    const ProgramRun after = Status();
    EXPECT_FALSE(Contains(after.output, output)) << after.output;
    scrivola::PrinterSettings settings;
    scrivola::LoadPrinterSettings(settings);
    EXPECT_EQ(settings.AutomaticOutput, 0);
    EXPECT_EQ(settings.AutomaticJob, "");

    // A second print goes to yet another new file.
    EXPECT_EQ(PrintWithFolivoprint(foreignPdf).status, 0);
    EXPECT_EQ(ReadFile(output), kEarlier);
    EXPECT_EQ(DefaultFolderFiles().size(), 2u);
}

std::optional<pid_t> ChildOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = ReadFile(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        // Fields after the name: state, then the parent's id.
        if (close != std::string::npos &&
            std::atoi(stat.c_str() + std::min(close + 4, stat.size())) == parent) {
            return std::stoi(name);
        }
    }
    return std::nullopt;
}

// Ghostscript ends with a printer killed while it rasterises, and the next
// printer removes the unfinished file the killed one left.
TEST_F(PrinterTrustTest, AKilledPrinterTakesGhostscriptAlongAndItsFileGoesNextTime) {
    const std::string scan = home / "out/scan.tif";
    platform::CreateDirectories(home / "out");
    testsupport::WriteFile(jobPdf, testpdf::MinimalPdf(40));
    const scrivola::PrinterJobLock lock;
    ASSERT_TRUE(lock.Held());
    ASSERT_TRUE(scrivola::ConfigurePrinterForJob(scan));
    ASSERT_TRUE(platform::Registry::CurrentUser().SetDword(scrivola::kPrinterSettingsKey,
                                                           "Resolution", 1200));

    platform::ProcessOptions options;
    options.discardOutput = true;
    options.environment = {std::string(platform::Spooler::kJobMarkVariable) + "=" +
                           platform::Spooler::JobMark()};
    std::optional<platform::Process> printer =
        platform::Process::StartArguments({BuiltProgram("folivoprint"), jobPdf}, options);
    ASSERT_TRUE(printer);
    std::optional<pid_t> ghostscript;
    ASSERT_TRUE(Eventually([&] {
        ghostscript = ChildOf(printer->Id());
        return ghostscript &&
               Contains(ReadFile("/proc/" + std::to_string(*ghostscript) + "/comm"), "gs");
    })) << "Ghostscript never started";
    ASSERT_TRUE(Eventually([&] { return Entries(home / "out").size() == 1; }));
    const std::vector<std::string> unfinished = Entries(home / "out");

    ::kill(printer->Id(), SIGKILL);
    printer->Wait();
    EXPECT_TRUE(Eventually([&] { return !scrivola::RunningProcess(*ghostscript); },
                           std::chrono::seconds(10)))
        << "Ghostscript outlived the printer";
    if (scrivola::RunningProcess(*ghostscript)) {
        ::kill(*ghostscript, SIGKILL);
    }
    EXPECT_EQ(Entries(home / "out"), unfinished) << "the killed printer removed nothing";
    EXPECT_FALSE(platform::PathExists(scan));

    // Any next job, wherever it goes, clears what the dead printer left.
    EXPECT_EQ(PrintWithFolivoprint(foreignPdf).status, 0);
    EXPECT_EQ(Entries(home / "out"), std::vector<std::string>{});
    platform::Spooler::SetJobMark("");
}

// A printer that still runs keeps its unfinished file: only those of
// printers that ended are removed.
TEST_F(PrinterTrustTest, UnfinishedFilesOfARunningPrinterStay) {
    // This test process plays a printer that is at work in out/.
    const scrivola::ProcessIdentity self = scrivola::CurrentProcessIdentity();
    const std::string name = std::to_string(self.pid) + "-" + std::to_string(self.startTime);
    platform::CreateDirectories(home / "out");
    home.Write("config/scrivola/printer-work/" + name, home / "out" + "\n");
    home.Write("out/.folivo-" + name + "-abc123.part", "half a job");
    // And one that ended long ago, with a file of a third name beside it.
    home.Write("config/scrivola/printer-work/999999999-1", home / "out" + "\n");
    home.Write("out/.folivo-999999999-1-def456.part", "half a job");
    home.Write("out/.folivo-999999998-1-ghi789.part", "not named in any record");

    EXPECT_EQ(PrintWithFolivoprint(foreignPdf).status, 0);
    EXPECT_EQ(Entries(home / "out"), (std::vector<std::string>{".folivo-" + name + "-abc123.part",
                                                               ".folivo-999999998-1-ghi789.part"}));
    EXPECT_EQ(Entries(home / "config/scrivola/printer-work"), std::vector<std::string>{name});
}

// Another user's link in a shared sticky folder is not followed: the job
// fails with the reason, and the link and its target stay as they were.
TEST_F(PrinterTrustTest, AStrangersLinkAtTheOutputIsRefused) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr || !platform::PathExists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root, the user nobody and setpriv";
    }
    ASSERT_EQ(::chmod(home.Root().c_str(), 0711), 0);
    const std::string shared = home.MakeFolder("shared");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string secret = home.Write("home/notes.txt", "my notes\n");
    const std::string link = shared + "/report.pdf";
    platform::ProcessOptions quiet;
    quiet.discardOutput = true;
    ASSERT_EQ(platform::RunAndWait(
                  platform::JoinCommandLine({"setpriv", "--reuid=nobody", "--regid=nogroup",
                                             "--clear-groups", "ln", "-s", secret, link}),
                  quiet),
              0);

    const scrivola::PrinterJobLock lock;
    ASSERT_TRUE(scrivola::ConfigurePrinterForJob(link));
    const ProgramRun run = PrintWithFolivoprint(foreignPdf, platform::Spooler::JobMark());
    platform::Spooler::SetJobMark("");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "is not followed")) << run.output;
    EXPECT_EQ(ReadFile(secret), "my notes\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Entries(shared), std::vector<std::string>{"report.pdf"});
}

}  // namespace
}  // namespace folivo
