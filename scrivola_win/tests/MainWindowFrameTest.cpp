// The main window's layout, its commands carried out elsewhere, the
// converting state, the About box and Help.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <thread>

#include "CAboutDlg.h"
#include "MainWindowFixture.h"
#include "ProductInfo.h"
#include "platform/ProgramPath.h"
#include "widgets/CHoverIconButton.h"
#include "widgets/CHyperlinkLabel.h"
#include "widgets/CPercentProgressCtrl.h"
#include "widgets/DialogUnits.h"

namespace {

// A control's rectangle in dialog units, as in the dialog template, before DialogUnits turns it
// into pixels for the window's font.
struct Placement {
    int id;
    QRect dialogUnits;  // x, y, width, height
};

// Covers all eight controls on the template; expectAt checks every one of them at each size.
const Placement kPlacements[] = {
    {ids::kDocumentList, {7, 7, 370, 163}},   {ids::kAddFilesButton, {7, 175, 52, 35}},
    {ids::kSettingButton, {60, 175, 52, 35}}, {ids::kMakePdfButton, {113, 175, 52, 35}},
    {ids::kMoveUpButton, {166, 175, 52, 35}}, {ids::kMoveDownButton, {219, 175, 52, 35}},
    {ids::kCloseButton, {272, 175, 52, 35}},  {ids::kProgressBar, {7, 214, 370, 12}},
};

TEST_F(WinMainWindowTest, ControlsFollowTheirAnchorsAndReturnToTheTemplate) {
    // The minimum size is the 384 by 233 dialog-unit template in pixels, with the menu bar's
    // height added on top.
    const DialogUnits du = DialogUnits::ForFont(m_window->font());
    const int menuHeight = m_window->MainMenuBar()->height();
    const QSize minimum = m_window->minimumSize();
    EXPECT_EQ(minimum,
              QSize(du.ToPixels(384, 233).width(), du.ToPixels(384, 233).height() + menuHeight));
    // It opens larger than its template.
    EXPECT_GT(m_window->width(), minimum.width() * 13 / 10);
    EXPECT_GT(m_window->height(), minimum.height() * 13 / 10);

    const auto templateRect = [&](const Placement& p) {
        const QRect r = p.dialogUnits;
        // The menu bar sits above the client area, so each template rectangle is moved down by its
        // height.
        return du.ToPixels(r.x(), r.y(), r.width(), r.height()).translated(0, menuHeight);
    };
    const auto expectAt = [&](int dx, int dy) {
        for (const Placement& p : kPlacements) {
            QRect expected = templateRect(p);
            // Anchors: the list grows in both directions; the progress bar moves down by dy and
            // widens by dx; the buttons only move down. At +300,+120 the Add File(s) button keeps
            // its size and drops 120 pixels.
            if (p.id == ids::kDocumentList) {
                expected.adjust(0, 0, dx, dy);
            } else if (p.id == ids::kProgressBar) {
                expected.adjust(0, dy, dx, dy);
            } else {
                expected.translate(0, dy);
            }
            EXPECT_EQ(Control(p.id)->geometry(), expected) << p.id << " at +" << dx << ",+" << dy;
        }
    };

    m_window->resize(minimum.width() + 300, minimum.height() + 120);
    QApplication::processEvents();
    expectAt(300, 120);

    m_window->resize(minimum);
    QApplication::processEvents();
    expectAt(0, 0);

    // Shrinking below the minimum is refused, and the window stays exactly at its minimum size.
    m_window->resize(minimum.width() - 50, minimum.height() - 50);
    QApplication::processEvents();
    EXPECT_EQ(m_window->size(), minimum);
}

TEST_F(WinMainWindowTest, ButtonsCarryIconsAndHoverColour) {
    // All six buttons share the flat look, a hover fill of RGB 220,220,220 and icon placement 1;
    // only their captions differ.
    const struct {
        int id;
        const char* caption;
    } buttons[] = {{ids::kAddFilesButton, "Add File(s)"}, {ids::kSettingButton, "Setting"},
                   {ids::kMakePdfButton, "Make PDF"},     {ids::kMoveUpButton, "Move Up"},
                   {ids::kMoveDownButton, "Move Down"},   {ids::kCloseButton, "Close"}};
    for (const auto& b : buttons) {
        auto* button = Control<CHoverIconButton>(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->HoverFillColor(), QColor(220, 220, 220));
        EXPECT_TRUE(button->IsFlatLook());
        EXPECT_EQ(button->IconPlacement(), 1);
    }
    EXPECT_FALSE(m_window->windowIcon().isNull());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Folivo Document Converter v2.1"));
    auto* progress = Control<CPercentProgressCtrl>(ids::kProgressBar);
    EXPECT_EQ(progress->BarUpper(), 100);
    EXPECT_TRUE(progress->ShowsPercentage());
}

TEST_F(WinMainWindowTest, SettingsAndMonitorGoToTheirOwners) {
    // The monitor is started once during construction, with no user action, and the recorder's
    // menu text shows up on the Monitor item.
    EXPECT_EQ(m_commands->monitorStarts, 1);
    EXPECT_EQ(m_window->findChild<QAction*>(ids::Name(ids::kMonitor))->text(),
              QStringLiteral("&Monitor A Special Directory (Stoped) ..."));

    // The button and the menu item both go to OpenSettings, so the count is 2 and the monitor
    // count is 1.
    Control<CHoverIconButton>(ids::kSettingButton)->click();
    m_window->findChild<QAction*>(ids::Name(ids::kSettings))->trigger();
    m_window->findChild<QAction*>(ids::Name(ids::kMonitor))->trigger();
    EXPECT_EQ(m_commands->settings, 2);
    EXPECT_EQ(m_commands->monitor, 1);
    // The console converter is looked for beside this program.
    EXPECT_EQ(m_window->ConverterPath(), platform::RunningProgramDirectory() + "scrivola");
}

// A run (here one that the test ends) locks every command that could change
// it, however the command is asked for; Close, Escape and closing the
// window stop it instead, and a close happens once the run has ended.
TEST_F(WinMainWindowTest, ARunLocksItsCommandsAndCloseStopsIt) {
    AddFiles({MakeFile("report.doc")});
    // The recorder switches the window into its running state, as a run would, and leaves it there
    // until the test ends the run.
    m_commands->duringMakePdf = [](CConverterDlg& window) { window.SetRunning(true); };
    Control<CHoverIconButton>(ids::kMakePdfButton)->click();
    ASSERT_EQ(m_commands->makePdf, 1);

    const std::vector<int> lockedButtons = {ids::kAddFilesButton, ids::kSettingButton,
                                            ids::kMakePdfButton, ids::kMoveUpButton,
                                            ids::kMoveDownButton};
    // kMoveUpButton and kMoveDownButton also name the Edit menu's Move Up and Move Down items, so
    // they are listed here as menu ids too.
    const std::vector<int> lockedMenus = {
        ids::kAddFiles,  ids::kAddDirectory, ids::kSettings,
        ids::kMonitor,   ids::kExit,         ids::kDeleteSelected,
        ids::kDeleteAll, ids::kMoveUpButton, ids::kMoveDownButton};
    const auto menuAction = [&](int id) {
        return m_window->MainMenuBar()->findChild<QAction*>(ids::Name(id));
    };
    for (int id : lockedButtons) {
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    }
    for (int id : lockedMenus) {
        EXPECT_FALSE(menuAction(id)->isEnabled()) << id;
    }
    // Viewing documents, Help and About stay available throughout the run.
    for (int id : {ids::kViewDocuments, ids::kHelp, ids::kAbout}) {
        EXPECT_TRUE(menuAction(id)->isEnabled()) << id;
    }
    auto* close = Control<CHoverIconButton>(ids::kCloseButton);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(close->text(), "Stop");

    // Locked commands do nothing by key, by command id or by a second press.
    Key(&List(), Qt::Key_Insert);
    // Insert would ask for documents again; the count is still 1, left over from AddFiles above.
    EXPECT_EQ(m_dialogs->documentQuestions, 1);
    // Calling OnCommand directly gets past the disabled actions and is still refused.
    m_window->OnCommand(ids::kSettings);
    m_window->OnCommand(ids::kMonitor);
    m_window->MakePdfCommand();
    EXPECT_EQ(m_commands->settings, 0);
    EXPECT_EQ(m_commands->monitor, 0);
    EXPECT_EQ(m_commands->makePdf, 1);
    Select({0});
    Key(&List(), Qt::Key_Delete);
    EXPECT_EQ(List().RowCount(), 1);

    // Clicking Stop, pressing Escape and using the close box each reach StopMakePdf, giving 3
    // stops, and the window stays open.
    close->click();
    Key(&List(), Qt::Key_Escape);
    m_window->close();  // the close box
    EXPECT_EQ(m_commands->stops, 3);
    EXPECT_TRUE(m_window->isVisible()) << "the close waits for the run's end";

    // Ending the run carries out the close that was asked for earlier: the window hides,
    // WindowClosing runs once, the button reads Close again and every locked command comes back.
    m_window->SetRunning(false);  // the run has ended
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_commands->closings, 1);
    EXPECT_EQ(close->text(), "Close");
    for (int id : lockedButtons) {
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    }
    for (int id : lockedMenus) {
        EXPECT_TRUE(menuAction(id)->isEnabled()) << id;
    }
}

TEST_F(WinMainWindowTest, MakePdfWithAnEmptyListDoesNothing) {
    // With no rows, Make PDF neither calls the command nor resets the bar, which stays at 30.
    m_window->SetProgressPos(30);
    Control<CHoverIconButton>(ids::kMakePdfButton)->click();
    EXPECT_EQ(m_commands->makePdf, 0);
    EXPECT_EQ(m_window->ProgressPos(), 30);
}

TEST_F(WinMainWindowTest, ProgressFromAnotherThreadReachesTheBar) {
    // The call is made off the GUI thread; the event loop runs before the read, so a queued update
    // has also arrived by then.
    std::thread monitor([&] { m_window->SetProgressPos(42); });
    monitor.join();
    QApplication::processEvents();
    EXPECT_EQ(m_window->ProgressPos(), 42);
}

TEST_F(WinMainWindowTest, AboutBoxShowsLinksAndBuildDetails) {
    bool inspected = false;
    // The About box is modal and trigger() only returns once it closes, so the checks run from a
    // zero-delay timer inside the dialog's event loop; clicking OK ends it, and inspected shows
    // the timer really ran.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), product::kCaption);
        // The names "1004", "1005" and "1046" are the About box ids kWebLink, kMailLink and
        // kAboutDetails, separate from the main window's own 1004.
        EXPECT_EQ(about->findChild<CHyperlinkLabel*>("1004")->LinkTarget(), product::kWebAddress);
        EXPECT_EQ(about->findChild<CHyperlinkLabel*>("1005")->LinkTarget(),
                  "mailto:" + product::kSupportAddress);
        auto* details = about->findChild<QPlainTextEdit*>("1046");
        EXPECT_TRUE(details->isReadOnly());
        // The read-only details text has five lines: the build line, a blank line, the maker line,
        // then the web and email lines.
        EXPECT_EQ(
            details->toPlainText().split('\n'),
            (QStringList{"Build: Aug 15 2005", "", product::kMakerLine,
                         "Web: " + product::kWebAddress, "Email: " + product::kSupportAddress}));
        inspected = true;
        about->findChild<QPushButton*>("1")->click();
    });
    m_window->findChild<QAction*>(ids::Name(ids::kAbout))->trigger();
    EXPECT_TRUE(inspected);
}

TEST_F(WinMainWindowTest, HelpSupportAndWebOpenTheirTargets) {
    m_window->findChild<QAction*>(ids::Name(ids::kHelp))->trigger();
    m_window->findChild<QAction*>(ids::Name(ids::kTechnicalSupport))->trigger();
    m_window->findChild<QAction*>(ids::Name(ids::kWebPage))->trigger();
    // Each trigger runs the recording script once, so the log order is the trigger order: help
    // file, mail link, web address.
    const auto opened = OpenedPaths();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "help.htm");
    EXPECT_TRUE(std::filesystem::exists(opened[0])) << "help.htm lies beside the program";
    EXPECT_EQ(opened[1], ("mailto:" + product::kSupportAddress).toStdString());
    EXPECT_EQ(opened[2], product::kWebAddress.toStdString());
}

TEST_F(WinMainWindowTest, CloseAndExitEndTheWindow) {
    // Exit hides the window; after it is shown again, Close hides it too and sets the dialog
    // result to Accepted.
    m_window->findChild<QAction*>(ids::Name(ids::kExit))->trigger();
    EXPECT_FALSE(m_window->isVisible());
    m_window->show();
    Control<CHoverIconButton>(ids::kCloseButton)->click();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
}

}  // namespace
