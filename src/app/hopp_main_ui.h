#pragma once
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "actions/kept_rows.h"
#include "app/main_menus_ui.h"
#include "app/window_visibility.h"
#include "base/worker_pool.h"
#include "index/kind_table.h"
#include "index/rebuild.h"
#include "options/language_slots.h"
#include "options/settings.h"
#include "search/live_follower.h"
#include "search/query_service.h"
#include "search/row_icon_cache.h"
#include "search/row_text.h"
#include "search/search_session.h"
#include "search/searcher.h"
#include "search/word_list.h"
#include "shell/mime_type_names_qt.h"
#include "shell/recent_docs_qt.h"
#include "shell/recent_docs_recorder.h"
#include "shell/xdg_folders_qt.h"

class QMenu;
class QWindow;

namespace hopp {

class FileActions;
class NamesMerge;
class PreviewPart;
class ReloadTimer;
class Panel1;
class ProgramEnd;
class ResultModel;
class SearchBox;
class StatusBar1;
class TForm2;
class TimerSaftyPart;
class TXpListView;
class ThemeIconSource;
class TrayPart;
class WindowCommands;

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
  void ShowWindow();
  // Shows the window as it is sized, un-minimised, in front, with the search box focused.
  void Present();
  // "--toggle": hidden when it is the active window (minimised without a tray), else shown.
  void Toggle();
  void NDontHideClick();
  void RunSearch(const QString& query);
  void BScanClick();
  // A rebuild without a search afterwards; `done` runs when it has ended (at once if one was
  // already running, when that one ends).
  void RebuildWithoutSearch(std::function<void()> done);
  void Collapse();
  // "Quit", "--quit" and the system's request to end.
  ProgramEnd& End() { return *end_; }
  // Settings and word list saved; the message of a failure, empty when both were written.
  QString SaveFiles();
  // The switches of the first start and the hand-overs of later starts.
  WindowCommands& Commands() { return *commands_; }

  // The preview pane beside the result list ("PreView", F8), and the picture plug-ins.
  PreviewPart& Preview() { return *preview_; }
  // "Property": the options dialog, modal; OK's settings take effect and are saved.
  void NPropertyClick();
  TForm2* Form2() const { return form2_; }
  // "Add All File Names": every name of the index joins the completion list, merged off the UI
  // thread; `namesAdded` is emitted when it is in place.
  void AddAllFileNamesClick();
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
  // The index that queries from other programs run over: the session's, once the first
  // rebuild has put one in place.
  const PublishedIndex& Published() const { return published_; }
  IndexRebuilder& Rebuilder() { return *rebuilder_; }
  const MainMenus& Menus() const { return menus_; }
  TrayPart& Tray() { return *tray_; }
  ReloadTimer& SaftyTimer();
  bool IsCollapsed() const;

 signals:
  void rebuildStarted();
  void rebuildFinished();
  void namesAdded();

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
  void ShowTextsOfLanguage(const IndexRebuilder::Texts& before);
  void BuildColumns();
  void PlaceOnScreen();
  void StartRebuild(bool searchAfter, std::function<void()> done);
  void IndexReady(RebuildResult result);
  // The session's index to the queries of other programs, once the first rebuild is in.
  void PublishIndex();
  // The live index: on while WatchChanges is set, following the index in the window.
  void FollowChanges();
  void LiveIndexUpdated(LiveFollower::Update update);
  // The selected rows' paths and the current row's, so that a live change keeps them.
  KeptRows KeepListRows() const;
  void RestoreListRows(const KeptRows& kept);
  void WatchStatusChanged();
  void SearchShown();
  void FormResize();
  void OnApplicationStateChanged(Qt::ApplicationState state);
  WindowFacts VisibilityFacts() const;
  void TakeStep(WindowStep step);
  void Expand();
  QWindow* NativeWindow();
  void ResizeClient(int clientHeight);
  void NStayOnTopClick();
  void ListView1Change(int row);
  void ListView1ColumnClick(int column);
  bool ListView1Edited(int row, const std::string& newName);
  void ReportError(const QString& message);
  void ApplyTrayAvailability(bool available);
  // The client height that shows a whole page of rows with the bars around them.
  int PageClientHeight() const;
  // The stored "Stay On Top" of the mode the window is in: with a notification area or without.
  bool& StayOnTopOfMode();
  // How every worker of the window reaches its thread.
  SearchSession::Post UiPost();
  void BuildReloadTimer();
  int CollapsedHeight() const;
  void StoreSettings();
  void ConnectPreviewPane();
  void BuildOptionsDialog();
  void OptionsStored(const Settings& before);
  // After OK changed the folders: asks whether to rebuild now, unless a rebuild that started
  // meanwhile (the idle reload) has taken the new folders already.
  void AskToRebuildForNewTargets();

  static constexpr int kMinimumWidth = 200;

  const std::string dataFolder_;
  Settings settings_;
  LanguageSlots slots_;
  MimeFileTypeNames typeNames_;
  XdgSpecialFolders specialFolders_;
  // Written off the window's thread; a failure comes back here to be shown.
  RecentDocumentsRecorder recentDocs_{
      std::make_unique<XbelRecentDocuments>(), [this, post = UiPost()](const std::string& message) {
        post([this, message] { ReportError(QString::fromStdString(message)); });
      }};
  KindTable kinds_{typeNames_};
  PublishedIndex published_;
  bool firstIndexIn_ = false;
  bool searchedDuringRebuild_ = false;
  WorkerPool pool_;
  SearchSession session_{kinds_, pool_};
  WordList words_;
  std::unique_ptr<NamesMerge> namesMerge_;  // the latest "Add All File Names"
  RowTextSettings rowTexts_;
  std::unique_ptr<ThemeIconSource> iconSource_;
  std::unique_ptr<RowIconCache> iconCache_;
  // Workers, after everything their threads read, so that they stop before it goes (see UiPost).
  std::unique_ptr<IndexRebuilder> rebuilder_;
  Searcher searcher_;
  LiveFollower liveFollower_;
  uint64_t rebuildsStarted_ = 0;
  uint32_t reloadTimeMs_ = 0;
  std::chrono::system_clock::time_point lastUpdate_{};
  int fullClientHeight_ = 200;
  WindowVisibility visibility_;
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
  TForm2* form2_ = nullptr;
  // Outlives the widgets, which the destructor deletes first.
  std::unique_ptr<PreviewPart> preview_;
};

}  // namespace hopp
