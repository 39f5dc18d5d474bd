// The preview pane in the window, offscreen: F8 hides and shows it, a pane dragged shut hides
// and is saved so, the left side docks it first, a wide pane leaves the list room, and the
// location list drives the file actions.
#include <unistd.h>
#include <QAction>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/window_presence_ui.h"
#include "options/settings.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "preview/preview_splitter_ui.h"
#include "search/result_list_view_ui.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"

using hopp::THoppMain;

class HoppMainPreviewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  std::string home_;

  std::unique_ptr<THoppMain> StartWindow(int previewPos = 0, int previewWidth = 180) {
    hopp::Settings settings;
    settings.ScanMyDocument = settings.ScanDeskTop = false;
    settings.DirList = {tree_->Path("files")};
    settings.PreViewPos = previewPos;
    settings.PreViewWidth = previewWidth;
    hopp::SaveSettings(settings, home_ + "/hoppKt.ini");
    auto window = hopp::test::StartedWindow(home_);
    window->Presence().ShowWindow();
    window->resize(700, 400);
    (void)QTest::qWaitForWindowExposed(window.get());
    return window;
  }

  hopp::Settings Saved(THoppMain& window) {
    window.SaveFiles();
    std::vector<std::string> refused;
    return hopp::LoadSettings(home_ + "/hoppKt.ini", refused);
  }

 private slots:
  void init() {
    tree_ = std::make_unique<hopp::test::TempTree>();
    home_ = tree_->MakeDir("hopp-home");
    hopp::test::PointHomeInto(*tree_);
    tree_->WriteFile("files/deep/er/preview-me.txt", "hello");
  }

  void f8HidesAndShowsThePane() {
    auto w = StartWindow();
    QVERIFY(w->Preview().Pane()->isVisible());
    QCOMPARE(w->Preview().Splitter1()->indexOf(w->Preview().Pane()), 1);  // right of the list
    QCOMPARE(w->Preview().Pane()->width(), 180);
    w->Menus().NPreView->trigger();
    QVERIFY(w->Preview().Pane()->isHidden());
    QCOMPARE(Saved(*w).PreViewVisible, false);
    w->Menus().NPreView->trigger();
    QVERIFY(w->Preview().Pane()->isVisible());
    QCOMPARE(Saved(*w).PreViewVisible, true);
  }

  void leftSideDocksFirst() {
    auto w = StartWindow(1);
    QCOMPARE(w->Preview().Splitter1()->indexOf(w->Preview().Pane()), 0);
  }

  void draggedShutHidesAndSavesSo() {
    auto w = StartWindow();
    QSplitter* splitter = w->Preview().Splitter1();
    splitter->setSizes({splitter->width(), 0});  // what a drag to the edge leaves
    emit splitter->splitterMoved(splitter->width(), 1);
    QVERIFY(w->Preview().Pane()->isHidden());
    QCOMPARE(Saved(*w).PreViewVisible, false);
  }

  // A pane stored wider than the window, on either side: the list keeps its minimum while the
  // window is narrow, and the pane grows back to its own width when there is room again.
  void aWidePaneLeavesTheListRoom() {
    const int minList = hopp::PreviewSplitter::kMinListWidth;
    for (int previewPos : {0, 1}) {
      auto w = StartWindow(previewPos, 900);
      QSplitter* splitter = w->Preview().Splitter1();
      const auto room = [&] { return splitter->width() - splitter->handleWidth(); };
      QTRY_COMPARE(w->List()->width(), minList);
      QCOMPARE(w->Preview().Pane()->width(), room() - minList);
      w->resize(450, 400);
      QTRY_COMPARE(w->List()->width(), minList);
      QCOMPARE(w->Preview().Pane()->width(), room() - minList);
      w->resize(1400, 400);
      QTRY_COMPARE(w->Preview().Pane()->width(), 900);
      QCOMPARE(w->List()->width(), room() - 900);
      QCOMPARE(Saved(*w).PreViewWidth, 900);
    }
  }

  // A drag that would leave the list narrower than its minimum stops there; the width dragged
  // to is kept when the pane is docked anew.
  void aDragKeepsTheListMinimum() {
    auto w = StartWindow();
    QSplitter* splitter = w->Preview().Splitter1();
    const int room = splitter->width() - splitter->handleWidth();
    splitter->setSizes({40, room - 40});  // what a drag far to the left leaves
    emit splitter->splitterMoved(40, 1);
    QCOMPARE(w->List()->width(), hopp::PreviewSplitter::kMinListWidth);
    QCOMPARE(Saved(*w).PreViewWidth, room - hopp::PreviewSplitter::kMinListWidth);
    splitter->setSizes({room - 300, 300});  // a drag back, then the options dock it anew
    emit splitter->splitterMoved(room - 300, 1);
    w->Preview().ShowPreviewPane();
    QCOMPARE(w->Preview().Pane()->width(), 300);
  }

  void theLocationListNamesTheChosenLevel() {
    auto w = StartWindow();
    w->RunSearch("preview-me");
    QTRY_VERIFY(w->List()->model()->rowCount() > 0);
    w->List()->setFocus();
    w->List()->setCurrentIndex(w->List()->model()->index(0, 0));
    const std::string file = tree_->Path("files/deep/er/preview-me.txt");
    QTRY_COMPARE(w->Preview().Pane()->ShownPath(), file);
    hopp::TWListBox* location = w->Preview().Pane()->LocationList();
    location->setFocus();
    location->setCurrentRow(location->count() - 2);
    QCOMPARE(w->Preview().Pane()->GetLocationPath(), tree_->Path("files/deep/er"));
  }

  void linksArePreviewedAsTheirTargets() {
    const std::string target = tree_->Path("files/deep/er/preview-me.txt");
    tree_->WriteFile("files/entry-link.desktop",
                     "[Desktop Entry]\nType=Link\nName=L\nURL=file://" + target + "\n");
    QVERIFY(symlink(target.c_str(), tree_->Path("files/symbolic-link").c_str()) == 0);
    auto w = StartWindow();
    for (const char* query : {"entry-link", "symbolic-link"}) {
      w->RunSearch(query);
      QTRY_COMPARE(w->List()->model()->rowCount(), 1);
      w->List()->setFocus();
      w->List()->setCurrentIndex(w->List()->model()->index(0, 0));
      QTRY_COMPARE(w->Preview().Pane()->ShownPath(), target);
      w->List()->setCurrentIndex(QModelIndex());
      w->Preview().Pane()->ShowFile(tree_->Path("files"));  // away, so the next one is a change
      QTRY_VERIFY(!w->Preview().Pane()->LoaderRunning());
    }
  }

  void cleanup() { tree_.reset(); }
};

QTEST_MAIN(HoppMainPreviewTest)
#include "hopp_main_preview_ui_test.moc"
