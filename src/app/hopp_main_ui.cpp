#include "app/hopp_main_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMetaObject>
#include <QSessionManager>
#include <QSplitter>
#include <QVBoxLayout>
#include <iostream>

#include "app/file_actions_ui.h"
#include "app/preview_part_ui.h"
#include "app/program_end_ui.h"
#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/status_texts.h"
#include "app/tray_part_ui.h"
#include "app/window_commands_ui.h"
#include "app/window_index.h"
#include "app/window_presence_ui.h"
#include "base/heap_trim.h"
#include "search/columns.h"
#include "search/icon_source_qt.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"
#include "shell/recent_docs_qt.h"
#include "widgets/accessible_names_ui.h"

namespace hopp {

THoppMain::THoppMain(std::string dataFolder, std::function<bool()> trayProbe, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      dataFolder_(std::move(dataFolder)),
      // A failure to write a recent document comes back here to be shown.
      recentDocs_(std::make_unique<XbelRecentDocuments>(),
                  [this, post = UiPost()](const std::string& message) {
                    post([this, message] { ReportError(QString::fromStdString(message)); });
                  }),
      searcher_(pool_, UiPost(), [this] { return session_.NewestIndex(); }) {
  tray_ = new TrayPart(settings_, slots_, session_, std::move(trayProbe), this);
  commands_ = std::make_unique<WindowCommands>(*this);
  setObjectName("HoppMain");
  setWindowTitle("Hopp");
  resize(464, 236);
  iconSource_ = std::make_unique<ThemeIconSource>();
  iconCache_ = std::make_unique<RowIconCache>(*iconSource_);
  rebuilder_ =
      std::make_unique<IndexRebuilder>(kinds_, specialFolders_, recentDocs_, *this, UiPost());
  MapLargeBlocksApart();
  session_.BuildOrdersInBackground(0, UiPost());
  BuildWindowIndex();
  BuildWidgets();
  ConnectSignals();
  BuildOptionsPart();
}

// Every thread that calls back into the window (the recorder, the rebuilder's worker, the
// session's order builders, the searcher, the live follower, the names merge) does so through here,
// so nothing but this thread touches the window. Each of those joins its threads in its own
// destructor and is declared after every member its threads read, so all have stopped before any of
// those goes; what they posted and has not run yet is dropped with the QObject, which goes last.
SearchSession::Post THoppMain::UiPost() {
  return [this](std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
  };
}

THoppMain::~THoppMain() {
  qApp->removeEventFilter(this);
  // Deleting a focused child changes the focus: the application's signals must no longer reach
  // slots that read the children being deleted.
  disconnect(qApp, nullptr, this, nullptr);
  actions_.reset();  // the file actions follow the focus too, and read the widgets
  // The widgets refer to the session and the caches: they go first, while those still exist.
  qDeleteAll(findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly));
  if (busyCursor_) QApplication::restoreOverrideCursor();
}

void THoppMain::BuildWidgets() {
  edit1_ = new SearchBox(words_, session_, this);
  panel1_ = new Panel1(edit1_, this);
  model_ = new ResultModel(session_, rowTexts_, *iconCache_, *iconSource_, this);
  list_ = new TXpListView(this);
  list_->setModel(model_);
  statusBar_ = new StatusBar1(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel1_);
  preview_ = std::make_unique<PreviewPart>(settings_, dataFolder_, list_, this);
  layout->addWidget(preview_->Splitter1(), 1);
  layout->addWidget(statusBar_);
  // The window may be made as small as its search bar; FormResize hides what does not fit.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  menus_ = BuildMainMenus(this);
  NameAfter(*edit1_, *panel1_->BFind());
  NameAfter(*panel1_->BProperty(), *menus_.NProperty);  // the spanner shows no text
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  end_ = new ProgramEnd(
      {[this] { return SaveFiles(); }, [this] { return tray_->WithoutTray(); }, [this] { hide(); },
       [this] { presence_->Present(); }, [this] { tray_->HideTrayIcon(); }},
      this);
  presence_ =
      new WindowPresence({.window = this,
                          .panel = panel1_,
                          .statusBar = statusBar_,
                          .preview = preview_.get(),
                          .edit = edit1_,
                          .tray = tray_,
                          .dontHide = menus_.NDontHide,
                          .quitItem = menus_.NQuit1,
                          .settings = &settings_,
                          .takeStartTokens = [this] { return commands_->TakeStartTokens(); }},
                         this);
  BuildReloadTimer();
  qApp->installEventFilter(this);
}

void THoppMain::ConnectSignals() {
  connect(panel1_->BFind(), &QPushButton::clicked, this, [this] { RunSearch(edit1_->text()); });
  connect(panel1_->BScan(), &QPushButton::clicked, this, [this] { index_->BScanClick(); });
  connect(edit1_, &SearchBox::searchRequested, this, [this] { RunSearch(edit1_->text()); });
  connect(edit1_, &SearchBox::hideWindowRequested, this, [this] { presence_->HideAsked(); });
  connect(edit1_, &SearchBox::moveToListRequested, this, [this] {
    if (model_->rowCount() == 0) return;
    list_->setFocus();
    list_->selectionModel()->clearSelection();
    list_->setCurrentIndex(model_->index(0, kNameColumn));
    list_->selectRow(0);
  });

  list_->pageUpFromFirstRow = [this] { return session_.PageUpFromFirstRow(); };
  list_->pageDownFromLastRow = [this] { return session_.PageDownFromLastRow(); };
  connect(list_, &TXpListView::focusSearchBox, this, [this] {
    edit1_->setFocus();
    edit1_->selectAll();
  });
  connect(list_, &TXpListView::columnClicked, this, &THoppMain::ListView1ColumnClick);
  actions_ = std::make_unique<FileActions>(
      FileActions::Parts{.window = this,
                         .list = list_,
                         .model = model_,
                         .preview = preview_->Pane(),
                         .menus = menus_,
                         .session = session_,
                         .settings = settings_,
                         .texts = slots_,
                         .specialFolders = specialFolders_,
                         .recentDocs = recentDocs_,
                         .reportError = [this](const QString& message) { ReportError(message); }});
  ConnectPreviewPane();
  connect(list_, &TXpListView::rowChanged, this, &THoppMain::ListView1Change);
  // The caption names the current row: a refill leaves none, a rename changes its path.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (captionNamesRow_) SetCaption("Hopp");
  });
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            const int row = list_->currentIndex().row();
            if (row >= from.row() && row <= to.row()) ListView1Change(row);
          });
  connect(list_, &TXpListView::contextMenuRequested, this,
          [this](const QPoint& global) { menus_.PopupMenu2->popup(global); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    menus_.PopupMenu2->popup(list_->viewport()->mapToGlobal(pos));
  });
  model_->SetRenamer(
      [this](int row, const std::string& name) { return ListView1Edited(row, name); });

  connect(statusBar_, &StatusBar1::pageButtonClicked, this,
          [this](PageButton button) { session_.PageButtonClick(button); });
  connect(menus_.NShowAll1, &QAction::triggered, this, [this] { session_.ShowAllClick(); });
  connect(menus_.NReLoad, &QAction::triggered, this, [this] { index_->BScanClick(); });
  connect(menus_.NDontHide, &QAction::triggered, this, &THoppMain::NDontHideClick);
  connect(menus_.NStayOnTop, &QAction::triggered, presence_, &WindowPresence::NStayOnTopClick);
  connect(menus_.PopupMenu1, &QMenu::aboutToShow, this, [this] {
    menus_.NStayOnTop->setChecked(windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  });

  connect(tray_, &TrayPart::showWindowRequested, presence_, &WindowPresence::ShowWindow);
  connect(tray_, &TrayPart::rebuildRequested, this, [this] { index_->BScanClick(); });
  connect(tray_, &TrayPart::quitRequested, end_, &ProgramEnd::NQuitClick);
  connect(tray_, &TrayPart::recentChosen, this,
          [this](const QByteArray& path) { actions_->OpenRecentItem(path.toStdString()); });
  connect(menus_.NQuit1, &QAction::triggered, end_, &ProgramEnd::NQuitClick);
  connect(tray_, &TrayPart::availabilityChanged, presence_, &WindowPresence::ApplyTrayAvailability);
  connect(qApp, &QGuiApplication::applicationStateChanged, presence_,
          &WindowPresence::ProgramStateChanged);
  // The session ends: the session manager asks for the files now and then ends the program.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
    const QString error = SaveFiles();
    if (!error.isEmpty()) std::cerr << "hopp: " << error.toStdString() << "\n";
  });
}

void THoppMain::ReportError(const QString& message) {
  // A hidden window is not used as parent; the box then stands alone. The call returns only when
  // the box is closed, but its own event loop runs meanwhile, so queued tasks can run before the
  // caller continues.
  QMessageBox::warning(isVisible() ? this : nullptr, "Hopp", message);
}

// RebuildView ------------------------------------------------------------------------------

void THoppMain::SetCaption(const std::string& caption) {
  // Cleared on each call, so code that puts a row's path in the caption must set the flag after
  // calling this, not before.
  captionNamesRow_ = false;
  setWindowTitle(QString::fromStdString(caption));
}

void THoppMain::SetBusyCursor(bool busy) {
  // Repeated calls must not stack cursors: with true, true, false, the second push would survive
  // the single restore and the cursor would stay busy.
  if (busy == busyCursor_) return;
  busyCursor_ = busy;
  // The window stays usable during a rebuild, so the cursor says "busy", not "wait".
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void THoppMain::SetTrayReady(bool ready) {
  tray_->SetTrayReady(ready);
}

void THoppMain::UpdateStatusBar() {
  const std::string& notice = index_->WatchNotice();
  statusBar_->SetTexts(
      QString::fromStdString(
          HitCountText(slots_.HitCount, session_.Hits().size(), session_.Index().size())),
      QString::fromStdString(ReloadTimeText(slots_.ReLoadTime, index_->ReloadTimeMs())),
      QString::fromStdString(LastUpdateText(slots_.LastUpdate, index_->LastUpdate()) +
                             (notice.empty() ? "" : "  " + notice)));
}

}  // namespace hopp
