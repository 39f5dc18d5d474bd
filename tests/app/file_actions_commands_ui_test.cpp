// The "Command Line" submenu in the window, offscreen: built from the settings in the editor's
// order, filtered by the focused row, rows run by their items and their shortcut keys on every
// selected row with exactly the arguments of their templates.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "actions/command_editor_rows.h"
#include "actions/ext_frame_ui.h"
#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/window_presence_ui.h"
#include "options/settings.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"
#include "search/search_box_ui.h"
#include "support/process_probe.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"

using hopp::THoppMain;

namespace {

// Answers the next message box by the button `caption` (its text, without "&"), once it shows;
// `text` and `details` get what it said.
void AnswerNextBox(const QString& caption, QString& text, QString& details) {
  // Must be called before the action that opens the box, since a modal box blocks its caller and
  // only timers still run then. The strings are held by reference and have to live until the box
  // is answered.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, caption, &text, &details] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // The texts are copied before the click, because answering may close and destroy the box.
    text = box->text();
    details = box->detailedText();
    for (QAbstractButton* button : box->buttons())
      if (button->text().remove('&') == caption) button->click();
    // The timer is inside its own signal here, so it is deleted later, from the event loop. This
    // also limits it to one box.
    poll->deleteLater();
  });
  poll->start(20);
}

// `count` entries named "many NN.log" below "files".
void WriteMany(hopp::test::TempTree& tree, int count) {
  for (int i = 0; i < count; ++i) {
    // Numbers start at 10 so that each has two digits for counts up to 90: 15 entries run from
    // "many 10.log" to "many 24.log", in the same order by name and by number.
    const std::string name = "files/many " + std::to_string(10 + i) + ".log";
    tree.WriteFile(name, "m");
    tree.SetMtime(name, 1'700'000'200);
  }
}

std::vector<int> FirstRows(int count) {
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) rows.push_back(i);
  return rows;
}

QStringList Shown(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) {
    // Rows that do not apply stay in the menu as hidden actions, so these are skipped. A shortcut
    // stands after a tab in the text and is cut off.
    if (action->isVisible()) texts << action->text().section('\t', 0, 0);
  }
  return texts;
}

}  // namespace

// Each test writes the settings, starts a window that reads them, selects rows and triggers a
// command by menu or key. The commands are real processes that append their arguments to a record
// file, which AwaitRuns() parses back into runs. Settings must be written before StartWindow(), as
// the window loads them at its start.
class HoppMainCommandsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  std::string home_, record_, recorder_, entry_, hostile_, plain_;

  std::unique_ptr<THoppMain> StartWindow() { return hopp::test::StartedWindow(home_); }

  // With the other sources switched off, hits come from the tree's "files" alone. A test that
  // needs more than 20 rows in the list has to raise the count.
  void WriteSettings(const std::vector<std::string>& table, int listUpCount = 20) {
    hopp::Settings settings;
    settings.ListUpCount = listUpCount;
    settings.ScanMyDocument = settings.ScanDeskTop = settings.StayOnTop = false;
    settings.DirList = {tree_->Path("files")};
    settings.CommadLine = table;
    hopp::SaveSettings(settings, home_ + "/hoppKt.ini");
  }

  // The runs recorded once `runs` have ended, each as its arguments.
  std::vector<QStringList> AwaitRuns(size_t runs) {
    std::vector<QStringList> recorded;
    // Fields end in a zero byte, so arguments may hold spaces, quotes or line breaks. "run, --at,
    // /x, end" yields one run of two arguments. A run counts only from its "end" on, and an
    // argument that is itself "run" or "end" would be misread.
    auto parse = [&] {
      // The file is parsed from the start at each poll, so earlier results have to go or they
      // would be counted twice.
      recorded.clear();
      const QStringList fields =
          QString::fromStdString(hopp::test::ReadText(record_)).split(QChar(0));
      QStringList run;
      for (const QString& field : fields) {
        if (field == "end") {
          recorded.push_back(run);
          run.clear();
        } else if (field != "run") {
          run << field;
        }
      }
      return recorded.size() >= runs;
    };
    (void)QTest::qWaitFor(parse, 15000);
    // Once no program of this test runs, an extra run would be recorded.
    const QString home = qEnvironmentVariable("HOME");
    // Each test has its own HOME, which identifies the programs it started. For AwaitRuns(0),
    // whose first wait ends at once, this is the wait that makes "nothing ran" meaningful.
    if (!QTest::qWaitFor([&] { return !hopp::test::OthersRunWith("HOME=" + home.toStdString()); },
                         15000))
      QTest::qFail("a program started by the test still runs", __FILE__, __LINE__);
    parse();
    return recorded;
  }

  // Shows the window with the hits of `query`, `rows` selected and the focus in the list.
  void SelectRows(THoppMain& w, const QString& query, std::vector<int> rows) {
    // The window must be shown and active before the focus is set, or key presses would not reach
    // the list's shortcuts. A QVERIFY that fails leaves only this helper, not the calling test.
    w.Presence().ShowWindow();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The row numbers refer to the hits of this search, so it has to come before the selection.
    w.RunSearch(query);
    hopp::TXpListView* list = w.List();
    list->setFocus();
    list->clearSelection();
    for (int row : rows)
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the focused row without touching the selection, which would otherwise risk
    // losing the rows chosen above.
    if (!rows.empty())
      list->selectionModel()->setCurrentIndex(list->model()->index(rows.front(), 0),
                                              QItemSelectionModel::NoUpdate);
  }

 private slots:
  // Qt Test calls this before each test function, so every test starts with a new tree, an empty
  // record and fresh settings.
  void init() {
    tree_ = std::make_unique<hopp::test::TempTree>();
    home_ = tree_->MakeDir("hopp-home");
    hopp::test::PointHomeInto(*tree_);
    record_ = tree_->Path("record");
    // Rows run on several entries at once: each run is appended in one write, so that two
    // runs' fields cannot interleave.
    recorder_ = tree_->WriteFile(
        "bin/record args",
        "#!/bin/sh\n{ printf 'run\\0'; for a; do printf '%s\\0' \"$a\"; done; printf 'end\\0'; } "
        "> '" +
            record_ + "'.$$\ncat '" + record_ + "'.$$ >> '" + record_ + "'\nrm '" + record_ +
            "'.$$\n");
    chmod(recorder_.c_str(), 0755);
    // The program is quoted in Exec because its file name contains a space. "--entry" marks runs
    // that came through this entry, apart from direct runs of the script.
    entry_ = tree_->WriteFile("bin/recorder.desktop",
                              "[Desktop Entry]\nType=Application\nName=Rec\n"
                              "Exec=\"" +
                                  recorder_ + "\" --entry %F\n");
    plain_ = tree_->WriteFile("files/plain note.txt", "a");
    // The name is full of shell syntax: a substitution, a semicolon, both kinds of quotes,
    // backticks and "&". It must arrive as one unchanged argument, which it could not if a shell
    // parsed it.
    hostile_ = tree_->WriteFile("files/$(touch pwned); rm -rf 'x' \"y\" `id` & -n.txt", "b");
    tree_->SetMtime("files/plain note.txt", 1'700'000'100);
    tree_->MakeDir("files/sub folder");
    tree_->SetMtime("files/sub folder", 1'700'000'000);
  }

  void cleanup() { tree_.reset(); }

  void editorOrderSurvivesTheSettingsAndARestart() {
    hopp::TExtFrame1 editor;
    for (const char* name : {"A", "B", "C"}) {
      editor.EExtension()->setText("*.txt");
      editor.Edit3()->setText(name);
      editor.Edit2()->setText(QString::fromStdString(recorder_));
      editor.BtnAddClick();
    }
    // The editor hands its rows over last first: A, B, C become 0=C, 1=B, 2=A in the file. The
    // menu and the reopened editor have to turn them round again.
    WriteSettings(hopp::SplitTextLines(editor.GetRowsText()));
    const std::string ini = hopp::test::ReadText(home_ + "/hoppKt.ini");
    const std::string c = "0=*.txt|C|" + recorder_ + "||\r\n";
    const std::string a = "2=*.txt|A|" + recorder_ + "||\r\n";
    QVERIFY2(ini.find(c) != std::string::npos && ini.find(a) != std::string::npos, ini.c_str());

    auto w = StartWindow();  // the restart
    QMenu* submenu = w->Menus().NCommand;
    // Three rows and the "None" item, which comes first and is skipped below.
    QCOMPARE(submenu->actions().size(), 4);
    QStringList items;
    for (QAction* action : submenu->actions().mid(1)) items << action->text();
    QCOMPARE(items, QStringList({"A", "B", "C"}));
    hopp::TExtFrame1 reopened;
    std::vector<std::string> refused;
    reopened.SetRowsText(
        hopp::JoinTextLines(hopp::LoadSettings(home_ + "/hoppKt.ini", refused).CommadLine));
    QCOMPARE(reopened.ListView1()->topLevelItem(0)->text(1), QString("A"));
    QCOMPARE(reopened.ListView1()->topLevelItem(2)->text(1), QString("C"));
  }

  void theSubmenuShowsTheRowsOfTheFocusedEntry() {
    // The last row has no fields at all and must not show up or disturb the other three.
    WriteSettings({"*.txt|Text|" + recorder_ + "|#file|", "$f|Folders|" + recorder_,
                   "*.doc|Docs|" + recorder_, "broken"});
    auto w = StartWindow();
    QMenu* submenu = w->Menus().NCommand;
    QVERIFY(submenu->menuAction()->isEnabled());

    SelectRows(*w, "", {});
    // The rows are filtered on this signal, so emitting it stands in for opening the menu.
    emit submenu->aboutToShow();
    QCOMPARE(Shown(submenu), QStringList({"None"}));

    SelectRows(*w, "plain", {0});
    emit submenu->aboutToShow();
    QCOMPARE(Shown(submenu), QStringList({"Text"}));

    SelectRows(*w, "sub", {0});
    emit submenu->aboutToShow();
    QCOMPARE(Shown(submenu), QStringList({"Folders"}));

    // The row for "sub" is still selected from the step before, so only the move of the focus can
    // change the result to "None".
    w->List()->setFocus();
    w->Edit1()->setFocus();  // the search box has the focus: no entry
    emit submenu->aboutToShow();
    QCOMPARE(Shown(submenu), QStringList({"None"}));
  }

  void itemsAndShortcutsRunTheirRowOnEverySelectedRow() {
    // The first row's template puts "-n" before the path, and its quotes keep a path with spaces
    // together. The second row has no template and passes the path alone.
    WriteSettings({"*.doc|Entry|" + entry_ + "|-n \"#file\"|Ctrl+E", "*.txt|Plain|" + recorder_});
    auto w = StartWindow();
    SelectRows(*w, ".txt", {0, 1});
    const std::vector<QStringList> expectedByEntry = {
        {"--entry", "-n", QString::fromStdString(plain_)},
        {"--entry", "-n", QString::fromStdString(hostile_)}};

    // The shortcut runs its row although "*.doc" matches neither entry.
    QTest::keyClick(w->List(), Qt::Key_E, Qt::ControlModifier);
    std::vector<QStringList> runs = AwaitRuns(2);
    // The two runs are separate processes and may end in any order, so both sides are sorted
    // before the comparison.
    std::sort(runs.begin(), runs.end());
    std::vector<QStringList> expected = expectedByEntry;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(runs, expected);
    // Had a shell in "files" interpreted the name, its "touch pwned" would have left this file.
    QVERIFY(!std::ifstream(tree_->Path("files/pwned")).good());

    // Starts a new count; the two old runs would otherwise satisfy the next wait.
    std::remove(record_.c_str());
    QMenu* submenu = w->Menus().NCommand;
    emit submenu->aboutToShow();
    QCOMPARE(Shown(submenu), QStringList({"Plain"}));
    submenu->actions().at(1)->trigger();  // "Plain", the last row first: the path alone
    runs = AwaitRuns(2);
    std::sort(runs.begin(), runs.end());
    expected = {{QString::fromStdString(plain_)}, {QString::fromStdString(hostile_)}};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(runs, expected);
    // The recent documents are written on a thread of their own.
    QTRY_VERIFY(hopp::test::ReadText(tree_->Path("env/XDG_DATA_HOME/recently-used.xbel"))
                    .find("plain%20note") != std::string::npos);
  }

  void noShortcutWhileANameIsEditedAndFailuresAreReported() {
    WriteSettings({"*|Missing|" + tree_->Path("bin/gone") + "|#file|F9",
                   "*|Entry|" + entry_ + "|#file|Ctrl+E"});
    auto w = StartWindow();
    SelectRows(*w, "plain", {0});
    QTest::keyClick(w->List(), Qt::Key_F2);
    QVERIFY(w->List()->IsEditingName());
    // Sent to the focused widget, which is the name editor while a name is edited, and not to the
    // list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(AwaitRuns(0).size(), size_t{0});

    // Brings the focus back from the editor to the list, so that F9 is taken as a row's key.
    SelectRows(*w, "plain", {0});
    QString shown;
    // The key press below does not return while the message box is open. This timer fires in the
    // box's own event loop, reads the text and closes it.
    QTimer::singleShot(200, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    QTest::keyClick(w->List(), Qt::Key_F9);
    QVERIFY2(shown.contains("Missing") && shown.contains("bin/gone"), qPrintable(shown));
  }

  void failuresOnManyRowsNameTheFirstTenAndListAllInTheDetails() {
    WriteMany(*tree_, 15);
    WriteSettings({"*|Missing|" + tree_->Path("bin/gone") + "|#file|F9"});
    auto w = StartWindow();
    SelectRows(*w, "many", FirstRows(15));
    QString text, details;
    AnswerNextBox("OK", text, details);
    QTest::keyClick(w->List(), Qt::Key_F9);
    QTRY_VERIFY(!text.isEmpty());
    // Ten line breaks make eleven lines, and the last one ends with the remainder: 15 - 10 = 5.
    QCOMPARE(text.count('\n'), 10);
    QVERIFY2(text.endsWith("(and 5 more)"), qPrintable(text));
    // The details have one line per failed entry, each with the file name followed by a colon, so
    // nothing is cut off there.
    QCOMPARE(details.count(".log:"), 15);
  }

  void runningOnMoreThanTwentyRowsAsksFirst() {
    WriteMany(*tree_, 25);
    // The list may hold 30 rows, so all 25 hits can be selected; with the usual 20 the question
    // would never come up.
    WriteSettings({"*.log|Rec|" + recorder_ + "|#file|Ctrl+E"}, 30);
    auto w = StartWindow();
    SelectRows(*w, "many", FirstRows(25));
    QString text, details;
    // Set up before the key press, which returns only once the question is answered. That is why
    // the text can be compared right after it.
    AnswerNextBox("Cancel", text, details);
    QTest::keyClick(w->List(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(text, QString("Run \"Rec\" on 25 entries?"));
    QCOMPARE(AwaitRuns(0).size(), size_t{0});

    // Emptied so that the text of the cancelled question cannot pass for that of the second one.
    text.clear();
    AnswerNextBox("Run", text, details);
    QTest::keyClick(w->List(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(text, QString("Run \"Rec\" on 25 entries?"));
    QCOMPARE(AwaitRuns(25).size(), size_t{25});
  }

  void aRowsKeyOnTheLocationListRunsOnTheChosenLevel() {
    WriteSettings({"*|Rec|" + recorder_ + "|--at #file|Ctrl+E"});
    auto w = StartWindow();
    SelectRows(*w, "plain", {0});
    // The preview follows the selection with a delay, and the location list shows the path's
    // levels only after that.
    QTRY_COMPARE(w->Preview().Pane()->ShownPath(), plain_);
    hopp::TWListBox* location = w->Preview().Pane()->LocationList();
    location->setFocus();
    location->setCurrentRow(location->count() - 2);  // the folder "files"
    QTest::keyClick(location, Qt::Key_E, Qt::ControlModifier);
    // The list still has the file selected, so getting the folder shows that the key used the row
    // of the location list.
    QCOMPARE(AwaitRuns(1),
             std::vector<QStringList>({{"--at", QString::fromStdString(tree_->Path("files"))}}));
  }

  void aRowsKeyComesBeforeTheWindowsOwnKeys() {
    // Both keys also have a meaning of the window's own, copying and rebuilding, and the rows
    // claim them.
    WriteSettings({"*|Copy Key|" + recorder_ + "|--copy #file|Ctrl+C",
                   "*|Reload Key|" + recorder_ + "|--reload|F5"});
    auto w = StartWindow();
    SelectRows(*w, "plain", {0});
    // Created after the window has started, so it counts only rebuilds that the keys below would
    // cause.
    QSignalSpy rebuilt(w.get(), &THoppMain::rebuildFinished);
    QTest::keyClick(w->List(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(w->List(), Qt::Key_F5);
    std::vector<QStringList> runs = AwaitRuns(2);
    std::sort(runs.begin(), runs.end());
    QCOMPARE(runs,
             std::vector<QStringList>({{"--copy", QString::fromStdString(plain_)}, {"--reload"}}));
    // F5 ran the row and went no further, otherwise the window would have reported a rebuild.
    QCOMPARE(rebuilt.size(), 0);
  }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc file is
// included because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(HoppMainCommandsTest)
#include "file_actions_commands_ui_test.moc"
