#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <array>

#include "options/language_file.h"
#include "options/language_widgets_ui.h"
#include "widgets/named_menus_ui.h"

namespace hopp {
namespace {

using P = TextProperty;

constexpr LanguageRow Row(std::string_view key, std::string_view object, P property,
                          DefaultText kind, std::string_view text) {
  return {"Form", key, "TTest", object, property, -1, kind, text};
}

constexpr auto kRows = std::to_array<LanguageRow>({
    Row("Search", "BFind", P::Caption, DefaultText::Current, "Search"),
    Row("SearchHint", "BFind", P::Hint, DefaultText::Current, ""),
    Row("Check", "CheckBox1", P::Caption, DefaultText::Fixed, "Check"),
    Row("Label", "Label1", P::Caption, DefaultText::Current, "Label"),
    Row("Group", "GroupBox1", P::Caption, DefaultText::Current, "Group"),
    Row("Open", "NOpen", P::Caption, DefaultText::Current, "Open"),
    Row("OpenHint", "NOpen", P::Hint, DefaultText::Current, ""),
    Row("SendTo", "NSendTo", P::Caption, DefaultText::Current, "Send To"),
    Row("Gone", "NoSuchObject", P::Caption, DefaultText::Fixed, "Gone"),
    // A slot row that happens to share a widget's name is not the widget's text.
    Row("Slot", "Label1", P::Slot, DefaultText::Fixed, "Slot"),
});

// The widgets a window would hold, each named as its rows say; the menu item sits one level
// down, in a menu.
struct Window {
  QWidget root;
  QPushButton* button = new QPushButton("Search", &root);
  QCheckBox* check = new QCheckBox("Check", &root);
  QLabel* label = new QLabel("Label", &root);
  QGroupBox* group = new QGroupBox("Group", &root);
  QMenu* menu = new QMenu(&root);
  QAction* action = menu->addAction("Open");
  // A submenu and the item that opens it share one name.
  QMenu* submenu = AddNamedSubmenu(menu, "NSendTo", "Send To");

  Window() {
    button->setObjectName("BFind");
    check->setObjectName("CheckBox1");
    label->setObjectName("Label1");
    group->setObjectName("GroupBox1");
    action->setObjectName("NOpen");
  }

  void Apply(const char* text) { ApplyLanguageToWidgets(LanguageFile::Parse(text), kRows, root); }
};

}  // namespace

class LanguageWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndHintsGoToTheNamedObjects() {
    Window w;
    w.Apply(
        "[Form]\nSearch=Suchen\nSearchHint=Jetzt suchen\nCheck=Pruefen\nLabel=Etikett\n"
        "Group=Gruppe\nOpen=Oeffnen\nOpenHint=Datei oeffnen\nSendTo=Senden an\nSlot=Fach\n"
        "Gone=Weg\n");
    QCOMPARE(w.button->text(), "Suchen");
    QCOMPARE(w.button->toolTip(), "Jetzt suchen");
    QCOMPARE(w.check->text(), "Pruefen");
    QCOMPARE(w.label->text(), "Etikett");
    QCOMPARE(w.group->title(), "Gruppe");
    QCOMPARE(w.action->text(), "Oeffnen");
    QCOMPARE(w.action->toolTip(), "Datei oeffnen");
    QCOMPARE(w.submenu->menuAction()->text(), "Senden an");
  }

  void aMissingKeyKeepsTheCurrentTextOrRestoresTheFixedOne() {
    Window w;
    w.Apply("[Form]\nSearch=Suchen\nCheck=Pruefen\nOpen=Oeffnen\nSendTo=Senden an\n");
    w.Apply("[Form]\nLabel=Etikett\n");    // a second language without those keys
    QCOMPARE(w.button->text(), "Suchen");  // Current: what the first language left
    QCOMPARE(w.action->text(), "Oeffnen");
    QCOMPARE(w.submenu->menuAction()->text(), "Senden an");
    QCOMPARE(w.check->text(), "Check");  // Fixed: the built-in text again
    QCOMPARE(w.label->text(), "Etikett");
    QCOMPARE(w.group->title(), "Group");
  }

  // A frame takes its own rows: the window's row never reaches the frame's widget of the same
  // name, even when the frame's lies nearer or comes first.
  void aFrameKeepsItsWidgetsApart() {
    QWidget root;
    auto* frame = new QWidget(&root);
    frame->setProperty(kLanguageFrame, true);
    auto* framed = new QPushButton("Search", frame);
    framed->setObjectName("BFind");
    auto* group = new QGroupBox(&root);
    auto* page = new QWidget(group);
    auto* own = new QPushButton("Search", page);
    own->setObjectName("BFind");
    ApplyLanguageToWidgets(LanguageFile::Parse("[Form]\nSearch=Suchen\n"), kRows, root);
    QCOMPARE(own->text(), "Suchen");
    QCOMPARE(framed->text(), "Search");
  }

  // An edit that shows its hint as the grey text of an empty field shows the new hint there.
  void aHintShownInAnEmptyEditFollows() {
    constexpr LanguageRow rows[] = {Row("Hint", "EExtension", P::Hint, DefaultText::Current, "")};
    QWidget root;
    auto* edit = new QLineEdit(&root);
    edit->setObjectName("EExtension");
    edit->setToolTip("Example");
    edit->setPlaceholderText("Example");
    ApplyLanguageToWidgets(LanguageFile::Parse("[Form]\nHint=Beispiel\n"), rows, root);
    QCOMPARE(edit->toolTip(), "Beispiel");
    QCOMPARE(edit->placeholderText(), "Beispiel");
  }

  void anEmptyValueIsATextToo() {
    Window w;
    w.Apply("[Form]\nSearch=\n");
    QCOMPARE(w.button->text(), QString());
  }
};

}  // namespace hopp

QTEST_MAIN(hopp::LanguageWidgetsTest)
#include "language_widgets_ui_test.moc"
