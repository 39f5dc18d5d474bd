#pragma once
#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "actions/current_paths.h"

class QWidget;

namespace hopp {

class CommandMenu;
class RecentDocuments;
class ResultModel;
class SearchSession;
class SendToMenu;
class SpecialFolders;
class TFSample;
class TXpListView;
struct LanguageSlots;
struct MainMenus;
struct Settings;

// What is done to the entries selected in the search window: opened, their folders shown,
// handed to the clipboard, a drag, Send To or a command row, deleted. The selection is read
// where the window's focus is, the result list or the preview's location list, and the menus'
// file items are kept enabled to match.
class FileActions : public QObject {
  Q_OBJECT
 public:
  // The window's parts that the actions read and act with; each outlives the FileActions.
  struct Parts {
    QWidget* window;  // the questions' parent; its focus widget says where the focus is
    TXpListView* list;
    ResultModel* model;
    TFSample* preview;
    const MainMenus& menus;
    SearchSession& session;
    const Settings& settings;  // the command table is read from here at each run
    const LanguageSlots& texts;
    SpecialFolders& specialFolders;
    RecentDocuments& recentDocs;  // where each opened entry is recorded
    std::function<void(const QString&)> reportError;
  };
  // Wires the lists' requests, the menus' items and the keys to the actions. The window deletes
  // the FileActions before its widgets: the focus changes as they go, and the actions read them.
  explicit FileActions(Parts parts);

  // "Open" and "Open Upper Folder" on every selected row, top first.
  void NOpenClick();
  void NOpenUpperFolderClick();

  // Handing the current paths (CurrentPaths) to other programs.
  void NFileCopyClick();
  void NFileCutClick();
  void NCopyFileNameClick();
  // The Delete key in the result list: to the Trash, with Shift held for good; asks first.
  void DeleteSelectionClick();

  // The "Command Line" submenu rebuilt from the command table (at start and after the options
  // dialog's OK), and one of its rows run on every selected row, top first.
  void BuildCommandMenu();
  void RunCommandRowClick(size_t tag);

  // The "Send To" submenu filled from the Send To folder, made on first use.
  void BuildSendToMenu();

  // A recent item of the tray menu: opened, and its bookmark refreshed.
  void OpenRecentItem(const std::string& path);

 private:
  void ConnectFileActions();
  void ConnectCommandMenu();
  // Where the file actions look (result list or location list) and what is selected there.
  ActionFocus CurrentFocus() const;
  ActionSelection CurrentSelection() const;
  // The result list's selected rows, wherever the focus is.
  ActionSelection ResultListSelection() const;
  // What Open and a drag take: the location list's path while it has the focus, else the
  // result list's selected rows.
  std::vector<std::string> SelectedPaths() const;
  void UpdateFileActions();
  void ReportOpenFailures(const std::vector<std::string>& messages);

  QWidget* const window_;
  TXpListView* const list_;
  ResultModel* const model_;
  TFSample* const preview_;
  const MainMenus& menus_;
  SearchSession& session_;
  const Settings& settings_;
  const LanguageSlots& texts_;
  SpecialFolders& specialFolders_;
  RecentDocuments& recentDocs_;
  const std::function<void(const QString&)> reportError_;
  SendToMenu* sendTo_ = nullptr;
  CommandMenu* commandMenu_ = nullptr;
};

}  // namespace hopp
