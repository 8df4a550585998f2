// The render service with real LibreOffice: started on demand and shared,
// detached from its callers, isolated from their jobs when it dies or hangs,
// ending when idle or asked, and passed by for soffice where LibreOfficeKit
// cannot be loaded. Each test has its own user folders, so its own service.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <variant>

#include "LibreOffice.h"
#include "OfficeTestSupport.h"
#include "PdfDocument.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "render/DetachedStart.h"
#include "render/LokLocation.h"
#include "render/RenderClient.h"
#include "render/ServiceFolder.h"
#include "render/UnixSocket.h"

namespace office::render {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Each search restarts one character past the last match, so overlapping matches count: "aa"
    // occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Waits for a condition that must come true soon; false if it never does.
template <typename Condition>
bool Eventually(Condition condition) {
    // Checks every 20 ms and gives up after 60 seconds.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Whether the process has a socket open: a converter's job has reached the
// service.
bool HoldsASocket(pid_t pid) {
    // The error_code overloads never throw: for a process that is gone the iterator ends at once
    // and the result is false, and an unreadable link reads as empty.
    std::error_code error;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        // On Linux a descriptor that is a socket links to "socket:[inode]".
        if (std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:", 0) == 0) {
            return true;
        }
    }
    return false;
}

class RenderServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("SCRIVOLA_BIN_DIR");
        const char* source = std::getenv("SCRIVOLA_SOURCE_DIR");
        ASSERT_TRUE(bin && source);
        m_bin = bin;
        m_examples = platform::JoinPath(source, "examples");
        // The real LibreOffice, not the stand-in the environment puts first.
        const std::string path = std::getenv("PATH");
        const std::string standIns = environment.Path("bin") + ":";
        if (path.rfind(standIns, 0) == 0) {
            environment.Set("PATH", path.substr(standIns.size()));
        }
        const std::optional<std::string> soffice = FindSoffice();
        // Skips the test when soffice is not found or when LokFolderProblem reports a problem with
        // its program folder.
        if (!soffice || LokFolderProblem(LokProgramFolder(*soffice))) {
            GTEST_SKIP() << "LibreOffice with LibreOfficeKit is not installed";
        }
        // Clears the variables that change how the service behaves, so that the caller's
        // environment cannot affect a test; tests set them again where they need to.
        for (const char* name : {"SCRIVOLA_LOK_PROGRAM_DIR", "SCRIVOLA_RENDER_IDLE_SECONDS",
                                 "SCRIVOLA_RENDER_TIMEOUT_MS", "SCRIVOLA_RENDER_MAX_DOCUMENTS",
                                 "SCRIVOLA_DEBUG_LOG"}) {
            environment.Unset(name);
        }
        // Each test writes its own debug log, which DebugLog and Starts read.
        environment.Set("SCRIVOLA_DEBUG_LOG", environment.Path("debug.log"));
        platform::ProcessOptions quiet;
        quiet.discardOutput = true;
        // The install step of the program in m_bin must exit with 0, with its output discarded.
        ASSERT_EQ(platform::RunAndWait(
                      platform::QuoteArgument(Program("folivoprint")) + " --install", quiet),
                  0);
        m_paths = std::get<ServicePaths>(PrepareServiceFolder());
    }

    void TearDown() override {
        // Stopping the service yields its pid. That pid and every pid recorded during the test are
        // then ended, so no service outlives its test.
        if (const std::optional<ServiceAnswer> answer = AskRunningService(Verb::Stop)) {
            m_services.push_back(answer->pid);
        }
        for (const pid_t pid : m_services) {
            EndService(pid);
        }
    }

    std::string Program(const std::string& name) const { return platform::JoinPath(m_bin, name); }

    // Copies an example under a new name and overwrites any copy left by an earlier call.
    std::string Document(const std::string& example, const std::string& name) {
        const std::string copy = environment.Path(name);
        std::filesystem::copy_file(platform::JoinPath(m_examples, example), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    platform::Process StartConversion(const std::string& document, const std::string& pdf,
                                      std::vector<std::string> variables = {}) {
        platform::ProcessOptions options;
        options.captureOutput = true;
        // Variables are passed as "NAME=value" strings, as in the time-limit test below.
        options.environment = std::move(variables);
        auto process = platform::Process::StartArguments(
            {Program("scrivola"), "-i", document, "-o", pdf}, options);
        EXPECT_TRUE(process);
        return std::move(*process);
    }

    // scrivola's output line for the job.
    std::string Convert(const std::string& document, const std::string& pdf,
                        std::vector<std::string> variables = {}) {
        platform::Process process = StartConversion(document, pdf, std::move(variables));
        // Output is read to its end before Wait; a child blocked on a full output pipe would never
        // end.
        std::string output = process.ReadAll();
        process.Wait();
        return output;
    }

    static bool Succeeded(const std::string& output) {
        // A job's output line ends in result=1 on success and result=0 on failure.
        return output.find(", result=1") != std::string::npos;
    }
    static bool Failed(const std::string& output) {
        return output.find(", result=0") != std::string::npos;
    }

    std::optional<pid_t> ServicePid() {
        const std::optional<ServiceAnswer> answer = AskRunningService(Verb::Status);
        if (!answer) {
            return std::nullopt;
        }
        // Each pid seen is recorded so that TearDown ends it.
        m_services.push_back(answer->pid);
        return answer->pid;
    }

    // The service's workers, in slot order, with whether each is rendering.
    std::vector<std::pair<pid_t, bool>> Workers() {
        const std::optional<ServiceAnswer> answer = AskRunningService(Verb::Status);
        std::vector<std::pair<pid_t, bool>> workers;
        if (!answer) {
            return workers;
        }
        const std::string& message = answer->reply.message;
        const std::size_t from = message.find("workers ");
        const std::size_t to = message.find(", ", from);
        if (from == std::string::npos || to == std::string::npos) {
            return workers;
        }
        // The words between "workers " (8 characters) and the next ", " are parsed. For example,
        // "workers 101 102 (rendering), 2 documents" gives {101, false} and {102, true}. std::stol
        // throws on any other word.
        std::istringstream words(message.substr(from + 8, to - from - 8));
        for (std::string word; words >> word;) {
            if (word == "(rendering)" && !workers.empty()) {
                workers.back().second = true;
            } else {
                workers.emplace_back(static_cast<pid_t>(std::stol(word)), false);
            }
        }
        return workers;
    }

    std::string DebugLog() const { return ReadText(environment.Path("debug.log")); }
    // Counts how many times the service started, from its log lines.
    int Starts() const { return Occurrences(DebugLog(), "render service: starting"); }

    testing::OfficeTestEnvironment environment;
    std::string m_bin;
    std::string m_examples;
    ServicePaths m_paths;
    std::vector<pid_t> m_services;
};

TEST_F(RenderServiceTest, StartsOnDemandAndServesTheNextRunsWithoutStartingAgain) {
    // No service runs before the first conversion.
    EXPECT_FALSE(ServicePid());
    ASSERT_TRUE(Succeeded(Convert(Document("letter.doc", "letter.doc"), environment.Path("a.pdf"))))
        << DebugLog();
    const std::optional<pid_t> first = ServicePid();
    ASSERT_TRUE(first);
    // A spreadsheet and a presentation need their own views of the office.
    ASSERT_TRUE(Succeeded(Convert(Document("table.xls", "table.xls"), environment.Path("b.pdf"))));
    ASSERT_TRUE(
        Succeeded(Convert(Document("slides.ppt", "slides.ppt"), environment.Path("c.pdf"))));
    // The later conversions are served by the same process, with one start in the log and no
    // fallback to soffice.
    EXPECT_EQ(ServicePid(), first);
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(Occurrences(DebugLog(), "soffice --convert-to"), 0) << DebugLog();
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(RenderServiceTest, CommandSubstitutionEndsWithScrivolaWhileTheServiceRuns) {
    const std::string script = "out=$(" + platform::QuoteArgument(Program("scrivola")) +
                               " -i \"$1\" -o \"$2\" 2>&1); printf '%s' \"$out\" > \"$3\"";
    // The shell reads until every writer of the pipe has closed it; a service
    // holding it would keep the shell waiting for its whole idle time.
    const int status = platform::RunAndWait(platform::JoinCommandLine(
        {"/bin/sh", "-c", script, "sh", Document("letter.doc", "letter.doc"),
         environment.Path("letter.pdf"), environment.Path("out.txt")}));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Succeeded(ReadText(environment.Path("out.txt"))));
    const std::optional<pid_t> service = ServicePid();
    ASSERT_TRUE(service);
    // Detached: another session, a process group of its own, working in "/",
    // nothing but the null device on its standard descriptors.
    EXPECT_NE(::getsid(*service), ::getsid(0));
    // A process group id equal to the pid means the service leads its own group.
    EXPECT_EQ(::getpgid(*service), *service);
    const std::string proc = "/proc/" + std::to_string(*service);
    EXPECT_EQ(std::filesystem::read_symlink(proc + "/cwd"), "/");
    for (const char* fd : {"0", "1", "2"}) {
        EXPECT_EQ(std::filesystem::read_symlink(proc + "/fd/" + fd), "/dev/null") << fd;
    }
}

TEST_F(RenderServiceTest, TwoRunsAtOnceBothSucceedWithOneService) {
    platform::Process first =
        StartConversion(Document("letter.doc", "one.doc"), environment.Path("one.pdf"));
    platform::Process second =
        StartConversion(Document("table.xls", "two.xls"), environment.Path("two.pdf"));
    // Both outputs are read before either process is waited for, so the two conversions run at the
    // same time.
    const std::string firstOutput = first.ReadAll();
    const std::string secondOutput = second.ReadAll();
    first.Wait();
    second.Wait();
    EXPECT_TRUE(Succeeded(firstOutput)) << firstOutput;
    EXPECT_TRUE(Succeeded(secondOutput)) << secondOutput;
    EXPECT_EQ(Starts(), 1);

    // scrivola runs one job at a time per user; clients that do not queue
    // there still start a single service between them.
    ASSERT_TRUE(AskRunningService(Verb::Stop));
    std::vector<platform::Process> clients;
    for (const char* name : {"a", "b", "c"}) {
        auto client =
            platform::Process::StartArguments({Program("scrivola_render"), "--convert",
                                               Document("memo.rtf", name + std::string(".rtf")),
                                               environment.Path(name + std::string(".pdf"))},
                                              {});
        ASSERT_TRUE(client);
        clients.push_back(std::move(*client));
    }
    for (platform::Process& client : clients) {
        EXPECT_EQ(client.Wait(), 0);
    }
    EXPECT_EQ(Starts(), 2) << DebugLog();
}

TEST_F(RenderServiceTest, WorkerStartsAfreshAfterItsDocumentLimit) {
    // Each worker may render two documents, and there is only one worker.
    environment.Set("SCRIVOLA_RENDER_MAX_DOCUMENTS", "2");
    environment.Set("SCRIVOLA_RENDER_WORKERS", "1");
    const std::string memo = Document("memo.rtf", "memo.rtf");
    const auto convert = [&](const char* pdf) {
        // A conversion counts only if it exits with 0 and its PDF exists.
        return platform::RunAndWait(platform::JoinCommandLine(
                   {Program("scrivola_render"), "--convert", memo, environment.Path(pdf)})) == 0 &&
               platform::PathExists(environment.Path(pdf));
    };
    ASSERT_TRUE(convert("1.pdf"));
    const std::optional<pid_t> service = ServicePid();
    ASSERT_TRUE(service);
    const auto first = Workers();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(convert("2.pdf"));
    // Two documents were its share: it ends, and the pool starts another.
    EXPECT_TRUE(Eventually([&] { return !IsProcessRunning(first[0].first); }));
    ASSERT_TRUE(convert("3.pdf"));
    const auto fresh = Workers();
    ASSERT_EQ(fresh.size(), 1u);
    // The third document is rendered by a new worker under the same service.
    EXPECT_NE(fresh[0].first, first[0].first);
    EXPECT_EQ(ServicePid(), service);
    // The temporary folder of the worker that ended has been removed.
    EXPECT_FALSE(platform::PathExists(ServiceTempFolder(m_paths, first[0].first)));
}

TEST_F(RenderServiceTest, ServiceKilledDuringAJobFailsThatJobOnly) {
    const std::string letter = Document("letter.doc", "letter.doc");
    ASSERT_TRUE(Succeeded(Convert(letter, environment.Path("warm.pdf"))));
    const pid_t service = *ServicePid();
    // Frozen, it takes the request into its queue and never answers it.
    ::kill(service, SIGSTOP);
    platform::Process job = StartConversion(letter, environment.Path("lost.pdf"));
    // Once the converter holds a socket, its request is on its way to the frozen service, and only
    // then is the service killed.
    ASSERT_TRUE(Eventually([&] { return HoldsASocket(job.Id()); }));
    ::kill(service, SIGKILL);
    const std::string output = job.ReadAll();
    job.Wait();
    EXPECT_TRUE(Failed(output)) << output;
    EXPECT_FALSE(platform::PathExists(environment.Path("lost.pdf")));
    EXPECT_NE(DebugLog().find("ended while rendering"), std::string::npos) << DebugLog();
    // Neither the killed service's temporary folder nor the test's temporary entries may remain.
    EXPECT_FALSE(platform::PathExists(ServiceTempFolder(m_paths, service)));
    EXPECT_TRUE(environment.TempEntries().empty());

    ASSERT_TRUE(Succeeded(Convert(letter, environment.Path("next.pdf"))));
    // The next conversion starts a new service, which has a different pid.
    EXPECT_NE(ServicePid(), service);
}

// Listens at the service's socket, takes every connection and never answers;
// its child stands for LibreOffice's helpers.
pid_t StartSilentStandIn(const std::string& socketPath, pid_t& helper) {
    // The pipe carries the helper's pid from the forked listener back to the test.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t standIn = ::fork();
    if (standIn == 0) {
        ::setsid();
        FileDescriptor listener = ListenAt(socketPath);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/bin/sleep", "sleep", "300", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // If the pid cannot be written, the listener exits with 126, and the parent's read sees a
        // short read and sets helper to -1.
        if (::write(pipeEnds[1], &child, sizeof child) != static_cast<ssize_t>(sizeof child)) {
            ::_exit(126);
        }
        // Accepted connections are kept in the vector and never read or answered.
        std::vector<int> connections;
        for (;;) {
            connections.push_back(::accept(listener.Get(), nullptr, nullptr));
        }
    }
    ::close(pipeEnds[1]);
    helper = -1;
    // A short read, such as after the child has exited, leaves helper at -1, which the tests
    // assert against.
    if (::read(pipeEnds[0], &helper, sizeof helper) != sizeof helper) {
        helper = -1;
    }
    ::close(pipeEnds[0]);
    return standIn;
}

TEST_F(RenderServiceTest, ServiceThatNeverAnswersIsKilledAtTheTimeOut) {
    pid_t helper = -1;
    const pid_t standIn = StartSilentStandIn(m_paths.socket, helper);
    ASSERT_GT(standIn, 0);
    ASSERT_GT(helper, 0);
    // Recorded so that TearDown ends it if the converter does not.
    m_services.push_back(standIn);
    const std::string output =
        Convert(Document("letter.doc", "letter.doc"), environment.Path("letter.pdf"),
                {"SCRIVOLA_RENDER_TIMEOUT_MS=2000"});
    EXPECT_TRUE(Failed(output)) << output;
    EXPECT_NE(DebugLog().find("did not finish"), std::string::npos) << DebugLog();
    int status = 0;
    // The listener is the test's own child, so the test reaps it and sees that it was ended by
    // SIGKILL.
    EXPECT_EQ(::waitpid(standIn, &status, 0), standIn);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The helper, forked by the listener, must end as well.
    EXPECT_TRUE(Eventually([&] { return !IsProcessRunning(helper); }));
    EXPECT_TRUE(environment.TempEntries().empty());
}

// The service is shared: a converter asked to end while its document is
// being rendered stops waiting, cleans up and ends, and the service runs on.
TEST_F(RenderServiceTest, AConverterEndedDuringRenderingLeavesTheServiceRunning) {
    pid_t helper = -1;
    const pid_t standIn = StartSilentStandIn(m_paths.socket, helper);
    ASSERT_GT(standIn, 0);
    m_services.push_back(standIn);
    platform::Process job =
        StartConversion(Document("letter.doc", "letter.doc"), environment.Path("letter.pdf"));
    ASSERT_TRUE(Eventually([&] { return HoldsASocket(job.Id()); }));
    ::kill(job.Id(), SIGTERM);
    // Gives the converter ten seconds to end after SIGTERM.
    const std::optional<int> status = job.WaitFor(10000);
    ASSERT_TRUE(status) << "the converter kept waiting for the service";
    // An exit status of 128 + SIGTERM, which is 143.
    EXPECT_EQ(*status, 128 + SIGTERM);
    EXPECT_TRUE(Failed(job.ReadAvailable()));
    // WNOHANG returning 0 means the listener is still running.
    EXPECT_EQ(::waitpid(standIn, nullptr, WNOHANG), 0) << "the service was ended too";
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(RenderServiceTest, ServiceEndsWhenIdleAndWhenAskedLeavingNothing) {
    // Started without a job: a conversion's own waits outlast a short idle
    // time.
    environment.Set("SCRIVOLA_RENDER_IDLE_SECONDS", "2");
    // Starts the service with no job, with an idle time of two seconds.
    ASSERT_GT(StartDetached({Program("scrivola_render"), "--serve"}, {}), 0);
    std::optional<pid_t> idle;
    // The lambda stores the pid as it polls, so the next check can use it.
    ASSERT_TRUE(Eventually([&] { return (idle = ServicePid()).has_value(); }));
    EXPECT_TRUE(Eventually([&] { return !IsProcessRunning(*idle); }));
    EXPECT_FALSE(platform::PathExists(m_paths.socket));
    EXPECT_FALSE(platform::PathExists(ServiceTempFolder(m_paths, *idle)));

    environment.Unset("SCRIVOLA_RENDER_IDLE_SECONDS");
    ASSERT_TRUE(
        Succeeded(Convert(Document("letter.doc", "letter.doc"), environment.Path("b.pdf"))));
    const std::optional<pid_t> stopped = ServicePid();
    ASSERT_TRUE(stopped);
    platform::ProcessOptions options;
    options.captureOutput = true;
    auto stop = platform::Process::StartArguments({Program("scrivola_render"), "--stop"}, options);
    ASSERT_TRUE(stop);
    // A stop request prints "stopped" and exits with 0 only once the service is gone along with
    // its socket and temporary folder.
    EXPECT_EQ(stop->ReadAll(), "stopped\n");
    EXPECT_EQ(stop->Wait(), 0);
    EXPECT_FALSE(IsProcessRunning(*stopped));
    EXPECT_FALSE(ServicePid());
    EXPECT_FALSE(platform::PathExists(m_paths.socket));
    EXPECT_FALSE(platform::PathExists(ServiceTempFolder(m_paths, *stopped)));

    // A service whose socket was removed (its folder cleaned away) can never
    // be reached again; it does not wait out its idle time.
    ASSERT_GT(StartDetached({Program("scrivola_render"), "--serve"}, {}), 0);
    std::optional<pid_t> orphan;
    ASSERT_TRUE(Eventually([&] { return (orphan = ServicePid()).has_value(); }));
    // Deleting the socket file must make the orphaned service end soon, not after a full idle
    // time.
    ASSERT_TRUE(platform::DeleteFile(m_paths.socket));
    EXPECT_TRUE(Eventually([&] { return !IsProcessRunning(*orphan); }));
}

TEST_F(RenderServiceTest, SocketLeftByADeadServiceIsReplaced) {
    {
        // Bound and closed: the file stays, nobody answers.
        FileDescriptor dead = ListenAt(m_paths.socket);
        // Closing the descriptor at the end of the block leaves the socket file behind with
        // nothing listening on it.
        ASSERT_TRUE(dead.IsValid());
    }
    ASSERT_TRUE(platform::PathExists(m_paths.socket));
    EXPECT_TRUE(
        Succeeded(Convert(Document("letter.doc", "letter.doc"), environment.Path("a.pdf"))));
    // The conversion succeeds despite the leftover socket file, and a service then answers on it.
    EXPECT_TRUE(ServicePid());
}

TEST_F(RenderServiceTest, BadRequestsGetAnErrorAndTheServiceKeepsServing) {
    ASSERT_TRUE(
        Succeeded(Convert(Document("letter.doc", "letter.doc"), environment.Path("a.pdf"))));
    const std::optional<pid_t> service = ServicePid();
    ASSERT_TRUE(service);
    const std::string missing =
        EncodeRequest({Verb::Render, environment.Path("missing.doc"), environment.Path("m.pdf")});
    const std::string folder =
        EncodeRequest({Verb::Render, environment.Path("tmp"), environment.Path("f.pdf")});
    const std::pair<const char*, std::string> requests[] = {
        {"malformed", Frame("garbage")},
        {"too large", std::string("\x01\x00\x00\x00", 4) + "x"},
        {"missing file", Frame(missing)},
        {"a folder", Frame(folder)},
    };
    for (const auto& [name, bytes] : requests) {
        FileDescriptor socket = ConnectTo(m_paths.socket);
        ASSERT_TRUE(socket.IsValid()) << name;
        ASSERT_TRUE(WriteAll(socket.Get(), bytes)) << name;
        std::string body;
        ASSERT_EQ(ReadFrame(socket.Get(), body, std::chrono::steady_clock::now() + 30s),
                  ReadResult::Complete)
            << name;
        const std::optional<Reply> reply = DecodeReply(body);
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->code, ReplyCode::Failed) << name;
        EXPECT_FALSE(reply->message.empty()) << name;
    }
    // After the four refusals the same service is still running and still converts.
    EXPECT_EQ(ServicePid(), service);
    EXPECT_TRUE(Succeeded(Convert(Document("table.xls", "table.xls"), environment.Path("b.pdf"))));
}

TEST_F(RenderServiceTest, DamagedDocumentsFailTheirJobOnly) {
    const std::string truncated = environment.Path("truncated.doc");
    // Keeps only the first 3000 bytes of the example letter.
    testing::WriteFile(truncated,
                       ReadText(platform::JoinPath(m_examples, "letter.doc")).substr(0, 3000));
    const std::string empty = environment.Path("empty.doc");
    testing::WriteFile(empty, "");
    for (const std::string& document : {truncated, empty}) {
        const std::string pdf = document + ".pdf";
        const std::string output = Convert(document, pdf);
        EXPECT_TRUE(Failed(output)) << document << "\n" << output;
        // A failed job leaves no PDF behind.
        EXPECT_FALSE(platform::PathExists(pdf)) << document;
    }
    EXPECT_TRUE(
        Succeeded(Convert(Document("letter.doc", "letter.doc"), environment.Path("good.pdf"))));
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(RenderServiceTest, WithoutLibreOfficeKitSofficeRendersAndSaysSoOnce) {
    // A folder without the library is passed by at once; a library that
    // does not load is found out by the service.
    const std::string broken = environment.Path("broken-program");
    // A folder that holds a file with the library's name but not a loadable library.
    platform::CreateDirectories(broken);
    testing::WriteFile(platform::JoinPath(broken, "libmergedlo.so"), "not a library");
    for (const std::string& folder : {environment.Path("no-program"), broken}) {
        // The log is cleared on each pass, so the count applies to that folder only.
        testing::WriteFile(environment.Path("debug.log"), "");
        environment.Set("SCRIVOLA_LOK_PROGRAM_DIR", folder);
        const std::string list = environment.Path("two.ver");
        testing::WriteFile(list, Document("letter.doc", "letter.doc") + "\n" +
                                     Document("memo.rtf", "memo.rtf") + "\n");
        const std::string output = Convert(list, environment.Path("both.pdf"));
        // Both documents of the list must succeed, while the fallback message is logged only once
        // for the whole run.
        EXPECT_EQ(Occurrences(output, ", result=1"), 2) << folder << "\n" << output;
        EXPECT_EQ(Occurrences(DebugLog(), "rendering with soffice --convert-to"), 1)
            << folder << "\n"
            << DebugLog();
        // The service is stopped so the next folder's run starts a fresh one with the new setting.
        AskRunningService(Verb::Stop);
    }
}

// A list is rendered ahead on every worker while the jobs before print, yet
// printed, merged and reported one by one in list order; a document that
// changed after it was rendered ahead is rendered again.
TEST_F(RenderServiceTest, ListRendersAheadAndStillReportsInOrder) {
    environment.Set("SCRIVOLA_RENDER_WORKERS", "2");
    const std::vector<std::string> documents = {
        Document("letter.doc", "a.doc"), Document("memo.rtf", "b.rtf"),
        Document("notes.txt", "c.txt"), Document("table.xls", "d.xls")};
    std::string listText;
    for (const std::string& document : documents) {
        listText += document + "\n";
    }
    const std::string list = environment.Path("four.ver");
    testing::WriteFile(list, listText);
    const std::string pdf = environment.Path("all.pdf");
    const std::string output = Convert(list, pdf);

    // The output has a progress line first, then each document's result line, followed by a
    // progress line after each document but the last.
    std::string expected = "Folivosoft Inc: 24\n";
    const char* progress[] = {"Folivosoft Inc: 49\n", "Folivosoft Inc: 74\n",
                              "Folivosoft Inc: 99\n"};
    for (std::size_t i = 0; i < documents.size(); ++i) {
        expected += documents[i] + " ==> " + pdf + ", result=1\n";
        if (i < 3) {
            expected += progress[i];
        }
    }
    EXPECT_EQ(output, expected);
    const std::string log = DebugLog();
    // The second document went to the service before the first was printed.
    const std::size_t ahead = log.find("rendering ahead " + documents[1]);
    const std::size_t firstTaken = log.find("render service: " + documents[0] + ": load");
    ASSERT_NE(ahead, std::string::npos) << log;
    ASSERT_NE(firstTaken, std::string::npos) << log;
    EXPECT_LT(ahead, firstTaken) << log;
    EXPECT_EQ(Occurrences(log, "render service: starting"), 1) << log;
    EXPECT_EQ(Workers().size(), 2u);
    int total = 0;
    for (const std::string& document : documents) {
        const std::string single = document + ".pdf";
        ASSERT_TRUE(Succeeded(Convert(document, single)));
        total += PdfDocument(single).PageCount();
    }
    // The merged PDF must have as many pages as the four documents rendered one by one.
    EXPECT_EQ(PdfDocument(pdf).PageCount(), total);
    EXPECT_TRUE(environment.TempEntries().empty());
}

TEST_F(RenderServiceTest, DocumentChangedAfterItWasRenderedAheadIsRenderedAgain) {
    environment.Set("SCRIVOLA_RENDER_WORKERS", "2");
    const std::string first = Document("letter.doc", "first.doc");
    const std::string second = environment.Path("second.txt");
    testing::WriteFile(second, "the version rendered ahead\n");
    const std::string list = environment.Path("two.ver");
    testing::WriteFile(list, first + "\n" + second + "\n");
    // The jobs wait for the printer while the documents are rendered ahead.
    const std::string lockPath = platform::JoinPath(platform::ConfigDirectory(), "printer.lock");
    platform::CreateDirectories(platform::ConfigDirectory());
    FileDescriptor printerLock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(printerLock.IsValid());
    // Holding an exclusive lock on the printer lock file keeps the job waiting before it prints.
    ASSERT_EQ(::flock(printerLock.Get(), LOCK_EX), 0);
    const std::string pdf = environment.Path("both.pdf");
    platform::Process job = StartConversion(list, pdf);
    // Waits until the second document was rendered ahead, the service reports two documents, and
    // no worker is rendering.
    ASSERT_TRUE(Eventually([&] {
        // Both rendered, neither worker busy any more.
        const std::optional<ServiceAnswer> status = AskRunningService(Verb::Status);
        const auto workers = Workers();
        return DebugLog().find("rendering ahead " + second) != std::string::npos && status &&
               status->reply.message.find(", 2 documents") != std::string::npos &&
               !workers.empty() &&
               std::none_of(workers.begin(), workers.end(),
                            [](const auto& worker) { return worker.second; });
    })) << DebugLog();
    std::this_thread::sleep_for(20ms);  // a modification time of its own
    testing::WriteFile(second, "the version printed\n");
    // Reset closes the descriptor, which releases the lock and lets the job go on.
    printerLock.Reset();
    const std::string output = job.ReadAll();
    job.Wait();
    EXPECT_EQ(Occurrences(output, ", result=1"), 2) << output;
    EXPECT_NE(DebugLog().find(second + " changed after it was rendered ahead"), std::string::npos)
        << DebugLog();
    platform::ProcessOptions options;
    options.captureOutput = true;
    // pdftotext with "-" as output writes the PDF's text to standard output.
    auto text = platform::Process::StartArguments({"pdftotext", pdf, "-"}, options);
    ASSERT_TRUE(text);
    const std::string printed = text->ReadAll();
    text->Wait();
    EXPECT_NE(printed.find("the version printed"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("rendered ahead"), std::string::npos) << printed;
    EXPECT_TRUE(environment.TempEntries().empty());
}

// Each client has its own deadline for its request: one that connects and
// says nothing holds up nobody.
TEST_F(RenderServiceTest, AnIdleClientDoesNotDelayAConversion) {
    ASSERT_TRUE(Succeeded(Convert(Document("letter.doc", "warm.doc"), environment.Path("w.pdf"))));
    FileDescriptor idle = ConnectTo(m_paths.socket);
    ASSERT_TRUE(idle.IsValid());
    FileDescriptor halfSent = ConnectTo(m_paths.socket);
    ASSERT_TRUE(halfSent.IsValid());
    // Sends the start of a frame and then stops, leaving that connection waiting for the rest.
    ASSERT_TRUE(WriteAll(halfSent.Get(), std::string("\x00\x00\x01\x00", 4) + "abc"));
    EXPECT_TRUE(Succeeded(Convert(Document("memo.rtf", "memo.rtf"), environment.Path("m.pdf"))));
    // Both are still waiting for their turn to speak: the conversion was
    // served meanwhile, not after they were given up.
    for (const FileDescriptor* socket : {&idle, &halfSent}) {
        pollfd entry{socket->Get(), POLLIN, 0};
        // poll with a timeout of 0 returns 0 only when there is nothing to read and no hangup on
        // that connection: neither one was answered or closed.
        EXPECT_EQ(::poll(&entry, 1, 0), 0);
    }
}

// A worker that dies costs the document it was rendering; the other worker
// renders on and the pool replaces the lost one.
TEST_F(RenderServiceTest, AKilledWorkerCostsOneJobAndTheOthersSucceed) {
    environment.Set("SCRIVOLA_RENDER_WORKERS", "2");
    ASSERT_TRUE(Succeeded(Convert(Document("letter.doc", "warm.doc"), environment.Path("w.pdf"))));
    const std::optional<pid_t> service = ServicePid();
    ASSERT_TRUE(service);
    std::vector<std::pair<pid_t, bool>> workers;
    // Waits until both worker slots are filled.
    ASSERT_TRUE(Eventually([&] { return (workers = Workers()).size() == 2; }));
    const pid_t lost = workers[0].first;
    // Frozen, it takes the next request and never answers it.
    ::kill(lost, SIGSTOP);
    platform::ProcessOptions quiet;
    quiet.captureOutput = true;
    const auto convert = [&](const std::string& name) {
        auto client = platform::Process::StartArguments(
            {Program("scrivola_render"), "--convert", Document("memo.rtf", name + ".rtf"),
             environment.Path(name + ".pdf")},
            quiet);
        EXPECT_TRUE(client);
        return std::move(*client);
    };
    // The next request must reach slot 0, the frozen worker, before the other conversions start.
    platform::Process victim = convert("victim");
    ASSERT_TRUE(Eventually([&] {
        const auto now = Workers();
        return !now.empty() && now[0].first == lost && now[0].second;
    }));
    std::vector<platform::Process> others;
    for (const char* name : {"one", "two", "three"}) {
        others.push_back(convert(name));
    }
    ::kill(lost, SIGKILL);
    const std::string victimOutput = victim.ReadAll();
    // Only the victim fails, with an "ended while rendering" message and no PDF left behind.
    EXPECT_NE(victim.Wait(), 0);
    EXPECT_NE(victimOutput.find("ended while rendering"), std::string::npos) << victimOutput;
    EXPECT_FALSE(platform::PathExists(environment.Path("victim.pdf")));
    for (platform::Process& other : others) {
        const std::string text = other.ReadAll();
        EXPECT_EQ(other.Wait(), 0) << text;
    }
    for (const char* name : {"one", "two", "three"}) {
        EXPECT_TRUE(platform::PathExists(environment.Path(name + std::string(".pdf")))) << name;
    }
    EXPECT_EQ(ServicePid(), service);
    // The pool is back to two workers, with a new process in slot 0 and the lost worker's
    // temporary folder removed.
    ASSERT_TRUE(Eventually([&] { return Workers().size() == 2; }));
    EXPECT_NE(Workers()[0].first, lost);
    EXPECT_FALSE(platform::PathExists(ServiceTempFolder(m_paths, lost)));
}

// A re-printed PDF whose page tree names one page over and over is refused
// with its reason before libqpdf could expand it.
TEST_F(RenderServiceTest, APdfWhosePageTreeRepeatsAPageIsRefused) {
    std::string kids;
    // The page tree lists object 3 twenty thousand times.
    for (int i = 0; i < 20000; ++i) {
        kids += "3 0 R ";
    }
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 20000 /Kids [" + kids + "] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    // Three objects plus the free entry for object 0 make four xref entries, which is why /Size is
    // 4 below.
    file += "xref\n0 4\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string bomb = environment.Path("repeated.pdf");
    testing::WriteFile(bomb, file);
    const std::string pdf = environment.Path("out.pdf");
    EXPECT_TRUE(Failed(Convert(bomb, pdf)));
    EXPECT_FALSE(platform::PathExists(pdf));
    // The refusal must give its reason in the debug log, naming the repeated object.
    EXPECT_NE(DebugLog().find("names object 3 more than once"), std::string::npos) << DebugLog();
}

}  // namespace
}  // namespace office::render
