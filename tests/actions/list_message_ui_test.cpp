// The message box of a long list: it fits on the screen, and its details hold every line.
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <memory>

#include "actions/list_message_ui.h"

class ListMessageTest : public QObject {
  Q_OBJECT

 private slots:
  void fourHundredLinesFitOnTheScreenWithAllInTheDetails() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 400; ++i)
      lines.push_back("Cannot run \"Rec\" (/gone) on /p/" + std::to_string(i) +
                      ".png: No such file or directory");
    // The box has no parent that would delete it, so the test owns it.
    const std::unique_ptr<QMessageBox> box(
        hopp::NewListMessageBox(nullptr, hopp::CappedListMessage("", lines)));
    box->show();
    // The size hint is the height the layout asks for, so it shows a box that is too tall even if
    // the window system would clip it.
    QVERIFY(box->sizeHint().height() < QGuiApplication::primaryScreen()->availableSize().height());
    QVERIFY(box->text().endsWith("(and 390 more)"));
    // There is no heading here, so the details are the 400 lines themselves, separated by 399 line
    // breaks.
    QCOMPARE(box->detailedText().count('\n') + 1, 400);
  }

  void aShortListHasNoDetails() {
    const std::unique_ptr<QMessageBox> box(
        hopp::NewListMessageBox(nullptr, hopp::CappedListMessage("Heading:", {"/a", "/b"})));
    QCOMPARE(box->text(), QString("Heading:\n/a\n/b"));
    // Two lines are under the limit, so the box has no details to unfold.
    QCOMPARE(box->detailedText(), QString());
  }
};

// These are widget tests, so the main function made here has to set up a QApplication before any
// box is created.
QTEST_MAIN(ListMessageTest)
#include "list_message_ui_test.moc"
