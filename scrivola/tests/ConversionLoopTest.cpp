/*
 * Tests RunJobs against fakes. The fixture's Services records every conversion and toolkit command
 * line, writes a small file where the printer would, and captures standard output and error in
 * memory. Each test sets m_settings and the m_conversionSucceeds and m_toolStatus switches, calls
 * Run, then checks the progress and result lines, the recorded calls and the files left on disk. A
 * few tests build their own JobServices to observe the printer lock or a reserved rename target
 * while a step is running.
 */
#include "ConversionLoop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OutputNames.h"
#include "contract/ConverterEvents.h"
#include "drivers/PrinterJobLock.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using testsupport::PrivateHome;
using testsupport::ReadFile;
using Arguments = std::vector<std::string>;

// Drives RunJobs with a fake printer and a fake toolkit that only records
// what it was asked to run.
class ConversionLoopTest : public ::testing::Test {
  protected:
    // A private home folder. Working outputs for insert and append land in its tmp subfolder,
    // which TemporaryFolderIsEmpty checks.
    PrivateHome m_folder;
    ConversionSettings m_settings;
    // Each convert call as (input, working output); the second member shows where the printer was
    // told to write.
    std::vector<std::pair<std::string, std::string>> m_conversions;
    // Each toolkit command line split back into arguments, so tests compare arguments and not the
    // quoting used to build the line.
    std::vector<Arguments> m_toolRuns;
    std::vector<std::string> m_opened;
    // What the run announced ahead, and how many conversions had run by then.
    std::vector<std::pair<std::vector<std::string>, std::size_t>> m_announced;
    // Set to false to make the fake printer return a ConversionFailure and write nothing.
    bool m_conversionSucceeds = true;
    // Exit status the fake toolkit returns; tests set it to 1 to make a toolkit step fail.
    int m_toolStatus = 0;
    // What the last Run wrote to the error stream.
    std::string m_errors;

    // Every fake captures this, so the returned services must not outlive the fixture. The printer
    // fake writes "printed <input>", which lets a test tell from a file's contents which job wrote
    // it.
    JobServices Services(std::FILE* output) {
        JobServices services;
        services.convert =
            [this](const std::string& input,
                   const std::string& working) -> std::optional<contract::ConversionFailure> {
            m_conversions.emplace_back(input, working);
            if (!m_conversionSucceeds) {
                return contract::ConversionFailure{"wait for the printer", input,
                                                   "the printer wrote no file within 120 s"};
            }
            // A working output may sit in a fresh subfolder of tmp, so the fake creates that
            // folder before writing.
            std::filesystem::create_directories(std::filesystem::path(working).parent_path());
            // Write takes a path relative to the home folder, hence the relative() conversion.
            m_folder.Write(std::filesystem::relative(working, m_folder.Path()).string(),
                           "printed " + input);
            return std::nullopt;
        };
        services.toolkit.path = "/opt/scrivola/tools.cfg";
        services.toolkit.runCommand = [this](const std::string& commandLine) {
            m_toolRuns.push_back(platform::SplitCommandLine(commandLine));
            return m_toolStatus;
        };
        services.openDocument = [this](std::string_view target) {
            m_opened.emplace_back(target);
            return 42;
        };
        services.renderAhead = [this](const std::vector<std::string>& inputs) {
            m_announced.emplace_back(inputs, m_conversions.size());
        };
        services.output = output;
        return services;
    }

    // Runs the jobs and returns what they wrote to standard output; what
    // they wrote to standard error goes to m_errors.
    std::string Run(const JobList& jobs, int* lastResult = nullptr, int* failures = nullptr) {
        char* buffer = nullptr;
        std::size_t size = 0;
        char* errorBuffer = nullptr;
        std::size_t errorSize = 0;
        // open_memstream collects the text in a malloc'ed buffer. The buffer and size are valid
        // only after fclose, which is why both streams are closed before the strings are built and
        // the buffers freed.
        std::FILE* output = open_memstream(&buffer, &size);
        JobServices services = Services(output);
        services.errors = open_memstream(&errorBuffer, &errorSize);
        const int result = RunJobs(jobs, m_settings, services, failures);
        std::fclose(output);
        std::fclose(services.errors);
        std::string text(buffer, size);
        m_errors.assign(errorBuffer, errorSize);
        free(buffer);
        free(errorBuffer);
        if (lastResult) {
            *lastResult = result;
        }
        return text;
    }

    bool TemporaryFolderIsEmpty() const { return std::filesystem::is_empty(m_folder / "tmp"); }
};

TEST_F(ConversionLoopTest, ProgressLinesAndResultLines) {
    const JobList three = {{"a.doc", m_folder / "a.pdf"},
                           {"b.doc", m_folder / "b.pdf"},
                           {"c.doc", m_folder / "c.pdf"}};
    // With n jobs the expected progress value is the job number times 99 over n, rounded down. For
    // three jobs: 99/3=33, 198/3=66, 297/3=99. For four jobs: 24, 49, 74, 99.
    EXPECT_EQ(Run(three), "Folivosoft Inc: 33\na.doc ==> " + (m_folder / "a.pdf") +
                              ", result=1\nFolivosoft Inc: 66\nb.doc ==> " + (m_folder / "b.pdf") +
                              ", result=1\nFolivosoft Inc: 99\nc.doc ==> " + (m_folder / "c.pdf") +
                              ", result=1\n");

    JobList four = three;
    four.push_back({"d.doc", m_folder / "d.pdf"});
    std::string text = Run(four);
    // For the four-job run only the presence of each progress line is checked, not the whole text.
    for (const char* line : {"Folivosoft Inc: 24\n", "Folivosoft Inc: 49\n", "Folivosoft Inc: 74\n",
                             "Folivosoft Inc: 99\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }

    // One job: no progress line; paths are text, not format directives.
    int result = -1;
    // Names containing %s and %d would be misread if used as a printf format; they must appear
    // literally. A single job prints no progress line.
    EXPECT_EQ(Run({{"100%s.doc", m_folder / "%d.pdf"}}, &result),
              "100%s.doc ==> " + (m_folder / "%d.pdf") + ", result=1\n");
    EXPECT_EQ(result, 1);
}

// A run of several documents announces them, in order, before the first
// job; jobs refused outright are left out, and a single job announces
// nothing.
TEST_F(ConversionLoopTest, SeveralDocumentsAreAnnouncedAheadOnceInOrder) {
    // All three jobs go to one output, as from a list file. Job b is refused before any work, so
    // only a and c are announced and converted.
    JobList jobs = {{"a.doc", m_folder / "all.pdf"},
                    {"b.doc", m_folder / "all.pdf"},
                    {"c.doc", m_folder / "all.pdf"}};
    jobs[1].refusal = "the line is too long";
    Run(jobs);
    ASSERT_EQ(m_announced.size(), 1u);
    EXPECT_EQ(m_announced[0].first, (std::vector<std::string>{"a.doc", "c.doc"}));
    // Zero conversions at the time of the announcement shows it came before the first job.
    EXPECT_EQ(m_announced[0].second, 0u);
    EXPECT_EQ(m_conversions.size(), 2u);

    m_announced.clear();
    Run({{"d.doc", m_folder / "d.pdf"}});
    EXPECT_TRUE(m_announced.empty());
}

TEST_F(ConversionLoopTest, NoJobsReturnsOne) {
    int result = 0;
    // An empty job list prints nothing, yet the result is 1.
    EXPECT_EQ(Run({}, &result), "");
    EXPECT_EQ(result, 1);
}

TEST_F(ConversionLoopTest, OverwriteAndRenameLetThePrinterWriteTheOutput) {
    const std::string existing = m_folder.Write("a.pdf", "old");
    m_settings.collisionMode = CollisionMode::kOverwrite;
    // Overwrite hands the existing path itself to the printer, which replaces the old file in
    // place.
    Run({{"x.doc", existing}});
    EXPECT_EQ(m_conversions.back().second, existing);
    EXPECT_EQ(ReadFile(existing), "printed x.doc");

    m_settings.collisionMode = CollisionMode::kRename;
    const std::string text = Run({{"y.doc", existing}});
    // Rename picks a free name beside the output, stem plus three digits, so a.pdf becomes
    // a000.pdf and the old file keeps its bytes.
    EXPECT_EQ(m_conversions.back().second, m_folder / "a000.pdf");
    EXPECT_EQ(text, "y.doc ==> " + (m_folder / "a000.pdf") + ", result=1\n");
    EXPECT_EQ(ReadFile(existing), "printed x.doc");
    EXPECT_TRUE(m_toolRuns.empty());  // no information, nothing to merge
}

TEST_F(ConversionLoopTest, InsertAndAppendPrintToAPrivateTemporaryFileAndMerge) {
    const std::string existing = m_folder.Write("a.pdf", "old");
    for (const CollisionMode mode : {CollisionMode::kInsert, CollisionMode::kAppend}) {
        m_settings.collisionMode = mode;
        m_toolRuns.clear();
        const std::string text = Run({{"x.doc", existing}});

        const std::string working = m_conversions.back().second;
        const std::filesystem::path workingPath(working);
        // The working output must sit one folder below tmp and be named pdf*.pdf, never beside the
        // final output.
        EXPECT_EQ(workingPath.parent_path().parent_path(), m_folder / "tmp");
        EXPECT_EQ(workingPath.filename().string().rfind("pdf", 0), 0u) << working;
        EXPECT_EQ(workingPath.extension(), ".pdf");

        // Insert passes the working file after a 1|0| prefix, while append passes it bare. In both
        // modes the existing output is named after -i.
        const std::string pages = mode == CollisionMode::kInsert ? "1|0|" + working : working;
        ASSERT_EQ(m_toolRuns.size(), 1u);
        EXPECT_EQ(m_toolRuns[0],
                  (Arguments{"/opt/scrivola/tools.cfg", "-i", existing, "-*", pages}));
        EXPECT_EQ(text, "x.doc ==> " + existing + ", result=1\n");
        // The working file and its folder are gone after a successful merge too.
        EXPECT_TRUE(TemporaryFolderIsEmpty());
    }
}

TEST_F(ConversionLoopTest, TemporaryOutputsAreRemovedOnEveryPath) {
    const std::string existingPdf = m_folder.Write("a.pdf", "old");
    const std::string existingTif = m_folder.Write("a.tif", "old image");
    m_settings.collisionMode = CollisionMode::kAppend;

    // Not a PDF: pages cannot be appended, the image stays as it was.
    int result = 1;
    // Append into a .tif is refused before printing: result 0, no toolkit run, nothing left in
    // tmp.
    Run({{"x.doc", existingTif}}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(existingTif), "old image");
    EXPECT_TRUE(m_toolRuns.empty());
    EXPECT_TRUE(TemporaryFolderIsEmpty());

    // A failed conversion merges nothing.
    m_conversionSucceeds = false;
    // With the printer failing, no merge runs and the existing PDF keeps its old bytes.
    Run({{"x.doc", existingPdf}}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_toolRuns.empty());
    EXPECT_TRUE(TemporaryFolderIsEmpty());
    EXPECT_EQ(ReadFile(existingPdf), "old");
}

// Jobs that would destroy or silently drop something fail before anything
// runs, with their reason on standard error; the files stay as they were.
TEST_F(ConversionLoopTest, RefusedJobsFailWithAReasonAndTouchNothing) {
    const std::string text = m_folder.Write("same.txt", "the document");
    const std::string link = m_folder / "link.txt";
    std::filesystem::create_symlink(text, link);
    const std::string image = m_folder.Write("old.png", "old image");
    // Each case is one refused job. The symlink case shows that the comparison with the input
    // follows links rather than comparing spellings.
    const struct {
        const char* what;
        ConversionJob job;
        CollisionMode mode;
        const char* reason;
    } cases[] = {
        {"output is the input", {text, text, {}}, CollisionMode::kOverwrite, "the document itself"},
        {"output is a link to the input",
         {text, link, {}},
         CollisionMode::kOverwrite,
         "the document itself"},
        {"insert into an image", {"x.doc", image, {}}, CollisionMode::kInsert, "PDF files only"},
        {"append to an image", {"x.doc", image, {}}, CollisionMode::kAppend, "PDF files only"},
        {"a list line too long",
         {"x.doc", m_folder / "x.pdf", "the list's line is too long"},
         CollisionMode::kOverwrite,
         "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.collisionMode = c.mode;
        int result = 1;
        // The result line keeps its usual form with result=0. The reason goes only to the failure
        // line on standard error, read back with ParseFailureLine.
        EXPECT_EQ(Run({c.job}, &result), c.job.input + " ==> " + c.job.output + ", result=0\n");
        const std::optional<contract::FailureEvent> failure = contract::ParseFailureLine(m_errors);
        ASSERT_TRUE(failure) << m_errors;
        EXPECT_EQ(failure->input, c.job.input);
        EXPECT_NE(failure->reason.find(c.reason), std::string::npos) << m_errors;
        EXPECT_EQ(result, 0);
    }
    // Checked after all cases: no refused job ever reached the printer or the toolkit.
    EXPECT_TRUE(m_conversions.empty());
    EXPECT_TRUE(m_toolRuns.empty());
    EXPECT_EQ(ReadFile(text), "the document");
    EXPECT_EQ(ReadFile(image), "old image");
}

// A merge the toolkit refuses (a damaged or protected output) fails the job;
// reporting success would throw the new pages away unnoticed.
TEST_F(ConversionLoopTest, AFailedMergeOrInformationFailsTheJob) {
    const std::string existing = m_folder.Write("a.pdf", "old");
    // Here RunJobs writes to the real standard streams, which gtest's capture collects. The stdout
    // text is discarded, and stderr only has to name the input.
    JobServices services = Services(stdout);
    m_settings.collisionMode = CollisionMode::kAppend;
    // Without a title only the merge runs, and it fails. With a title, the information step on the
    // working file fails first, so the merge is never tried.
    for (const bool withTitle : {false, true}) {
        m_settings.title = withTitle ? "T" : "";
        services.toolkit.runCommand = [](const std::string&) { return 1; };
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int result = RunJobs({{"x.doc", existing}}, m_settings, services);
        ::testing::internal::GetCapturedStdout();
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("x.doc"), std::string::npos);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadFile(existing), "old");
        EXPECT_TRUE(TemporaryFolderIsEmpty());
    }
}

// Whichever step fails, its reason reaches the job's one failure line on
// standard error, and standard output still says result=0.
TEST_F(ConversionLoopTest, AFailingStepsReasonReachesTheFailureLine) {
    const std::string existing = m_folder.Write("a.pdf", "old");
    const std::string fresh = m_folder / "fresh.pdf";
    const struct {
        const char* step;
        std::string output;
        // The settings, whether the printer writes, the toolkit's exit status.
        void (*arrange)(ConversionSettings&, bool&, int&);
        std::string reason;
    } cases[] = {
        {"the conversion", fresh, [](ConversionSettings&, bool& printed, int&) { printed = false; },
         "the printer wrote no file within 120 s"},
        {"the document information", fresh,
         [](ConversionSettings& settings, bool&, int& toolStatus) {
             settings.title = "T";
             toolStatus = 1;
         },
         "the toolkit could not write the title, author, subject and keywords"},
        {"the merge", existing,
         [](ConversionSettings& settings, bool&, int& toolStatus) {
             settings.collisionMode = CollisionMode::kAppend;
             toolStatus = 1;
         },
         "its pages could not be merged into " + existing + ", which stays as it was"},
        {"an unknown save mode", existing,
         [](ConversionSettings& settings, bool&, int&) {
             // A mode outside the four the usage text lists. It matters only because this output
             // exists, and the reason quotes the number back.
             settings.collisionMode = static_cast<CollisionMode>(7);
         },
         existing + " exists and -p 7 names no way to deal with it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Settings and switches are reset for each case, so one case's arrange cannot leak into
        // the next.
        m_settings = {};
        m_conversionSucceeds = true;
        m_toolStatus = 0;
        c.arrange(m_settings, m_conversionSucceeds, m_toolStatus);
        // An input with a space and double quotes checks that the failure line carries the name
        // exactly as FormatFailureLine writes it.
        EXPECT_EQ(Run({{"in dir/x \"1\".doc", c.output}}),
                  "in dir/x \"1\".doc ==> " + c.output + ", result=0\n");
        EXPECT_EQ(m_errors,
                  contract::FormatFailureLine({"in dir/x \"1\".doc", c.output, c.reason}));
        // Every case leaves the existing PDF untouched, including the merge case that targets it.
        EXPECT_EQ(ReadFile(existing), "old");
    }
    // A job that converts writes nothing on standard error.
    m_settings = {};
    m_conversionSucceeds = true;
    m_toolStatus = 0;
    Run({{"y.doc", fresh}});
    EXPECT_EQ(m_errors, "");
}

TEST_F(ConversionLoopTest, JobsThatCannotNameAWorkingOutputFailAtOnce) {
    const std::string existing = m_folder.Write("r.pdf", "old");
    m_settings.collisionMode = static_cast<CollisionMode>(7);
    int result = -1;
    int failures = 0;
    // Two jobs give progress 49 and 99 (99/2 and 198/2, rounded down). The first job fails before
    // printing. The second has no existing output, so the unknown mode does not matter and it
    // converts. The returned result follows the last job, while failures counts the one failed
    // job.
    EXPECT_EQ(Run({{"x.doc", existing}, {"y.doc", m_folder / "new.pdf"}}, &result, &failures),
              "Folivosoft Inc: 49\nx.doc ==> " + existing +
                  ", result=0\nFolivosoft Inc: 99\ny.doc ==> " + (m_folder / "new.pdf") +
                  ", result=1\n");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(m_conversions.size(), 1u);  // the unknown mode converted nothing
    EXPECT_EQ(m_conversions[0].first, "y.doc");

    // Rename with every free name taken.
    for (int i = 0; i < kFreeNameTries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "r%03d.pdf", i);
        m_folder.Write(name);
    }
    m_settings.collisionMode = CollisionMode::kRename;
    EXPECT_EQ(Run({{"z.doc", existing}}, &result), "z.doc ==> " + existing + ", result=0\n");
    EXPECT_EQ(m_errors, contract::FormatFailureLine(
                            {"z.doc", existing, "no free name was found beside " + existing}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_conversions.size(), 1u);
    EXPECT_EQ(ReadFile(existing), "old");
}

TEST_F(ConversionLoopTest, DocumentInformationIsAppliedToTheWorkingOutput) {
    m_settings.title = "He said \"yes\" C:\\dir\\";
    // A title with quotes and backslashes, and an output name with a space and non-ASCII bytes,
    // must each arrive as a single argument. With no existing output, the information is written
    // into the final file itself.
    const std::string output = m_folder / "caf\xc3\xa9 report.PDF";
    Run({{"x.doc", output}});
    ASSERT_EQ(m_toolRuns.size(), 1u);
    // All four fields are passed, the empty ones as empty arguments.
    EXPECT_EQ(m_toolRuns[0], (Arguments{"/opt/scrivola/tools.cfg", "-i", output, "-o", output, "-t",
                                        m_settings.title, "-a", "", "-s", "", "-k", ""}));

    // With an existing output and append, information first, then the merge.
    m_settings.collisionMode = CollisionMode::kAppend;
    m_settings.title.clear();
    m_settings.subject = "S";
    m_settings.author = "A";
    m_settings.keywords = "K";
    m_toolRuns.clear();
    Run({{"y.doc", output}});
    ASSERT_EQ(m_toolRuns.size(), 2u);
    const std::string working = m_conversions.back().second;
    // With append, the information goes onto the working file first. The second command then names
    // the final output after -i.
    EXPECT_EQ(m_toolRuns[0], (Arguments{"/opt/scrivola/tools.cfg", "-i", working, "-o", working,
                                        "-t", "", "-a", "A", "-s", "S", "-k", "K"}));
    EXPECT_EQ(m_toolRuns[1][2], output);
}

TEST_F(ConversionLoopTest, ViewingOpensOnlySuccessfulOutputs) {
    m_settings.viewAfterConversion = 1;
    Run({{"x.doc", m_folder / "x.pdf"}});
    m_conversionSucceeds = false;
    Run({{"y.doc", m_folder / "y.pdf"}});
    // Only x.pdf is opened; y.pdf failed to convert, so viewing skips it.
    EXPECT_EQ(m_opened, std::vector<std::string>{m_folder / "x.pdf"});
}

// Whether another holder (another process, here another descriptor) would
// get the printer lock right now.
bool PrinterLockIsFree() {
    // flock locks belong to the open file description, and a fresh open makes a new one. This
    // probe therefore conflicts with a lock held elsewhere in the same process too. A failed open
    // counts as not free.
    const int fd = ::open(PrinterJobLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // LOCK_NB returns at once instead of waiting, and close drops the lock just taken.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST_F(ConversionLoopTest, TheMergeIntoAnExistingOutputRunsUnderThePrinterLock) {
    const std::string existing = m_folder.Write("a.pdf", "old");
    m_settings.collisionMode = CollisionMode::kAppend;
    std::vector<bool> lockFreeDuringTool;
    JobServices services = Services(stdout);
    // tmpfile keeps the result lines off the test's own standard output; it is closed by hand
    // after RunJobs.
    services.output = std::tmpfile();
    services.toolkit.runCommand = [&](const std::string&) {
        lockFreeDuringTool.push_back(PrinterLockIsFree());
        return 0;
    };
    RunJobs({{"x.doc", existing}}, m_settings, services);
    std::fclose(services.output);
    // One toolkit run, the merge, and at that moment the job held the lock.
    EXPECT_EQ(lockFreeDuringTool, std::vector<bool>{false});
    EXPECT_TRUE(PrinterLockIsFree());  // and let go after the job
}

TEST_F(ConversionLoopTest, AFreeNameIsReservedBeforePrintingAndGivenBackOnFailure) {
    const std::string existing = m_folder.Write("a.pdf", "old");
    m_settings.collisionMode = CollisionMode::kRename;
    bool reservedWhilePrinting = false;
    JobServices services = Services(stdout);
    services.output = std::tmpfile();
    // The fake printer records whether a000.pdf already exists when printing starts, which means
    // the name was reserved, then fails without writing.
    services.convert = [&](const std::string& input, const std::string& working) {
        reservedWhilePrinting = platform::PathExists(working) && working == m_folder / "a000.pdf";
        // Nothing printed.
        return std::optional<contract::ConversionFailure>{{"print", input, "no file"}};
    };
    EXPECT_EQ(RunJobs({{"x.doc", existing}}, m_settings, services), 0);
    std::fclose(services.output);
    EXPECT_TRUE(reservedWhilePrinting);
    // After the failure the reserved name is removed again, so a later run can take it.
    EXPECT_FALSE(platform::PathExists(m_folder / "a000.pdf"));
    EXPECT_EQ(ReadFile(existing), "old");
}

}  // namespace
}  // namespace scrivola
