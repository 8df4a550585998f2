// The runner's pieces around the child process: the output echo and
// progress, the polling loop, the private list folder and the earlier
// output kept aside during an overwrite.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "ConverterProcess.h"
#include "ListFileFolder.h"
#include "RunnerTestSupport.h"
#include "SetAsideOutput.h"
#include "platform/FileSystem.h"
#include "runner/ConversionRunner.h"
#include "testing/PrivateHome.h"

namespace {

namespace fs = std::filesystem;

TEST(HandleConverterOutput, EchoesEveryChunkAndTakesTheFirstProgressLine) {
    testsupport::PrivateHome home;
    const fs::path debugLog = home.Root() / "debug.log";
    // Setting SCRIVOLA_DEBUG_LOG sends the echo to a file this test can read back.
    home.Set("SCRIVOLA_DEBUG_LOG", debugLog);
    RecordingHost host;
    runner::ConversionRunner runner(host);

    // Only the first chunk yields progress, and only 24 from it. The 150 chunk is out of range,
    // the result line has no prefix, and the empty chunk has no content.
    runner.HandleConverterOutput("Folivosoft Inc: 24\nFolivosoft Inc: 49\n");
    runner.HandleConverterOutput("Folivosoft Inc: 150\n");
    runner.HandleConverterOutput("a.doc ==> a.pdf, result=1\n");
    runner.HandleConverterOutput("");
    EXPECT_EQ(host.progress, (std::vector<int>{24}));

    // Every chunk is echoed, including the empty one. Each is framed by a line of 45 '>' before it
    // and a line of 45 '<' after it.
    const std::string open(45, '>');
    const std::string close(45, '<');
    EXPECT_EQ(platform::ReadWholeFile(debugLog.string()).value_or(""),
              open + "\nFolivosoft Inc: 24\nFolivosoft Inc: 49\n" + close + "\n" + open +
                  "\nFolivosoft Inc: 150\n" + close + "\n" + open +
                  "\na.doc ==> a.pdf, result=1\n" + close + "\n" + open + "\n" + close + "\n");
}

TEST(RunChildWithOutput, DeliversEachStreamWholeInBoundedChunks) {
    std::string output;
    std::string errors;
    std::size_t largest = 0;
    // The shell prints "start", sleeps, writes "err" to stderr, and then prints one zero padded to
    // 20000 digits. That makes 5 + 20000 = 20005 bytes of stdout, which must arrive in order and
    // unbroken. The sleep means the output arrives in more than one read, and no chunk may exceed
    // kMaxOutputChunk.
    const runner::ChildRun run = runner::RunChildWithOutput(
        {"/bin/sh", "-c", "printf start; sleep 0.2; printf err >&2; printf %020000d 0"},
        [&](std::string_view chunk) {
            output += chunk;
            largest = std::max(largest, chunk.size());
        },
        [&](std::string_view chunk) { errors += chunk; });
    ASSERT_EQ(run, runner::ChildRun::kEnded);
    ASSERT_EQ(output.size(), 20005u);
    EXPECT_EQ(output.substr(0, 5), "start");
    EXPECT_EQ(output.find_first_not_of('0', 5), std::string::npos);
    EXPECT_EQ(errors, "err");
    EXPECT_LE(largest, runner::kMaxOutputChunk);
}

// A converter may leave a helper running that inherited its pipes; the
// conversion still ends with the converter, its last words delivered.
TEST(RunChildWithOutput, EndsWithTheChildEvenWhenADescendantKeepsThePipes) {
    std::string output;
    const auto started = std::chrono::steady_clock::now();
    // The background sleep inherits the child's pipes and keeps them open for 5 seconds. Finishing
    // in under 3 seconds with "done\n" delivered shows the run ends when the child exits, not when
    // the pipes close.
    const runner::ChildRun run =
        runner::RunChildWithOutput({"/bin/sh", "-c", "sleep 5 & echo done"},
                                   [&](std::string_view chunk) { output += chunk; }, {});
    EXPECT_EQ(run, runner::ChildRun::kEnded);
    EXPECT_EQ(output, "done\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST(RunChildWithOutput, StopEndsTheChildAndRefusesTheNext) {
    runner::StopSwitch stop;
    std::string output;
    // The stopper thread flips the switch 200 ms in, while the child is sleeping.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.Stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const runner::ChildRun run = runner::RunChildWithOutput(
        {"/bin/sh", "-c", "echo begun; exec sleep 30"},
        [&](std::string_view chunk) { output += chunk; }, {}, &stop);
    stopper.join();
    EXPECT_EQ(run, runner::ChildRun::kEnded);
    EXPECT_EQ(output, "begun\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(runner::RunChildWithOutput({"/bin/true"}, {}, {}, &stop), runner::ChildRun::kRefused);
}

TEST(RunChildWithOutput, AProgramThatCannotStartIsReported) {
    // A path that does not exist and an empty argument list both report kNotStarted.
    EXPECT_EQ(runner::RunChildWithOutput({"/nonexistent/scrivola", "-i", "x"}, {}, {}),
              runner::ChildRun::kNotStarted);
    EXPECT_EQ(runner::RunChildWithOutput({}, {}, {}), runner::ChildRun::kNotStarted);
}

TEST(ListFileFolder, WritesListsAndRemovesOnlyItsOwnFolder) {
    testsupport::PrivateHome home;
    // A file with the same name already in the temp folder must be left untouched. This shows the
    // list is written inside a folder of its own.
    Touch(home.Temp() / "pictobind.ver", "someone else's");
    std::string folderPath;
    {
        std::optional<runner::ListFileFolder> folder = runner::ListFileFolder::Create();
        ASSERT_TRUE(folder);
        folderPath = folder->Path();
        EXPECT_EQ(fs::path(folderPath).parent_path(), home.Temp());
        // Each path is written on its own line exactly as given, spaces included, with a final
        // newline.
        const std::optional<std::string> list =
            folder->Write("pictobind.ver", {"/a b/c.doc", "/d.rtf"});
        ASSERT_TRUE(list);
        EXPECT_EQ(platform::ReadWholeFile(*list), "/a b/c.doc\n/d.rtf\n");
    }
    // Leaving the scope destroys the folder object, which removes the folder together with the
    // list inside it.
    EXPECT_FALSE(fs::exists(folderPath));
    EXPECT_EQ(ReadLines(home.Temp() / "pictobind.ver"),
              (std::vector<std::string>{"someone else's"}));
}

TEST(SetAsideOutput, TheEarlierFileReturnsOnlyWhenNothingReplacedIt) {
    testsupport::PrivateHome home;
    const fs::path output = home.Files() / "report.pdf";

    Touch(output, "old");
    {
        // Take moves the existing file away, so its name is free while the conversion runs.
        std::optional<runner::SetAsideOutput> aside = runner::SetAsideOutput::Take(output.string());
        ASSERT_TRUE(aside);
        EXPECT_FALSE(fs::exists(output));
        // When nothing has taken the name, Settle returns true and the old file comes back.
        EXPECT_TRUE(aside->Settle());
    }
    EXPECT_EQ(ReadLines(output), (std::vector<std::string>{"old"}));

    {
        std::optional<runner::SetAsideOutput> aside = runner::SetAsideOutput::Take(output.string());
        ASSERT_TRUE(aside);
        Touch(output, "new");
        // When a new file holds the name, Settle returns false and the new file stays. The aside
        // copy is dropped, which leaves one entry in the folder.
        EXPECT_FALSE(aside->Settle());
    }
    EXPECT_EQ(ReadLines(output), (std::vector<std::string>{"new"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Files()), fs::directory_iterator()), 1);

    // Taking a file that does not exist gives an empty optional.
    EXPECT_FALSE(runner::SetAsideOutput::Take((home.Files() / "missing.pdf").string()));
}

// A front end killed during an overwrite leaves the earlier output aside;
// the next start gives it back: under its name when that is free, else
// visible beside the new output.
TEST(SetAsideOutput, WhatAKilledFrontEndSetAsideComesBackAtTheNextStart) {
    testsupport::PrivateHome home;
    const fs::path gone = home.Files() / "gone.pdf";
    const fs::path replaced = home.Files() / "replaced.pdf";
    Touch(gone, "old gone");
    Touch(replaced, "old replaced");
    // A process that sets both aside and dies without settling them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto first = runner::SetAsideOutput::Take(gone.string());
        auto second = runner::SetAsideOutput::Take(replaced.string());
        ::_exit(first && second ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(fs::exists(gone));
    ASSERT_FALSE(fs::exists(replaced));
    Touch(replaced, "new");

    // Both set-aside files are counted. gone.pdf returns under its own name, while the old
    // replaced.pdf, whose name is now taken by "new", appears beside it as "replaced
    // (previous).pdf". The record folder ends up empty.
    EXPECT_EQ(runner::RestoreSetAsideOutputs(), 2);

    EXPECT_EQ(ReadLines(gone), (std::vector<std::string>{"old gone"}));
    EXPECT_EQ(ReadLines(replaced), (std::vector<std::string>{"new"}));
    EXPECT_EQ(ReadLines(home.Files() / "replaced (previous).pdf"),
              (std::vector<std::string>{"old replaced"}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home.Files())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"gone.pdf", "replaced (previous).pdf", "replaced.pdf"}));
    EXPECT_TRUE(fs::is_empty(runner::SetAsideRecordFolder()));
}

TEST(SetAsideOutput, AConversionStillRunningKeepsWhatItSetAside) {
    testsupport::PrivateHome home;
    const fs::path output = home.Files() / "report.pdf";
    Touch(output, "old");
    std::optional<runner::SetAsideOutput> aside = runner::SetAsideOutput::Take(output.string());
    ASSERT_TRUE(aside);
    // Another window of this program starts meanwhile.
    EXPECT_EQ(runner::RestoreSetAsideOutputs(), 0);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(fs::exists(aside->AsidePath()));
    EXPECT_TRUE(aside->Settle());
    EXPECT_EQ(ReadLines(output), (std::vector<std::string>{"old"}));
    EXPECT_TRUE(fs::is_empty(runner::SetAsideRecordFolder()));
}

}  // namespace
