// The search window as a whole, offscreen: start-up over a real settings file and tree, the
// status bar, paging and sorting through the window, collapsing, and the saves of the close.
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/hopp_main_ui.h"
#include "app/main_menus_ui.h"
#include "app/program_end_ui.h"
#include "app/status_bar_ui.h"
#include "app/window_presence_ui.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"
#include "tray/tray_icon_ui.h"

using hopp::THoppMain;

namespace {

// Answers the next message box, as a user would, once it shows (a save may take a while).
void AnswerNextMessageBox(QString* text, QMessageBox::StandardButton answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, text, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->text();
    box->button(answer)->click();
    poll->deleteLater();
  });
  poll->start(50);
}

bool Running(const THoppMain& w) {
  return w.findChild<hopp::TrayIcon*>()->IsShown();  // the end takes the icon away
}

}  // namespace

class HoppMainTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  std::string home_;

  bool trayAvailable_ = true;

  std::unique_ptr<THoppMain> StartWindow() {
    return hopp::test::StartedWindow(home_, [this] { return trayAvailable_; });
  }

 private slots:
  void init() {
    // A window that ended an earlier test told every event loop to stop, a message box's too;
    // a run of the application's own loop clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    trayAvailable_ = true;
    tree_ = std::make_unique<hopp::test::TempTree>();
    home_ = tree_->MakeDir("hopp-home");
    for (int i = 0; i < 50; ++i) {
      const std::string name = "files/hit-" + std::to_string(100 + i) + ".txt";
      tree_->WriteFile(name, std::string(static_cast<size_t>(i) * 1024, 'x'));
      tree_->SetMtime(name, 1'700'000'000 - i);
    }
    std::ofstream ini(home_ + "/hoppKt.ini", std::ios::binary);
    ini << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nStayOnTop=0\r\n[DirList]\r\nCount="
           "1\r\n0="
        << tree_->Path("files") << "\r\n";
  }

  void cleanup() { tree_.reset(); }

  void startsWithTheStatusOfTheFirstRebuild() {
    auto w = StartWindow();
    QVERIFY(!w->isVisible());  // only the tray icon shows
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:0/50"));
    QVERIFY(w->StatusBar()->PanelText(1).startsWith("ReLoad Time:"));
    QVERIFY(w->StatusBar()->PanelText(1).endsWith("ms"));
    QVERIFY(QRegularExpression("^Last Update:\\d\\d:\\d\\d \\d\\d$")
                .match(w->StatusBar()->PanelText(2))
                .hasMatch());
    QCOMPARE(w->windowTitle(), QString("File List Complete"));
  }

  // At the first start the window can be searched before its index is in.
  void searchDuringTheFirstRebuildIsAskedAgainOverTheNewIndex() {
    auto w = std::make_unique<THoppMain>(home_, [this] { return trayAvailable_; });
    QSignalSpy rebuilt(w.get(), &THoppMain::rebuildFinished);
    w->FormCreate();
    w->Presence().ShowWindow();
    QTest::keyClicks(w->Edit1(), "hit");
    QTest::keyClick(w->Edit1(), Qt::Key_Return);
    if (rebuilt.isEmpty()) QVERIFY(rebuilt.wait(10000));
    QTRY_COMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:50/50"));
  }

  void searchPagesAndSortsThroughTheWindow() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    QTest::keyClicks(w->Edit1(), "hit");
    QTest::keyClick(w->Edit1(), Qt::Key_Return);
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:50/50"));
    QCOMPARE(w->List()->model()->rowCount(), 21);
    QCOMPARE(w->Session().State().SearchText, std::string("hit"));

    const auto click = [&](const char* name) {
      QTest::mouseClick(w->StatusBar()->findChild<QWidget*>(name), Qt::LeftButton);
    };
    click("SBtnNext");
    QCOMPARE(w->Session().Page().first, int64_t{21});
    // The list follows the session by itself: its first row is now hit 21.
    QCOMPARE(w->List()->model()->index(0, 0).data(hopp::kRowNumberRole).toLongLong(), 21);
    click("SBtnNext");
    QCOMPARE(w->Session().Page().first, int64_t{29});  // the last page is always full
    click("SBtnTop");
    QCOMPARE(w->Session().Page().first, int64_t{0});

    // Down in the box moves into the list; the caption follows the row.
    w->Edit1()->setFocus();
    QTest::keyClick(w->Edit1(), Qt::Key_Down);
    QCOMPARE(w->windowTitle(), QString::fromStdString(tree_->Path("files/hit-100.txt")));

    // Size is the third column: right after a search the first click there reverses it.
    QHeaderView* header = w->List()->horizontalHeader();
    const int sizeColumn = 2;
    QCOMPARE(w->List()->model()->headerData(sizeColumn, Qt::Horizontal).toString(),
             QString("Size"));
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(sizeColumn) + 5, header->height() / 2));
    const auto& session = w->Session();
    QTRY_VERIFY(!session.SortPending());  // the column orders are built after the index is shown
    QCOMPARE(session.Index().Name(session.Hits().front()),
             std::string_view("hit-100.txt"));  // smallest
    QCOMPARE(w->List()->HighlightColumn(), sizeColumn);
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(sizeColumn) + 5, header->height() / 2));
    QTRY_VERIFY(!session.SortPending());
    QCOMPARE(session.Index().Name(session.Hits().front()),
             std::string_view("hit-149.txt"));  // largest
  }

  // A keyboard user reaches the buttons with Tab: Enter presses them as Space does.
  void enterPressesTheFocusedButton() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    auto* find = w->findChild<QPushButton*>("BFind");
    struct Case {
      const char* text;
      Qt::Key key;
      const char* hits;
    };
    for (const Case& c : {Case{"hit-10", Qt::Key_Return, "Hit Count:10/50"},
                          Case{"hit-12", Qt::Key_Enter, "Hit Count:10/50"},
                          Case{"hit-149", Qt::Key_Space, "Hit Count:1/50"}}) {
      w->Edit1()->setText(c.text);
      find->setFocus();
      QTest::keyClick(find, c.key);
      QCOMPARE(w->StatusBar()->PanelText(0), QString(c.hits));
    }
    auto* scan = w->findChild<QPushButton*>("BScan");
    QSignalSpy rebuilt(w.get(), &THoppMain::rebuildFinished);
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Return);
    QVERIFY(rebuilt.count() == 1 || rebuilt.wait(10000));
  }

  // A file made below the targets (a download, say) moves the rows down by one; the rows the
  // user chose stay chosen, the current one included, and the caption still names it.
  void aLiveChangeKeepsTheChosenRows() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    QTest::keyClicks(w->Edit1(), "hit");
    QTest::keyClick(w->Edit1(), Qt::Key_Return);
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:50/50"));
    auto* list = w->List();
    auto* selection = list->selectionModel();
    const auto rowIndex = [&](int row) { return list->model()->index(row, 0); };
    selection->select(rowIndex(2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->setCurrentIndex(rowIndex(5),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto paths = [&] {
      std::vector<std::string> chosen;
      for (int row : list->SelectedRowsTopFirst())
        chosen.push_back(w->Session().Index().FullPath(*w->Session().EntryAtRow(row)));
      return chosen;
    };
    const std::vector<std::string> before = paths();
    QCOMPARE(before.size(), size_t{2});
    const QString caption = w->windowTitle();

    // The watches are set up after the rebuild, on the live index's thread: the file is written
    // again until they see it.
    for (int tries = 0; tries < 50 && w->StatusBar()->PanelText(0) != "Hit Count:51/51"; ++tries) {
      tree_->WriteFile("files/hit-new.txt", "x");
      tree_->SetMtime("files/hit-new.txt", 1'700'000'100);  // the newest: it comes first
      (void)QTest::qWaitFor([&] { return w->StatusBar()->PanelText(0) == "Hit Count:51/51"; }, 200);
    }
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:51/51"));
    QCOMPARE(list->SelectedRowsTopFirst(), (std::vector<int>{3, 6}));
    QCOMPARE(paths(), before);
    QCOMPARE(list->currentIndex().row(), 6);
    QCOMPARE(w->windowTitle(), caption);

    // Every row chosen (Ctrl+A) stays every row.
    list->selectAll();
    for (int tries = 0; tries < 50 && w->StatusBar()->PanelText(0) != "Hit Count:52/52"; ++tries) {
      tree_->WriteFile("files/hit-newer.txt", "x");
      tree_->SetMtime("files/hit-newer.txt", 1'700'000'200);
      (void)QTest::qWaitFor([&] { return w->StatusBar()->PanelText(0) == "Hit Count:52/52"; }, 200);
    }
    QCOMPARE(w->StatusBar()->PanelText(0), QString("Hit Count:52/52"));
    QCOMPARE(static_cast<int>(list->SelectedRowsTopFirst().size()), list->model()->rowCount());
  }

  void theChosenLanguageReachesButtonsMenusAndColumns() {
    std::ofstream(home_ + "/test.lng", std::ios::binary)
        << "[Form]\r\nSearch=Suchen\r\nSize=Groesse\r\n[Popup]\r\nReLoad=Neu laden\r\n";
    std::ofstream(home_ + "/hoppKt.ini", std::ios::binary)
        << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nLangFile=test.lng\r\n"
        << "[DirList]\r\nCount=1\r\n0=" << tree_->Path("files") << "\r\n";
    auto w = StartWindow();
    QCOMPARE(w->findChild<QPushButton*>("BFind")->text(), QString("Suchen"));
    QCOMPARE(w->Menus().NReLoad->text(), QString("Neu laden"));
    QCOMPARE(w->findChild<QPushButton*>("BScan")->text(), QString("ReLoad"));  // not in the file
    QCOMPARE(w->List()->model()->headerData(2, Qt::Horizontal).toString(), QString("Groesse"));
  }

  void collapsesAndExpandsAndHidesTheStatusBar() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->resize(464, 300);
    w->Presence().Collapse();
    QVERIFY2(w->Presence().IsCollapsed(), qPrintable(QString::number(w->height())));
    QVERIFY(!w->StatusBar()->isVisible());
    // A user making it smaller than the search bar plus the status bar: no room for the latter.
    w->resize(464, w->Edit1()->parentWidget()->height() + w->StatusBar()->height() - 1);
    QVERIFY(!w->StatusBar()->isVisible());
    w->Presence().Collapse();
    w->RunSearch("hit");  // a search while collapsed brings the full height back
    QVERIFY(!w->Presence().IsCollapsed());
    QCOMPARE(w->height(), 300);
    QVERIFY(w->StatusBar()->isVisible());
  }

  void closeHidesAndQuitSavesSettingsAndWords() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->Edit1()->setText("hit");
    w->RunSearch("hit");
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(
        hopp::test::ReadText(home_ + "/hopp.lib").empty());  // closing a shown window only hides it
    w->End().NQuitClick();
    QCOMPARE(hopp::test::ReadText(home_ + "/hopp.lib"), std::string("hit\r\n"));
    QVERIFY(hopp::test::ReadText(home_ + "/hoppKt.ini").find("SearchText=hit\r\n") !=
            std::string::npos);
  }

  void theCaptionFollowsTheCurrentRowAndHomeEndMove() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->Edit1()->setText("hit");
    w->RunSearch("hit");
    w->List()->setFocus();
    QTest::keyClick(w->List(), Qt::Key_End);
    QCOMPARE(w->List()->currentIndex().row(), 20);
    QCOMPARE(w->windowTitle(), QString::fromStdString(tree_->Path("files/hit-120.txt")));
    QTest::keyClick(w->List(), Qt::Key_Home);
    QCOMPARE(w->List()->currentIndex().row(), 0);
    QCOMPARE(w->windowTitle(), QString::fromStdString(tree_->Path("files/hit-100.txt")));
    QTest::keyClick(w->List(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(w->List()->SelectedRowsTopFirst().size(), size_t{21});
    w->RunSearch("hit-11");  // new rows: no row is current, the caption names none
    QCOMPARE(w->windowTitle(), QString("Hopp"));
  }

  void theRenameEditorSelectsTheBaseName() {
    const struct {
      const char* name;
      int selected;
    } cases[] = {
        {"report.txt", 6}, {"archive.tar.gz", 11}, {".bashrc", 7}, {"README", 6}, {"a.", 1}};
    for (const auto& c : cases) QCOMPARE(hopp::BaseNameLength(c.name), c.selected);

    // In the list: a file's base name, a folder's whole name.
    tree_->MakeDir("files/zz.folder");
    tree_->SetMtime("files/zz.folder", 1'800'000'000);  // newest: the first row
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->RunSearch("");
    for (const auto& [row, selected] : {std::pair{0, "zz.folder"}, {1, "hit-100"}}) {
      w->List()->setFocus();
      w->List()->setCurrentIndex(w->List()->model()->index(row, 0));
      QTest::keyClick(w->List(), Qt::Key_F2);
      QVERIFY(w->List()->IsEditingName());
      QLineEdit* editor = nullptr;
      for (auto* e : w->List()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
      QVERIFY(editor);
      QCOMPARE(editor->selectedText(), QString(selected));
      QTest::keyClick(editor, Qt::Key_Escape);
    }
  }

  void textsAreNotCut() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->RunSearch("");
    hopp::StatusBar1* bar = w->StatusBar();
    for (int panel = 0; panel < 3; ++panel) {
      auto* label = bar->findChildren<QLabel*>()[panel];
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) < label->width(),
               qPrintable(label->text()));
    }
    for (const char* name : {"BFind", "BScan"}) {
      auto* button = w->findChild<QPushButton*>(name);
      QVERIFY2(button->width() >= button->sizeHint().width(), name);
    }
    // Without stored widths the Date column shows every date of the page whole.
    const QAbstractItemModel* model = w->List()->model();
    int date = -1;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == "Date") date = c;
    QVERIFY(date > 0);
    for (int row = 0; row < model->rowCount(); ++row) {
      const QString text = model->index(row, date).data().toString();
      QVERIFY2(w->List()->fontMetrics().horizontalAdvance(text) + 8 <= w->List()->columnWidth(date),
               qPrintable(text));
    }
    QCOMPARE(w->Menus().NOpenUpperFolder->shortcut().toString(), QString("Shift+Enter"));
    QVERIFY(w->findChild<QPushButton*>("BProperty")->isEnabled());
  }

  void aFailedSaveAtQuitAsksWhetherToQuitAnyway() {
    const struct {
      QMessageBox::StandardButton answer;
      bool running;
    } cases[] = {{QMessageBox::No, true}, {QMessageBox::Yes, false}};
    for (const auto& c : cases) {
      auto w = StartWindow();
      w->Edit1()->setText("hit");
      w->RunSearch("hit");
      tree_->MakeDir("hopp-home/hopp.lib");  // a folder where the word list should go
      QString shown;
      AnswerNextMessageBox(&shown, c.answer);
      w->End().NQuitClick();
      QVERIFY2(shown.contains("hopp.lib\" could not be written: it is not a regular file"),
               qPrintable(QString::number(c.answer) + ": " + shown));
      QVERIFY(shown.contains("Quit anyway?"));
      QCOMPARE(Running(*w), c.running);
      QVERIFY(hopp::test::ReadText(home_ + "/hoppKt.ini").find("SearchText=hit") !=
              std::string::npos);
      std::filesystem::remove_all(home_ + "/hopp.lib");
    }
  }

  // Each file is saved on its own, and every one that could not be written is named.
  void aFileThatCannotBeSavedCostsNothingOfTheOther() {
    const std::string ini = home_ + "/hoppKt.ini", lib = home_ + "/hopp.lib";
    const struct {
      bool iniReadOnly, libBlocked;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
      const QString label = QString("ini %1, lib %2").arg(c.iniReadOnly).arg(c.libBlocked);
      auto w = StartWindow();
      w->Edit1()->setText("hit");
      w->RunSearch("hit");
      if (c.iniReadOnly) std::filesystem::permissions(ini, std::filesystem::perms(0444));
      if (c.libBlocked) tree_->MakeDir("hopp-home/hopp.lib");
      const QString error = w->SaveFiles();
      QVERIFY2(error.contains("hoppKt.ini") == c.iniReadOnly, qPrintable(label + ": " + error));
      QVERIFY2(error.contains("hopp.lib") == c.libBlocked, qPrintable(label + ": " + error));
      if (!c.libBlocked) QCOMPARE(hopp::test::ReadText(lib), std::string("hit\r\n"));
      if (!c.iniReadOnly)
        QVERIFY(hopp::test::ReadText(ini).find("SearchText=hit") != std::string::npos);
      std::filesystem::permissions(ini, std::filesystem::perms(0644));
      std::filesystem::remove_all(lib);
    }
  }

  void theSystemsEndNeverAsks() {
    auto w = StartWindow();
    tree_->MakeDir("hopp-home/hopp.lib");
    w->End().EndBySignal();  // a message box here would hang the test
    QVERIFY(!Running(*w));
  }

  void withoutATrayTheWindowStandsAloneUntilATrayAppears() {
    trayAvailable_ = false;
    auto w = StartWindow();
    QVERIFY(w->isVisible());  // shown at start: nothing else would show it
    QVERIFY(w->Menus().NQuit1->isVisible());
    QTest::keyClick(w->Edit1(), Qt::Key_Escape);
    QVERIFY(w->isVisible());  // minimised at most, never hidden
    w->Presence().ShowWindow();
    QVERIFY(!w->isMinimized());

    trayAvailable_ = true;
    QTRY_VERIFY_WITH_TIMEOUT(!w->Menus().NQuit1->isVisible(), 5000);
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(Running(*w));  // with a tray the close box only hides

    trayAvailable_ = false;
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), 5000);  // the tray went away: the window comes
    w->Edit1()->setText("hit");
    w->RunSearch("hit");
    w->close();  // without a tray the close box saves and ends
    QVERIFY(!Running(*w));
    QCOMPARE(hopp::test::ReadText(home_ + "/hopp.lib"), std::string("hit\r\n"));
  }

  // A window that never hides must not cover every other program: without a notification area
  // "Stay On Top" is its own, off until chosen there, and the tray's stored choice is kept.
  void withoutATrayStayOnTopIsItsOwnAndTheTraysIsKept() {
    {
      std::ofstream ini(home_ + "/hoppKt.ini", std::ios::binary);
      ini << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nStayOnTop=1\r\n";
    }
    const auto onTop = [](const THoppMain& w) {
      return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    trayAvailable_ = false;
    auto w = StartWindow();
    QVERIFY(w->isVisible());
    QVERIFY(!onTop(*w));
    w->Menus().NStayOnTop->trigger();  // chosen in this mode
    QVERIFY(onTop(*w));
    w->Menus().NStayOnTop->trigger();
    QVERIFY(!onTop(*w));

    trayAvailable_ = true;
    QTRY_VERIFY_WITH_TIMEOUT(!w->Menus().NQuit1->isVisible(), 5000);
    QVERIFY(onTop(*w));  // the tray mode's own choice
    w->Menus().NStayOnTop->trigger();
    QVERIFY(!onTop(*w));
    w->Menus().NStayOnTop->trigger();
    QVERIFY(onTop(*w));

    trayAvailable_ = false;
    QTRY_VERIFY_WITH_TIMEOUT(w->Menus().NQuit1->isVisible(), 5000);
    QVERIFY(!onTop(*w));
    w->Menus().NStayOnTop->trigger();
    w->close();  // saves and ends
    QVERIFY(!Running(*w));
    const std::string saved = hopp::test::ReadText(home_ + "/hoppKt.ini");
    QVERIFY2(saved.find("\nStayOnTop=1\r\n") != std::string::npos, saved.c_str());
    QVERIFY2(saved.find("\nStayOnTopWithoutTray=1\r\n") != std::string::npos, saved.c_str());
  }

  void aWindowShownFromHiddenIsWholeAndNotMinimised() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->resize(w->width(), 300);
    w->Presence().Collapse();  // "/m"
    w->hide();                 // Escape
    w->Presence().ShowWindow();
    QVERIFY(!w->Presence().IsCollapsed());
    QVERIFY(w->List()->isVisible());
    QCOMPARE(w->height(), 300);
    w->showMinimized();
    w->Presence().ShowWindow();
    QVERIFY(!w->isMinimized());
  }

  // Hidden while active, the focus loss may be reported only after the window was shown again:
  // it belongs to the hide, not to the new show. Once active, losing the focus hides it.
  void aFocusLossReportedLateDoesNotHideTheWindowShownAgain() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    QTRY_VERIFY(w->isActiveWindow());
    w->hide();  // Escape
    QVERIFY(!w->isVisible());
    w->Presence().ShowWindow();
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(w->isVisible());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!w->isVisible());
  }

  // The first window shows a whole page of rows, or is as tall as the screen lets it be.
  void withoutAStoredSizeAWholePageShows() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->RunSearch("hit");
    QCOMPARE(w->List()->model()->rowCount(), 21);
    const QRect lastRow = w->List()->visualRect(w->List()->model()->index(20, 0));
    const QRect screen = w->screen()->availableGeometry();
    const bool wholePage = lastRow.bottom() < w->List()->viewport()->height();
    // Less the frame guessed before the first show.
    const bool screenTall = w->height() >= screen.height() - 40;
    QVERIFY2(wholePage || screenTall, qPrintable(QString("row 21 ends at %1 of %2, window %3 of %4")
                                                     .arg(lastRow.bottom())
                                                     .arg(w->List()->viewport()->height())
                                                     .arg(w->height())
                                                     .arg(screen.height())));
    QVERIFY(w->StatusBar()->isVisible());
  }

  void withoutAStoredSizeTheColumnsShowWhole() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    int columns = 0;
    for (int c = 0; c < w->List()->model()->columnCount(); ++c)
      columns += w->List()->columnWidth(c);
    const QRect screen = w->screen()->availableGeometry();
    // As wide as the screen allows, less the frame guessed before the first show, when the
    // columns and the preview pane do not fit side by side.
    QVERIFY2(columns <= w->List()->viewport()->width() || w->width() >= screen.width() - 8,
             qPrintable(QString("%1 > %2").arg(columns).arg(w->List()->viewport()->width())));
    QVERIFY(screen.contains(w->frameGeometry().topLeft()));
  }
};

QTEST_MAIN(HoppMainTest)
#include "hopp_main_ui_test.moc"
