// THoppMain: handing the selected entries to other programs: clipboard, drag-out, Send To,
// delete.
#include <QApplication>
#include <QItemSelectionModel>

#include "actions/clipboard_qt.h"
#include "actions/delete_ui.h"
#include "actions/drag_out_ui.h"
#include "actions/send_to.h"
#include "actions/send_to_ui.h"
#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "base/errors.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"

namespace hopp {

ActionFocus THoppMain::CurrentFocus() const {
  // The window's focus widget, not the application's: a context menu holds that one.
  if (focusWidget() == list_ && !list_->IsEditingName()) return ActionFocus::ResultList;
  if (focusWidget() == preview_->Pane()->LocationList()) return ActionFocus::LocationList;
  return ActionFocus::None;
}

ActionSelection THoppMain::CurrentSelection() const {
  ActionSelection selection;
  selection.focus = CurrentFocus();
  if (selection.focus == ActionFocus::LocationList)
    selection.locationPath = preview_->Pane()->GetLocationPath();
  if (selection.focus != ActionFocus::ResultList) return selection;
  selection.index = &session_.Index();
  selection.hits = &session_.Hits();
  selection.pageStart = static_cast<size_t>(session_.Page().first);
  for (int row : list_->SelectedRowsTopFirst())
    selection.selectedRows.push_back(static_cast<size_t>(row));
  return selection;
}

void THoppMain::UpdateFileActions() {
  // Runs at every focus and selection change: it asks whether there is a selection, without
  // building the paths of a page that may hold every hit.
  const ActionFocus focus = CurrentFocus();
  const bool any = focus == ActionFocus::ResultList ? list_->selectionModel()->hasSelection()
                                                    : !CurrentPaths(CurrentSelection()).empty();
  menus_.NFileCopy->setEnabled(any);
  menus_.NFileCut->setEnabled(any);
  menus_.NCopyFileName->setEnabled(focus != ActionFocus::None);
  menus_.NSendTo->menuAction()->setEnabled(any && sendTo_ && !sendTo_->SendToPaths().empty());
}

void THoppMain::ConnectFileActions() {
  // Their keys work while the result list has the focus; the search box keeps its own.
  for (QAction* action : {menus_.NFileCopy, menus_.NFileCut, menus_.NCopyFileName}) {
    action->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(action);
    preview_->Pane()->LocationList()->addAction(action);
  }
  connect(menus_.NFileCopy, &QAction::triggered, this, &THoppMain::NFileCopyClick);
  connect(menus_.NFileCut, &QAction::triggered, this, &THoppMain::NFileCutClick);
  connect(menus_.NCopyFileName, &QAction::triggered, this, &THoppMain::NCopyFileNameClick);
  connect(menus_.PopupMenu2, &QMenu::aboutToShow, this, &THoppMain::UpdateFileActions);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &THoppMain::UpdateFileActions);
  connect(qApp, &QApplication::focusChanged, this, &THoppMain::UpdateFileActions);
  connect(list_, &TXpListView::deleteRequested, this, &THoppMain::DeleteSelectionClick);
  new DragOut(list_, [this] { return SelectedPaths(); });
  sendTo_ = new SendToMenu(
      menus_.NSendTo, [this] { return CurrentPaths(CurrentSelection()); }, this);
  UpdateFileActions();
}

void THoppMain::BuildSendToMenu() {
  try {
    sendTo_->BuildSendToMenu(EnsureSendToFolder(specialFolders_));
  } catch (const UserError& e) {
    ReportError(e.what());
  }
  UpdateFileActions();
}

void THoppMain::DeleteSelectionClick() {
  // Shift as it is held now, when the key arrives.
  const bool forGood = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  // The rows stay until the next search, also once the live index has seen them go; the gone
  // ones show struck through.
  if (DeleteSelection(this, CurrentPaths(CurrentSelection()), forGood).empty()) return;
  session_.HoldShownRows();
  model_->RefreshShownRows();
}

void THoppMain::NFileCopyClick() {
  PutFilesOnClipboard(CurrentPaths(CurrentSelection()), ClipboardOperation::Copy);
}

void THoppMain::NFileCutClick() {
  PutFilesOnClipboard(CurrentPaths(CurrentSelection()), ClipboardOperation::Cut);
}

void THoppMain::NCopyFileNameClick() {
  const ActionSelection selection = CurrentSelection();
  if (selection.focus == ActionFocus::None) return;
  PutTextOnClipboard(
      CopyFileNameText(CurrentPaths(selection), selection.focus == ActionFocus::ResultList));
}

}  // namespace hopp
