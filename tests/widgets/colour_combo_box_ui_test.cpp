// The colour drop-down: named entries for the basic, system and extra colours, a "Custom" entry
// for any other value, and "Custom..." through the colour dialog, cancelled or not.
#include <QSignalSpy>
#include <QTest>

#include "widgets/colour_combo_box_ui.h"
#include "widgets/colour_qt.h"

using hopp::TColorComboBox;

class ColourComboBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void eachValueShowsItsEntry() {
    const struct {
      int32_t value;
      const char* shown;
    } cases[] = {
        {0x000000FF, "Red"},                            // 0x00BBGGRR
        {static_cast<int32_t>(0xFF000005u), "Window"},  // a system colour stays one
        {0x00F0CAA6, "Sky Blue"},
        {0x00123456, "Custom"},
    };
    TColorComboBox box;
    QCOMPARE(box.maxVisibleItems(), 15);
    for (const auto& c : cases) {
      box.SetColour(c.value);
      QCOMPARE(box.currentText(), QString(c.shown));
      QCOMPARE(box.Colour(), c.value);
    }
    // A second odd value reuses the one "Custom" entry.
    const int entries = box.count();
    box.SetColour(0x00654321);
    QCOMPARE(box.count(), entries);
    QCOMPARE(box.currentText(), QString("Custom"));
    QCOMPARE(hopp::ColourFromSetting(box.Colour()), QColor(0x21, 0x43, 0x65));
  }

  void pickingAnEntryOrACustomColourAnnouncesIt() {
    TColorComboBox box;
    QSignalSpy changed(&box, &TColorComboBox::colourChanged);
    box.SetColour(0x000000FF);
    QCOMPARE(changed.size(), 0);  // only the user's picks are announced

    const int lime = box.findText("Lime");
    emit box.activated(lime);
    QCOMPARE(box.Colour(), 0x0000FF00);
    QCOMPARE(changed.size(), 1);

    std::optional<QColor> answer;  // cancelled first
    QColor offered;
    box.chooseCustom = [&](const QColor& initial) {
      offered = initial;
      return answer;
    };
    const int custom = box.findText("Custom...");
    emit box.activated(custom);
    QCOMPARE(offered, QColor(0, 255, 0));
    QCOMPARE(box.currentText(), QString("Lime"));
    QCOMPARE(changed.size(), 1);

    answer = QColor(1, 2, 3);
    emit box.activated(box.findText("Custom..."));
    QCOMPARE(box.Colour(), 0x00030201);
    QCOMPARE(box.currentText(), QString("Custom"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toInt(), 0x00030201);
  }
};

QTEST_MAIN(ColourComboBoxTest)
#include "colour_combo_box_ui_test.moc"
