// The command editor on its own: adding, replacing and deleting rows, the refusal of incomplete
// rows, "..." and the reverse order of the table text.
#include <sys/stat.h>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTreeWidget>

#include "actions/command_editor_rows.h"
#include "actions/ext_frame_ui.h"
#include "support/temp_tree.h"

using hopp::TExtFrame1;

namespace {

// Reads one column of the top-level rows from top to bottom, so a comparison checks the order on
// screen as well as the values. Column 1 is the name, 3 the command line and 4 the shortcut.
QStringList Column(const TExtFrame1& frame, int column) {
  QStringList texts;
  for (int i = 0; i < frame.ListView1()->topLevelItemCount(); ++i)
    texts << frame.ListView1()->topLevelItem(i)->text(column);
  return texts;
}

// Writes all five fields on every call: a command line or shortcut left out is set to empty, so
// nothing typed for an earlier row can slip into the next one.
void Fill(TExtFrame1& frame, const QString& extension, const QString& name, const QString& app,
          const QString& commandLine = {}, const QString& shortcut = {}) {
  frame.EExtension()->setText(extension);
  frame.Edit3()->setText(name);
  frame.Edit2()->setText(app);
  frame.ECommandline()->setText(commandLine);
  frame.ComboBox1()->setEditText(shortcut);
}

// The names the file dialog lists in its current folder, sorted.
QStringList ListedNames(QFileDialog& dialog) {
  // "listView" is the object name of the list inside Qt's own dialog. Without such a list the
  // result is empty, which lets a polling comparison try again.
  auto* view = dialog.findChild<QListView*>("listView");
  if (view == nullptr || view->model() == nullptr) return {};
  QStringList names;
  // The model is a tree of folders, so rows are counted under the view's root index. An invalid
  // index would count the top of the file system instead.
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row)
    names << view->model()->index(row, 0, root).data().toString();
  // Sorting frees the expected lists from the order in which the dialog shows its rows.
  names.sort();
  return names;
}

}  // namespace

class ExtFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // The list shows rows in the order they were added, while the text starts with the last one: A,
  // B, C on screen is written C, B, A. Reading that text reverses it again, so both directions
  // have to agree or rows would swap places on each save.
  void addedRowsComeBackAsTheTableInReverseAndFillBackInOrder() {
    TExtFrame1 frame;
    Fill(frame, "*.a", "A", "/bin/a", "-n \"#file\"", "Ctrl+A");
    frame.BtnAddClick();
    Fill(frame, "*.b", "B", "/bin/b");
    frame.BtnAddClick();
    Fill(frame, "$f", "C", "/bin/c", "#file");
    frame.BtnAddClick();
    QCOMPARE(Column(frame, 1), QStringList({"A", "B", "C"}));
    const std::string text = frame.GetRowsText();
    // An added row is written with five fields even when some are empty, so B ends in two bars,
    // and every line, the last included, ends in CR LF.
    QCOMPARE(text, std::string("$f|C|/bin/c|#file|\r\n*.b|B|/bin/b||\r\n*.a|A|/bin/a|-n "
                               "\"#file\"|Ctrl+A\r\n"));

    TExtFrame1 again;
    // The text also passes through the line helpers here, so splitting and joining must give back
    // a table that reads the same.
    again.SetRowsText(hopp::JoinTextLines(hopp::SplitTextLines(text)));
    QCOMPARE(Column(again, 1), QStringList({"A", "B", "C"}));
    QCOMPARE(again.GetRowsText(), text);
  }

  void rowsLeftAloneKeepTheirLinesAndEditedRowsTheirMeaning() {
    TExtFrame1 frame;
    // The three lines have six, four and three fields. None of them is in the five-field form that
    // an added row gets, so rewriting untouched rows would show up as a difference.
    const std::string table =
        "*.d|D|/bin/d|-d|F4|extra\r\n*.c|C|/bin/c|-c\r\n*.png/*.jpg|Rec3 fields|/path/to/rec\r\n";
    frame.SetRowsText(table);
    QCOMPARE(Column(frame, 1), QStringList({"Rec3 fields", "C", "D"}));
    // The row with three fields shows "#file" although its line holds no command line; the shown
    // default must not reach the text until the row is edited.
    QCOMPARE(Column(frame, 3), QStringList({"#file", "-c", "-d"}));
    QCOMPARE(frame.GetRowsText(), table);

    // Edited without touching its command line, the three-field row still passes the path.
    frame.ListView1()->setCurrentItem(frame.ListView1()->topLevelItem(0));
    // Making the row current has filled the edit fields from it, and Replace works on the selected
    // row. Changing just the shortcut afterwards therefore keeps the other four values.
    frame.ListView1()->topLevelItem(0)->setSelected(true);
    frame.ComboBox1()->setEditText("Ctrl+R");
    frame.BtnReplaceClick();
    // The edited row now has five fields with "#file" spelled out, while its neighbours keep
    // "extra" and the missing shortcut field.
    QCOMPARE(frame.GetRowsText(),
             std::string("*.d|D|/bin/d|-d|F4|extra\r\n*.c|C|/bin/c|-c\r\n"
                         "*.png/*.jpg|Rec3 fields|/path/to/rec|#file|Ctrl+R\r\n"));
  }

  void incompleteRowsAreRefusedWithTheMessage() {
    TExtFrame1 frame;
    QStringList shown;
    // The hook collects the messages in place of a message box, which would wait for a click and
    // stall the test.
    frame.showMessage = [&](const QString& text) { shown << text; };
    const QStringList fields[] = {
        {"", "Name", "/bin/a"}, {"*.a", "", "/bin/a"}, {"*.a", "Name", ""}, {"", "", ""}};
    // Three cases leave out one field and the last leaves out all three, which shows that missing
    // fields are gathered into one message in a fixed order.
    for (const QStringList& f : fields) {
      Fill(frame, f[0], f[1], f[2]);
      frame.BtnAddClick();
    }
    QCOMPARE(frame.ListView1()->topLevelItemCount(), 0);
    QCOMPARE(shown, QStringList({"Please fill in: Extension", "Please fill in: Name",
                                 "Please fill in: Application Path",
                                 "Please fill in: Extension, Name, Application Path"}));

    Fill(frame, "*.a", "A", "/bin/a");
    frame.BtnAddClick();
    // Replace is held to the same check as Add: the row keeps its name A, and one more message
    // makes five.
    frame.ListView1()->topLevelItem(0)->setSelected(true);
    Fill(frame, "*.a", "", "/bin/a");
    frame.BtnReplaceClick();
    QCOMPARE(Column(frame, 1), QStringList({"A"}));
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown.back(), QString("Please fill in: Name"));
  }

  void selectingCopiesTheRowAndReplaceWritesTheFirstSelectedOne() {
    TExtFrame1 frame;
    frame.SetRowsText("*.c|C|/bin/c|-c|F3\r\n*.b|B|/bin/b||\r\n*.a|A|/bin/a|#file|Ctrl+A\r\n");
    QCOMPARE(Column(frame, 1), QStringList({"A", "B", "C"}));
    // Row 2 on screen is the first line of the text, because the order is reversed. Making it
    // current is enough to copy its five columns into the fields.
    frame.ListView1()->setCurrentItem(frame.ListView1()->topLevelItem(2));
    QCOMPARE(frame.EExtension()->text(), QString("*.c"));
    QCOMPARE(frame.Edit3()->text(), QString("C"));
    QCOMPARE(frame.Edit2()->text(), QString("/bin/c"));
    QCOMPARE(frame.ECommandline()->text(), QString("-c"));
    QCOMPARE(frame.ComboBox1()->currentText(), QString("F3"));

    frame.ListView1()->clearSelection();
    // Row 2 is selected before row 1, yet row 1 is the one replaced: the first selected row is the
    // topmost, not the one picked earliest.
    frame.ListView1()->topLevelItem(2)->setSelected(true);
    frame.ListView1()->topLevelItem(1)->setSelected(true);
    Fill(frame, "*.x", "X", "/bin/x", "#file", "Ctrl+X");
    frame.BtnReplaceClick();
    QCOMPARE(Column(frame, 1), QStringList({"A", "X", "C"}));
    QCOMPARE(Column(frame, 4), QStringList({"Ctrl+A", "Ctrl+X", "F3"}));

    frame.ListView1()->clearSelection();
    frame.BtnReplaceClick();  // nothing selected: nothing happens
    QCOMPARE(Column(frame, 1), QStringList({"A", "X", "C"}));
  }

  void deleteClearAndTheDelKeyRemoveTheSelectedRows() {
    TExtFrame1 frame;
    frame.SetRowsText("*|D|/d\r\n*|C|/c\r\n*|B|/b\r\n*|A|/a\r\n");
    // Rows 0 and 2 are A and C. Once A is gone C has moved up to row 1, so a deletion that kept
    // using the old row numbers would take D instead.
    frame.ListView1()->topLevelItem(0)->setSelected(true);
    frame.ListView1()->topLevelItem(2)->setSelected(true);
    frame.BtnDeleteClick();
    QCOMPARE(Column(frame, 1), QStringList({"B", "D"}));
    frame.ListView1()->topLevelItem(1)->setSelected(true);
    // Clearing acts on the selection too: D goes and the unselected B stays.
    frame.NClearClick();
    QCOMPARE(Column(frame, 1), QStringList({"B"}));
    frame.ListView1()->topLevelItem(0)->setSelected(true);
    QTest::keyClick(frame.ListView1(), Qt::Key_Delete);
    QCOMPARE(frame.ListView1()->topLevelItemCount(), 0);
  }

  void thePickerListsDesktopEntriesFirstAndEveryFileUnderTheSecondFilter() {
    hopp::test::TempTree tree;
    tree.WriteFile("editor.desktop", "[Desktop Entry]\n");
    tree.WriteFile("notes.txt");
    chmod(tree.WriteFile("tool", "#!/bin/sh\n").c_str(), 0755);
    tree.MakeDir("sub");
    QFileDialog dialog;
    hopp::SetUpApplicationDialog(dialog);
    // The native dialog has no Qt list view to look into, so Qt's own dialog is forced before it
    // is shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QString::fromStdString(tree.root()));
    dialog.show();
    // The dialog reads folders in the background, hence the polling. The executable "tool" is
    // missing from this first filter, while the folder "sub" stays visible for navigation.
    QTRY_COMPARE(ListedNames(dialog), QStringList({"editor.desktop", "sub"}));
    QCOMPARE(dialog.nameFilters(), hopp::ApplicationNameFilters());
    dialog.selectNameFilter(hopp::ApplicationNameFilters().at(1));
    QTRY_COMPARE(ListedNames(dialog), QStringList({"editor.desktop", "notes.txt", "sub", "tool"}));
  }

  void theChosenApplicationFillsPathNameAndCommandLine() {
    TExtFrame1 frame;
    QString chosen = "/usr/share/applications/my editor.desktop";
    // The lambda holds the variable by reference, so clearing the variable later makes the same
    // hook answer like a cancelled dialog.
    frame.chooseApplication = [&] { return chosen; };
    frame.Button1Click();
    QCOMPARE(frame.Edit2()->text(), chosen);
    // The name is the last part of the path with its extension, and the space in it survives.
    QCOMPARE(frame.Edit3()->text(), QString("my editor.desktop"));
    QCOMPARE(frame.ECommandline()->text(), QString("#file"));
    chosen.clear();  // cancelled: the fields stay
    frame.Button1Click();
    QCOMPARE(frame.Edit3()->text(), QString("my editor.desktop"));
    QCOMPARE(frame.ComboBox1()->count(), 108);
  }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(ExtFrameTest)
#include "ext_frame_ui_test.moc"
