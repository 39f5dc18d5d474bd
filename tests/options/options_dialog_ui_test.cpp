// The options dialog over a settings record: every page loads its settings at each opening and
// OK stores them back; the close box drops what only OK stores; the at-once buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "actions/ext_frame_ui.h"
#include "options/language_file.h"
#include "options/options_dialog_ui.h"
#include "options/spin_field_ui.h"
#include "preview/spi_property_ui.h"
#include "shell/memory_status.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"
#include "widgets/colour_combo_box_ui.h"

using hopp::Settings;
using hopp::SpecialFolder;
using hopp::TForm2;

namespace {

// Builds a fresh record on every call, so a test can hand one to the form and compare it with a
// second one afterwards: settings == Stored() means nothing was changed on the way. Several
// expectations below are worked out from these values, so a change here has to be carried through
// to them.
Settings Stored() {
  Settings s;
  // The leading "-" is part of the entry. It has to come through the text field and back
  // unchanged.
  s.DirList = {"/data", "-/data/tmp"};
  s.ScanMyDocument = false;
  s.ScanDeskTop = true;
  s.IgnoreSystem = false;
  s.ScanOnlyFolder = true;
  s.ListUpCount = 7;
  s.DayFormat = "yyyy";
  s.DayFormatList = {"yyyy/mm/dd", "yy"};
  s.CheckMemory = false;
  s.CheckSleep = true;
  s.CheckMemoryTime = 45;
  s.CheckSleepTime = 12;
  s.ResetRecent = true;
  s.ResetRecentCount = 3;
  s.CpuUsage = 55;
  s.RecentShowCount = 4;
  // The rows differ in length on purpose: the first has five fields with the last two empty, the
  // second only three, the third all five filled. OK must give each row back as it was, without
  // padding the short one or trimming the empty fields.
  s.CommadLine = {"*.a|A|/bin/a||", "*.png/*.jpg|Rec3 fields|/path/to/rec",
                  "*.b|B|/bin/b|-x #file|Ctrl+B"};
  s.UseReverseDirectory = false;
  // Two of the four columns the page lists are in use, so the other two, Size and Kind, belong in
  // the list of unused ones.
  s.UseListNames = {"Date", "Path"};
  return s;
}

// Built from this source file's own path, so the source tree must still be in place when the test
// runs. The path is normalised because one test compares it, with a file name added, to the path
// the dialog hands out.
const std::string kShippedLanguages =
    (std::filesystem::path(__FILE__).parent_path() / "../../data/lng").lexically_normal().string();

// Clicks the real button rather than calling a handler, so the button's connection is tested too.
// The button is found by object name, and findChild gives null if that name changes.
void PressOk(TForm2& form) {
  QTest::mouseClick(form.findChild<QPushButton*>("BtnOk"), Qt::LeftButton);
}

}  // namespace

class OptionsDialogTest : public QObject {
  Q_OBJECT

 private:
  // QtTest runs all slots on one object, so this is shared: paths set in one test stay set for the
  // tests after it. The settings and the form, by contrast, are made anew in each test, with the
  // settings declared first so that they outlive the form.
  hopp::test::FixedSpecialFolders folders_;

 private slots:
  void okWithoutEditsKeepsEverySetting() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    form.show();
    QCOMPARE(form.PageControl1()->currentIndex(), 0);
    // One entry to a line, and the last line ends with a newline too. OK must not turn that final
    // newline into an empty entry, or the comparison at the end would fail.
    QCOMPARE(form.MDir()->toPlainText(), QString("/data\n-/data/tmp\n"));
    QCOMPARE(form.CDayFormat()->currentText(), QString("yyyy"));
    QCOMPARE(form.ExtFrame()->ListView1()->topLevelItemCount(), 3);
    QCOMPARE(form.LBFLUseList()->item(0)->text(), QString("Date"));
    QCOMPARE(form.LBFLDontUseList()->count(), 2);
    PressOk(form);
    QVERIFY(!form.isVisible());
    QVERIFY(settings == Stored());
  }

  // Edits all pages in one opening and presses OK once, so a page whose store step is left out, or
  // that overwrites another's values, shows up in the comparisons.
  void okStoresTheEditsOfEveryPage() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    form.show();
    form.MDir()->setPlainText("/one\n/two");
    // Each box is flipped from its loaded state, so the values expected below are the opposites of
    // those in Stored(): ScanMyDocument goes from false to true, ScanDeskTop from true to false.
    // WatchChanges is not set there, so its expected false rests on a default of true.
    for (const char* name :
         {"CScanMyDocument", "CScanDesktop", "CIgnoreSystem", "CScanOnlyFolder", "CCheckMemory",
          "CCheckSleep", "CResetRecent", "CBUseReverseDir", "CWatchChanges"})
      form.Check(name)->toggle();
    const struct {
      const char* field;
      const char* typed;
    } spins[] = {{"SListUpCount", "-3"}, {"SCheckMemory", "500"},     {"SCheckSleep", "x"},
                 {"SCpuUsage", "100"},   {"SResetRecentCount", "+9"}, {"SRecentShowCount", "25"}};
    // The text goes in key by key, so the field can refuse a character as it would for a user. The
    // field is cleared first, or the keys would be added to the loaded number.
    for (const auto& spin : spins) {
      form.Spin(spin.field)->clear();
      QTest::keyClicks(form.Spin(spin.field), spin.typed);
    }
    form.CDayFormat()->setEditText("hh:mm");
    form.ExtFrame()->ListView1()->setCurrentItem(form.ExtFrame()->ListView1()->topLevelItem(0));
    form.ExtFrame()->BtnDeleteClick();
    form.BtnResetClick();
    PressOk(form);

    QCOMPARE(settings.DirList, (std::vector<std::string>{"/one", "/two"}));
    QVERIFY(settings.ScanMyDocument && !settings.ScanDeskTop && settings.IgnoreSystem &&
            !settings.ScanOnlyFolder && settings.CheckMemory && !settings.CheckSleep &&
            !settings.ResetRecent && settings.UseReverseDirectory && !settings.WatchChanges);
    // A negative count is legal here and is kept, not pulled to zero.
    QCOMPARE(settings.ListUpCount, -3);
    QCOMPARE(settings.CheckMemoryTime, 120);  // pulled to the bound
    QCOMPARE(settings.CheckSleepTime, 1);     // a letter is refused: the empty field reads 1
    QCOMPARE(settings.CpuUsage, 100);
    QCOMPARE(settings.ResetRecentCount, 9);
    QCOMPARE(settings.RecentShowCount, 25);
    QCOMPARE(settings.DayFormat, std::string("hh:mm"));
    // Typing a format changes DayFormat alone; the list of formats to choose from stays as it was.
    QCOMPARE(settings.DayFormatList, (std::vector<std::string>{"yyyy/mm/dd", "yy"}));
    QCOMPARE(settings.CommadLine,
             (std::vector<std::string>{"*.a|A|/bin/a||", "*.png/*.jpg|Rec3 fields|/path/to/rec"}));
    // The reset replaces the stored choice of Date and Path with all four columns in their
    // standard order, and OK then stores that.
    QCOMPARE(settings.UseListNames, (std::vector<std::string>{"Path", "Size", "Kind", "Date"}));
  }

  void theCloseBoxDropsEditsAndTheNextOpeningReloads() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    // Stands in for the edit window: it receives the present formats as text and returns the
    // edited text. The blank line after "new1" must be dropped, so the two stored formats become
    // three, not four, and the first line becomes the current format.
    form.editFormatList = [](const QString& text) {
      return std::optional<QString>("new1\n\n" + text);
    };
    form.show();
    form.Button4Click();
    QCOMPARE(form.CDayFormat()->count(), 3);
    QCOMPARE(form.CDayFormat()->currentText(), QString("new1"));
    form.MDir()->setPlainText("/elsewhere");
    form.close();
    // The edited format list waits for OK like the other fields, so closing leaves the record
    // untouched.
    QVERIFY(settings == Stored());
    form.show();
    QCOMPARE(form.CDayFormat()->count(), 2);
    QCOMPARE(form.MDir()->toPlainText(), QString("/data\n-/data/tmp\n"));

    form.Button4Click();
    PressOk(form);
    QCOMPARE(settings.DayFormatList, (std::vector<std::string>{"new1", "yyyy/mm/dd", "yy"}));
    QCOMPARE(settings.DayFormat, std::string("new1"));

    // A cancelled or empty edit leaves the list as it is.
    for (std::optional<QString> answer : {std::optional<QString>(), std::optional<QString>("")}) {
      // The answer is captured by value, as an absent one stands for a cancelled edit and an empty
      // string for an emptied one. Both must leave the three formats stored by the OK above.
      form.editFormatList = [answer](const QString&) { return answer; };
      form.show();
      form.Button4Click();
      QCOMPARE(form.CDayFormat()->count(), 3);
      form.close();
    }
  }

  void specialFoldersGoFirstAndBrowsedFoldersLast() {
    Settings settings = Stored();
    // Only the Desktop has a path, so a choice that needs another folder from this service finds
    // none.
    folders_.paths = {{SpecialFolder::Desktop, "/home/u/Desktop"}};
    TForm2 form(settings, folders_, nullptr);
    QString message;
    form.showMessage = [&](const QString& text) { message = text; };
    QString chosen = "/picked";
    // Captures chosen by reference, so clearing the string further down makes the next browse act
    // as a cancelled one.
    form.chooseFolder = [&] { return chosen; };
    form.show();
    form.ComboBox1()->setCurrentIndex(0);
    form.BtnAddClick();
    form.ComboBox1()->setCurrentIndex(3);
    form.BtnAddClick();
    form.Button1Click();
    chosen.clear();  // cancelled
    form.Button1Click();
    // The special folders stand before the stored entries and the browsed one after them. The
    // cancelled browse added nothing, not even an empty line.
    QCOMPARE(form.MDir()->toPlainText(),
             QString("/usr/bin\n/home/u/Desktop\n/data\n-/data/tmp\n/picked"));
    form.ComboBox1()->setCurrentIndex(5);  // no fonts folder here
    form.BtnAddClick();
    QVERIFY(!message.isEmpty());
    QVERIFY(form.MDir()->toPlainText().startsWith("/usr/bin\n"));
  }

  void theTimerPageShowsWholeMebibytes() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    // Each figure is rounded down by itself: 1023 kB available gives 0MB, 2048 - 1023 = 1025 kB in
    // use gives 1MB, and the total of 2048 kB gives 2MB. The shown parts therefore need not add up
    // to the shown total.
    form.readMeminfo = [] {
      return std::string("MemTotal: 2048 kB\nMemFree: 1 kB\nMemAvailable: 1023 kB\n");
    };
    form.show();
    form.PageControl1()->setCurrentWidget(form.findChild<QWidget*>("TSTimer"));
    QCOMPARE(form.LMFree()->text(), QString("0MB"));
    QCOMPARE(form.LMUsing()->text(), QString("1MB"));
    QCOMPARE(form.LMTotal()->text(), QString("2MB"));
  }

  // The Timer page's note gives the memory guard's own threshold, in the built-in texts and in
  // both shipped languages; the shipped English names this system's folders, not another's.
  void theTextsSayWhatThisProgramDoes() {
    // Taken from the guard's constant, with the shift by 20 turning bytes into MiB, so changing
    // the constant without the texts makes this test fail.
    const QString threshold = QString::number(hopp::kEnoughFreeMemoryBytes >> 20) + " MiB";
    for (const char* language : {"", "English.lng", "Japanese.lng"}) {
      Settings settings = Stored();
      TForm2 form(settings, folders_, nullptr);
      // The empty name stands for the built-in texts, for which no file is loaded.
      if (*language) {
        const auto file = hopp::LanguageFile::Load(kShippedLanguages + "/" + language);
        QVERIFY(file.has_value());
        form.ApplyLanguage(*file);
      }
      const QString note = form.findChild<QLabel*>("LMemoryInfo")->text();
      QVERIFY2(note.contains(threshold), qPrintable(QString(language) + ": " + note));
      // The built-in and Japanese texts are checked for the threshold only; the search for another
      // system's folder names applies to the shipped English.
      if (std::string_view(language) != "English.lng") continue;
      QStringList shown = {form.Check("CIgnoreSystem")->text(),
                           form.Check("CScanMyDocument")->text(),
                           form.Check("CResetRecent")->text()};
      for (int i = 0; i < form.ComboBox1()->count(); ++i) shown << form.ComboBox1()->itemText(i);
      for (const QString& text : shown)
        for (const char* elsewhere : {"Windows", "My Documents", "Start Menu"})
          QVERIFY2(!text.contains(elsewhere), qPrintable(text));
    }
  }

  void aLanguageSwitchRetitlesTheDialogAndResetsTheFileList() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    form.languageFolders = [] { return std::vector<std::string>{kShippedLanguages}; };
    std::string switchedTo;
    form.switchLanguage = [&](const std::string& path) { switchedTo = path; };
    // The brackets show that a caption came through this hook. They must appear in the list only,
    // while the settings go on holding the plain column names.
    form.columnCaption = [](const std::string& name) { return "<" + name + ">"; };
    form.show();
    QCOMPARE(form.LBFLUseList()->item(0)->text(), QString("<Date>"));
    form.PageControl1()->setCurrentWidget(form.findChild<QWidget*>("TSWindows"));
    QStringList listed;
    for (int i = 0; i < form.ListBox1()->count(); ++i) listed << form.ListBox1()->item(i)->text();
    // Expects exactly these files in this order, so shipping a further language means extending
    // this list, and perhaps the row numbers used below.
    QCOMPARE(listed, QStringList({"English.lng", "Japanese.lng"}));

    form.ListBox1()->setCurrentRow(1);
    form.ListBox1DblClick();
    // The list shows bare file names, but the hook receives the full path.
    QCOMPARE(switchedTo, kShippedLanguages + "/Japanese.lng");
    QCOMPARE(form.PageControl1()->tabText(0), QString("検索対象フォルダ"));
    // The switch fills the box again in the new language and leaves nothing selected.
    QVERIFY(form.ComboBox1()->count() == 8 && form.ComboBox1()->currentIndex() == -1);
    QVERIFY(form.ExtFrame()->ListView1()->headerItem()->text(0) != QString("Extension"));
    QVERIFY(form.findChild<QLabel*>("Memo2")->text().startsWith("日本語"));
    // The PreView page's frame too; its "ReLoad" and the Timer page's have texts of their own.
    hopp::TFSPIproperty* page = form.SpiFrame();
    QCOMPARE(form.PageControl1()->tabText(
                 form.PageControl1()->indexOf(form.findChild<QWidget*>("TSPrev"))),
             QString("プレビュー"));
    QCOMPARE(page->findChild<QGroupBox*>("GPSusiePath")->title(),
             QString("Susie プラグインのフォルダ"));
    QCOMPARE(page->LVSpi()->headerItem()->text(2), QString("拡張子"));
    QCOMPARE(page->RBAuto()->toolTip(), QString("画像の左上 (X:0, Y:0) の色を使います"));
    QCOMPARE(page->findChild<QPushButton*>("BtnReLoad")->text(), QString("再読込"));
    // Two buttons share the name BtnReLoad, so each is looked up within its own page; a search
    // from the form could return either.
    QCOMPARE(form.findChild<QWidget*>("TSTimer")->findChild<QPushButton*>("BtnReLoad")->text(),
             QString("更新"));
    // The File List page is reset at once, with the new headers.
    QCOMPARE(settings.UseListNames,
             (std::vector<std::string>{"FileName", "Path", "Size", "Kind", "Date"}));
    // The settings now name five columns but the list shows four: FileName is stored without being
    // offered on this page.
    QCOMPARE(form.LBFLUseList()->count(), 4);
    QCOMPARE(form.LBFLDontUseList()->count(), 0);
    form.close();

    form.ListBox1()->setCurrentRow(0);  // back to English: every text of the table again
    form.ListBox1DblClick();
    QCOMPARE(form.PageControl1()->tabText(0), QString("Target Directory"));
    QCOMPARE(form.ExtFrame()->ListView1()->headerItem()->text(0), QString("Extension"));
  }

  void thePreViewPageLoadsAndStoresItsSettings() {
    Settings settings = Stored();
    settings.PreViewPos = 7;  // not a side: shown and stored as the right
    settings.AutoBackColor = true;
    settings.SusiePath = "/plugins";
    TForm2 form(settings, folders_, nullptr);
    hopp::TFSPIproperty* page = form.SpiFrame();
    form.show();
    QCOMPARE(form.PageControl1()->tabText(
                 form.PageControl1()->indexOf(form.findChild<QWidget*>("TSPrev"))),
             QString("PreView"));
    // 7 matches no side, so the right is checked. With the automatic colour on, the OK below must
    // also leave BackColor as it was.
    QVERIFY(page->RBRight()->isChecked() && page->RBAuto()->isChecked());
    QCOMPARE(page->CBPVBackGround()->currentText(), QString("Window"));
    QCOMPARE(page->ESusiepath()->text(), QString("/plugins"));
    PressOk(form);
    QCOMPARE(settings.PreViewPos, 0);
    QCOMPARE(settings.BackColor, Stored().BackColor);

    form.show();
    page->RBLeft()->setChecked(true);
    page->RBManual()->setChecked(true);
    // Choosing an entry from code does not send activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand.
    emit page->CBPVBackGround()->activated(page->CBPVBackGround()->findText("Teal"));
    page->ESusiepath()->setText("/typed");
    form.close();  // the close box drops them
    QCOMPARE(settings.PreViewPos, 0);
    QCOMPARE(settings.SusiePath, std::string("/plugins"));

    form.show();
    // The same form is used again, so this shows that opening it reloads the page and the dropped
    // choice of the left side is gone.
    QVERIFY(page->RBRight()->isChecked());
    page->RBLeft()->setChecked(true);
    page->RBManual()->setChecked(true);
    emit page->CBPVBackGround()->activated(page->CBPVBackGround()->findText("Teal"));
    page->ESusiepath()->setText("/typed");
    PressOk(form);
    QCOMPARE(settings.PreViewPos, 1);
    QCOMPARE(settings.AutoBackColor, false);
    // Teal has no red and 0x80 each of green and blue. The value holds blue, green and red from
    // high to low, so it reads 0x00808000, not 0x00008080.
    QCOMPARE(settings.BackColor, 0x00808000);
    QCOMPARE(settings.SusiePath, std::string("/typed"));

    // A cancelled browse empties SusiePath at once, OK or not.
    page->chooseFolder = [](const QString&) { return QString(); };
    form.show();
    page->Button15Click();
    form.close();
    // Stays empty although the form was closed without OK, because the browse button writes to the
    // settings directly.
    QCOMPARE(settings.SusiePath, std::string());
  }

  // The check box shows whether the session's autostart entry exists; OK writes or removes it,
  // the close box leaves it.
  void startAtLoginWritesAndRemovesTheAutostartEntry() {
    hopp::test::TempTree tree;
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    QString message;
    form.showMessage = [&](const QString& text) { message = text; };
    // Points the dialog into the temporary tree, so the test neither reads nor changes the
    // autostart entry of whoever runs it.
    form.autostartEntryPath = tree.Path("config/autostart/hopp.desktop");
    // The space in the path is deliberate: without quotes the Exec line would be split into a
    // program and an argument.
    form.autostartExecutable = "/opt/my apps/hopp";
    QCheckBox* box = form.Check("CStartAtLogin");
    form.show();
    QVERIFY(box->isEnabled() && !box->isChecked());
    box->setChecked(true);
    form.close();
    QVERIFY(!std::filesystem::exists(form.autostartEntryPath));
    form.show();
    // The box is read from the disk at each opening, so the tick dropped by the close box has to
    // be set again before OK.
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    PressOk(form);
    QVERIFY(hopp::test::ReadText(form.autostartEntryPath).find("Exec=\"/opt/my apps/hopp\"\n") !=
            std::string::npos);
    form.show();
    QVERIFY(box->isChecked());
    box->setChecked(false);
    PressOk(form);
    QVERIFY(!std::filesystem::exists(form.autostartEntryPath));
    QVERIFY(message.isEmpty());

    // A plain file stands where the entry's folder should be, so writing the entry must fail. The
    // user is then told the path.
    tree.WriteFile("blocked/autostart", "a file where the folder belongs");
    form.autostartEntryPath = tree.Path("blocked/autostart/hopp.desktop");
    form.show();
    box->setChecked(true);
    PressOk(form);
    QVERIFY(message.contains(QString::fromStdString(form.autostartEntryPath)));
    QVERIFY(settings == Stored());  // the other settings are still stored

    form.autostartEntryPath.clear();  // no place known: nothing to offer
    form.show();
    QVERIFY(!box->isEnabled());
    form.close();
  }

  // The dialog's "Add" and its command frame's "Add" share a widget name; each takes the text
  // of its own section.
  void sameNamedButtonsTakeTheirOwnSectionsText() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    form.ApplyLanguage(hopp::LanguageFile::Parse(
        "[Search Directory]\nAdd=Put first\n[Commandline]\nAdd=Insert row\n"));
    // Both buttons are named BtnAdd, so each is searched for below its own parent.
    QCOMPARE(form.findChild<QWidget*>("TSTargetDir")->findChild<QPushButton*>("BtnAdd")->text(),
             QString("Put first"));
    QCOMPARE(form.ExtFrame()->findChild<QPushButton*>("BtnAdd")->text(), QString("Insert row"));
  }

  // The refusal of an incomplete command row names the missing fields in the language's words.
  void theCommandFramesRefusalFollowsTheLanguage() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    QStringList shown;
    // The command frame has a showMessage of its own, apart from the form's, so it is this one
    // that must be replaced.
    form.ExtFrame()->showMessage = [&](const QString& text) { shown << text; };
    form.ApplyLanguage(hopp::LanguageFile::Parse(
        "[Commandline]\nName=Nom\nExtension=Motifs\nAddError=Il manque : %1\n"));
    // Leaves the pattern and the name empty and fills only the program, so two fields are missing.
    // Their translated captions, joined by a comma with the pattern first, take the place of %1.
    form.ExtFrame()->EExtension()->clear();
    form.ExtFrame()->Edit3()->clear();
    form.ExtFrame()->Edit2()->setText("/bin/a");
    form.ExtFrame()->BtnAddClick();
    QCOMPARE(shown, QStringList({"Il manque : Motifs, Nom"}));
  }

  void theVersionPageNamesTheProgramItsVersionAndLicence() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    const QStringList lines = form.findChild<QLabel*>("Memo1")->text().split('\n');
    // value() returns an empty string for a line that is not there, so a text that is too short
    // fails the comparison instead of reading past the list.
    QCOMPARE(lines.value(0), QString("Hopp"));
    QCOMPARE(lines.value(1), QString("version " HOPP_VERSION));
    QVERIFY(lines.value(3).contains("GNU GPL, version 3 or later"));
    QCOMPARE(form.findChild<QLabel*>("Memo2")->text(), QString());  // no language applied
  }

  // The sample must change with the edit itself, without OK. Quoted text comes out as it stands,
  // so it can be compared exactly; the year depends on the day the test runs, so only its four
  // digits are counted.
  void theSampleFollowsTheFormat() {
    Settings settings = Stored();
    TForm2 form(settings, folders_, nullptr);
    form.show();
    form.CDayFormat()->setEditText("\"fixed\"");
    QCOMPARE(form.LSample()->text(), QString("fixed"));
    form.CDayFormat()->setEditText("yyyy");
    QCOMPARE(form.LSample()->text().size(), 4);
  }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_ui_test.moc"
