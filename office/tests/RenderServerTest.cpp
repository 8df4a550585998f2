// The service's pool with a stand-in renderer: documents render side by
// side, and a worker that hangs or crashes costs its own document only.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <variant>

#include "OfficeTestSupport.h"
#include "render/RenderServer.h"
#include "render/UnixSocket.h"

namespace office::render {
namespace {

using namespace std::chrono_literals;

// Does what the document says: "hang", "crash", or writes the PDF.
class StandInRenderer : public DocumentRenderer {
  public:
    // Reads the whole document. A text starting with "hang" sleeps forever and one starting with
    // "crash" aborts the process; any other text is written out after "%PDF-1.4 " and reported as
    // Done.
    Reply Render(const std::string& document, const std::string& pdf) override {
        std::ifstream in(document);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // rfind with position 0 is a starts-with test.
        if (text.rfind("hang", 0) == 0) {
            for (;;) {
                std::this_thread::sleep_for(1s);
            }
        }
        if (text.rfind("crash", 0) == 0) {
            std::abort();
        }
        std::ofstream(pdf) << "%PDF-1.4 " << text;
        return {ReplyCode::Done, "rendered"};
    }
};

class RenderServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // std::get throws if PrepareServiceFolder returned anything other than ServicePaths, which
        // ends SetUp with an error.
        m_paths = std::get<ServicePaths>(PrepareServiceFolder());
        // The forked child runs the server with two workers, each created from StandInRenderer. It
        // flushes stdio and leaves with _exit, so the test framework's exit handlers do not run in
        // the child.
        m_service = ::fork();
        if (m_service == 0) {
            ServerLimits limits;
            limits.workers = 2;
            RenderServer server(
                m_paths, [](unsigned) { return std::make_unique<StandInRenderer>(); }, limits);
            std::string problem;
            if (server.Listen(problem)) {
                server.Run();
            }
            std::fflush(nullptr);
            ::_exit(0);
        }
        ASSERT_GT(m_service, 0);
    }

    // SIGKILL followed by waitpid ends and reaps the forked server, whatever state the test left
    // it in.
    void TearDown() override {
        ::kill(m_service, SIGKILL);
        ::waitpid(m_service, nullptr, 0);
    }

    // A connection with the request sent.
    FileDescriptor Send(const std::string& name, const std::string& text,
                        std::uint32_t timeoutMs = 0) {
        const std::string document = environment.Path(name);
        testing::WriteFile(document, text);
        FileDescriptor socket;
        // The forked server may not be listening yet, so the connection is retried up to 500
        // times, 10 ms apart, for about five seconds in all.
        for (int attempt = 0; attempt < 500 && !socket.IsValid(); ++attempt) {
            socket = ConnectTo(m_paths.socket);
            if (!socket.IsValid()) {
                std::this_thread::sleep_for(10ms);
            }
        }
        EXPECT_TRUE(socket.IsValid());
        // The PDF is written next to the document with ".pdf" appended to its name.
        const Request request{Verb::Render, document, document + ".pdf", timeoutMs};
        EXPECT_TRUE(WriteAll(socket.Get(), Frame(EncodeRequest(request))));
        return socket;
    }

    static Reply Answer(const FileDescriptor& socket) {
        std::string body;
        // A 60-second deadline. A reply that cannot be decoded becomes a Failed reply with the
        // message "no reply".
        EXPECT_EQ(ReadFrame(socket.Get(), body, std::chrono::steady_clock::now() + 60s),
                  ReadResult::Complete);
        return DecodeReply(body).value_or(Reply{ReplyCode::Failed, "no reply"});
    }

    testing::OfficeTestEnvironment environment;
    ServicePaths m_paths;
    pid_t m_service = -1;
};

TEST_F(RenderServerTest, AHangingDocumentCostsItsOwnJobWhileTheOtherWorkerRendersOn) {
    // The 3000 ms limit appears in the expected message as "3 s".
    const FileDescriptor hanging = Send("hang.txt", "hang", 3000);
    // Answered while the first still hangs: the second worker took it.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        // Each of these replies arrives while the hanging job still occupies one of the two
        // workers.
        const Reply reply = Answer(Send(name, "text"));
        EXPECT_EQ(reply.code, ReplyCode::Done) << name << ": " << reply.message;
    }
    const Reply timedOut = Answer(hanging);
    EXPECT_EQ(timedOut.code, ReplyCode::Failed);
    EXPECT_EQ(timedOut.message, "LibreOffice did not finish it within 3 s; it was stopped")
        << timedOut.message;
    // The pool replaced the worker it stopped.
    const Reply after = Answer(Send("d.txt", "text"));
    EXPECT_EQ(after.code, ReplyCode::Done) << after.message;
}

TEST_F(RenderServerTest, ACrashCostsOneJobAndThePoolGoesOn) {
    const Reply crashed = Answer(Send("crash.txt", "crash"));
    EXPECT_EQ(crashed.code, ReplyCode::Failed);
    EXPECT_EQ(crashed.message, "LibreOffice ended while rendering it (crashed or killed)");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_EQ(Answer(Send(name, "text")).code, ReplyCode::Done) << name;
    }
    // waitpid with WNOHANG returns 0 while the child is still running, so the abort ended only the
    // worker.
    EXPECT_EQ(::waitpid(m_service, nullptr, WNOHANG), 0) << "the service itself ended";
}

}  // namespace
}  // namespace office::render
