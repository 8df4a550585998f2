// CConverterDlg, continued: its commands, what each button, menu item and
// key does. Its set-up, layout and events are in CConverterDlg.cpp.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "AddFilesRules.h"
#include "CAboutDlg.h"
#include "CConverterDlg.h"
#include "CommandDialogs.h"
#include "DocumentListAccess.h"
#include "DocumentRowBuilder.h"
#include "FrontEndCommands.h"
#include "MainKeyMap.h"
#include "MainWindowIds.h"
#include "ProductInfo.h"
#include "platform/ProgramPath.h"
#include "platform/Shell.h"
#include "settings/SettingsStore.h"
#include "widgets/CPercentProgressCtrl.h"
#include "widgets/CSortListCtrl.h"

bool CConverterDlg::OnCommand(int commandId) {
    // The lock is checked before the switch, so a locked id does nothing whether a button, a menu
    // item or HandleKey routed it here. It still returns true, so the trigger counts as handled
    // and is not passed on.
    if (Locked(commandId)) {
        return true;  // off until the run has ended, however it was asked for
    }
    switch (commandId) {
        case ids::kAddFilesButton:
        case ids::kAddFiles:
        case ids::kContextAddFiles:
            AddFilesCommand();
            return true;
        case ids::kAddDirectory:
            AddDirectoryCommand();
            return true;
        case ids::kSettingButton:
        case ids::kSettings:
            // Settings and the monitor are carried out by the FrontEndCommands object given to the
            // constructor. The window only hands itself over.
            m_commands->OpenSettings(*this);
            return true;
        case ids::kMonitor:
            m_commands->OpenMonitor(*this);
            return true;
        case ids::kMakePdfButton:
            MakePdfCommand();
            return true;
        case ids::kViewDocuments:
            ViewSelectedDocuments();
            return true;
        case ids::kDeleteSelected:
            DeleteSelectedItems();
            return true;
        case ids::kDeleteAll:
            DeleteAllItems();
            return true;
        case ids::kMoveUpButton:
        case ids::kContextMoveUp:
            MoveSelectionUp();
            return true;
        case ids::kMoveDownButton:
        case ids::kContextMoveDown:
            MoveSelectionDown();
            return true;
        case ids::kHelp:
            platform::ShellOpenDocument(platform::RunningProgramDirectory() + "help.htm");
            return true;
        case ids::kTechnicalSupport:
            platform::ShellOpen(("mailto:" + product::kSupportAddress).toStdString());
            return true;
        case ids::kWebPage:
            platform::ShellOpen(product::kWebAddress.toStdString());
            return true;
        case ids::kAbout:
            ShowAboutBox();
            return true;
        case ids::kCloseButton:
            // During a run the Close button only asks the runner to stop and the window stays
            // open. The run reports its end back through SetRunning.
            if (m_converting) {
                m_commands->StopMakePdf(*this);
            } else {
                accept();
            }
            return true;
        case ids::kExit:
            // accept() ends in the done() override this class declares.
            accept();
            return true;
        default:
            // Unknown ids return false, so the caller can pass the trigger on.
            return false;
    }
}

void CConverterDlg::AddFilesCommand() {
    // A single settings store serves both steps: it gives the folder the dialog starts in and then
    // records the folder that was picked.
    scrivola_win::SettingsStore settingsFile = scrivola_win::SettingsStore::SettingsFile();
    const auto chosen =
        m_dialogs->ChooseDocuments(this, scrivola_win::AddFilesInitialDir(settingsFile));
    // A cancelled dialog, or a choice InterpretAddFilesSelection rejects, changes neither the list
    // nor the remembered folder.
    if (!chosen) {
        return;
    }
    const auto selection = scrivola_win::InterpretAddFilesSelection(*chosen);
    if (!selection) {
        return;
    }
    scrivola_win::RememberAddFilesFolder(settingsFile, selection->rememberedFolder);
    AddDocumentsToList(selection->paths);
}

void CConverterDlg::AddDirectoryCommand() {
    scrivola_win::SettingsStore settingsFile = scrivola_win::SettingsStore::SettingsFile();
    const auto folder =
        m_dialogs->ChooseFolder(this, scrivola_win::AddDirectoryInitialDir(settingsFile));
    if (!folder) {
        return;
    }
    // The folder is remembered before it is collected, so it is remembered even when it yields no
    // documents.
    scrivola_win::RememberAddDirectoryFolder(settingsFile, *folder);
    scrivola_win::PendingList pending;
    if (scrivola_win::CollectDirectory(*folder, pending, true) > 0) {
        AddDocumentsToList(pending);
    }
}

void CConverterDlg::AddDocumentsToList(const scrivola_win::PendingList& paths) {
    // Build may skip paths, so rows can be empty even when paths is not.
    std::vector<ListRow> rows = m_rowBuilder->Build(paths);
    if (rows.empty()) {
        return;
    }
    // Always at the end, whatever the sort state; the last one is scrolled to.
    m_list->AppendRows(std::move(rows));
    // After appending, RowCount() - 1 is the last new row.
    m_list->EnsureRowVisible(m_list->RowCount() - 1);
}

void CConverterDlg::ViewSelectedDocuments() {
    // Each selected row is opened by its shell association, one call per row. Its path is rebuilt
    // from the Filepath and Filename texts.
    for (int row : m_list->SelectedRows()) {
        platform::ShellOpen(RowFullPath(row));
    }
}

void CConverterDlg::DeleteSelectedItems() {
    // The adapter wraps the list only for this call, so the shared rules in DocumentListOperations
    // run on the window's list.
    DocumentListAccess rows(*m_list);
    scrivola_win::DeleteSelectedRows(rows);
}

void CConverterDlg::DeleteAllItems() {
    DocumentListAccess rows(*m_list);
    scrivola_win::DeleteAllRows(rows);
}

void CConverterDlg::MoveSelectionUp() {
    DocumentListAccess rows(*m_list);
    scrivola_win::MoveSelectionUp(rows);
}

void CConverterDlg::MoveSelectionDown() {
    DocumentListAccess rows(*m_list);
    scrivola_win::MoveSelectionDown(rows);
}

void CConverterDlg::SelectAllItems() {
    m_list->SelectAllRows();
}

void CConverterDlg::MakePdfCommand() {
    // This method is public and can be called without going through OnCommand, so it repeats the
    // run guard itself.
    if (m_converting) {
        return;  // one run at a time
    }
    if (RowCount() == 0) {
        return;  // an empty list converts nothing and leaves the window as it is
    }
    // The run puts the window into its converting state (SetRunning) and
    // back when it ends, which may be long after this returns.
    m_commands->MakePdf(*this);
}

void CConverterDlg::ShowAboutBox() {
    CAboutDlg about(this);
    about.exec();
}

bool CConverterDlg::HandleKey(QObject* receiver, QKeyEvent* event) {
    // The menu bar navigates its menus with these keys itself.
    for (QObject* object = receiver; object != nullptr; object = object->parent()) {
        if (object == m_menuBar) {
            return false;
        }
    }
    // During a run, a plain Escape stops the run before the key map is consulted, so it wins over
    // any mapping the map has for Escape.
    if (m_converting && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_commands->StopMakePdf(*this);
        return true;
    }
    switch (MainKeyActionFor(event->key(), event->modifiers())) {
        case MainKeyAction::PassOn:
            return false;
        case MainKeyAction::Swallow:
            return true;
        case MainKeyAction::ViewDocuments:
            ViewSelectedDocuments();
            return true;
        case MainKeyAction::AddFiles:
            // These keys go through OnCommand, so the run lock applies to them as it does to
            // buttons. ViewDocuments and SelectAll call their methods directly.
            OnCommand(ids::kAddFiles);
            return true;
        case MainKeyAction::DeleteSelected:
            OnCommand(ids::kDeleteSelected);
            return true;
        case MainKeyAction::SelectAll:
            SelectAllItems();
            return true;
        case MainKeyAction::MoveUp:
            OnCommand(ids::kMoveUpButton);
            return true;
        case MainKeyAction::MoveDown:
            OnCommand(ids::kMoveDownButton);
            return true;
        case MainKeyAction::ForwardToList: {
            // A key already headed for the list or its viewport must not be forwarded, or the list
            // would receive it twice.
            if (receiver == m_list || receiver == m_list->viewport()) {
                return false;  // already on its way to the list
            }
            // A copy with the same type, key, modifiers, text, auto-repeat and count is sent to
            // the list synchronously. The original event is then reported as consumed.
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                           event->isAutoRepeat(), static_cast<ushort>(event->count()));
            QApplication::sendEvent(m_list, &copy);
            return true;
        }
    }
    // Reached only for an action value the switch does not list.
    return false;
}
