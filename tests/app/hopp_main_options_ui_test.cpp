// The options dialog from the window: the tray's "Property" opens it modally, OK's settings take
// effect at once (timer, command submenu, target folders after the rebuild question) and are
// written to the settings file.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "actions/ext_frame_ui.h"
#include "app/hopp_main_ui.h"
#include "app/options_part_ui.h"
#include "app/preview_part_ui.h"
#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_presence_ui.h"
#include "index/reload_timer_qt.h"
#include "options/options_dialog_ui.h"
#include "preview/preview_pane_ui.h"
#include "preview/spi_property_ui.h"
#include "search/result_list_view_ui.h"
#include "shell/xdg_test_env.h"
#include "support/temp_tree.h"
#include "tray/tray_menu_ui.h"

using hopp::THoppMain;

namespace {

// Runs `step` once the modal widget of type T is on screen (each look schedules the next, so
// nothing holds itself alive).
template <typename T>
void WhenShown(std::function<void(T&)> step, int delayMs = 0) {
  // `step` is copied into each timer, but whatever it captures by reference must still exist when
  // it runs. Call this before opening the widget, as the call that opens a modal widget does not
  // return until it closes.
  QTimer::singleShot(delayMs, [step] {
    // The type check makes nesting work: a wait for a QMessageBox started from inside the form
    // keeps looking while the form is on top, and runs once the question covers it.
    auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
    if (shown && shown->isVisible())
      step(*shown);
    else
      WhenShown<T>(step, 10);
  });
}

// Leaves out hidden actions, so the result is what a user would see in the opened menu.
QStringList Shown(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    if (action->isVisible()) texts << action->text();
  return texts;
}

}  // namespace

// Most tests share one course: create the window, spy on rebuildFinished, call FormCreate() and
// wait for the first rebuild. The steps for the dialog are then queued, and the call that opens it
// returns only after they have closed it.
class HoppMainOptionsTest : public QObject {
  Q_OBJECT

 private:
  // Owns the temporary tree as well as the environment, so tree() may be used only between init()
  // and cleanup().
  std::unique_ptr<hopp::test::XdgTestEnvironment> env_;
  std::string home_;

  hopp::test::TempTree& tree() { return env_->tree(); }

 private slots:
  void init() {
    // Runs the application's event loop for a short turn, which delivers what is still queued. The
    // zero timer must be set first, or exec() would not return.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    env_ = std::make_unique<hopp::test::XdgTestEnvironment>();
    // GSettings then keeps its values in memory and leaves the user's stored settings alone.
    env_->Set("GSETTINGS_BACKEND", "memory");
    home_ = tree().MakeDir("hopp-home");
    // Both folders hold one file that matches "hit", and only "old" is listed in the settings. The
    // name of the hit therefore tells which folder the index came from.
    tree().WriteFile("old/old-hit.txt", "x");
    tree().WriteFile("new/new-hit.txt", "x");
    tree().WriteFile("app", "#!/bin/sh\n");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a test creates its window.
    std::ofstream(home_ + "/hoppKt.ini", std::ios::binary)
        << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\n[DirList]\r\nCount=1\r\n0="
        << tree().Path("old") << "\r\n";
  }
  void cleanup() { env_.reset(); }

  void okAppliesTheSettingsAtOnceAndSavesThem() {
    THoppMain w(home_, [] { return true; });
    // The spy has to exist before FormCreate(), so that the signal of the first rebuild cannot be
    // missed.
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    // The starting state: the timer is armed here, so finding it disarmed after OK shows that the
    // setting took effect.
    QVERIFY(w.SaftyTimer().IsArmed());
    QVERIFY(w.Tray().Menu().NProperty2->isEnabled());

    const QString newFolder = QString::fromStdString(tree().Path("new"));
    bool asked = false;
    WhenShown<hopp::TForm2>([&](hopp::TForm2& form) {
      form.MDir()->setPlainText(newFolder);
      form.Check("CCheckMemory")->setChecked(false);
      form.Check("CCheckSleep")->setChecked(false);
      // One row with its fields parted by "|": the mask, the caption, the program, and two left
      // empty. The caption "Edit" is what the command submenu must show later.
      form.ExtFrame()->SetRowsText("*.txt|Edit|" + tree().Path("app") + "||");
      // Queued before BtnOkClick(), because the question comes up inside that call.
      WhenShown<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        box.button(QMessageBox::Yes)->click();
      });
      form.BtnOkClick();
    });
    // Returns once the dialog has closed, so the checks that follow need no waiting.
    w.Tray().Menu().NProperty2->trigger();
    QVERIFY(asked);
    // The test has not shown the window itself; opening the options from the tray did.
    QVERIFY(w.isVisible());
    QVERIFY(!w.SaftyTimer().IsArmed());
    const std::string ini = hopp::test::ReadText(home_ + "/hoppKt.ini");
    QVERIFY(ini.find("0=" + tree().Path("new") + "\r\n") != std::string::npos);
    QVERIFY(ini.find("CheckMemory=0\r\n") != std::string::npos);
    QVERIFY(ini.find("Edit|") != std::string::npos);

    // The settings are already saved at this point, while the rebuild that "Yes" asked for may
    // still be running.
    QVERIFY(rebuilt.wait(10000));
    w.RunSearch("hit");
    QCOMPARE(w.Session().Hits().size(), size_t{1});
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The command submenu depends on the focused list and its current row; new-hit.txt matches the
    // row's mask "*.txt".
    w.List()->setFocus();
    w.List()->setCurrentIndex(w.List()->model()->index(0, 0));
    // Stands in for opening the menu, which is when its entries are brought up to date.
    emit w.Menus().NCommand->aboutToShow();
    QVERIFY2(Shown(w.Menus().NCommand).contains("Edit"),
             qPrintable(Shown(w.Menus().NCommand).join(",")));
  }

  // "No" keeps the index of the old folders; the new ones are saved for the next rebuild.
  void noToTheRebuildQuestionKeepsTheIndex() {
    THoppMain w(home_, [] { return true; });
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    // Created after the first rebuild, so its count starts at zero and covers only what the dialog
    // sets off.
    QSignalSpy started(&w, &THoppMain::rebuildStarted);

    bool asked = false;
    WhenShown<hopp::TForm2>([&](hopp::TForm2& form) {
      form.MDir()->setPlainText(QString::fromStdString(tree().Path("new")));
      WhenShown<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        box.button(QMessageBox::No)->click();
      });
      form.BtnOkClick();
    });
    w.Options().NPropertyClick();
    QVERIFY(asked);
    QCOMPARE(started.size(), 0);  // "Yes" starts the rebuild before the click returns
    w.RunSearch("hit");
    QCOMPARE(w.Session().Hits().size(), size_t{1});
    // The count alone would not do, since either folder gives one hit; the name shows that the old
    // folder's index is still in use.
    QCOMPARE(w.List()->model()->index(0, 0).data().toString(), QString("old-hit.txt"));
    const std::string ini = hopp::test::ReadText(home_ + "/hoppKt.ini");
    QVERIFY(ini.find("0=" + tree().Path("new") + "\r\n") != std::string::npos);
  }

  // The idle reload that starts while the rebuild question is up reads the new folders: the
  // question goes away, and nothing is rebuilt a second time.
  void aRebuildMeanwhileAnswersTheRebuildQuestion() {
    THoppMain w(home_, [] { return true; });
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    QSignalSpy started(&w, &THoppMain::rebuildStarted);

    bool stayedUp = false;
    WhenShown<hopp::TForm2>([&](hopp::TForm2& form) {
      form.MDir()->setPlainText(QString::fromStdString(tree().Path("new")));
      WhenShown<QMessageBox>([&](QMessageBox& box) {
        // The reload may close and destroy the box. The guarded pointer turns null in that case,
        // so `box` itself must not be used after the signal below.
        QPointer<QMessageBox> question(&box);
        // Plays the idle timer running out. The reload has to start within this call, as the next
        // line counts it at once.
        emit w.SaftyTimer().idleReloadDue();
        QCOMPARE(started.size(), 1);
        // Reached only if the question did not go away. Answering it lets the dialog close, so the
        // test ends with a failed check on stayedUp instead of hanging.
        if (question && question->isVisible()) {  // as a user would, once the reload is done
          stayedUp = true;
          // The first signal came from the startup rebuild and the second belongs to the reload.
          // Waiting is right only while the second is outstanding, because wait() wants a new
          // signal.
          if (rebuilt.size() < 2) rebuilt.wait(10000);
          question->button(QMessageBox::Yes)->click();
        }
      });
      form.BtnOkClick();
    });
    w.Tray().Menu().NProperty2->trigger();
    QVERIFY(!stayedUp);
    QCOMPARE(started.size(), 1);  // a second rebuild would have started by now
    // If the reload has already finished, no further signal will come and waiting would time out.
    QVERIFY(!w.Rebuilder().Running() || rebuilt.wait(10000));
    w.RunSearch("new-hit");
    QCOMPARE(w.Session().Hits().size(), size_t{1});  // the reload took the new folder
  }

  // The PreView page over the window's own plug-in host: it lists what the window loaded, "..."
  // loads a folder into the window's masks at once, and OK moves the pane to the chosen side.
  void thePreViewPageActsOnTheWindow() {
    THoppMain w(home_, [] { return true; });
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    w.Presence().ShowWindow();
    // The pane starts as the second part of the splitter; after OK with RBLeft checked it must be
    // the first, at index 0.
    QCOMPARE(w.Preview().Splitter1()->indexOf(w.Preview().Pane()), 1);
    const std::string plugins = tree().MakeDir("plugins");
    std::filesystem::copy_file(std::string(HOPP_TEST_PLUGIN_DIR) + "/test_masks_plugin.spi",
                               plugins + "/masks.spi");
    QStringList listed;
    WhenShown<hopp::TForm2>([&](hopp::TForm2& form) {
      hopp::TFSPIproperty* page = form.SpiFrame();
      // Read before the folder is loaded, so the list holds just what the window had at its start.
      // Column 2 carries the masks.
      for (int i = 0; i < page->LVSpi()->topLevelItemCount(); ++i)
        listed << page->LVSpi()->topLevelItem(i)->text(2);
      // Replaces the folder picker with a fixed answer, so that Button15Click() opens no further
      // dialog.
      page->chooseFolder = [&](const QString&) { return QString::fromStdString(plugins); };
      page->Button15Click();
      page->RBLeft()->setChecked(true);
      form.BtnOkClick();
    });
    w.Tray().Menu().NProperty2->trigger();
    QCOMPARE(listed, QStringList({"*.png"}));  // the shipped reader, beside the test program
    // The shipped "*.png" is still there beside the masks of the new folder: loading adds to the
    // window's plug-ins.
    QCOMPARE(w.Preview().PluginMasks(),
             (std::vector<std::string>{"*.png", "*.tga", "*.tpic", "*.vda"}));
    QCOMPARE(w.Preview().Splitter1()->indexOf(w.Preview().Pane()), 0);
    const std::string ini = hopp::test::ReadText(home_ + "/hoppKt.ini");
    QVERIFY(ini.find("SusiePath=" + plugins + "\r\n") != std::string::npos);
    QVERIFY(ini.find("PreViewPos=1\r\n") != std::string::npos);
  }

  void aLanguageSwitchChangesBothWindowsAndOkRebuildsTheColumns() {
    // Found relative to this source file, so the source tree must be present when the test runs.
    std::filesystem::copy_file(
        std::filesystem::path(__FILE__).parent_path() / "../../data/lng/Japanese.lng",
        home_ + "/Japanese.lng");
    THoppMain w(home_, [] { return true; });
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    // The same pointer is read again after the switch, so the existing button has to be
    // relabelled, not replaced.
    auto* bFind = w.findChild<QPushButton*>("BFind");
    QCOMPARE(bFind->text(), QString("Search"));
    QCOMPARE(w.windowTitle(), QString("File List Complete"));
    // Filled while the dialog is open and compared after it has closed, which separates the effect
    // of the switch from that of OK.
    QStringList panelsAtSwitch;
    QString captionAtSwitch;
    WhenShown<hopp::TForm2>([&](hopp::TForm2& form) {
      form.PageControl1()->setCurrentWidget(form.findChild<QWidget*>("TSWindows"));
      const auto found = form.ListBox1()->findItems("Japanese.lng", Qt::MatchExactly);
      QCOMPARE(found.size(), qsizetype(1));
      form.ListBox1()->setCurrentItem(found.front());
      // Applies the selected language at once; BtnOkClick() comes only after the texts have been
      // collected.
      form.ListBox1DblClick();
      // The caption and the panels follow at the switch, before any search or rebuild.
      captionAtSwitch = w.windowTitle();
      for (int panel = 0; panel < 3; ++panel) panelsAtSwitch << w.StatusBar()->PanelText(panel);
      form.BtnOkClick();
    });
    w.Options().NPropertyClick();
    QCOMPARE(captionAtSwitch, QString("ファイル一覧の作成が完了しました"));
    // Guards the indexing below: the list would be empty if the step had not run to its end.
    QCOMPARE(panelsAtSwitch.size(), 3);
    // Only the beginnings are compared, since the figures after them differ from run to run.
    QVERIFY2(panelsAtSwitch[0].startsWith("ヒット数:"), qPrintable(panelsAtSwitch[0]));
    QVERIFY2(panelsAtSwitch[1].startsWith("読込時間:"), qPrintable(panelsAtSwitch[1]));
    QVERIFY2(panelsAtSwitch[2].startsWith("最終更新:"), qPrintable(panelsAtSwitch[2]));
    QCOMPARE(bFind->text(), QString("検索"));
    QCOMPARE(w.Preview().Pane()->PageControl1()->tabText(0), QString("場所"));
    QCOMPARE(w.Menus().NSendTo->menuAction()->text(), QString("送る"));
    QCOMPARE(w.Menus().NCommand->menuAction()->text(), QString("コマンドライン"));
    QCOMPARE(w.Tray().Menu().NRecentFolder->menuAction()->text(), QString("最近使ったフォルダ"));
    QCOMPARE(w.Tray().Menu().NRecentFile->menuAction()->text(), QString("最近使ったファイル"));
    QStringList headers;
    for (int c = 0; c < w.List()->model()->columnCount(); ++c)
      headers << w.List()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"名前", "パス", "サイズ", "種類", "更新日時"}));
    // The columns still sort under their new headers.
    w.RunSearch("");
    // Goes to column 3 and then back to column 0, so that each click is a change. Sorting finishes
    // later than the click, hence the wait before the column is checked.
    for (int column : {3, 0}) {
      emit w.List()->columnClicked(column);
      QTRY_VERIFY(!w.Session().SortPending());
      QCOMPARE(w.Session().State().SortColumnIndex, column);
    }
    QVERIFY(hopp::test::ReadText(home_ + "/hoppKt.ini").find("LangFile=Japanese.lng\r\n") !=
            std::string::npos);
  }

  void addAllFileNamesMergesOffTheWindowThreadAndKeepsTheHeldWords() {
    // Written before the window is created, so that the word is already held when the file names
    // are added.
    std::ofstream(home_ + "/hopp.lib", std::ios::binary) << "kept-word\r\n";
    THoppMain w(home_, [] { return true; });
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    // Watches for the end of the merge, which is reported by signal after the click has returned.
    QSignalSpy added(&w.Options(), &hopp::OptionsPart::namesAdded);
    w.Options().AddAllFileNamesClick();
    QVERIFY(added.wait(10000));
    // Looks for the exact word, so part of a longer entry does not count.
    auto holds = [&w](const char* word) {
      const auto& words = w.Words().entries();
      return std::find(words.begin(), words.end(), word) != words.end();
    };
    // One word comes from the index and the other from hopp.lib; finding both shows that the names
    // were merged in and did not replace the list.
    QVERIFY(holds("old-hit.txt"));
    QVERIFY(holds("kept-word"));
  }

  void theCloseBoxChangesNothing() {
    THoppMain w(home_, [] { return true; });
    QSignalSpy rebuilt(&w, &THoppMain::rebuildFinished);
    w.FormCreate();
    QVERIFY(rebuilt.wait(10000));
    // Taken after the startup rebuild, so anything the start itself writes does not count as a
    // change.
    const std::string before = hopp::test::ReadText(home_ + "/hoppKt.ini");
    // Unchecks the same two boxes that disarm the timer when OK is pressed, then closes the form
    // without OK. The timer must stay armed and the file must match byte for byte.
    WhenShown<hopp::TForm2>([](hopp::TForm2& form) {
      form.Check("CCheckMemory")->setChecked(false);
      form.Check("CCheckSleep")->setChecked(false);
      form.close();
    });
    w.Options().NPropertyClick();
    QVERIFY(w.SaftyTimer().IsArmed());
    QCOMPARE(hopp::test::ReadText(home_ + "/hoppKt.ini"), before);
  }
};

QTEST_MAIN(HoppMainOptionsTest)
#include "hopp_main_options_ui_test.moc"
