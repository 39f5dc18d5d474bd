/*
 * Connects the result list, the preview's location list and the menus to the work on files:
 * opening, revealing, clipboard, Send To, deleting and the command rows. A handler first finds out
 * which list counts (CurrentFocus), then turns its selection into paths, and may ask before a
 * large batch. Openers, revealers and launchers answer later, so guarded wrappers drop answers
 * that come after this object is gone. The constructor only connects the two submenus;
 * BuildSendToMenu and BuildCommandMenu fill them.
 */
#include "app/file_actions_ui.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <optional>

#include "actions/clipboard_files.h"
#include "actions/clipboard_qt.h"
#include "actions/command_launch_qt.h"
#include "actions/command_menu_ui.h"
#include "actions/command_rows.h"
#include "actions/command_run.h"
#include "actions/delete_ui.h"
#include "actions/drag_out_ui.h"
#include "actions/file_action_states.h"
#include "actions/folder_reveal_qt.h"
#include "actions/list_message.h"
#include "actions/list_message_ui.h"
#include "actions/open_actions.h"
#include "actions/open_question.h"
#include "actions/open_question_ui.h"
#include "actions/open_shell_qt.h"
#include "actions/send_to.h"
#include "actions/send_to_ui.h"
#include "app/main_menus_ui.h"
#include "base/errors.h"
#include "options/language_slots.h"
#include "options/settings_data.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_session.h"
#include "shell/shell_services.h"

namespace hopp {
namespace {

// Answers come back on the UI thread, later; they reach the batch only while the actions
// live: the window, which owns the recent documents, deletes them first.
class GuardedPathOpener : public PathOpener {
 public:
  GuardedPathOpener(QObject* guard, PathOpener& opener) : guard_(guard), opener_(opener) {}
  void Open(const std::string& path, Done done) override {
    // The callback copies the QPointer and does not capture this: the wrapper is a local of the
    // calling handler and is gone when a late answer arrives. The QPointer becomes null when the
    // guard object is deleted, and the answer is then dropped.
    opener_.Open(path, [guard = guard_, done = std::move(done)](std::string failure) {
      if (guard) done(std::move(failure));
    });
  }

 private:
  QPointer<QObject> guard_;
  PathOpener& opener_;
};

class GuardedItemRevealer : public ItemRevealer {
 public:
  GuardedItemRevealer(QObject* guard, ItemRevealer& revealer)
      : guard_(guard), revealer_(revealer) {}
  void Reveal(const std::vector<std::string>& paths, Done done) override {
    // The answer here is one list of failures for the whole batch, guarded in the same way as a
    // single opener answer.
    revealer_.Reveal(paths,
                     [guard = guard_, done = std::move(done)](std::vector<std::string> failures) {
                       if (guard) done(std::move(failures));
                     });
  }

 private:
  QPointer<QObject> guard_;
  ItemRevealer& revealer_;
};

class GuardedCommandLauncher : public CommandLauncher {
 public:
  GuardedCommandLauncher(QObject* guard, CommandLauncher& launcher)
      : guard_(guard), launcher_(launcher) {}
  void Run(const CommandRow& row, const std::string& path, PathOpener::Done done) override {
    launcher_.Run(row, path, [guard = guard_, done = std::move(done)](std::string failure) {
      if (guard) done(std::move(failure));
    });
  }

 private:
  QPointer<QObject> guard_;
  CommandLauncher& launcher_;
};

// These live as long as the program, so the references that the short-lived wrappers hold to them
// stay valid.
ShellPathOpener shellOpener;
FolderRevealer folderRevealer;
ShellCommandLauncher shellLauncher;

}  // namespace

FileActions::FileActions(Parts parts)
    : window_(parts.window),
      list_(parts.list),
      model_(parts.model),
      preview_(parts.preview),
      menus_(parts.menus),
      session_(parts.session),
      settings_(parts.settings),
      texts_(parts.texts),
      specialFolders_(parts.specialFolders),
      recentDocs_(parts.recentDocs),
      reportError_(std::move(parts.reportError)) {
  TWListBox* location = preview_->LocationList();
  // Both lists and the menu items lead to the same two slots. The slots take no argument that
  // names the sender; SelectedPaths works out from the focus which list is meant.
  connect(list_, &TXpListView::openRequested, this, &FileActions::NOpenClick);
  connect(list_, &TXpListView::openUpperFolderRequested, this, &FileActions::NOpenUpperFolderClick);
  connect(location, &TWListBox::openRequested, this, &FileActions::NOpenClick);
  connect(location, &TWListBox::openUpperFolderRequested, this,
          &FileActions::NOpenUpperFolderClick);
  connect(menus_.NOpen, &QAction::triggered, this, &FileActions::NOpenClick);
  connect(menus_.NOpenUpperFolder, &QAction::triggered, this, &FileActions::NOpenUpperFolderClick);
  ConnectFileActions();
  ConnectCommandMenu();
}

// Focus and selection ---------------------------------------------------------------------

ActionFocus FileActions::CurrentFocus() const {
  // The window's focus widget, not the application's: a context menu holds that one.
  const QWidget* focused = window_->focusWidget();
  return ActionFocusOf(focused == list_, list_->IsEditingName(),
                       focused == preview_->LocationList());
}

ActionSelection FileActions::ResultListSelection() const {
  ActionSelection selection;
  selection.focus = ActionFocus::ResultList;
  // The index and the hits are borrowed by pointer from the session, so a selection is for use at
  // once and must not be kept across a new search.
  selection.index = &session_.Index();
  selection.hits = &session_.Hits();
  // Goes along with the row numbers because the list shows one page of the hits, which need not
  // begin at the first hit.
  selection.pageStart = static_cast<size_t>(session_.Page().first);
  for (int row : list_->SelectedRowsTopFirst())
    selection.selectedRows.push_back(static_cast<size_t>(row));
  return selection;
}

ActionSelection FileActions::CurrentSelection() const {
  const ActionFocus focus = CurrentFocus();
  if (focus == ActionFocus::ResultList) return ResultListSelection();
  ActionSelection selection;
  selection.focus = focus;
  // Without a focused list the selection keeps no path, no rows and no index, so the actions built
  // on it see nothing selected.
  if (focus == ActionFocus::LocationList) selection.locationPath = preview_->GetLocationPath();
  return selection;
}

std::vector<std::string> FileActions::SelectedPaths() const {
  // Unlike CurrentSelection, this falls back to the result list whenever the location list lacks
  // the focus. Opening, revealing and dragging therefore still work on the selected rows while the
  // search box has the focus; clipboard, Send To and delete do not use this fallback.
  if (CurrentFocus() == ActionFocus::LocationList) return CurrentPaths(CurrentSelection());
  return CurrentPaths(ResultListSelection());
}

// Clipboard, drag-out, Send To, delete -------------------------------------------------------

void FileActions::ConnectFileActions() {
  // Their keys work while the result list has the focus; the search box keeps its own.
  for (QAction* action : {menus_.NFileCopy, menus_.NFileCut, menus_.NCopyFileName}) {
    // With this context a key fires only in a focused widget that holds the action, which is why
    // each action is also added to both lists.
    action->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(action);
    preview_->LocationList()->addAction(action);
  }
  // Must exist before the first UpdateFileActions, which reads its paths and is called at the end
  // of this method.
  sendTo_ = new SendToMenu(
      menus_.NSendTo, [this] { return CurrentPaths(CurrentSelection()); }, window_);
  // The drag and the submenu ask these actions for their paths, so they go with them.
  sendTo_->setParent(this);
  (new DragOut(list_, [this] { return SelectedPaths(); }))->setParent(this);
  connect(menus_.NFileCopy, &QAction::triggered, this, &FileActions::NFileCopyClick);
  connect(menus_.NFileCut, &QAction::triggered, this, &FileActions::NFileCutClick);
  connect(menus_.NCopyFileName, &QAction::triggered, this, &FileActions::NCopyFileNameClick);
  connect(menus_.PopupMenu2, &QMenu::aboutToShow, this, &FileActions::UpdateFileActions);
  // Bound to the selection model the list has at this moment. The list must have its model by now,
  // since setting another one later would bring a new selection model without this connection.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileActions::UpdateFileActions);
  connect(preview_->LocationList(), &QListWidget::currentRowChanged, this,
          &FileActions::UpdateFileActions);
  // Moving between the two lists changes which selection counts even though neither selection
  // changes.
  connect(qApp, &QApplication::focusChanged, this, &FileActions::UpdateFileActions);
  connect(list_, &TXpListView::deleteRequested, this, &FileActions::DeleteSelectionClick);
  UpdateFileActions();
}

void FileActions::UpdateFileActions() {
  // Runs at every focus and selection change: it asks whether there is a selection, without
  // building the paths of a page that may hold every hit.
  const ActionFocus focus = CurrentFocus();
  const bool any = focus == ActionFocus::ResultList ? list_->selectionModel()->hasSelection()
                                                    : !CurrentPaths(CurrentSelection()).empty();
  const FileActionStates states = FileActionsEnabled(focus, any, !sendTo_->SendToPaths().empty());
  menus_.NFileCopy->setEnabled(states.copyCut);
  menus_.NFileCut->setEnabled(states.copyCut);
  menus_.NCopyFileName->setEnabled(states.copyFileName);
  // Sets the same action that SendToMenu enables or disables when it is filled, so whether the
  // Send To folder had entries goes into the states as well.
  menus_.NSendTo->menuAction()->setEnabled(states.sendTo);
}

void FileActions::BuildSendToMenu() {
  try {
    // The folder is ensured first, so that on a first start the links just made are already
    // listed.
    sendTo_->BuildSendToMenu(EnsureSendToFolder(specialFolders_));
  } catch (const UserError& e) {
    reportError_(e.what());
  }
  // Runs after a failure too, so that the menu states match whatever the submenu then holds.
  UpdateFileActions();
}

void FileActions::DeleteSelectionClick() {
  // Shift as it is held now, when the key arrives.
  const bool forGood = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  // The rows stay until the next search, also once the live index has seen them go; the gone
  // ones show struck through.
  if (DeleteSelection(window_, CurrentPaths(CurrentSelection()), forGood).empty()) return;
  session_.HoldShownRows();
  model_->RefreshShownRows();
}

void FileActions::NFileCopyClick() {
  PutFilesOnClipboard(CurrentPaths(CurrentSelection()), ClipboardOperation::Copy);
}

void FileActions::NFileCutClick() {
  PutFilesOnClipboard(CurrentPaths(CurrentSelection()), ClipboardOperation::Cut);
}

void FileActions::NCopyFileNameClick() {
  const ActionSelection selection = CurrentSelection();
  // Leaves before the clipboard is touched, so its content survives when neither list has the
  // focus.
  if (selection.focus == ActionFocus::None) return;
  PutTextOnClipboard(
      CopyFileNameText(CurrentPaths(selection), selection.focus == ActionFocus::ResultList));
}

// The "Command Line" submenu --------------------------------------------------------------

void FileActions::ConnectCommandMenu() {
  // The rows' keys work on the result list and on the preview's location list, each on what
  // that list names.
  commandMenu_ = new CommandMenu(menus_.NCommand, {list_, preview_->LocationList()}, this);
  commandMenu_->currentPath = [this] {
    const QModelIndex focused = list_->currentIndex();
    // The focused row is passed apart from the selection, because a list can have a current row
    // with nothing selected. An invalid index has row -1, which would become a huge size_t, so it
    // is passed as nullopt.
    return CommandMenuPath(CurrentSelection(),
                           focused.isValid() ? std::optional<size_t>(focused.row()) : std::nullopt);
  };
  connect(commandMenu_, &CommandMenu::runRequested, this, &FileActions::RunCommandRowClick);
}

void FileActions::BuildCommandMenu() {
  commandMenu_->Build(settings_.CommadLine, QString::fromStdString(texts_.None));
}

void FileActions::RunCommandRowClick(size_t tag) {
  const std::vector<std::string> paths = CurrentPaths(CurrentSelection());
  // Parsed here only for the name in the question. When the tag is out of range or the row cannot
  // be parsed, the question is skipped and RunCommandRow still receives the tag.
  const std::optional<CommandRow> row =
      tag < settings_.CommadLine.size() ? ParseCommandRow(settings_.CommadLine[tag]) : std::nullopt;
  if (row && !GoAheadAfter(window_, RunManyQuestion(row->name, paths.size()))) return;
  GuardedCommandLauncher launcher(this, shellLauncher);
  RunCommandRow(settings_.CommadLine, tag, paths, launcher, recentDocs_,
                [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

// Opening -----------------------------------------------------------------------------------

void FileActions::NOpenClick() {
  // An open request during an in-place rename is ignored, so no file is opened by a name that is
  // just being changed.
  if (list_->IsEditingName()) return;
  const std::vector<std::string> paths = SelectedPaths();
  // Asked before anything starts, so a refusal opens nothing and leaves the recent documents as
  // they were.
  if (!GoAheadAfter(window_, OpenManyQuestion(paths.size()))) return;
  GuardedPathOpener opener(this, shellOpener);
  // The callback may hold a bare this, because the guarded opener passes no answer on after this
  // object is deleted.
  OpenPaths(paths, opener, recentDocs_,
            [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

void FileActions::NOpenUpperFolderClick() {
  if (list_->IsEditingName()) return;
  const std::vector<std::string> paths = SelectedPaths();
  // The count is of the selected paths, not of their folders: three files in one folder count as
  // three.
  if (!GoAheadAfter(window_, OpenManyQuestion(paths.size()))) return;
  GuardedItemRevealer revealer(this, folderRevealer);
  OpenUpperFolders(paths, revealer, recentDocs_,
                   [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

void FileActions::OpenRecentItem(const std::string& path) {
  GuardedPathOpener opener(this, shellOpener);
  // The path comes from the caller and not from a list, so focus, selection and a running name
  // edit play no part, and a single item needs no question.
  OpenPaths({path}, opener, recentDocs_,
            [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

void FileActions::ReportOpenFailures(const std::vector<std::string>& messages) {
  // A hidden window is not used as the parent, so the message then stands as a window of its own.
  // The heading is empty and the failure texts stand alone.
  ShowListMessage(window_->isVisible() ? window_ : nullptr, CappedListMessage("", messages));
}

}  // namespace hopp
