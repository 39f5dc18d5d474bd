// What assistive technology hears of the search window and the options dialog: every control
// has a name, in the language applied, and the rows of the result list read out their entries.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/hopp_main_ui.h"
#include "app/main_menus_ui.h"
#include "app/options_part_ui.h"
#include "app/status_bar_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_presence_ui.h"
#include "options/options_dialog_ui.h"
#include "search/result_list_view_ui.h"
#include "search/search_box_ui.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"
#include "tray/tray_menu_ui.h"

using hopp::THoppMain;

namespace {

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// Parts of a control that assistive technology reaches through the control itself: the edit
// of a spin or combo box, the headers and corner button of a list.
bool PartOfAnotherControl(const QWidget* widget) {
  if (qobject_cast<const QHeaderView*>(widget)) return true;
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
        qobject_cast<const QAbstractItemView*>(up))
      return true;
  return false;
}

bool Interactive(const QWidget* widget) {
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget);
}

// Whether a name says something: "..." on a browse button does not.
bool SaysSomething(const QString& name) {
  return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// "Class objectName" of every control below `root` that has no name that says something.
QStringList Nameless(QWidget& root) {
  QStringList nameless;
  for (QWidget* widget : root.findChildren<QWidget*>())
    if (Interactive(widget) && !PartOfAnotherControl(widget) &&
        !SaysSomething(AccessibleName(widget)))
      nameless << QString("%1 %2").arg(widget->metaObject()->className(), widget->objectName());
  return nameless;
}

// The items of `menu` whose captions have no access key (a submenu's items are file names and
// command lines of the user's).
QStringList WithoutAccessKey(const QMenu& menu) {
  QStringList without;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    if (!QKeySequence::mnemonic(action->text()).count()) without << action->text();
  }
  return without;
}

// The access keys of `menu`'s items that two of them share.
QStringList SharedAccessKeys(const QMenu& menu) {
  QStringList keys, shared;
  for (QAction* action : menu.actions()) {
    const QString key = QKeySequence::mnemonic(action->text()).toString();
    if (key.isEmpty()) continue;
    if (keys.contains(key)) shared << key;
    keys << key;
  }
  return shared;
}

}  // namespace

class HoppMainAccessibleTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  std::string home_;

  std::unique_ptr<THoppMain> StartWindow() {
    return hopp::test::StartedWindow(home_, [] { return true; });
  }

  void WriteSettings(const std::string& extra) {
    std::ofstream(home_ + "/hoppKt.ini", std::ios::binary)
        << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\n"
        << extra << "[DirList]\r\nCount=1\r\n0=" << tree_->Path("files") << "\r\n";
  }

 private slots:
  void init() {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    tree_ = std::make_unique<hopp::test::TempTree>();
    home_ = tree_->MakeDir("hopp-home");
    tree_->WriteFile("files/annual-report.txt", "x");
    // No language file: the built-in texts.
    WriteSettings("LangFile=none.lng\r\n");
  }

  void cleanup() { tree_.reset(); }

  void everyControlOfBothWindowsHasAName() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    QVERIFY2(Nameless(*w).isEmpty(), qPrintable(Nameless(*w).join(", ")));
    hopp::TForm2* form = w->Options().Form2();
    QVERIFY(form);
    QVERIFY2(Nameless(*form).isEmpty(), qPrintable(Nameless(*form).join(", ")));

    QCOMPARE(AccessibleName(w->Edit1()), QString("Search"));
    QCOMPARE(AccessibleName(w->findChild<QPushButton*>("BProperty")), QString("Property"));
    QCOMPARE(AccessibleName(w->StatusBar()->Button(hopp::PageButton::Next)), QString("Next page"));
  }

  void aRowOfTheResultListReadsOutItsEntry() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->RunSearch("report");
    QCOMPARE(w->List()->model()->rowCount(), 1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w->List());
    QVERIFY(list && list->tableInterface());
    QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QString("annual-report.txt"));
    const QString description = cell->text(QAccessible::Description);
    QVERIFY2(description.startsWith("Path: ") && description.contains(", Size: 0KB, Kind: "),
             qPrintable(description));
  }

  // The names follow the language applied, as the captions do.
  void theNamesSpeakTheLanguageApplied() {
    std::filesystem::copy_file(
        std::filesystem::path(__FILE__).parent_path() / "../../data/lng/Japanese.lng",
        home_ + "/Japanese.lng");
    WriteSettings("LangFile=Japanese.lng\r\n");
    auto w = StartWindow();
    QCOMPARE(AccessibleName(w->Edit1()), QString("検索"));
    QCOMPARE(AccessibleName(w->findChild<QPushButton*>("BProperty")), QString("設定"));
    QCOMPARE(w->findChild<QPushButton*>("BProperty")->toolTip(), QString("設定"));
    // A language file's caption is shown as the file gives it.
    QCOMPARE(w->Menus().NOpen->text(), QString("開く"));
  }

  // Built-in captions carry access keys, each key once in its menu.
  void theBuiltInMenusHaveAccessKeys() {
    auto w = StartWindow();
    const hopp::MainMenus& menus = w->Menus();
    for (QMenu* menu : {menus.PopupMenu1, menus.PopupMenu2, w->Tray().Menu().PopupTaskBar}) {
      QVERIFY2(WithoutAccessKey(*menu).isEmpty(), qPrintable(WithoutAccessKey(*menu).join(", ")));
      QVERIFY2(SharedAccessKeys(*menu).isEmpty(), qPrintable(SharedAccessKeys(*menu).join(", ")));
    }
  }
};

QTEST_MAIN(HoppMainAccessibleTest)
#include "hopp_main_accessible_ui_test.moc"
