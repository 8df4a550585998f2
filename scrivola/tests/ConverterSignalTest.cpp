// A converter ended by a signal in the middle of a job: the office suite it
// started is gone, its temporary folders are removed, the printer's settings
// and an earlier output are as they were, and the exit status names the
// signal. The office suite is a stand-in that waits until it is ended, so
// the signal always finds a job in progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "platform/Process.h"
#include "testing/BuiltPrograms.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using testsupport::BuiltProgram;
using testsupport::PrivateHome;
using testsupport::ReadFile;

// Polls `condition` every 20 milliseconds until it holds or `limit` has passed. A condition that
// already holds returns true at once without sleeping; false comes only once the clock is past the
// deadline.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Signal 0 sends nothing and only checks the process. An EPERM failure means the process still
// exists under another user, so only ESRCH counts as gone.
bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// One case: the signal sent to the converter, and whether the fake office script traps TERM.
struct SignalCase {
    int signal;
    bool officeIgnoresTerm;  // then it is killed after a short grace
};

// Lets gtest print a case by the signal's abbreviation, e.g. SIGHUP with a trapping office prints
// "HUP, office ignores TERM".
void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << sigabbrev_np(c.signal) << (c.officeIgnoresTerm ? ", office ignores TERM" : "");
}

class ConverterSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ConverterSignalTest, AnEndedRunUndoesItsJobAndLeavesNothingBehind) {
    const SignalCase& param = GetParam();
    PrivateHome home;
    platform::ProcessOptions quiet;
    quiet.discardOutput = true;
    // Installing the virtual printer writes the registry file that the lines below append to. Any
    // nonzero status stops the test here.
    ASSERT_EQ(platform::RunAndWait(
                  platform::JoinCommandLine({BuiltProgram("folivoprint"), "--install"}), quiet),
              0);
    // Another default printer, and automatic output of the virtual printer
    // set up by some other program: the job changes both while it runs.
    const std::string registry = (home.ConfigDir() / "registry.reg").string();
    // Each setting is later searched for with its trailing newline, so a restored value must match
    // the whole line and not only a prefix.
    const std::string earlierSettings[] = {
        "\"AutomaticOutput\"=dword:00000001",
        "\"AutomaticDirectory\"=\"/elsewhere/earlier.pdf\"",
        "\"DefaultPrinter\"=\"Office Laser\"",
    };
    // Adds three things to the installed registry text: a second printer section, the virtual
    // printer's automatic output values, and the spooler's default printer.
    testsupport::WriteFile(registry,
                           ReadFile(registry) +
                               "[HKEY_CURRENT_USER\\Software\\Scrivola\\Spooler\\Printers\\Office "
                               "Laser]\n\"Backend\"=\"/bin/true\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\folivosoft\\folivoprint]\n" +
                               earlierSettings[0] + "\n" + earlierSettings[1] +
                               "\n\n[HKEY_CURRENT_USER\\Software\\Scrivola\\Spooler]\n" +
                               earlierSettings[2] + "\n\n");

    const std::string pidFile = home / "office.pid";
    // The script writes its own process id ($$) to the pid file and then loops forever, so the
    // first conversion never finishes. With `officeIgnoresTerm` it traps TERM to nothing, so TERM
    // alone cannot end it.
    const std::string fakeOffice =
        home.Write("bin/soffice", "#!/bin/sh\n" +
                                      std::string(param.officeIgnoresTerm ? "trap '' TERM\n" : "") +
                                      "echo $$ > '" + pidFile + "'\nwhile :; do sleep 1; done\n");
    ::chmod(fakeOffice.c_str(), 0755);
    // Putting home/bin first in PATH makes a lookup of soffice find the script above.
    home.Set("PATH", home / "bin" + ":/usr/bin:/bin");
    home.Set("SCRIVOLA_LOK_PROGRAM_DIR", home.MakeFolder("no office kit"));

    const std::string first = home.Write("docs/first.txt", "first\n");
    const std::string second = home.Write("docs/second.txt", "second\n");
    // The list names the two documents one per line in this order, so the signal arrives while the
    // first is being converted.
    const std::string list = home.Write("docs/both.ver", first + "\n" + second + "\n");
    const std::string combined = home.Write("docs/combined.pdf", "%PDF-1.4 the earlier output\n");

    platform::ProcessOptions options;
    options.captureOutput = true;
    std::optional<platform::Process> converter = platform::Process::StartArguments(
        {BuiltProgram("scrivola"), "-p", "0", "-i", list, "-o", combined}, options);
    ASSERT_TRUE(converter);
    // The pid file has content only once the script has run, which shows the first job has reached
    // the office step.
    ASSERT_TRUE(Eventually([&] { return !ReadFile(pidFile).empty(); }, std::chrono::seconds(60)))
        << "the office stand-in never started";
    const pid_t office = std::stoi(ReadFile(pidFile));

    ::kill(converter->Id(), param.signal);
    // The argument is in milliseconds, 30000 being 30 seconds. An empty result means the converter
    // had not ended by then.
    const std::optional<int> status = converter->WaitFor(30000);
    ASSERT_TRUE(status) << "the converter did not end";
    // 128 plus the signal number: 143 for SIGTERM, 130 for SIGINT, 129 for SIGHUP.
    EXPECT_EQ(*status, 128 + param.signal);
    const std::string output = converter->ReadAvailable();
    EXPECT_NE(output.find(first + " ==> " + combined + ", result=0"), std::string::npos) << output;
    // Its failure line says it was stopped, not that the document is at fault.
    EXPECT_NE(output.find(first + " ==> " + combined + ", failed: the conversion was stopped"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(second), std::string::npos) << "no job starts after the signal";

    // In the HUP case the office ignores TERM, so this passes only if it is killed after the grace
    // period.
    EXPECT_TRUE(Eventually([&] { return ProcessIsGone(office); }, std::chrono::seconds(5)));
    // Every entry left in the temporary folder is its own failure, named by path.
    for (const auto& entry : std::filesystem::directory_iterator(home.Temp())) {
        ADD_FAILURE() << "left behind: " << entry.path();
    }
    const std::string registryAfter = ReadFile(registry);
    for (const std::string& setting : earlierSettings) {
        EXPECT_NE(registryAfter.find(setting + "\n"), std::string::npos)
            << setting << " is not back:\n"
            << registryAfter;
    }
    // Compared byte for byte, so even a truncated earlier output fails here.
    EXPECT_EQ(ReadFile(combined), "%PDF-1.4 the earlier output\n");
    // Only the four files written above may remain in docs; any other file is reported by name.
    for (const auto& entry : std::filesystem::directory_iterator(home / "docs")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "first.txt" || name == "second.txt" || name == "both.ver" ||
                    name == "combined.pdf")
            << "left behind: " << name;
    }
}

// The lambda names the three cases TERM, INT and HUP_StubbornOffice.
INSTANTIATE_TEST_SUITE_P(Signals, ConverterSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, false}, SignalCase{SIGINT, false},
                                           SignalCase{SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(sigabbrev_np(info.param.signal)) +
                                    (info.param.officeIgnoresTerm ? "_StubbornOffice" : "");
                         });

}  // namespace
}  // namespace scrivola
