// The converter on a terminal (a pseudo-terminal made its controlling
// terminal), and as a user without a home folder.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Usage.h"
#include "testing/BuiltPrograms.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using testsupport::BuiltProgram;
using Clock = std::chrono::steady_clock;

[[noreturn]] void ExecScrivola(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    const std::string program = BuiltProgram("scrivola");
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Appends what `fd` has to offer within `milliseconds`; false at its end.
bool ReadFor(int fd, std::string& text, int milliseconds) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, milliseconds) <= 0) {
        return true;
    }
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// The child's exit status once it has ended, within a generous bound; -1
// when it is still running then (it is killed).
int AwaitExit(pid_t child, std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ConverterTerminalTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0); }
    void TearDown() override {
        close(m_master);
        close(m_slave);
    }

    // Starts scrivola in a session of its own on the terminal; its standard
    // output goes to `output` (the terminal itself when -1).
    pid_t Start(const std::vector<std::string>& arguments, int output) {
        const pid_t child = fork();
        if (child == 0) {
            setsid();
            if (ioctl(m_slave, TIOCSCTTY, 0) != 0) {
                _exit(126);
            }
            dup2(m_slave, STDIN_FILENO);
            dup2(output >= 0 ? output : m_slave, STDOUT_FILENO);
            dup2(m_slave, STDERR_FILENO);
            ExecScrivola(arguments);
        }
        return child;
    }

    int m_master = -1;
    int m_slave = -1;
};

TEST_F(ConverterTerminalTest, UsageIntoAPipeDoesNotWaitForAKey) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = Start({"-?"}, pipeFds[1]);
    close(pipeFds[1]);
    std::string piped;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && ReadFor(pipeFds[0], piped, 100)) {
    }
    close(pipeFds[0]);
    EXPECT_EQ(AwaitExit(child, std::chrono::seconds(30)), 1) << "-1: it waited for a key";
    EXPECT_EQ(piped, UsageText());
}

TEST_F(ConverterTerminalTest, UsageOnTheTerminalWaitsForAKey) {
    const pid_t child = Start({"-?"}, -1);
    std::string shown;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (shown.find("Press any key to continue...") == std::string::npos &&
           Clock::now() < deadline && ReadFor(m_master, shown, 100)) {
    }
    ASSERT_NE(shown.find("Press any key to continue..."), std::string::npos) << shown;
    // Type only once the wait has switched echo off (it discards keys typed
    // before); a bounded poll.
    termios mode{};
    for (int i = 0; i < 3000 && tcgetattr(m_slave, &mode) == 0 && (mode.c_lflag & ECHO) != 0; ++i) {
        usleep(10000);
    }
    ASSERT_EQ(mode.c_lflag & ECHO, 0u);
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "it did not wait for a key";
    ASSERT_EQ(write(m_master, "x", 1), 1);
    EXPECT_EQ(AwaitExit(child, std::chrono::seconds(30)), 1);
}

// A user id that the password database does not know.
uid_t UnknownUserId() {
    uid_t id = 54321;
    while (getpwuid(id) != nullptr) {
        ++id;
    }
    return id;
}

// Neither HOME nor a passwd entry: the converter refuses instead of keeping
// its settings (and a planted registry.reg) in the folder it was started in.
TEST(ConverterHomeTest, WithoutAnyHomeFolderItRefusesToRun) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as a user without a passwd entry";
    }
    testsupport::PrivateHome folder;
    const std::string start = folder.MakeFolder("start");
    folder.Write("start/a.txt", "text\n");
    chmod(folder.Path().c_str(), 0711);
    chmod(start.c_str(), 0777);
    const std::string errorsFile = folder / "errors.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors, STDERR_FILENO);
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        if (chdir(start.c_str()) != 0 || setgroups(0, nullptr) != 0 ||
            setgid(UnknownUserId()) != 0 || setuid(UnknownUserId()) != 0) {
            _exit(126);
        }
        ExecScrivola({"-i", "a.txt", "-o", "a.pdf"});
    }
    EXPECT_EQ(AwaitExit(child, std::chrono::seconds(60)), 1);
    const std::string errors = testsupport::ReadFile(errorsFile);
    EXPECT_NE(errors.find("scrivola: cannot find your home folder"), std::string::npos) << errors;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(start)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace scrivola
