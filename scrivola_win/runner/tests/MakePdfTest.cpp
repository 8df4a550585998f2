// Make PDF end to end with a stand-in converter: the files each make and
// save mode produces, the list files, the progress the child drives, and
// the encryption and opening of every output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "RunnerTestSupport.h"
#include "pdfcrypt/EncryptPDFFile.h"
#include "runner/ConversionRunner.h"
#include "settings/SettingsStore.h"
#include "testing/PrivateHome.h"

namespace {

namespace fs = std::filesystem;
using runner::DocumentRow;

// What the stand-in converter gives as the reason for a "fail" document.
const std::string kFakeFailureReason = "the test converter fails documents named \"fail\"";

// Each test gets its own PrivateHome, a RecordingHost that records what the runner reports, and a
// ConversionRunner using the converter at FAKE_SCRIVOLA_PATH, with a ScriptedChooser answering
// output questions. Settings are written to the application profile before a run starts.
class MakePdfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GuiApplication();
        // The converter logs each run here, and Runs() reads the runs back in order.
        home.Set("FAKE_SCRIVOLA_LOG", home.Root() / "fake.log");
        home.Set("SCRIVOLA_DEBUG_LOG", home.Root() / "debug.log");
        // One converter at a time, so the converter's log shows the runs in
        // order; runs side by side are the window tests' (MakePdfRunTest).
        home.Set("SCRIVOLA_RENDER_WORKERS", "1");
        // Opening an output runs this script, which appends its first argument to opened.log.
        // Opened() then lists every file opened, in order.
        const fs::path recorder = home.Root() / "record-open.sh";
        Touch(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + OpenedLog().string() + "'\n");
        home.Set("SCRIVOLA_OPEN_COMMAND", "/bin/sh " + recorder.string());
        host.converter = FAKE_SCRIVOLA_PATH;
        runner = std::make_unique<runner::ConversionRunner>(host);
        runner->SetOutputChooser(chooser);
    }

    // Writes straight to the application profile, where the runner finds the setting when a run
    // starts.
    void Set(const char* section, const char* key, int value) {
        scrivola_win::SettingsStore::ApplicationProfile().WriteInt(section, key, value);
    }
    void Set(const char* section, const char* key, const std::string& value) {
        scrivola_win::SettingsStore::ApplicationProfile().WriteString(section, key, value);
    }
    // As the tests use them: make 0 combines into one PDF, 1 makes one per document, 2 one per
    // folder. save 0 asks for the output, 1 writes beside the documents or folders, 2 writes to
    // target.
    void Modes(int make, int save, const std::string& target = "") {
        Set("SaveMode", "m_iMakePDFMode", make);
        Set("SaveMode", "m_iSaveMode", save);
        Set("SaveMode", "m_szFilenameORPath", target);
    }

    // A document file under the test's folder, added as a list row.
    fs::path AddDocument(const std::string& relative) {
        const fs::path file = home.Files() / relative;
        Touch(file);
        // A row is the file name and its folder with a trailing slash.
        host.rows.push_back({file.filename().string(), file.parent_path().string() + "/"});
        return file;
    }

    fs::path OpenedLog() const { return home.Root() / "opened.log"; }
    std::vector<std::string> Opened() const { return ReadLines(OpenedLog()); }
    std::vector<FakeRun> Runs() const { return ReadFakeRuns(home.Root() / "fake.log"); }

    // qpdf --show-npages prints the page count. Any failure of qpdf, such as a missing or wrong
    // password, gives -1, so comparing with a count also shows whether the file could be opened.
    static int PageCount(const fs::path& pdf, const std::string& password = "") {
        std::vector<std::string> arguments = {"qpdf", "--show-npages"};
        if (!password.empty()) {
            arguments.push_back("--password=" + password);
        }
        arguments.push_back(pdf.string());
        const ToolResult result = RunTool(arguments);
        return result.exitCode == 0 ? std::stoi(result.output) : -1;
    }

    // A finished run reports running true and then false, once each, and its last progress value
    // is 0.
    void ExpectIdleAfterwards() const {
        EXPECT_EQ(host.runningStates, (std::vector<bool>{true, false}));
        ASSERT_FALSE(host.progress.empty());
        EXPECT_EQ(host.progress.back(), 0);
    }

    testsupport::PrivateHome home;
    RecordingHost host;
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
    std::unique_ptr<runner::ConversionRunner> runner;
};

// Three documents from two folders go into one output through a list file. The quoted title must
// reach -t whole.
TEST_F(MakePdfTest, CombineModeMakesOnePdfFromAPrivateListFile) {
    const fs::path a = AddDocument("docs/a.doc");
    const fs::path b = AddDocument("docs/b b.rtf");
    const fs::path c = AddDocument("other/c.xls");
    const fs::path output = home.Files() / "out" / "all.pdf";
    fs::create_directories(output.parent_path());
    Modes(0, 2, output.string());
    Set("SetPDFInfo", "m_szTitle", "Annual \"best\" report");

    ASSERT_TRUE(MakePdfAndWait(*runner));

    const std::vector<FakeRun> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Option("-o"), output.string());
    EXPECT_EQ(runs[0].Option("-t"), "Annual \"best\" report");
    const fs::path list = runs[0].Option("-i");
    // The list file lives in a folder of its own for the run, under the private temp folder, and
    // that folder is removed once the run ends.
    EXPECT_EQ(list.filename(), "pictobind.ver");
    EXPECT_EQ(list.parent_path().parent_path(), home.Temp());
    EXPECT_EQ(runs[0].listLines, (std::vector<std::string>{a, b, c}));
    EXPECT_FALSE(fs::exists(list.parent_path())) << "the run's list folder is removed";

    // One page per document listed, so the combined PDF has three.
    EXPECT_EQ(PageCount(output), 3);
    EXPECT_EQ(Opened(), (std::vector<std::string>{output.string()}));
    ExpectIdleAfterwards();
}

// With save mode 0 the target setting is ignored and the chooser is asked. Before saveFileAnswer
// is set, the question leads to no converter run, yet the runner still goes running and back to
// idle.
TEST_F(MakePdfTest, AskingForTheOutputAndCancelling) {
    AddDocument("docs/a.doc");
    Modes(0, 0, "/not/used.pdf");

    ASSERT_TRUE(MakePdfAndWait(*runner));
    EXPECT_EQ(chooser->saveFileAsked, 1);
    EXPECT_TRUE(Runs().empty());
    ExpectIdleAfterwards();

    const fs::path chosen = home.Files() / "chosen.pdf";
    // With an answer the conversion writes to the chosen file.
    chooser->saveFileAnswer = chosen.string();
    ASSERT_TRUE(MakePdfAndWait(*runner));
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0].Option("-o"), chosen.string());
    EXPECT_TRUE(fs::exists(chosen));
}

// Destination mode 3 is the free-name mode. a.pdf already exists, so a is written to a000.pdf and
// the earlier file stays. b has no earlier output and keeps its plain name.
TEST_F(MakePdfTest, OnePdfPerDocumentBesideTheDocumentsWithFreeNames) {
    const fs::path a = AddDocument("docs/a.doc");
    const fs::path b = AddDocument("docs/sub/b.rtf");
    Touch(home.Files() / "docs" / "a.pdf", "earlier output");
    Modes(1, 1);
    Set("SaveMode", "m_iDestinationMode", 3);

    ASSERT_TRUE(MakePdfAndWait(*runner));

    const std::vector<FakeRun> runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Option("-i"), a.string());
    EXPECT_EQ(runs[0].Option("-o"), (home.Files() / "docs" / "a000.pdf").string());
    // The free name was taken before the converter ran: it writes over the
    // empty file that holds it.
    EXPECT_EQ(runs[0].Option("-p"), "0");
    EXPECT_EQ(runs[1].Option("-o"), (home.Files() / "docs" / "sub" / "b.pdf").string());
    EXPECT_EQ(ReadLines(home.Files() / "docs" / "a.pdf"),
              (std::vector<std::string>{"earlier output"}));
    EXPECT_EQ(PageCount(home.Files() / "docs" / "a000.pdf"), 1);
    EXPECT_EQ(PageCount(home.Files() / "docs" / "sub" / "b.pdf"), 1);
    // One step per document, and a single document writes no progress line.
    EXPECT_EQ(host.progress, (std::vector<int>{49, 99, 0}));
    ExpectIdleAfterwards();
}

// The converter fails a document named "fail". The free name fail000.pdf, taken before the run, is
// removed because nothing went into it, and nothing is opened.
TEST_F(MakePdfTest, AFreeNameNothingWasWrittenIntoIsGivenBack) {
    AddDocument("docs/fail.doc");
    const fs::path docs = home.Files() / "docs";
    Touch(docs / "fail.pdf", "kept");
    Modes(1, 1);
    Set("SaveMode", "m_iDestinationMode", 3);

    ASSERT_TRUE(MakePdfAndWait(*runner));

    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0].Option("-o"), (docs / "fail000.pdf").string());
    EXPECT_FALSE(fs::exists(docs / "fail000.pdf"));
    EXPECT_EQ(ReadLines(docs / "fail.pdf"), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(Opened().empty());
    ExpectIdleAfterwards();
}

TEST_F(MakePdfTest, OnePdfPerFolderWithProgressFromTheConverter) {
    // A slower converter, so that its own progress lines reach the host between the group steps.
    home.Set("FAKE_SCRIVOLA_DELAY_MS", "300");
    const fs::path x = AddDocument("A/x.doc");
    const fs::path y = AddDocument("B/y.doc");
    const fs::path z = AddDocument("A/z.doc");
    const fs::path w = AddDocument("A/w.doc");
    const fs::path out = home.Files() / "out";
    fs::create_directories(out);
    Modes(2, 2, out.string());

    ASSERT_TRUE(MakePdfAndWait(*runner));

    // Rows are sorted by the file path column, ascending, before they are grouped by folder.
    EXPECT_EQ(host.sorts, (std::vector<std::pair<int, bool>>{{runner::kFilepathColumn, true}}));
    const std::vector<FakeRun> runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(fs::path(runs[0].Option("-i")).filename(), "pictobind000.ver");
    // Folder A's documents stay together in one list even though y from B was added between them.
    EXPECT_EQ(runs[0].listLines, (std::vector<std::string>{x, z, w}));
    EXPECT_EQ(runs[0].Option("-o"), (out / "A.pdf").string());
    EXPECT_EQ(fs::path(runs[1].Option("-i")).filename(), "pictobind003.ver");
    EXPECT_EQ(runs[1].listLines, (std::vector<std::string>{y}));
    EXPECT_EQ(runs[1].Option("-o"), (out / "B.pdf").string());
    EXPECT_EQ(PageCount(out / "A.pdf"), 3);
    EXPECT_EQ(PageCount(out / "B.pdf"), 1);

    // Steps of two groups (49, 99); between them the converter's own
    // percentages for the three documents of the first group.
    EXPECT_EQ(host.progress, (std::vector<int>{49, 33, 66, 99, 99, 0}));
    ExpectIdleAfterwards();
}

// With save mode 1 each folder's PDF goes beside the folder, in its parent, and is named after it.
TEST_F(MakePdfTest, PerFolderOutputsBesideTheFolders) {
    AddDocument("A/x.doc");
    AddDocument("B/y.doc");
    Modes(2, 1);
    ASSERT_TRUE(MakePdfAndWait(*runner));
    EXPECT_EQ(PageCount(home.Files() / "A.pdf"), 1);
    EXPECT_EQ(PageCount(home.Files() / "B.pdf"), 1);
}

// User password U, owner password O, printing forbidden, level 128.
TEST_F(MakePdfTest, EncryptedOutputsOpenOnlyWithThePassword) {
    AddDocument("docs/a.doc");
    const fs::path out = home.Files() / "out";
    fs::create_directories(out);
    Modes(1, 2, out.string());
    Set("EncryptPDF", "m_bCheckEncrypt", 1);
    Set("EncryptPDF", "UserPwd", "U");
    Set("EncryptPDF", "OwnerPwd", "O");
    Set("EncryptPDF", "m_bNoPrint", 1);
    Set("EncryptPDF", "m_iEncryptionLevel", 128);

    ASSERT_TRUE(MakePdfAndWait(*runner));

    const fs::path pdf = out / "a.pdf";
    // Opening with U works. Without a password it fails, so the user password is really required.
    EXPECT_EQ(RunTool({"qpdf", "--check", "--password=U", pdf.string()}).exitCode, 0);
    EXPECT_NE(RunTool({"qpdf", "--check", pdf.string()}).exitCode, 0);
    const fs::path decrypted = home.Files() / "decrypted.pdf";
    EXPECT_EQ(
        RunTool({"qpdf", "--decrypt", "--password=U", pdf.string(), decrypted.string()}).exitCode,
        0);
    EXPECT_EQ(PageCount(decrypted), 1);
    const ToolResult encryption =
        RunTool({"qpdf", "--show-encryption", "--password=U", pdf.string()});
    // qpdf reports revision 3 and no high-resolution printing, as the level and the no-print
    // setting ask.
    EXPECT_NE(encryption.output.find("R = 3"), std::string::npos) << encryption.output;
    EXPECT_NE(encryption.output.find("print high resolution: not allowed"), std::string::npos)
        << encryption.output;
}

// Never fail open: an output that could not be encrypted does not stand
// under the name where a protected file is expected, and the user is told.
TEST_F(MakePdfTest, AnOutputThatCannotBeEncryptedIsRenamedAndReported) {
    AddDocument("docs/a.doc");
    AddDocument("docs/b.doc");
    const fs::path out = home.Files() / "out";
    fs::create_directories(out);
    // The plain unprotected name is taken, so the refused output must take a numbered free name.
    Touch(out / "a (not encrypted).pdf", "from an earlier run");
    Modes(1, 2, out.string());
    Set("EncryptPDF", "m_bCheckEncrypt", 1);
    Set("EncryptPDF", "UserPwd", "U");
    // The engine refuses the first file it gets and encrypts the rest.
    int calls = 0;
    // Counts calls: the first gets 0 and a reason, and every later call goes to the real
    // EncryptPDFFile. With one converter at a time, a.pdf is encrypted first and is the one
    // refused.
    runner->SetEncryptFunction([&calls](const char* in, const char* outPath, int bits, int bitsP,
                                        const char* owner, const char* user, std::string* reason) {
        if (++calls == 1) {
            *reason = "the file is damaged";
            return 0;
        }
        return EncryptPDFFile(in, outPath, bits, bitsP, owner, user);
    });
    // A reporter of the test's own captures the list instead of the failure window.
    std::vector<runner::RunFailure> failures;
    runner->SetFailureReporter(
        [&](const std::vector<runner::RunFailure>& list) { failures = list; });
    ASSERT_TRUE(MakePdfAndWait(*runner));

    // a.pdf is gone, its content is kept readable under the numbered unprotected name, and the
    // earlier unprotected file is untouched.
    const fs::path unprotected = out / "a (not encrypted)000.pdf";
    EXPECT_FALSE(fs::exists(out / "a.pdf"));
    EXPECT_EQ(PageCount(unprotected), 1) << "kept, readable without a password";
    EXPECT_EQ(ReadLines(out / "a (not encrypted).pdf"),
              (std::vector<std::string>{"from an earlier run"}));
    // b.pdf opens with U and fails without it.
    EXPECT_EQ(PageCount(out / "b.pdf", "U"), 1);
    EXPECT_NE(RunTool({"qpdf", "--check", (out / "b.pdf").string()}).exitCode, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].document, (out / "a.pdf").string());
    EXPECT_EQ(failures[0].reason,
              "could not be encrypted (the file is damaged); it was kept "
              "without protection as " +
                  unprotected.string());
    // What the user opens is the file as it is named now.
    EXPECT_EQ(Opened(), (std::vector<std::string>{unprotected.string(), (out / "b.pdf").string()}));
    ExpectIdleAfterwards();
}

// The engine's own reason reaches the user: a password that is not UTF-8
// text cannot be prepared for AES-256.
TEST_F(MakePdfTest, TheEnginesReasonForARefusalIsListed) {
    // Viewing is off, so nothing is opened. Level 256 with a user password that the engine
    // refuses.
    AddDocument("docs/a.doc");
    const fs::path out = home.Files() / "out";
    fs::create_directories(out);
    Modes(1, 2, out.string());
    Set("BaseSettingDlg", "m_bCheckView", 0);
    Set("EncryptPDF", "m_bCheckEncrypt", 1);
    Set("EncryptPDF", "m_iEncryptionLevel", 256);
    Set("EncryptPDF", "UserPwd", std::string("\xff\xfe"));
    std::vector<runner::RunFailure> failures;
    runner->SetFailureReporter(
        [&](const std::vector<runner::RunFailure>& list) { failures = list; });
    ASSERT_TRUE(MakePdfAndWait(*runner));

    // The refused output still moves to the unprotected name. That name is free here, so no number
    // is added.
    EXPECT_FALSE(fs::exists(out / "a.pdf"));
    EXPECT_EQ(PageCount(out / "a (not encrypted).pdf"), 1);
    ASSERT_EQ(failures.size(), 1u);
    // rfind with position 0 checks only the start. The engine's own text after it is not fixed by
    // this test.
    EXPECT_EQ(failures[0].reason.rfind("could not be encrypted (the passwords cannot be used: ", 0),
              0u)
        << failures[0].reason;
}

// The failure list itself, as Make PDF shows it without a reporter of the
// test's own: one window naming each document and its reason.
TEST_F(MakePdfTest, TheFailureListNamesEachDocumentAndItsReason) {
    // A fresh runner with only the chooser set and no failure reporter, so failures go to the
    // default list window.
    runner = std::make_unique<runner::ConversionRunner>(host);
    runner->SetOutputChooser(chooser);
    AddDocument("docs/a.doc");
    AddDocument("docs/fail.doc");
    Modes(1, 1);
    Set("BaseSettingDlg", "m_bCheckView", 0);
    Set("EncryptPDF", "m_bCheckEncrypt", 1);
    // Encryption always fails. a.doc converts, but its output is kept as "a (not encrypted).pdf".
    // fail.doc fails in the converter. The window shows two rows: the output with a reason naming
    // the unprotected file, then the document with the converter's reason.
    runner->SetEncryptFunction([](const char*, const char*, int, int, const char*, const char*,
                                  std::string*) { return 0; });
    ASSERT_TRUE(MakePdfAndWait(*runner));

    QDialog* list = nullptr;
    // Finds the failure window among the visible top-level widgets by its object name.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "FailureListDialog" && widget->isVisible()) {
            list = qobject_cast<QDialog*>(widget);
        }
    }
    ASSERT_NE(list, nullptr);
    auto* rows = list->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(),
              (home.Files() / "docs" / "a.pdf").string());
    EXPECT_TRUE(rows->topLevelItem(0)->text(1).contains(
        QString::fromStdString((home.Files() / "docs" / "a (not encrypted).pdf").string())));
    EXPECT_EQ(rows->topLevelItem(1)->text(0).toStdString(),
              (home.Files() / "docs" / "fail.doc").string());
    EXPECT_EQ(rows->topLevelItem(1)->text(1).toStdString(), kFakeFailureReason);
    // Closes the window and lets Qt handle that, so no window is left open for the next test.
    list->accept();
    QCoreApplication::processEvents();
}

// The front end is killed while it overwrites a PDF; its converter may go
// on and write the new one. At the next start the previous PDF is visible
// again, not hidden, and never put where the converter still writes.
TEST_F(MakePdfTest, AKilledFrontEndsPreviousOutputComesBackAtTheNextStart) {
    // A 2-second converter gives time to kill the front end in the middle of the conversion.
    home.Set("FAKE_SCRIVOLA_DELAY_MS", "2000");
    const fs::path document = home.Files() / "docs" / "report.doc";
    Touch(document);
    const fs::path output = home.Files() / "docs" / "report.pdf";
    Touch(output, "previous");
    // The child process runs the conversion as the front end. _exit ends it without running atexit
    // handlers or static destructors of the copied test process.
    const pid_t frontEnd = ::fork();
    ASSERT_GE(frontEnd, 0);
    if (frontEnd == 0) {
        runner->RunConversion(document.string(), output.string());
        ::_exit(0);
    }
    // Killed once the converter runs and the old file is aside.
    const auto converterRuns = [&] { return !Runs().empty() && !fs::exists(output); };
    // Up to 500 checks, 10 ms apart: about 5 seconds.
    for (int wait = 0; wait < 500 && !converterRuns(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(converterRuns());
    ::kill(frontEnd, SIGKILL);
    ::waitpid(frontEnd, nullptr, 0);

    // The next start, while the converter may still be writing.
    runner::ConversionRunner restarted(host);
    // Where the earlier output goes when its own name is taken again by the new PDF.
    const fs::path previous = home.Files() / "docs" / "report (previous).pdf";
    // The converter the killed front end left running ends too (it may
    // finish its PDF, or die writing to the pipe nobody reads).
    const auto converterGone = [&] {
        // Reads the command line of every process in /proc. The arguments there are NUL-separated,
        // but the output path is a single argument, so find still sees it whole.
        for (const auto& process : fs::directory_iterator("/proc")) {
            std::ifstream cmdline(process.path() / "cmdline", std::ios::binary);
            const std::string arguments((std::istreambuf_iterator<char>(cmdline)), {});
            if (arguments.find(output.string()) != std::string::npos) {
                return false;
            }
        }
        return true;
    };
    // Up to 200 checks, 50 ms apart: about 10 seconds for the converter to end.
    for (int wait = 0; wait < 200 && !converterGone(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(converterGone());
    // The previous PDF is visible: beside the new one, or under its own name
    // when the converter died before writing one.
    if (ReadLines(output) == std::vector<std::string>{"previous"}) {
        EXPECT_FALSE(fs::exists(previous));
    } else {
        EXPECT_EQ(ReadLines(previous), (std::vector<std::string>{"previous"}));
        if (fs::exists(output)) {
            EXPECT_EQ(PageCount(output), 1);
        }
    }
    // Nothing hidden is left.
    for (const auto& entry : fs::directory_iterator(output.parent_path())) {
        // A set-aside file has a name starting with a dot, so no entry may start with one.
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

// ok.pdf is overwritten, fail.pdf must survive its document's failure, and the run still goes on
// to last.doc. Encryption uses a user password only.
TEST_F(MakePdfTest, AFailedDocumentKeepsItsEarlierOutputAndTheRunGoesOn) {
    AddDocument("docs/ok.doc");
    AddDocument("docs/fail.doc");
    AddDocument("docs/last.doc");
    const fs::path docs = home.Files() / "docs";
    Touch(docs / "ok.pdf", "replaced");
    Touch(docs / "fail.pdf", "kept");
    Modes(1, 1);
    Set("EncryptPDF", "m_bCheckEncrypt", 1);
    Set("EncryptPDF", "UserPwd", "U");
    std::vector<runner::RunFailure> failures;
    runner->SetFailureReporter(
        [&](const std::vector<runner::RunFailure>& list) { failures = list; });

    ASSERT_TRUE(MakePdfAndWait(*runner));

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].document, (docs / "fail.doc").string());
    EXPECT_EQ(failures[0].reason, kFakeFailureReason) << "from the converter's standard error";
    EXPECT_EQ(ReadLines(docs / "fail.pdf"), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(PageCount(docs / "ok.pdf", "U"), 1);
    // No owner password of its own: the file still needs the user's.
    EXPECT_NE(RunTool({"qpdf", "--check", (docs / "ok.pdf").string()}).exitCode, 0);
    EXPECT_EQ(PageCount(docs / "last.pdf", "U"), 1);
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{(docs / "ok.pdf").string(), (docs / "last.pdf").string()}));
    // Sorted names of everything left in docs: no hidden, set-aside or numbered file remains.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(docs)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fail.doc", "fail.pdf", "last.doc", "last.pdf",
                                               "ok.doc", "ok.pdf"}));
    ExpectIdleAfterwards();
}

// The converter path does not exist. The document gets kNotStartedReason, its earlier a.pdf keeps
// its text and nothing is opened.
TEST_F(MakePdfTest, AConverterThatCannotStartIsPassedOver) {
    host.converter = (home.Root() / "no-such-converter").string();
    AddDocument("docs/a.doc");
    Touch(home.Files() / "docs" / "a.pdf", "kept");
    Modes(1, 1);
    std::vector<runner::RunFailure> failures;
    runner->SetFailureReporter(
        [&](const std::vector<runner::RunFailure>& list) { failures = list; });

    ASSERT_TRUE(MakePdfAndWait(*runner));

    EXPECT_EQ(ReadLines(home.Files() / "docs" / "a.pdf"), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(failures,
              (std::vector<runner::RunFailure>{{(home.Files() / "docs" / "a.doc").string(),
                                                std::string(runner::kNotStartedReason)}}));
    ExpectIdleAfterwards();
}

// A hand-edited destination mode that the converter has no collision mode
// for: nothing is handed to it, the existing output stays, and the user
// hears why.
TEST_F(MakePdfTest, AnUnknownDestinationModeConvertsNothingAndSaysSo) {
    // 7 is no destination mode. The converter never runs, and the reason names the value read from
    // the settings.
    const fs::path document = AddDocument("docs/a.doc");
    Touch(home.Files() / "docs" / "a.pdf", "kept");
    Modes(1, 1);
    Set("SaveMode", "m_iDestinationMode", 7);
    std::vector<runner::RunFailure> failures;
    runner->SetFailureReporter(
        [&](const std::vector<runner::RunFailure>& list) { failures = list; });

    ASSERT_TRUE(MakePdfAndWait(*runner));

    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(ReadLines(home.Files() / "docs" / "a.pdf"), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(failures,
              (std::vector<runner::RunFailure>{
                  {document.string(), "the settings hold an unknown destination mode (7)"}}));
    ExpectIdleAfterwards();
}

// With an empty list the runner never goes running and reports no progress.
TEST_F(MakePdfTest, NothingHappensForAnEmptyListOrAnUnknownMode) {
    ASSERT_TRUE(MakePdfAndWait(*runner));
    EXPECT_TRUE(host.runningStates.empty());
    EXPECT_TRUE(host.progress.empty());

    AddDocument("docs/a.doc");
    // Make mode 5 is unknown. No converter runs, yet the runner still goes running and back to
    // idle.
    Modes(5, 1);
    ASSERT_TRUE(MakePdfAndWait(*runner));
    EXPECT_TRUE(Runs().empty());
    ExpectIdleAfterwards();
}

// A run reads the settings when it starts; a change saved while it converts
// applies to the next run, not to the rest of this one.
TEST_F(MakePdfTest, ARunKeepsTheSettingsItStartedWith) {
    // A slower converter keeps the run going while the settings change.
    home.Set("FAKE_SCRIVOLA_DELAY_MS", "300");
    AddDocument("docs/a.doc");
    AddDocument("docs/b.doc");
    Modes(1, 1);
    Set("SetPDFInfo", "m_szTitle", "first");
    Set("BaseSettingDlg", "m_bCheckView", 0);

    // MakePdfCommand returns while the run is still going. The title, viewing and make mode are
    // changed before it ends.
    runner->MakePdfCommand();
    ASSERT_TRUE(runner->Running());
    Set("SetPDFInfo", "m_szTitle", "second");
    Set("BaseSettingDlg", "m_bCheckView", 1);
    Set("SaveMode", "m_iMakePDFMode", 0);
    // Lets window-thread work go on until the run ends.
    while (runner->Running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Still one run per document, both with the first title, and nothing opened, just as the
    // starting settings said.
    const std::vector<FakeRun> runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Option("-t"), "first");
    EXPECT_EQ(runs[1].Option("-t"), "first");
    EXPECT_TRUE(Opened().empty());

    // The next run reads the new settings: make mode 0 gives a single combined run titled
    // "second".
    ASSERT_TRUE(MakePdfAndWait(*runner));
    ASSERT_EQ(Runs().size(), 3u);
    EXPECT_EQ(Runs()[2].Option("-t"), "second");
}

// A conversion started from another thread, as RunConversion is called here. Its progress reaches
// the host only on the thread running Qt's events.
TEST_F(MakePdfTest, ConversionsFromAnotherThreadReportProgressOnTheWindowsThread) {
    home.Set("FAKE_SCRIVOLA_DELAY_MS", "300");
    const fs::path list = home.Files() / "monitor.ver";
    // A list file with one document path per line. Three documents give steps of 33, 66 and 99.
    Touch(list, (home.Files() / "m1.doc").string() + "\n" + (home.Files() / "m2.doc").string() +
                    "\n" + (home.Files() / "m3.doc").string() + "\n");
    const fs::path output = home.Files() / "monitored.pdf";

    std::thread monitor([&] { runner->RunConversion(list.string(), output.string()); });
    monitor.join();
    // The monitor thread has ended, but its progress is still waiting for the window thread.
    EXPECT_TRUE(host.progress.empty()) << "nothing reaches the window until its thread runs";
    QCoreApplication::processEvents();

    EXPECT_EQ(PageCount(output), 3);
    EXPECT_EQ(host.progress, (std::vector<int>{33, 66, 99}));
    // Every progress report was recorded on the test's own thread.
    for (const std::thread::id id : host.progressThreads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

}  // namespace
