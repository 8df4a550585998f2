/*
 * Gives each test a shown main window inside a private home, with scripted answers in place of the
 * file and folder dialogs and a recorder in place of the commands other parts carry out. SetUp
 * points SCRIVOLA_OPEN_COMMAND at a small shell script that appends what it is asked to open to a
 * log, then hands the shared dialogs and commands to the window, shows it and waits until it is
 * exposed. Tests queue dialog answers, drive the window through controls found by their numeric id
 * as object name, and then read the list columns, the counters and the open log. TearDown destroys
 * the window before removing the variable.
 */
#pragma once
// A main window in a private home, with recorders in place of the dialogs,
// the commands other parts carry out, and the shell's "open" verb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>

#include "CConverterDlg.h"
#include "CommandDialogs.h"
#include "FrontEndCommands.h"
#include "MainWindowIds.h"
#include "testing/PrivateHome.h"
#include "widgets/CSortListCtrl.h"

// Answers the dialogs in order, as a user would; counts the questions.
class ScriptedDialogs : public CommandDialogs {
  public:
    // Each call counts the question and records the starting folder, even when no answer is
    // queued; an empty queue answers nullopt like a cancelled dialog, so a test that queues
    // nothing sees nothing added.
    std::optional<std::vector<std::string>> ChooseDocuments(
        QWidget*, const std::string& initialDir) override {
        ++documentQuestions;
        lastInitialDir = initialDir;
        if (documentAnswers.empty()) {
            return std::nullopt;
        }
        // Answers are taken front first, so two queued answers serve two successive calls in the
        // order they were pushed.
        auto answer = documentAnswers.front();
        documentAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseFolder(QWidget*, const std::string& initialFolder) override {
        ++folderQuestions;
        // Shares lastInitialDir with ChooseDocuments, so it holds the folder of whichever dialog
        // was asked last.
        lastInitialDir = initialFolder;
        if (folderAnswers.empty()) {
            return std::nullopt;
        }
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    // A queued nullopt also acts as a cancel, but it still uses up its slot in the queue.
    std::deque<std::optional<std::vector<std::string>>> documentAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    int documentQuestions = 0;
    int folderQuestions = 0;
    std::string lastInitialDir;
};

class RecordingCommands : public FrontEndCommands {
  public:
    // Counts every call that reaches this recorder; duringMakePdf lets a test act inside the call,
    // for example calling SetRunning(true) to hold the window in its converting state.
    void MakePdf(CConverterDlg& window) override {
        ++makePdf;
        if (duringMakePdf) {
            duringMakePdf(window);
        }
    }
    void StopMakePdf(CConverterDlg&) override { ++stops; }
    void OpenSettings(CConverterDlg&) override { ++settings; }
    void OpenMonitor(CConverterDlg&) override { ++monitor; }
    void StartMonitor(CConverterDlg& window) override {
        ++monitorStarts;
        // Writes the menu text as a start would, so a test can check that the text reaches the
        // Monitor menu item.
        window.SetMonitorMenuText(QStringLiteral("&Monitor A Special Directory (Stoped) ..."));
    }
    void WindowClosing(CConverterDlg&) override { ++closings; }

    std::function<void(CConverterDlg&)> duringMakePdf;
    int makePdf = 0;
    int stops = 0;
    int settings = 0;
    int monitor = 0;
    int monitorStarts = 0;
    int closings = 0;
};

class WinMainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shell's "open" verb writes what it was asked to open to a log.
        m_openLog = m_home.Root() / "opened.log";
        const auto recorder = m_home.Root() / "record-open.sh";
        // The script appends its first argument, one per line, to the log; the temporary ofstream
        // is flushed and closed at the end of this statement, before the permissions are set.
        std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_openLog.string()
                                << "'\n";
        // owner_all makes the script executable; without it the open verb could not run it.
        std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
        setenv("SCRIVOLA_OPEN_COMMAND", recorder.c_str(), 1);

        m_dialogs = std::make_shared<ScriptedDialogs>();
        m_commands = std::make_shared<RecordingCommands>();
        // The window shares ownership of both objects, while the fixture keeps its own pointers to
        // queue answers and read counters.
        m_window = std::make_unique<CConverterDlg>(m_commands, m_dialogs);
        m_window->show();
        // An ASSERT in SetUp ends the test at once if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        m_window.reset();
        unsetenv("SCRIVOLA_OPEN_COMMAND");
    }

    CSortListCtrl& List() { return *m_window->DocumentList(); }

    template <typename T = QWidget>
    T* Control(int id) {
        // The object name is the id in decimal, so kAddFiles is found as "32785"; findChild gives
        // nullptr when no child of type T has that name.
        return m_window->findChild<T*>(ids::Name(id));
    }

    // A file of the given size in the test's folder.
    std::string MakeFile(const std::string& relativePath, std::size_t bytes = 10) {
        // The file lands under the home's Files folder with any missing parent folders created;
        // its content is that many 'x' characters, 10 by default.
        const auto path = m_home.Files() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << std::string(bytes, 'x');
        return path.string();
    }

    void AddFiles(const std::vector<std::string>& paths) {
        // The answer is queued first, so the command's single dialog question takes it; one call
        // means one dialog answer.
        m_dialogs->documentAnswers.push_back(paths);
        m_window->AddFilesCommand();
    }

    // Texts are read in the list's current row order, so after a sort they come out sorted.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < List().RowCount(); ++row) {
            texts.push_back(List().ItemText(row, column).toStdString());
        }
        return texts;
    }

    std::vector<std::string> OpenedPaths() {
        std::vector<std::string> lines;
        // Before anything has been opened the log does not exist, the stream fails, and the result
        // is empty.
        std::ifstream in(m_openLog);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    void ClickHeader(int column) {
        QHeaderView* header = List().horizontalHeader();
        // Clicks 10 pixels right of the section's left edge at half the header's height;
        // sectionViewportPosition already allows for horizontal scrolling.
        const QPoint inside(header->sectionViewportPosition(column) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    }

    void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    void Select(std::initializer_list<int> rows) {
        // The selection is cleared first, so only the listed rows end up selected.
        List().ClearRowSelection();
        for (int row : rows) {
            List().SetRowSelected(row, true);
        }
    }

    testsupport::PrivateHome m_home;
    std::filesystem::path m_openLog;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::shared_ptr<RecordingCommands> m_commands;
    std::unique_ptr<CConverterDlg> m_window;
};
