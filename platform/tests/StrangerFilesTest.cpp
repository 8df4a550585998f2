// Files another user planted where our programs write: a link in a shared
// sticky folder at an output or at a settings file, and a debug log made by
// someone else. Nothing of theirs is followed or written into, and nothing
// of ours is changed through it. The stranger is the user nobody, through
// setpriv; the tests need root for that and are skipped otherwise.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "testing/BuiltPrograms.h"
#include "testing/MinimalPdf.h"
#include "testing/PrivateHome.h"

namespace platform {
namespace {

using testsupport::PrivateHome;
using testsupport::ReadFile;

class StrangerFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr ||
            !PathExists("/usr/bin/setpriv")) {
            GTEST_SKIP() << "needs root, the user nobody and setpriv";
        }
        // The stranger reaches the shared folder, and nothing else of ours.
        ASSERT_EQ(::chmod(home.Root().c_str(), 0711), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    }

    // Runs a command as the user nobody; true when it succeeded.
    static bool AsStranger(std::vector<std::string> command) {
        command.insert(command.begin(),
                       {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        ProcessOptions quiet;
        quiet.discardOutput = true;
        return RunAndWait(JoinCommandLine(command), quiet) == 0;
    }

    // The stranger's link at shared/`name` to `target`.
    std::string PlantLink(const std::string& name, const std::string& target) const {
        const std::string link = shared + "/" + name;
        EXPECT_TRUE(AsStranger({"ln", "-s", target, link}));
        return link;
    }

    mode_t ModeOf(const std::string& path) const {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    PrivateHome home;
    const std::string shared = home.MakeFolder("shared");
    const std::string notes = home.Write("home/notes.txt", "my notes\n");
};

TEST_F(StrangerFilesTest, AToolkitOutputThatIsAStrangersLinkIsRefused) {
    const std::string input = home.Write("files/in.pdf", testpdf::MinimalPdf(1));
    const std::string link = PlantLink("report-info.pdf", notes);
    ProcessOptions options;
    options.captureOutput = true;
    auto tool = Process::StartArguments(
        {testsupport::BuiltProgram("tools.cfg"), "-i", input, "-o", link, "-t", "Title"}, options);
    ASSERT_TRUE(tool);
    const std::string output = tool->ReadAll();
    EXPECT_NE(tool->Wait(), 0) << output;
    EXPECT_NE(output.find(link + " is a symbolic link of another user"), std::string::npos)
        << output;
    EXPECT_EQ(ReadFile(notes), "my notes\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared),
                            std::filesystem::directory_iterator()),
              1);
}

// Settings files in a shared folder that the stranger replaced by links to
// a file in a project folder: the write is refused, the project file and
// folder stay as they were, and so does the shared folder.
TEST_F(StrangerFilesTest, SettingsFilesThatAreAStrangersLinksAreNotWritten) {
    const std::string project = home.MakeFolder("shared/project");
    ASSERT_EQ(::chmod(project.c_str(), 0775), 0);
    const std::string projectFile = project + "/settings";
    // A file both writers would take as theirs.
    const std::string projectText = "Windows Registry Editor Version 5.00\n\n";
    testsupport::WriteFile(projectFile, projectText);
    const std::string registryLink = PlantLink("registry.reg", projectFile);
    const std::string profileLink = PlantLink("scrivola_win.ini", projectFile);

    EXPECT_FALSE(
        Registry(registryLink).WriteValues("Software\\x", {{"UserPass", std::string("pw")}}));
    EXPECT_FALSE(Profile(profileLink).WriteString("EncryptPDF", "UserPwd", "pw"));
    EXPECT_EQ(ReadFile(projectFile), projectText);
    EXPECT_EQ(ModeOf(project), 0775u);
    EXPECT_EQ(ModeOf(shared), 01777u);
    EXPECT_TRUE(std::filesystem::is_symlink(registryLink));
    EXPECT_TRUE(std::filesystem::is_symlink(profileLink));
}

TEST_F(StrangerFilesTest, ADebugLogAStrangerMadeReceivesNothing) {
    const std::string log = shared + "/debug.log";
    ASSERT_TRUE(AsStranger({"sh", "-c", "umask 0; : > \"$0\"", log}));
    ASSERT_EQ(ModeOf(log), 0666u);
    home.Set("SCRIVOLA_DEBUG_LOG", log);
    OutputDebugText("title: Quarterly report\n");
    EXPECT_EQ(ReadFile(log), "");

    // The user's own log, in the same folder, is written.
    const std::string own = shared + "/own.log";
    home.Set("SCRIVOLA_DEBUG_LOG", own);
    OutputDebugText("title: Quarterly report\n");
    EXPECT_EQ(ReadFile(own), "title: Quarterly report\n");
}

}  // namespace
}  // namespace platform
