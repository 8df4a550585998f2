// A list merged into one PDF: at each result line the output holds exactly
// the pages of the documents reported as done so far. The output is looked
// at through the viewer command (-V), which the converter runs for each
// document that succeeded, right before that document's result line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "testing/BuiltPrograms.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using testsupport::BuiltProgram;
using testsupport::PrivateHome;
using testsupport::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

class ListMergeEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (RunCommand({"sh", "-c", "command -v soffice"}).exitStatus != 0) {
            GTEST_SKIP() << "soffice is not installed";
        }
        ASSERT_EQ(RunCommand({BuiltProgram("folivoprint"), "--install"}).exitStatus, 0);
        m_home.MakeFolder("docs");
    }

    void TearDown() override { unsetenv("SCRIVOLA_OPEN_COMMAND"); }

    std::string Document(const std::string& name, const std::string& text) {
        return m_home.Write("docs/" + name, text + "\n");
    }

    // The viewer notes what the output holds each time it is opened: its
    // pages, whether qpdf finds it sound, and the words on it in order.
    // With `endAt`, it asks the converter (the leader of its session) to
    // end when it has noted that many snapshots.
    void RecordEachOpening(int endAt = 0) {
        const std::string viewer = m_home.Write(
            "viewer.sh",
            "#!/bin/sh\n"
            "{ printf 'pages=%s check=%s words=' \"$(pdfinfo \"$1\" | awk "
            "'/^Pages:/ {print $2}')\" \"$(qpdf --check \"$1\" >/dev/null 2>&1; echo "
            "$?)\"\n"
            "  pdftotext \"$1\" - | grep -o -E 'ALPHA|BRAVO|DELTA|ECHO' | tr '\\n' "
            "' '\n"
            "  echo; } >> '" +
                m_snapshots + "'\n" +
                (endAt > 0 ? "[ \"$(wc -l < '" + m_snapshots + "')\" -ge " + std::to_string(endAt) +
                                 " ] && cp \"$1\" '" + m_saw +
                                 "' && kill -TERM \"$(awk '{print $6}' /proc/$$/stat)\"\n"
                           : "") +
                "exit 0\n");
        ::chmod(viewer.c_str(), 0755);
        setenv("SCRIVOLA_OPEN_COMMAND", viewer.c_str(), 1);
    }

    RunResult Scrivola(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"setsid", "--wait", BuiltProgram("scrivola")});
        return RunCommand(arguments);
    }

    PrivateHome m_home;
    std::string m_snapshots = m_home / "snapshots.txt";
    std::string m_saw = m_home / "seen at the end.pdf";
};

struct ModeCase {
    const char* mode;
    std::vector<std::string> snapshots;
};

TEST_F(ListMergeEndToEndTest, TheOutputHoldsExactlyThePagesReportedAfterEachDocument) {
    const std::vector<std::string> documents = {
        Document("1.txt", "ALPHA"),
        Document("2.txt", "BRAVO"),
        m_home / "docs/3 missing.txt",
        Document("4.txt", "DELTA"),
        Document("5 broken.pdf", "%PDF-1.4 cut off"),
        Document("6.txt", "ECHO"),
    };
    std::string listText;
    for (const std::string& document : documents) {
        listText += document + "\n";
    }
    const std::string list = m_home.Write("list.ver", listText);
    const std::vector<int> results = {1, 1, 0, 1, 0, 1};

    const ModeCase modes[] = {
        {"2",
         {"pages=1 check=0 words=ALPHA ", "pages=2 check=0 words=ALPHA BRAVO ",
          "pages=3 check=0 words=ALPHA BRAVO DELTA ",
          "pages=4 check=0 words=ALPHA BRAVO DELTA ECHO "}},
        {"1",
         {"pages=1 check=0 words=ALPHA ", "pages=2 check=0 words=BRAVO ALPHA ",
          "pages=3 check=0 words=DELTA BRAVO ALPHA ",
          "pages=4 check=0 words=ECHO DELTA BRAVO ALPHA "}},
    };
    for (const ModeCase& c : modes) {
        SCOPED_TRACE(std::string("-p ") + c.mode);
        const std::string output = m_home / (std::string("combined ") + c.mode + ".pdf");
        std::remove(m_snapshots.c_str());
        RecordEachOpening();

        const RunResult run = Scrivola({"-V", "-p", c.mode, "-i", list, "-o", output});
        // Standard output and error together: the failed documents' failure
        // lines come among the result lines.
        std::vector<std::string> resultLines;
        std::vector<std::string> failedDocuments;
        for (const std::string& line : Lines(run.output)) {
            if (line.find(", result=") != std::string::npos) {
                resultLines.push_back(line);
            } else if (const std::size_t at = line.find(" ==> " + output + ", failed: ");
                       at != std::string::npos) {
                failedDocuments.push_back(line.substr(0, at));
            }
        }
        ASSERT_EQ(resultLines.size(), documents.size()) << run.output;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            EXPECT_EQ(resultLines[i],
                      documents[i] + " ==> " + output + ", result=" + std::to_string(results[i]));
        }
        EXPECT_EQ(failedDocuments, (std::vector<std::string>{documents[2], documents[4]}))
            << run.output;
        EXPECT_EQ(Lines(ReadFile(m_snapshots)), c.snapshots);
    }
}

// Asked to end in the middle of a list, the converter starts no further
// document and leaves the output as the last result line reported it.
TEST_F(ListMergeEndToEndTest, ASignalMidListLeavesTheOutputAsLastReported) {
    const std::string list =
        m_home.Write("list.ver", Document("1.txt", "ALPHA") + "\n" + Document("2.txt", "BRAVO") +
                                     "\n" + Document("3.txt", "DELTA") + "\n");
    const std::string output = m_home / "combined.pdf";
    RecordEachOpening(2);

    const RunResult run = Scrivola({"-V", "-p", "2", "-i", list, "-o", output});
    EXPECT_EQ(run.exitStatus, 128 + SIGTERM) << run.output;
    EXPECT_NE(run.output.find("2.txt ==> " + output + ", result=1"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("3.txt"), std::string::npos) << run.output;
    EXPECT_EQ(Lines(ReadFile(m_snapshots)),
              (std::vector<std::string>{"pages=1 check=0 words=ALPHA ",
                                        "pages=2 check=0 words=ALPHA BRAVO "}));
    EXPECT_EQ(ReadFile(output), ReadFile(m_saw));
}

}  // namespace
}  // namespace scrivola
