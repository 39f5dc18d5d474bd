// Deleting from the search window, offscreen: rows sent to the Trash and rows deleted for good
// stay listed, struck through, while the live index catches up, and leave at the next search.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/hopp_main_ui.h"
#include "app/main_menus_ui.h"
#include "app/preview_part_ui.h"
#include "app/status_bar_ui.h"
#include "app/window_presence_ui.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"

using hopp::THoppMain;

namespace {

// Accepts the next delete question once it shows.
void AcceptNextQuestion() {
  // The timer has no parent, so it frees itself once it has answered. Call this before the action
  // that asks: the question runs its own event loop, and the ticks arrive there.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    // Null while nothing modal is up, and also when the modal widget is not a message box; either
    // way the next tick looks again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // The button is picked by its role, not its caption, so the language of the texts does not
    // matter.
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::AcceptRole) button->click();
    // Deferred, since this runs inside the timer's own timeout signal.
    poll->deleteLater();
  });
  poll->start(20);
}

// Scans every entry and compares whole paths exactly; an empty index gives false.
bool HasPath(const hopp::FileIndex& index, const std::string& path) {
  for (uint32_t entry = 0; entry < index.size(); ++entry)
    if (index.FullPath(entry) == path) return true;
  return false;
}

}  // namespace

// Each test starts its own window over a fresh tree. The window is a local of the test, so it is
// gone before cleanup() removes the files under it.
class HoppMainFilesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  // Lies inside tree_ and holds hoppKt.ini, which init() writes before StartWindow() is called.
  std::string home_;

  std::unique_ptr<THoppMain> StartWindow() { return hopp::test::StartedWindow(home_); }

  // Selects `row` alone in the focused list and presses Delete with `modifiers`, accepting.
  void DeleteRow(THoppMain& w, int row, Qt::KeyboardModifiers modifiers) {
    hopp::TXpListView* list = w.List();
    list->setFocus();
    // The flags used next add to the selection instead of replacing it, so without this an earlier
    // row would be deleted along with `row`.
    list->clearSelection();
    list->selectionModel()->setCurrentIndex(
        list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Has to be armed before the key press, which may not return until the question is answered.
    AcceptNextQuestion();
    QTest::keyClick(list, Qt::Key_Delete, modifiers);
  }

  // A role without data gives an empty string, which is what the test expects of Qt::DisplayRole
  // on a struck-through row.
  QString NameAtRow(THoppMain& w, int row, int role) {
    return w.List()->model()->index(row, 0).data(role).toString();
  }

 private slots:
  void init() {
    tree_ = std::make_unique<hopp::test::TempTree>();
    home_ = tree_->MakeDir("hopp-home");
    // Keeps the Trash inside the tree, under env/XDG_DATA_HOME, where the test looks for the files
    // it deletes.
    hopp::test::PointHomeInto(*tree_);
    for (int i = 0; i < 4; ++i) {
      const std::string name = "files/del-" + std::to_string(i) + ".txt";
      tree_->WriteFile(name, "x");
      // Each file is one second older than the one before: del-0 has 1700000000 and del-3 has
      // 1699999997. Rows are addressed by number below, so the order must be fixed.
      tree_->SetMtime(name, 1'700'000'000 - i);  // del-0 comes first
    }
    // Only the "files" folder is listed, which makes the totals in the status bar predictable. The
    // stream closes when init() ends, before a window reads the file.
    std::ofstream ini(home_ + "/hoppKt.ini", std::ios::binary);
    ini << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nStayOnTop=0\r\nWatchChanges=1\r\n"
           "[DirList]\r\nCount=1\r\n0="
        << tree_->Path("files") << "\r\n";
  }

  void cleanup() { tree_.reset(); }

  void removedRowsStayStruckThroughUntilTheNextSearch() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    // Keyboard focus takes effect only in an active window, and DeleteRow() relies on the list
    // having it.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->RunSearch("del");
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:4/4"));
    // The watches are set up after the rebuild, on the live index's thread: a file is written
    // until the live index has seen it, so that it sees the deletes too.
    const auto newest = [&] { return w->Session().NewestIndex(); };
    // The name does not contain "del", so the file raises the total from 4 to 5 and leaves the
    // hits at 4.
    const std::string marker = tree_->Path("files/marker.log");
    // Up to 50 tries of 200 ms, about ten seconds. newest() is called afresh for each look,
    // because an index fetched earlier need not be the newest any more.
    for (int tries = 0; tries < 50 && !HasPath(*newest(), marker); ++tries) {
      tree_->WriteFile("files/marker.log", "m");
      (void)QTest::qWaitFor([&] { return HasPath(*newest(), marker); }, 200);
    }
    // The loop also ends when its tries run out, so the result is checked once more.
    QVERIFY(HasPath(*newest(), marker));
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:4/5"));

    const std::string trashed = tree_->Path("files/del-0.txt");
    const std::string deleted = tree_->Path("files/del-1.txt");
    DeleteRow(*w, 0, {});
    QTRY_VERIFY(!std::filesystem::exists(trashed));
    QVERIFY(std::filesystem::exists(tree_->Path("env/XDG_DATA_HOME/Trash/files/del-0.txt")));
    // Row 1 is still del-1: the trashed del-0 keeps row 0, so the numbers do not shift.
    DeleteRow(*w, 1, Qt::ShiftModifier);
    QTRY_VERIFY(!std::filesystem::exists(deleted));
    QVERIFY(!std::filesystem::exists(tree_->Path("env/XDG_DATA_HOME/Trash/files/del-1.txt")));
    // Waits for the index and not just the disk; otherwise the checks below could pass merely
    // because the deletes had not been noticed yet.
    QTRY_VERIFY_WITH_TIMEOUT(!HasPath(*newest(), trashed) && !HasPath(*newest(), deleted), 10000);

    // The newest index is down to three files by now, yet the panel and the rows keep the state of
    // the last search.
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:4/5"));
    QCOMPARE(w->List()->model()->rowCount(), 4);
    // A vanished row gives up its display text and offers the name under a role of its own.
    for (int row : {0, 1}) {
      QCOMPARE(NameAtRow(*w, row, Qt::DisplayRole), QString());
      QCOMPARE(NameAtRow(*w, row, hopp::kVanishedNameRole),
               QString::fromStdString("del-" + std::to_string(row) + ".txt"));
    }
    QCOMPARE(NameAtRow(*w, 2, Qt::DisplayRole), QString("del-2.txt"));

    w->RunSearch("del");
    // Two of the four hits and two of the five files are gone: 4 - 2 = 2 and 5 - 2 = 3.
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:2/3"));
    QCOMPARE(NameAtRow(*w, 0, Qt::DisplayRole), QString("del-2.txt"));
    QCOMPARE(w->Session().SharedIndex(), w->Session().NewestIndex());
  }

  // The list menu's file items are enabled for what the focused list holds, and follow each
  // change of focus and selection.
  void theFileItemsFollowTheFocusAndTheSelection() {
    // Gives the send-to submenu one entry, made before the window starts.
    tree_->MakeDir("env/XDG_DATA_HOME/hopp/SendTo");
    tree_->Symlink(tree_->Path("files"), "env/XDG_DATA_HOME/hopp/SendTo/files");
    auto w = StartWindow();
    w->Presence().ShowWindow();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->RunSearch("del");
    const hopp::MainMenus& menus = w->Menus();
    hopp::TXpListView* list = w->List();
    hopp::TWListBox* location = w->Preview().Pane()->LocationList();
    // Waits until the preview pane has followed the selection. The path waited for is del-0's, so
    // this serves row 0 only.
    const auto selectRow = [&](int row) {
      list->selectionModel()->setCurrentIndex(
          list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      QTRY_COMPARE(w->Preview().Pane()->ShownPath(), tree_->Path("files/del-0.txt"));
    };
    // The expected states stand in the order copy, cut, copy name, send to, the same order in
    // which `shown` is gathered below.
    struct Step {
      const char* label;
      std::function<void()> act;
      QList<bool> copyCutNameSendTo;
    };
    // The steps build on each other and must run in this order: the row selected in the third is
    // the one still selected in the fourth, and its preview fills the location list for the fifth.
    const Step steps[] = {
        {"search box", [&] { w->Edit1()->setFocus(); }, {false, false, false, false}},
        {"result list, nothing selected",
         [&] {
           list->setFocus();
           list->clearSelection();
         },
         {false, false, true, false}},
        {"result list, a row selected", [&] { selectRow(0); }, {true, true, true, true}},
        {"search box, the row still selected",
         [&] { w->Edit1()->setFocus(); },
         {false, false, false, false}},
        {"location list on the folder",
         [&] {
           location->setFocus();
           // Counted from the end, so the number of rows above the folder does not matter.
           location->setCurrentRow(location->count() - 2);
         },
         {true, true, true, true}},
        {"a name edited in the result list",
         [&] {
           list->setFocus();
           QTest::keyClick(list, Qt::Key_F2);
         },
         {false, false, false, false}},
    };
    for (const Step& step : steps) {
      step.act();
      // Read straight after act() without waiting, so the items have to be up to date as soon as
      // focus or selection has changed.
      const QList<bool> shown = {menus.NFileCopy->isEnabled(), menus.NFileCut->isEnabled(),
                                 menus.NCopyFileName->isEnabled(),
                                 menus.NSendTo->menuAction()->isEnabled()};
      QVERIFY2(shown == step.copyCutNameSendTo, step.label);
    }
  }
};

// The class is defined in this source file, so its moc output has to be included below it.
QTEST_MAIN(HoppMainFilesTest)
#include "file_actions_ui_test.moc"
