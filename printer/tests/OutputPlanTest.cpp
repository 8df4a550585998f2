/*
 * Tests of how the printer plans its output and calls Ghostscript, each one feeding a table of
 * cases or a few direct calls to a helper and checking what it returns. The planning helpers
 * decide whether the automatic settings name the exact path for this job, which format an
 * extension picks, how the resolution setting becomes dots per inch, how following pages are named
 * and which folder is the default. The Ghostscript helpers escape the output pattern, make paths
 * absolute and end a run that outlasts its limit. PrivateHome gives each test a home folder of its
 * own, so default folder paths are predictable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Ghostscript.h"
#include "OutputPlan.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "testing/MinimalPdf.h"
#include "testing/PrivateHome.h"

namespace folivo {
namespace {

// The exact path is named only with AutomaticOutput 1, AutomaticValue 2, a non-empty directory and
// a job that is this job's; each later row changes just one of these and so falls back to the
// default folder.
TEST(OutputPlanTest, OnlyTheAutomaticFileConfigurationNamesTheExactPath) {
    const struct {
        int automaticOutput;
        int automaticValue;
        const char* directory;
        bool forThisJob;
        bool exact;
    } cases[] = {
        {1, 2, "/out/a.pdf", true, true},  {1, 2, "/out/a.pdf", false, false},
        {0, 2, "/out/a.pdf", true, false}, {1, 1, "/out/a.pdf", true, false},
        {1, 2, "", true, false},
    };
    testsupport::PrivateHome folder;
    for (const auto& c : cases) {
        scrivola::PrinterSettings settings;
        settings.AutomaticOutput = c.automaticOutput;
        settings.AutomaticValue = c.automaticValue;
        settings.AutomaticDirectory = c.directory;
        const OutputPlan plan = PlanOutput(settings, c.forThisJob);
        EXPECT_EQ(plan.exactPath, c.exact)
            << c.automaticOutput << c.automaticValue << c.directory << c.forThisJob;
        // A plan that is not exact ignores the configured directory and holds the default folder,
        // home/Documents/Folivo under the private home.
        EXPECT_EQ(plan.path,
                  c.exact ? std::string(c.directory) : folder.Path("home/Documents/Folivo"));
    }
}

// The extension is matched without regard to case; an unknown extension, no extension, or a dot
// that is only in a folder name ("dir.png/file") all give Pdf.
TEST(OutputPlanTest, ExtensionChoosesTheFormat) {
    const struct {
        const char* path;
        OutputFormat format;
    } cases[] = {
        {"a.pdf", OutputFormat::Pdf},   {"a.TIF", OutputFormat::Tiff},
        {"a.tiff", OutputFormat::Tiff}, {"a.Png", OutputFormat::Png},
        {"a.jpg", OutputFormat::Jpeg},  {"a.JPEG", OutputFormat::Jpeg},
        {"a.bmp", OutputFormat::Bmp},   {"a.tmp", OutputFormat::Pdf},
        {"noext", OutputFormat::Pdf},   {"dir.png/file", OutputFormat::Pdf},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatForPath(c.path), c.format) << c.path;
    }
}

// Small settings map through a table (0 to 72, 3 to 300, 5 to 1200); other values from 6 up to
// 2400 are taken as dots per inch themselves (96, 2400); 6, -1 and 2401 fall back to 300.
TEST(OutputPlanTest, ResolutionSettingMapsToDotsPerInch) {
    const int cases[][2] = {{0, 72},   {3, 300}, {5, 1200},    {6, 300},
                            {-1, 300}, {96, 96}, {2400, 2400}, {2401, 300}};
    for (const auto& c : cases) {
        EXPECT_EQ(ResolutionDpi(c[0]), c[1]) << c[0];
    }
}

TEST(OutputPlanTest, FollowingPagesAreNumberedBesideTheFirst) {
    EXPECT_EQ(PageFilePath("/out/scan.png", 2), "/out/scan_2.png");
    // The number goes before the last extension of the file name, keeping its case: my.scan.JPG
    // gives my.scan_12.JPG; a name without an extension gets the suffix at its end.
    EXPECT_EQ(PageFilePath("/out/my.scan.JPG", 12), "/out/my.scan_12.JPG");
    EXPECT_EQ(PageFilePath("rel", 3), "rel_3");
}

TEST(OutputPlanTest, DefaultFolderFollowsTheDocumentsFolder) {
    testsupport::PrivateHome folder;
    EXPECT_EQ(DefaultOutputFolder(), folder.Path("home/Documents/Folivo"));
    // Setting XDG_DOCUMENTS_DIR moves the default folder: Folivo is appended to whatever folder it
    // names.
    folder.Set("XDG_DOCUMENTS_DIR", folder.Path("Docs"));
    EXPECT_EQ(DefaultOutputFolder(), folder.Path("Docs/Folivo"));
}

TEST(GhostscriptTest, PathsAreTakenLiterally) {
    // Each '%' is doubled, so Ghostscript reads none of the path as a page-number pattern such as
    // %d.
    EXPECT_EQ(EscapeOutputFile("/out/100%-%d.tif"), "/out/100%%-%%d.tif");
    const auto args = GhostscriptArguments(OutputFormat::Png, 150, "/o/p-%d.png", "-job.pdf");
    EXPECT_EQ(args.front(), "gs");
    // A job named "-job.pdf" is passed as an absolute path under the current directory, so it can
    // never be read as an option.
    EXPECT_EQ(args.back(), std::filesystem::current_path().string() + "/-job.pdf");
    EXPECT_NE(std::find(args.begin(), args.end(), "-dSAFER"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-sDEVICE=png16m"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-r150"), args.end());
}

TEST(GhostscriptTest, AHungGhostscriptIsEndedAtItsTimeLimit) {
    const auto started = std::chrono::steady_clock::now();
    // A shell that sleeps 30 seconds plays a Ghostscript that never ends; the error must say it
    // was ended, well within 20 seconds.
    const std::optional<std::string> error = RunGhostscript({"sh", "-c", "sleep 30"}, 300);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("was ended"), std::string::npos) << *error;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// A relative output whose first folder begins with '|' would be a command
// to Ghostscript; it only ever sees absolute paths.
TEST(GhostscriptTest, RelativePathsBecomeAbsolute) {
    testsupport::PrivateHome folder;
    const std::filesystem::path saved = std::filesystem::current_path();
    // A working folder named "100%" checks that the folder part of the absolute path is escaped as
    // well.
    std::filesystem::current_path(folder.MakeFolder("100%"));
    const auto args =
        GhostscriptArguments(OutputFormat::Tiff, 72, "|touch pwned/out.tif", "|job.pdf");
    // The working directory is put back right after the call, before any expectation, so later
    // tests run from where they started.
    std::filesystem::current_path(saved);
    EXPECT_NE(std::find(args.begin(), args.end(),
                        "-sOutputFile=" + EscapeOutputFile(folder.Path("100%")) +
                            "/|touch pwned/out.tif"),
              args.end());
    // The input path is made absolute but not escaped, since only the output path is a pattern.
    EXPECT_EQ(args.back(), folder.Path("100%") + "/|job.pdf");
}

}  // namespace
}  // namespace folivo
