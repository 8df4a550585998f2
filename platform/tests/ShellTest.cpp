#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "platform/Process.h"
#include "platform/Shell.h"

namespace platform {
namespace {

class ShellTest : public testing::ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectories(Path("bin")));
        ASSERT_TRUE(CreateDirectories(Path("data/applications")));
        ASSERT_TRUE(CreateDirectories(Path("share/applications")));
    }

    // The recorder's log once it has finished (started programs are not
    // waited for); a generous bound, not a timing check.
    std::optional<std::string> AwaitLog(const std::string& log, const std::string& last = "end\n") {
        for (int i = 0; i < 1000; ++i) {
            auto text = ReadWholeFile(log);
            if (text && text->size() >= last.size() &&
                text->substr(text->size() - last.size()) == last) {
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ReadWholeFile(log);
    }

    void UseOpenCommand(const std::string& commandLine) {
        setenv("SCRIVOLA_OPEN_COMMAND", commandLine.c_str(), 1);
    }

    void RegisterBrowser(const std::string& desktopId, const std::string& exec) {
        WriteFile("data/applications/" + desktopId,
                  "[Desktop Entry]\nType=Application\nName=Browser\nMimeType=text/html;\nExec=" +
                      exec + "\n");
        WriteFile(
            "config/mimeapps.list",
            "[Default Applications]\ntext/plain=other.desktop\ntext/html=" + desktopId + ";\n");
    }
};

TEST_F(ShellTest, OpenRunsTheReplacementCommandWithTheTarget) {
    const std::string log = Path("open.log");
    UseOpenCommand(QuoteArgument(WriteRecorder("bin/open it", log)) + " --open");
    const std::string document = WriteFile("my report.pdf", "%PDF");
    EXPECT_EQ(ShellOpen(document), kShellOk);
    EXPECT_EQ(ReadWholeFile(log), "--open\n" + document + "\nend\n");

    DeleteFile(log);
    EXPECT_EQ(ShellOpen("https://example.org/a b?x=\"1\""), kShellOk);
    EXPECT_EQ(ReadWholeFile(log), "--open\nhttps://example.org/a b?x=\"1\"\nend\n");
}

TEST_F(ShellTest, MissingLocalFileIsReportedWithoutRunningAnything) {
    const std::string log = Path("open.log");
    UseOpenCommand(WriteRecorder("bin/open", log));
    EXPECT_EQ(ShellOpen(Path("missing.pdf")), kShellFileNotFound);
    EXPECT_EQ(ShellOpen("file://" + m_root + "/missing%20file.pdf"), kShellFileNotFound);
    EXPECT_EQ(ShellOpen(""), kShellFileNotFound);
    EXPECT_FALSE(PathExists(log));

    WriteFile("present file.pdf", "");
    EXPECT_EQ(ShellOpen("file://" + m_root + "/present%20file.pdf"), kShellOk);
}

TEST_F(ShellTest, FailingOrMissingOpenerMeansNoAssociation) {
    WriteFile("doc.pdf", "");
    UseOpenCommand("false");
    EXPECT_EQ(ShellOpen(Path("doc.pdf")), kShellNoAssociation);
    UseOpenCommand(Path("bin/no-such-opener"));
    EXPECT_EQ(ShellOpen(Path("doc.pdf")), kShellNoAssociation);
}

// GIO keeps what it has read of the desktop's folders for the life of a
// process: each fallback runs in a fresh child, in the test's folders.
TEST_F(ShellTest, OpenDocumentFallsBackToTheDefaultWebBrowser) {
    const std::string log = Path("browser.log");
    const std::string browser = WriteRecorder("bin/web browser", log);
    RegisterBrowser("web.desktop", "\"" + browser + "\" -nohome");
    UseOpenCommand("false");
    const std::string page = WriteFile("help.htm", "<html>");

    // Without a field code the file is appended as the last argument.
    EXPECT_EQ(testing::RunInChild([&page] { return ShellOpenDocument(page); }), kShellOk);
    EXPECT_EQ(AwaitLog(log), "-nohome\n" + page + "\nend\n");

    DeleteFile(log);
    RegisterBrowser("web.desktop", "\"" + browser + "\" %u -new");
    EXPECT_EQ(testing::RunInChild([] { return ShellOpenDocument("https://example.org/download"); }),
              kShellOk);
    EXPECT_EQ(AwaitLog(log), "https://example.org/download\n-new\nend\n");
}

TEST_F(ShellTest, OpenDocumentFindsEntriesInSubfoldersAndSkipsMissingPrograms) {
    const std::string log = Path("browser.log");
    const std::string browser = WriteRecorder("bin/browser", log);
    const std::string page = WriteFile("help.htm", "<html>");
    UseOpenCommand("false");

    // A missing program is no default: the shell's result stands.
    RegisterBrowser("web.desktop", Path("bin/missing-browser") + " %f");
    EXPECT_EQ(testing::RunInChild([&page] { return ShellOpenDocument(page); }),
              kShellNoAssociation);

    // share/applications/vendor/browser.desktop has the id vendor-browser.desktop.
    WriteFile("share/applications/vendor/browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Browser\nMimeType=text/html;\nExec=" +
                  browser + " %f\n");
    WriteFile("config/mimeapps.list", "[Default Applications]\ntext/html=vendor-browser.desktop\n");
    EXPECT_EQ(testing::RunInChild([&page] { return ShellOpenDocument(page); }), kShellOk);
    EXPECT_EQ(AwaitLog(log), page + "\nend\n");
}

// A document's name is never run as a command, even when the opener fails
// and the browser's Exec line hands the name to a shell.
TEST_F(ShellTest, ADocumentNameNeverRunsACommand) {
    m_home.Unset("SCRIVOLA_OPEN_COMMAND");
    const std::string opened = Path("opened.log");
    WriteFile("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + Path("xdg-open.log") + "'\nexit 4\n");
    chmod(Path("bin/xdg-open").c_str(), 0700);
    RegisterBrowser("shell.desktop", "sh -c \"echo opened %f >> " + opened + "\"");
    // GIO quotes the name for the shell; a name that would end the Exec
    // line's own quotes makes the line unusable, and nothing starts.
    struct Case {
        std::string name;
        int result;
    };
    const Case cases[] = {
        {"$(touch${IFS}PWNED).rtf", kShellOk},
        {"`touch PWNED`.rtf", kShellOk},
        {"x'; touch PWNED; '.rtf", kShellOk},
        {"a\"'$(touch${IFS}PWNED)'\"b.rtf", kShellFileNotFound},
    };
    for (const Case& c : cases) {
        const std::string document = WriteFile("docs/" + c.name, "{\\rtf1}");
        const std::string folder = Path("docs");
        const std::string bin = Path("bin");
        const int result = testing::RunInChild([&] {
            setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);
            return chdir(folder.c_str()) == 0 ? ShellOpenDocument(document) : -1;
        });
        EXPECT_EQ(result, c.result) << c.name;
        if (result == kShellOk) {
            EXPECT_EQ(AwaitLog(opened, "\n"), "opened " + document + "\n") << c.name;
        }
        DeleteFile(opened);
    }
    EXPECT_NE(ReadWholeFile(Path("xdg-open.log")), std::nullopt) << "xdg-open was not tried";
    // Sleeps past any command a launch could have left running.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::string& folder : {Path("docs"), m_root}) {
        EXPECT_FALSE(PathExists(folder + "/PWNED")) << folder;
    }
}

}  // namespace
}  // namespace platform
