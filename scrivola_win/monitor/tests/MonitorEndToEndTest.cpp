// The whole monitor with one stored pair: the monitor thread, the runner
// and a converter program writing real PDF files.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "MonitorGuiSupport.h"
#include "MonitorPairStore.h"
#include "OriginalDisposal.h"
#include "monitor/DirectoryMonitor.h"
#include "platform/Process.h"
#include "settings/SettingsRecords.h"
#include "settings/SettingsStore.h"
#include "testing/BuiltPrograms.h"

using monitor::DirectoryMonitor;

namespace {

using testsupport::BuiltProgram;

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun RunTool(const std::vector<std::string>& arguments) {
    platform::ProcessOptions options;
    options.captureOutput = true;
    std::optional<platform::Process> tool = platform::Process::StartArguments(arguments, options);
    if (!tool) {
        return {};
    }
    ToolRun run;
    run.output = tool->ReadAll();
    run.exitCode = tool->Wait();
    return run;
}

bool PassesQpdfCheck(const fs::path& pdf) {
    return RunTool({"qpdf", "--check", pdf.string()}).exitCode == 0;
}

std::string PdfText(const fs::path& pdf) {
    return RunTool({"pdftotext", pdf.string(), "-"}).output;
}

int PageCount(const fs::path& pdf, const std::string& password = "") {
    std::vector<std::string> arguments = {"qpdf", "--show-npages", pdf.string()};
    if (!password.empty()) {
        arguments.push_back("--password=" + password);
    }
    const ToolRun run = RunTool(arguments);
    return run.exitCode == 0 ? std::stoi(run.output) : -1;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MonitorEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GuiApplication();
        for (const fs::path& folder : {in, out, second}) {
            fs::create_directories(folder);
        }
        TurnViewingOff();
        home.Set("FAKE_SCRIVOLA_LOG", home.Files() / "converter.log");
    }
    static bool OfficeSuiteInstalled() {
        return RunTool({"sh", "-c", "command -v soffice"}).exitCode == 0;
    }
    // The virtual printer installed, the one pair stored, originals erased
    // after their conversion. False when the printer could not be installed.
    bool WatchWithTheRealPrinterErasingOriginals() {
        if (RunTool({BuiltProgram("folivoprint"), "--install"}).exitCode != 0) {
            return false;
        }
        monitor::StoreMonitorPairs({{in.string(), out.string()}});
        scrivola_win::Store(
            scrivola_win::MonitorOptionRecord{scrivola_win::CheckBoxState::kChecked});
        return true;
    }
    // The inputs the stand-in converter was started with, from its log.
    std::vector<std::string> ConvertedInputs() {
        std::vector<std::string> inputs;
        std::ifstream log(home.Files() / "converter.log");
        bool inputFollows = false;
        for (std::string line; std::getline(log, line);) {
            if (inputFollows && line.rfind("ARG ", 0) == 0) {
                inputs.push_back(line.substr(4));
            }
            inputFollows = line == "ARG -i";
        }
        return inputs;
    }

    // The trash's copy of a file, empty when it is not there.
    fs::path Trashed(const std::string& name) const {
        return home.Root() / "data" / "Trash" / "files" / name;
    }
    std::string TrashInfo(const std::string& name) const {
        return ReadText(home.Root() / "data" / "Trash" / "info" / (name + ".trashinfo"));
    }
    // A converter program that runs the real one with a step of its own
    // before or after it (`before`, `after`: shell text; $out names the
    // output the runner asked for).
    std::string WrappedConverter(const std::string& before, const std::string& after) {
        const fs::path script = home.Files() / "wrapped-scrivola.sh";
        WriteText(script,
                  "#!/bin/sh\nout=\nprevious=\nfor a in \"$@\"; do\n"
                  "  [ \"$previous\" = -o ] && out=$a\n  previous=$a\ndone\n" +
                      before + "\n\"" + BuiltProgram("scrivola") + "\" \"$@\"\nresult=$?\n" +
                      after + "\nexit $result\n");
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }
    static void Wait(std::chrono::seconds seconds) {
        PumpUntil([] { return false; }, seconds);
    }

    testsupport::PrivateHome home;
    fs::path in = home.Files() / "drop folder";
    fs::path out = home.Files() / "pdf out";
    fs::path second = home.Files() / "second";
    fs::path examples{MONITOR_EXAMPLES_DIR};
};

TEST_F(MonitorEndToEndTest, DroppedDocumentsBecomePdfsAndRestartTakesTheNewList) {
    monitor::StoreMonitorPairs({{in.string(), out.string()}});
    home.Set("FAKE_SCRIVOLA_PROGRESS", "77");
    QObject window;
    std::vector<int> progress;
    DirectoryMonitor monitor(
        &window, [&](int percent) { progress.push_back(percent); }, FakeConverterPath());
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));

    WriteText(in / "Bericht März.doc", "report");
    WriteText(in / "table.XLS", "table");
    WriteText(in / "notes.txt", "notes");
    WriteText(in / "sub" / "inner.doc", "inner");
    WriteText(in / "fail.doc", "cannot be converted");

    ASSERT_TRUE(PumpUntil([&] {
        return fs::exists(in / "Bericht März.doc.bak") && fs::exists(in / "table.XLS.bak") &&
               fs::exists(in / "fail.doc.bak");
    }));
    EXPECT_EQ(Names(out), (std::set<std::string>{"Bericht März.pdf", "table.pdf"}));
    EXPECT_TRUE(PassesQpdfCheck(out / "Bericht März.pdf"));
    EXPECT_TRUE(PassesQpdfCheck(out / "table.pdf"));
    EXPECT_EQ(Names(in), (std::set<std::string>{"Bericht März.doc.bak", "table.XLS.bak",
                                                "fail.doc.bak", "notes.txt", "sub"}));
    EXPECT_EQ(Names(in / "sub"), std::set<std::string>{"inner.doc"});
    EXPECT_EQ(ReadText(in / "fail.doc.bak"), "cannot be converted");
    // The converter's progress reached the window's side.
    EXPECT_TRUE(PumpUntil([&] { return !progress.empty(); }));
    EXPECT_EQ(progress.front(), 77);

    // A new list, with originals deleted: the old folder is no longer
    // watched, the new one is.
    monitor::StoreMonitorPairs({{second.string(), out.string()}});
    scrivola_win::Store(scrivola_win::MonitorOptionRecord{scrivola_win::CheckBoxState::kChecked});
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    WriteText(in / "late.doc", "late");
    WriteText(second / "next.rtf", "next");
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(out / "next.pdf"); }));
    // Taken away from its name, then into the trash.
    EXPECT_TRUE(PumpUntil([&] { return Names(second).empty(); }));

    monitor.StopDirectoryMonitor();
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_TRUE(fs::exists(in / "late.doc"));
    EXPECT_FALSE(fs::exists(out / "late.pdf"));
    // Each document was converted once.
    EXPECT_EQ(ConvertedInputs().size(), 4u);
}

// The real converter, printer and office suite behind the same monitor.
TEST_F(MonitorEndToEndTest, RealConverterMakesThePdfOfADroppedDocument) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));

    fs::copy_file(fs::path(MONITOR_EXAMPLES_DIR) / "memo.rtf", in / "Memo März.rtf");
    ASSERT_TRUE(
        PumpUntil([&] { return !fs::exists(in / "Memo März.rtf"); }, std::chrono::seconds(240)));
    monitor.StopDirectoryMonitor();

    const fs::path pdf = out / "Memo März.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(PassesQpdfCheck(pdf));
    EXPECT_NE(RunTool({"pdftotext", pdf.string(), "-"}).output.find("heating"), std::string::npos);
    EXPECT_TRUE(Names(in).empty());
}

// Erasing originals with the real programs, where documents could be lost:
// two documents of one name, one still being written in bursts with pauses
// longer than a pass, and one of random bytes. Each original ends up with a
// complete PDF of its own, or is still there.
TEST_F(MonitorEndToEndTest, ErasingOriginalsLosesNoDocument) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());

    const fs::path examples(MONITOR_EXAMPLES_DIR);
    fs::copy_file(examples / "letter.doc", in / "report.doc");
    fs::copy_file(examples / "memo.rtf", in / "report.rtf");
    std::string randomBytes(32 * 1024, '\0');
    std::mt19937 generator(7);
    for (char& byte : randomBytes) {
        byte = static_cast<char>(generator() & 0xff);
    }
    randomBytes[100] = '\0';
    WriteText(in / "damaged.doc", randomBytes);

    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    const std::vector<std::string> bursts = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Growing memo, first "
        "burst.\\par\n",
        "Growing memo, second burst.\\par\n",
        "Growing memo, last burst.\\par\n}\n",
    };
    std::atomic<bool> written{false};
    std::jthread writer([&] {
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            if (i > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1400));
            }
            std::ofstream(in / "growing.rtf", std::ios::binary | std::ios::app) << bursts[i];
        }
        written = true;
    });

    // Done when nothing is left that the monitor would still take up.
    const auto onlyBackupsLeft = [&] {
        for (const std::string& name : Names(in)) {
            if (!name.ends_with(".bak")) {
                return false;
            }
        }
        return true;
    };
    PumpUntil([&] { return written && onlyBackupsLeft(); }, std::chrono::seconds(60));
    writer.join();
    monitor.StopDirectoryMonitor();

    struct Original {
        std::string name;
        std::string bytes;
        std::vector<std::string> texts;  // what its PDF shows
    };
    std::string grown;
    for (const std::string& burst : bursts) {
        grown += burst;
    }
    const std::vector<Original> originals = {
        {"report.doc", ReadText(examples / "letter.doc"), {"Scrivola example letter"}},
        {"report.rtf", ReadText(examples / "memo.rtf"), {"Scrivola example memo"}},
        {"growing.rtf", grown, {"first burst", "second burst", "last burst"}},
        {"damaged.doc", randomBytes, {}},
    };
    std::map<std::string, std::string> pdfTexts;
    for (const std::string& name : Names(out)) {
        EXPECT_TRUE(PassesQpdfCheck(out / name)) << name;
        pdfTexts[name] = PdfText(out / name);
    }
    // No document lost: each is still there as it was, or a PDF shows it.
    std::map<std::string, std::string> pdfOf;
    for (const Original& original : originals) {
        for (const auto& [pdf, text] : pdfTexts) {
            bool showsIt = !original.texts.empty();
            for (const std::string& part : original.texts) {
                showsIt = showsIt && Contains(text, part);
            }
            if (showsIt) {
                pdfOf[original.name] = pdf;
            }
        }
        const bool kept = ReadText(in / original.name) == original.bytes ||
                          ReadText(in / (original.name + ".bak")) == original.bytes;
        EXPECT_TRUE(kept || pdfOf.count(original.name) != 0) << original.name << " was lost";
    }
    // And what should come of them: a PDF of its own for each document,
    // the random bytes kept as a backup.
    EXPECT_EQ(pdfOf["growing.rtf"], "growing.pdf") << ::testing::PrintToString(pdfTexts);
    EXPECT_EQ((std::set<std::string>{pdfOf["report.doc"], pdfOf["report.rtf"]}),
              (std::set<std::string>{"report.pdf", "report000.pdf"}))
        << ::testing::PrintToString(pdfTexts);
    EXPECT_EQ(Names(out), (std::set<std::string>{"report.pdf", "report000.pdf", "growing.pdf"}));
    EXPECT_EQ(Names(in), std::set<std::string>{"damaged.doc.bak"});
}

// report.doc is converted and erased; a minute later report.rtf is
// dropped. The letter's PDF stays, the memo gets a PDF of its own, and
// both originals can be restored from the trash.
TEST_F(MonitorEndToEndTest, ANamesakeInALaterPassNeverReplacesAnErasedOriginalsPdf) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));

    fs::copy_file(examples / "letter.doc", in / "report.doc");
    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(Trashed("report.doc")); }, std::chrono::seconds(240)));
    ASSERT_TRUE(Contains(PdfText(out / "report.pdf"), "Scrivola example letter"));
    fs::copy_file(examples / "memo.rtf", in / "report.rtf");
    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(Trashed("report.rtf")); }, std::chrono::seconds(240)));
    monitor.StopDirectoryMonitor();

    EXPECT_TRUE(Contains(PdfText(out / "report.pdf"), "Scrivola example letter"));
    EXPECT_TRUE(Contains(PdfText(out / "report000.pdf"), "Scrivola example memo"));
    EXPECT_EQ(Names(out), (std::set<std::string>{"report.pdf", "report000.pdf"}));
    EXPECT_TRUE(Names(in).empty());
    EXPECT_EQ(ReadText(Trashed("report.doc")), ReadText(examples / "letter.doc"));
    EXPECT_EQ(ReadText(Trashed("report.rtf")), ReadText(examples / "memo.rtf"));
    // The place to restore it to, with the blank written as %20.
    std::string place = (in / "report.rtf").string();
    place.replace(place.find("drop folder"), 11, "drop%20folder");
    EXPECT_TRUE(Contains(TrashInfo("report.rtf"), "\nPath=" + place + "\n"))
        << TrashInfo("report.rtf");
}

// A program writes half of sales.csv, pauses with the file still open for
// longer than a quiet period and a conversion take together, then writes
// the rest: the PDF has every row.
TEST_F(MonitorEndToEndTest, AFileStillOpenForWritingIsWaitedFor) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    std::string firstHalf = "Region;Row;Amount\n";
    std::string secondHalf;
    for (int row = 1; row <= 100; ++row) {
        (row <= 50 ? firstHalf : secondHalf) +=
            "North;row" + std::to_string(row) + ";" + std::to_string(row * 10) + "\n";
    }
    WriteText(home.Files() / "first.part", firstHalf);
    WriteText(home.Files() / "second.part", secondHalf);
    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));

    std::optional<platform::Process> writer = platform::Process::StartArguments(
        {"sh", "-c", "exec 3>\"$0\"; cat \"$1\" >&3; sleep 15; cat \"$2\" >&3",
         (in / "sales.csv").string(), (home.Files() / "first.part").string(),
         (home.Files() / "second.part").string()});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(Trashed("sales.csv")); }, std::chrono::seconds(240)));
    EXPECT_EQ(writer->Wait(), 0);
    monitor.StopDirectoryMonitor();

    EXPECT_EQ(ReadText(Trashed("sales.csv")), firstHalf + secondHalf);
    const std::string text = PdfText(out / "sales.pdf");
    EXPECT_TRUE(Contains(text, "row50")) << text;
    EXPECT_TRUE(Contains(text, "row100")) << text;
}

// An editor renames a new version into place right before the monitor
// takes the converted one away: the new version stays under its name and
// is converted in a later pass.
TEST_F(MonitorEndToEndTest, AVersionSavedAtTheLastMomentIsConvertedInALaterPass) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    const std::string secondVersion =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Second version saved "
        "by the editor.\\par\n}\n";
    std::atomic<int> saves{0};
    monitor::SetBeforeTakingAwayHook([&](const std::string& path) {
        if (saves++ == 0) {
            WriteText(path + ".new", secondVersion);
            fs::rename(path + ".new", path);
        }
    });
    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    fs::copy_file(examples / "memo.rtf", in / "memo.rtf");

    const bool done =
        PumpUntil([&] { return fs::exists(Trashed("memo.rtf")); }, std::chrono::seconds(240));
    monitor.StopDirectoryMonitor();
    monitor::SetBeforeTakingAwayHook(nullptr);
    ASSERT_TRUE(done);

    EXPECT_EQ(ReadText(Trashed("memo.rtf")), secondVersion);
    EXPECT_TRUE(Contains(PdfText(out / "memo.pdf"), "Second version saved"))
        << PdfText(out / "memo.pdf");
    EXPECT_TRUE(Names(in).empty());
}

// Another program's PDF lands on the output while the conversion fails:
// the converter says result=0, so the original stays.
TEST_F(MonitorEndToEndTest, SuccessIsTheConvertersResultNotAPdfAtTheName) {
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    ASSERT_EQ(RunTool({"qpdf", "--empty", (home.Files() / "foreign.pdf").string()}).exitCode, 0);
    const std::string converter =
        WrappedConverter("cp '" + (home.Files() / "foreign.pdf").string() + "' \"$out\"", "");
    DirectoryMonitor monitor(nullptr, {}, converter);
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    std::string randomBytes(16 * 1024, '\0');
    std::mt19937 generator(11);
    for (char& byte : randomBytes) {
        byte = static_cast<char>(generator() & 0xff);
    }
    WriteText(in / "damaged.doc", randomBytes);

    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(in / "damaged.doc.bak"); }, std::chrono::seconds(120)));
    monitor.StopDirectoryMonitor();

    EXPECT_EQ(ReadText(in / "damaged.doc.bak"), randomBytes);
    EXPECT_EQ(ReadText(out / "damaged.pdf"), ReadText(home.Files() / "foreign.pdf"));
    EXPECT_FALSE(fs::exists(Trashed("damaged.doc")));
}

// A shared drop folder (mode 1777): a stranger's link to a private file
// and a stranger's own document stay exactly as they are; the user's own
// document is converted.
TEST_F(MonitorEndToEndTest, LinksAndStrangersFilesInASharedFolderAreLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a second user needs root (setpriv)";
    }
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    // The stranger may pass through to the drop folder, not into the
    // private one.
    for (const fs::path& folder : {home.Root(), home.Files()}) {
        ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    }
    ASSERT_EQ(::chmod(in.c_str(), 01777), 0);
    const fs::path secret = home.Files() / "private" / "notes.rtf";
    fs::create_directories(secret.parent_path());
    ASSERT_EQ(::chmod(secret.parent_path().c_str(), 0700), 0);
    fs::copy_file(examples / "memo.rtf", secret);
    const auto asStranger = [](const std::vector<std::string>& command) {
        std::vector<std::string> arguments = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                              "--clear-groups"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return RunTool(arguments).exitCode;
    };
    ASSERT_EQ(asStranger({"ln", "-s", secret.string(), (in / "planted.rtf").string()}), 0);
    ASSERT_EQ(asStranger({"sh", "-c", "printf 'stranger' > \"$0\"", (in / "theirs.doc").string()}),
              0);
    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    fs::copy_file(examples / "letter.doc", in / "own.doc");

    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(Trashed("own.doc")); }, std::chrono::seconds(240)));
    Wait(std::chrono::seconds(5));  // passes enough to have taken up the others
    monitor.StopDirectoryMonitor();

    EXPECT_EQ(Names(in), (std::set<std::string>{"planted.rtf", "theirs.doc"}));
    EXPECT_TRUE(fs::is_symlink(in / "planted.rtf"));
    EXPECT_EQ(fs::read_symlink(in / "planted.rtf"), secret);
    EXPECT_EQ(ReadText(secret), ReadText(examples / "memo.rtf"));
    EXPECT_EQ(ReadText(in / "theirs.doc"), "stranger");
    EXPECT_EQ(Names(out), std::set<std::string>{"own.pdf"});
}

// Encryption asked for and not possible (the converter's PDF cannot be
// read by the engine): the PDF stays, under a name that says so, the debug
// channel says why, and the original is kept.
TEST_F(MonitorEndToEndTest, APdfThatCannotBeEncryptedIsNamedSoAndKeepsItsOriginal) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    home.Set("SCRIVOLA_DEBUG_LOG", (home.Root() / "debug.log").string());
    auto profile = scrivola_win::SettingsStore::ApplicationProfile();
    profile.WriteInt("EncryptPDF", "m_bCheckEncrypt", 1);
    profile.WriteString("EncryptPDF", "UserPwd", "U");
    // The PDF's cross-reference offset is broken after the conversion: only
    // a repair could read it, and the engine repairs nothing.
    const fs::path breaker = home.Files() / "break-xref.py";
    WriteText(breaker,
              "import re, sys\n"
              "data = open(sys.argv[1], 'rb').read()\n"
              "at = data.rfind(b'startxref')\n"
              "data = data[:at] + re.sub(rb'startxref\\s+\\d+', b'startxref\\n7', data[at:])\n"
              "open(sys.argv[1], 'wb').write(data)\n");
    const std::string converter =
        WrappedConverter("", "[ -f \"$out\" ] && python3 '" + breaker.string() + "' \"$out\"");
    DirectoryMonitor monitor(nullptr, {}, converter);
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    fs::copy_file(examples / "memo.rtf", in / "memo.rtf");

    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(in / "memo.rtf.bak"); }, std::chrono::seconds(240)));
    monitor.StopDirectoryMonitor();

    EXPECT_EQ(Names(out), std::set<std::string>{"memo (not encrypted).pdf"});
    EXPECT_TRUE(Contains(PdfText(out / "memo (not encrypted).pdf"), "Scrivola example memo"));
    EXPECT_EQ(ReadText(in / "memo.rtf.bak"), ReadText(examples / "memo.rtf"));
    EXPECT_FALSE(fs::exists(Trashed("memo.rtf")));
    const std::string log = ReadText(home.Root() / "debug.log");
    EXPECT_TRUE(Contains(
        log, "NOT protected and was renamed to " + (out / "memo (not encrypted).pdf").string()))
        << log;
}

// Append mode into a PDF that a modern producer wrote (object streams and a
// cross-reference stream), with encryption on and no level stored: the
// result is AES-256, holds the old and the new pages, and opens with the
// user's password.
TEST_F(MonitorEndToEndTest, AppendingToAModernPdfEncryptsTheWholeWithAes256) {
    if (!OfficeSuiteInstalled()) {
        GTEST_SKIP() << "soffice is not installed";
    }
    ASSERT_TRUE(WatchWithTheRealPrinterErasingOriginals());
    auto profile = scrivola_win::SettingsStore::ApplicationProfile();
    profile.WriteInt("SaveMode", "m_iDestinationMode", 2);
    profile.WriteInt("EncryptPDF", "m_bCheckEncrypt", 1);
    profile.WriteString("EncryptPDF", "UserPwd", "open");
    profile.WriteString("EncryptPDF", "OwnerPwd", "owner");
    const fs::path existing = out / "memo.pdf";
    ASSERT_EQ(RunTool({"qpdf", "--object-streams=generate", (examples / "leaflet.pdf").string(),
                       existing.string()})
                  .exitCode,
              0);
    ASSERT_TRUE(Contains(ReadText(existing), "/XRef"));
    const std::string leafletText = PdfText(examples / "leaflet.pdf");
    const int leafletPages = PageCount(examples / "leaflet.pdf");

    DirectoryMonitor monitor(nullptr, {}, BuiltProgram("scrivola"));
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    fs::copy_file(examples / "memo.rtf", in / "memo.rtf");
    ASSERT_TRUE(
        PumpUntil([&] { return fs::exists(Trashed("memo.rtf")); }, std::chrono::seconds(240)));
    monitor.StopDirectoryMonitor();

    EXPECT_EQ(Names(out), std::set<std::string>{"memo.pdf"});
    const std::string encryption =
        RunTool({"qpdf", "--show-encryption", "--password=open", existing.string()}).output;
    EXPECT_TRUE(Contains(encryption, "R = 6")) << encryption;
    EXPECT_TRUE(Contains(encryption, "AESv3")) << encryption;
    EXPECT_NE(RunTool({"qpdf", "--check", existing.string()}).exitCode, 0)
        << "opens without a password";
    EXPECT_EQ(RunTool({"qpdf", "--check", "--password=open", existing.string()}).exitCode, 0);
    const std::string text = RunTool({"pdftotext", "-upw", "open", existing.string(), "-"}).output;
    EXPECT_TRUE(Contains(text, leafletText.substr(0, leafletText.find('\n')))) << text;
    EXPECT_TRUE(Contains(text, "Scrivola example memo")) << text;
    EXPECT_GT(PageCount(existing, "open"), leafletPages);
}

}  // namespace
