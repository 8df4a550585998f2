/*
 * Builds and runs the converter's main window: a menu bar, a sortable five-column document list,
 * six icon buttons and a percentage progress bar, all laid out from dialog units and registered
 * for resizing. Menu items, buttons and the list's context menu all route their command ids to
 * OnCommand. SetRunning locks the commands that ids::LockedWhileConverting names and turns Close
 * into Stop while a run is active. Closing during a run asks FrontEndCommands to stop and finishes
 * the close only when SetRunning(false) arrives. Key presses for this window's controls pass
 * through an application-wide event filter, and dropped local files are collected into the list.
 */
#include "CConverterDlg.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include "AppIcons.h"
#include "CommandDialogs.h"
#include "DocumentRecord.h"
#include "DocumentRowBuilder.h"
#include "FrontEndCommands.h"
#include "MainMenus.h"
#include "MainWindowIds.h"
#include "ProductInfo.h"
#include "platform/FileSystem.h"
#include "platform/ProgramPath.h"
#include "settings/SettingsStore.h"
#include "widgets/CHoverIconButton.h"
#include "widgets/CPercentProgressCtrl.h"
#include "widgets/CSortListCtrl.h"
#include "widgets/DialogUnits.h"

namespace {

// The window's layout in dialog units, below the menu bar.
constexpr int kTemplateWidth = 384;
constexpr int kTemplateHeight = 233;

// The x positions are in dialog units. The buttons are 53 apart for a width of 52, so the last
// one, at 272, ends at 324.
struct ButtonPlacement {
    int id;
    const char* caption;
    AppIconId icon;
    int x;
};

// The order matters. SetUpButtons pairs kButtons[i] with m_buttons[i], and CreateControls makes
// the last entry, Close, the default button.
constexpr ButtonPlacement kButtons[] = {
    {ids::kAddFilesButton, "Add File(s)", AppIconId::AddFiles, 7},
    {ids::kSettingButton, "Setting", AppIconId::Setting, 60},
    {ids::kMakePdfButton, "Make PDF", AppIconId::MakePdf, 113},
    {ids::kMoveUpButton, "Move Up", AppIconId::MoveUp, 166},
    {ids::kMoveDownButton, "Move Down", AppIconId::MoveDown, 219},
    {ids::kCloseButton, "Close", AppIconId::Close, 272},
};
// y 175 is just below the list, which spans 7 to 170, and the buttons end at 210, above the
// progress bar at 214.
constexpr int kButtonTop = 175;
constexpr int kButtonWidth = 52;
constexpr int kButtonHeight = 35;
constexpr int kButtonIconSize = 32;
const QColor kButtonHoverFill(220, 220, 220);

struct ColumnHeading {
    const char* heading;
    int widthPixels;
};

// The widths are pixels, passed to InsertColumn as they are, unlike the dialog-unit placements
// above.
constexpr ColumnHeading kColumns[] = {
    {"Filename", 150}, {"Filepath", 150}, {"Size", 80}, {"Date", 150}, {"Type", 150},
};

}  // namespace

// A null commands or dialogs argument is replaced with a default-constructed object, so later
// calls through m_commands and m_dialogs need no null check.
CConverterDlg::CConverterDlg(std::shared_ptr<FrontEndCommands> commands,
                             std::shared_ptr<CommandDialogs> dialogs, QWidget* parent)
    : CSizingDialog(parent),
      m_commands(commands ? std::move(commands) : std::make_shared<FrontEndCommands>()),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_shared<CommandDialogs>()),
      m_rowBuilder(std::make_unique<DocumentRowBuilder>()) {
    setObjectName(QStringLiteral("102"));
    // Known before anything starts: the monitor converts with it.
    m_converterPath = platform::RunningProgramDirectory() + "scrivola";
    setWindowTitle(product::kCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    // This must come first: every later start-up step uses the list, progress bar, buttons or menu
    // bar that it creates.
    CreateControls();

    // Start-up, in the order the window's behaviour depends on.
    InitSizing(10);
    const QIcon appIcon = AppIcon(AppIconId::Application);
    setWindowIcon(appIcon);
    SetUpDocumentList();
    RegisterSizingControls();
    setAcceptDrops(true);
    m_progress->SetBarRange(0, 100);
    m_progress->SetShowPercentage(true);
    // Centering uses rect(), so it must follow the resize at the end of CreateControls.
    CenterOnScreen();
    SetUpButtons();
    // The monitor receives the window only once its list, progress bar and buttons all exist.
    m_commands->StartMonitor(*this);
    scrivola_win::HideSettingsFile();

    // Keys are taken before any control of this window sees them.
    qApp->installEventFilter(this);
}

// Removing the filter stops qApp from passing events to this window once it is gone. The rows are
// cleared while the list still exists.
CConverterDlg::~CConverterDlg() {
    qApp->removeEventFilter(this);
    if (m_list != nullptr) {
        m_list->DeleteAllRows();
    }
}

void CConverterDlg::CreateControls() {
    // The units come from the window's font. Every control is shifted down by the menu bar's pixel
    // height, and the window's height adds that height to the template's.
    const DialogUnits du = DialogUnits::ForFont(font());

    m_menuBar = CreateMainMenuBar(this, [this](int id) { OnCommand(id); });
    // The action is looked up by object name and may be null; SetMonitorMenuText checks for that.
    m_monitorAction = m_menuBar->findChild<QAction*>(ids::Name(ids::kMonitor));
    const int menuHeight = m_menuBar->sizeHint().height();
    const QSize client = du.ToPixels(kTemplateWidth, kTemplateHeight);
    m_menuBar->setGeometry(0, 0, client.width(), menuHeight);

    // For example, the list's (7, 7, 370, 163) is converted to pixels and then moved down by
    // menuHeight.
    const auto place = [&](QWidget* control, int x, int y, int w, int h) {
        control->setGeometry(du.ToPixels(x, y, w, h).translated(0, menuHeight));
    };

    m_list = new CSortListCtrl(this, /*sortable=*/true);
    m_list->setObjectName(ids::Name(ids::kDocumentList));
    place(m_list, 7, 7, 370, 163);

    for (const ButtonPlacement& placement : kButtons) {
        auto* button = new CHoverIconButton(QString::fromUtf8(placement.caption), this);
        button->setObjectName(ids::Name(placement.id));
        button->setAutoDefault(false);
        place(button, placement.x, kButtonTop, kButtonWidth, kButtonHeight);
        // The id is copied so the lambda captures a plain int rather than the loop variable.
        const int id = placement.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons.push_back(button);
    }
    // back() is Close because kButtons ends with it.
    m_buttons.back()->setDefault(true);

    m_progress = new CPercentProgressCtrl(this);
    m_progress->setObjectName(ids::Name(ids::kProgressBar));
    place(m_progress, 7, 214, 370, 12);

    resize(client.width(), client.height() + menuHeight);
}

void CConverterDlg::SetUpDocumentList() {
    m_list->setShowGrid(true);
    m_list->horizontalHeader()->setSectionsMovable(true);
    // The comparer decides row order for every sort the list makes.
    m_list->SetRowComparer(&CompareDocumentRecords);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        m_list->InsertColumn(column, QString::fromUtf8(kColumns[column].heading),
                             kColumns[column].widthPixels, Qt::AlignLeft);
    }
    // Column 0 ascending, so the first click on it sorts descending.
    m_list->SortByColumn(scrivola_win::kFilenameColumn, false);

    // A double-click on a row views the selected documents, not only the row that was clicked.
    connect(m_list, &CSortListCtrl::RowDoubleClicked, this, [this] { ViewSelectedDocuments(); });
    connect(m_list, &CSortListCtrl::ContextMenuRequested, this, &CConverterDlg::ShowContextMenu);
}

void CConverterDlg::RegisterSizingControls() {
    AddSizingControl(m_menuBar, widgets::kAnchorStretch, widgets::kAnchorFixed);
    AddSizingControl(m_list, widgets::kAnchorStretch, widgets::kAnchorStretch);
    for (CHoverIconButton* button : m_buttons) {
        AddSizingControl(button, widgets::kAnchorFixed, widgets::kAnchorMove);
    }
    AddSizingControl(m_progress, widgets::kAnchorStretch, widgets::kAnchorMove);
}

void CConverterDlg::CenterOnScreen() {
    // With no screen, the window keeps its position. Otherwise the window's centre is moved onto
    // the centre of the available area.
    if (const QScreen* current = screen()) {
        const QRect available = current->availableGeometry();
        move(available.center() - rect().center());
    }
}

void CConverterDlg::SetUpButtons() {
    // The index serves both m_buttons and kButtons, relying on CreateControls having pushed one
    // button per entry in order.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CHoverIconButton* button = m_buttons[i];
        button->SetIcons(AppIcon(kButtons[i].icon), QIcon(), kButtonIconSize, kButtonIconSize);
        button->SetHoverFillColor(kButtonHoverFill);
        button->SetFlatLook(true);
        button->SetIconPlacement(1);
    }
}

int CConverterDlg::RowCount() const {
    return m_list->RowCount();
}

QString CConverterDlg::RowText(int row, int column) const {
    return m_list->ItemText(row, column);
}

// The Filepath and Filename column texts are joined as they stand, with no separator added between
// them.
std::string CConverterDlg::RowFullPath(int row) const {
    return (RowText(row, scrivola_win::kFilepathColumn) +
            RowText(row, scrivola_win::kFilenameColumn))
        .toStdString();
}

void CConverterDlg::SortByColumn(int column, bool descending) {
    m_list->SortByColumn(column, descending);
}

void CConverterDlg::SetProgressPos(int percent) {
    // Progress can be reported from another thread, so the call is re-entered on the window's
    // thread before it touches the bar.
    if (QThread::currentThread() != thread()) {
        // Queued to the window's thread; dropped if the window is gone by then.
        QMetaObject::invokeMethod(
            this, [this, percent] { SetProgressPos(percent); }, Qt::QueuedConnection);
        return;
    }
    m_progress->SetBarPos(percent);
}

int CConverterDlg::ProgressPos() const {
    return m_progress->BarPos();
}

// A command is locked only during a run, and only if ids::LockedWhileConverting lists its id.
bool CConverterDlg::Locked(int commandId) const {
    return m_converting && ids::LockedWhileConverting(commandId);
}

void CConverterDlg::SetRunning(bool running) {
    m_converting = running;
    // Controls are matched by numeric object name; a name that does not parse as a number is left
    // alone. QAction is not a QWidget, so the two kinds are enabled separately.
    const auto applyLock = [this](QObject* control) {
        bool numeric = false;
        const int id = control->objectName().toInt(&numeric);
        if (numeric && ids::LockedWhileConverting(id)) {
            if (auto* action = qobject_cast<QAction*>(control)) {
                action->setEnabled(!Locked(id));
            } else if (auto* widget = qobject_cast<QWidget*>(control)) {
                widget->setEnabled(!Locked(id));
            }
        }
    };
    for (CHoverIconButton* button : m_buttons) {
        applyLock(button);
        if (button->objectName() == ids::Name(ids::kCloseButton)) {
            button->setText(running ? QStringLiteral("Stop") : QStringLiteral("Close"));
        }
    }
    for (QAction* action : m_menuBar->findChildren<QAction*>()) {
        applyLock(action);
    }
    // An open context menu was built with the old lock state, so its actions are updated too.
    if (m_contextMenu != nullptr) {
        for (QAction* action : m_contextMenu->actions()) {
            applyLock(action);
        }
    }
    // This finishes a close that done() deferred. m_converting is now false, so done(Accepted)
    // goes through to CSizingDialog.
    if (!running && m_closeRequested) {
        m_closeRequested = false;
        done(Accepted);
    }
}

void CConverterDlg::SetMonitorMenuText(const QString& text) {
    if (m_monitorAction != nullptr) {
        m_monitorAction->setText(text);
    }
}

QMenu* CConverterDlg::OpenContextMenu() const {
    return m_contextMenu;
}

void CConverterDlg::ShowContextMenu(const QPoint& globalPos) {
    // With no row selected, no menu opens.
    if (m_list->SelectedRows().empty()) {
        return;
    }
    if (m_contextMenu != nullptr) {
        m_contextMenu->close();
    }
    m_contextMenu = CreateListContextMenu(this, [this](int id) { OnCommand(id); });
    // The menu deletes itself when closed, and the destroyed handler below clears m_contextMenu.
    // SetRunning relies on that pointer to find an open menu.
    m_contextMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : m_contextMenu->actions()) {
        action->setEnabled(!Locked(action->objectName().toInt()));
    }
    connect(m_contextMenu, &QObject::destroyed, this, [this] { m_contextMenu = nullptr; });
    m_contextMenu->popup(globalPos);
}

void CConverterDlg::done(int result) {
    // Closing during a run stops it; the window closes once it has ended.
    if (m_converting) {
        m_closeRequested = true;
        m_commands->StopMakePdf(*this);
        return;
    }
    // FrontEndCommands hears of the close before the dialog ends.
    m_commands->WindowClosing(*this);
    CSizingDialog::done(result);
}

bool CConverterDlg::eventFilter(QObject* watched, QEvent* event) {
    // The filter watches the whole application, so only key presses aimed at widgets inside this
    // window go to HandleKey. HandleKey's result decides whether the event is consumed, and keys
    // for other windows pass through.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return HandleKey(watched, static_cast<QKeyEvent*>(event));
    }
    return CSizingDialog::eventFilter(watched, event);
}

void CConverterDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; the URLs are sorted out only on drop.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CConverterDlg::dropEvent(QDropEvent* event) {
    // A drop counts as Add Files, so it is refused while that command is locked during a run.
    if (Locked(ids::kAddFiles)) {
        event->ignore();
        return;
    }
    scrivola_win::PendingList pending;
    // A URL that is not local yields no usable path and is skipped by the isLocalFile test.
    for (const QUrl& url : event->mimeData()->urls()) {
        const std::string path = url.toLocalFile().toStdString();
        // Dropped folders are not searched, whatever their name ends in.
        if (url.isLocalFile() && !platform::IsDirectory(path)) {
            scrivola_win::CollectDocument(path, pending);
        }
    }
    event->acceptProposedAction();
    // All collected documents are added to the list in one call after the drop is accepted.
    AddDocumentsToList(pending);
}
