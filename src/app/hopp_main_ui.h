#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/main_menus_ui.h"
#include "base/worker_pool.h"
#include "index/kind_table.h"
#include "index/rebuild.h"
#include "options/language_slots.h"
#include "options/settings.h"
#include "search/row_icon_cache.h"
#include "search/row_text.h"
#include "search/search_session.h"
#include "search/searcher.h"
#include "search/word_list.h"
#include "shell/mime_type_names_qt.h"
#include "shell/recent_docs_recorder.h"
#include "shell/xdg_folders_qt.h"

namespace hopp {

class FileActions;
class OptionsPart;
class PreviewPart;
class ReloadTimer;
class Panel1;
class ProgramEnd;
class ResultModel;
class SearchBox;
class StatusBar1;
class TimerSaftyPart;
class TXpListView;
class ThemeIconSource;
class TrayPart;
class WindowCommands;
class WindowIndex;
class WindowPresence;

// The search window. It wires the parts together: the search bar, the result list, the status
// bar, the menus and the tray icon over the engine's search session and rebuilder.
class THoppMain : public QWidget, public RebuildView {
  Q_OBJECT
 public:
  // `trayProbe` tells whether a notification area exists (the desktop's answer by default).
  explicit THoppMain(std::string dataFolder, std::function<bool()> trayProbe = {},
                     QWidget* parent = nullptr);
  ~THoppMain() override;

  // The start-up sequence: settings, language, columns, word list, the first rebuild. The
  // window stays hidden; `afterFirstRebuild` runs once the first index is in place.
  void FormCreate(std::function<void()> afterFirstRebuild = {});

  // Commands that the menus, the tray and the command-line switches run.
  void NDontHideClick();
  void RunSearch(const QString& query);
  // Showing, hiding, collapsing.
  WindowPresence& Presence() { return *presence_; }
  // "Quit", "--quit" and the system's request to end.
  ProgramEnd& End() { return *end_; }
  // Settings and word list saved; the message of a failure, empty when both were written.
  QString SaveFiles();
  // The switches of the first start and the hand-overs of later starts.
  WindowCommands& Commands() { return *commands_; }

  // The preview pane beside the result list ("PreView", F8), and the picture plug-ins.
  PreviewPart& Preview() { return *preview_; }
  // "Property": the options dialog and what its OK changes; "Add All File Names".
  OptionsPart& Options() { return *options_; }
  const WordList& Words() const { return words_; }

  // RebuildView
  void SetCaption(const std::string& caption) override;
  void SetBusyCursor(bool busy) override;
  void SetTrayReady(bool ready) override;
  void UpdateStatusBar() override;

  // For tests and the switch handler.
  SearchBox* Edit1() const { return edit1_; }
  TXpListView* List() const { return list_; }
  StatusBar1* StatusBar() const { return statusBar_; }
  const SearchSession& Session() const { return session_; }
  // Rebuilds ("ReLoad"), the index published to other programs, the live index.
  WindowIndex& Index() { return *index_; }
  IndexRebuilder& Rebuilder() { return *rebuilder_; }
  const MainMenus& Menus() const { return menus_; }
  TrayPart& Tray() { return *tray_; }
  ReloadTimer& SaftyTimer();

 signals:
  void rebuildStarted();
  void rebuildFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void ConnectSignals();
  void ApplySettings();
  void ApplyLanguage();
  void BuildColumns();
  void PlaceOnScreen();
  void BuildWindowIndex();
  void SearchShown();
  void ListView1Change(int row);
  void ListView1ColumnClick(int column);
  bool ListView1Edited(int row, const std::string& newName);
  void ReportError(const QString& message);
  // How every worker of the window reaches its thread.
  SearchSession::Post UiPost();
  void BuildReloadTimer();
  void StoreSettings();
  void ConnectPreviewPane();
  void BuildOptionsPart();

  const std::string dataFolder_;
  Settings settings_;
  LanguageSlots slots_;
  MimeFileTypeNames typeNames_;
  XdgSpecialFolders specialFolders_;
  RecentDocumentsRecorder recentDocs_;  // written off the window's thread
  KindTable kinds_{typeNames_};
  WorkerPool pool_;
  SearchSession session_{kinds_, pool_};
  WordList words_;
  RowTextSettings rowTexts_;
  std::unique_ptr<ThemeIconSource> iconSource_;
  std::unique_ptr<RowIconCache> iconCache_;
  // Workers, after everything their threads read, so that they stop before it goes (see UiPost).
  std::unique_ptr<IndexRebuilder> rebuilder_;
  Searcher searcher_;
  // Holds the live follower; refers to the session, searcher_ and rebuilder_, so comes after them.
  std::unique_ptr<WindowIndex> index_;
  bool busyCursor_ = false;
  // The switches and the hand-overs; a later start's tokens wait there for the next Present.
  std::unique_ptr<WindowCommands> commands_;
  bool captionNamesRow_ = false;  // the caption is the current row's path

  Panel1* panel1_ = nullptr;
  SearchBox* edit1_ = nullptr;
  TXpListView* list_ = nullptr;
  ResultModel* model_ = nullptr;
  StatusBar1* statusBar_ = nullptr;
  TrayPart* tray_ = nullptr;  // the notification-area icon, its menu and the area's watch
  MainMenus menus_;
  std::unique_ptr<FileActions> actions_;  // what is done to the selected rows
  TimerSaftyPart* timerSafty_ = nullptr;  // TimerSafty: the memory guard and the idle reload
  ProgramEnd* end_ = nullptr;
  WindowPresence* presence_ = nullptr;  // shows, hides and collapses the window
  OptionsPart* options_ = nullptr;      // "Property": the options dialog
  // Outlives the widgets, which the destructor deletes first.
  std::unique_ptr<PreviewPart> preview_;
};

}  // namespace hopp
