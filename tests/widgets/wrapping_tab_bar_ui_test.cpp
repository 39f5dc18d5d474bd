// The tabs wrap onto rows at any width instead of scrolling, clicks reach the tab drawn under
// the pointer, and a longer caption re-wraps the bar.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "widgets/wrapping_tab_bar_ui.h"

namespace {

QString OutOfSight(const hopp::WrappingTabBar& bar) {
  QStringList out;
  for (int i = 0; i < bar.count(); ++i)
    if (!bar.rect().contains(bar.WrappedTabRect(i)))
      out << QStringLiteral("%1 at %2,%3 %4x%5 in a bar of %6x%7")
                 .arg(bar.tabText(i))
                 .arg(bar.WrappedTabRect(i).x())
                 .arg(bar.WrappedTabRect(i).y())
                 .arg(bar.WrappedTabRect(i).width())
                 .arg(bar.WrappedTabRect(i).height())
                 .arg(bar.width())
                 .arg(bar.height());
  return out.join("; ");
}

struct Pages {
  hopp::WrappingTabWidget tabs;
  Pages() {
    for (const char* caption : {"Target Directory", "Options", "Timer", "Windows", "Command Line",
                                "File List", "PreView", "Version"})
      tabs.addTab(new QLabel(caption), caption);
  }
  hopp::WrappingTabBar& bar() { return *tabs.WrappingBar(); }
  void ShowAt(int width) {
    tabs.resize(width, 300);
    tabs.show();
    QApplication::processEvents();
  }
};

}  // namespace

class WrappingTabBarTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTabIsInSightAtAnyWidth() {
    Pages pages;
    const int oneRow = pages.bar().sizeHint().width();
    int rowsBefore = 0;
    // Down to the tab widget's smallest width, which the widest tab sets.
    const int smallest = pages.tabs.minimumSizeHint().width();
    for (int width : {oneRow + 40, oneRow - 20, oneRow / 2, oneRow / 4, smallest}) {
      pages.ShowAt(width);
      const QString out = OutOfSight(pages.bar());
      QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("at %1: %2").arg(width).arg(out)));
      QVERIFY(pages.bar().RowCount() >= rowsBefore);
      rowsBefore = pages.bar().RowCount();
    }
    QCOMPARE(rowsBefore > 2, true);
    // The page lies below every row of tabs.
    QVERIFY(pages.tabs.currentWidget()->mapTo(&pages.tabs, QPoint()).y() >=
            pages.bar().geometry().bottom());
  }

  void aClickChoosesTheTabDrawnThere() {
    Pages pages;
    pages.ShowAt(pages.bar().sizeHint().width() / 3);
    QVERIFY(pages.bar().RowCount() > 1);
    for (int i : {7, 3, 5, 0}) {
      QTest::mouseClick(&pages.bar(), Qt::LeftButton, {}, pages.bar().WrappedTabRect(i).center());
      QCOMPARE(pages.tabs.currentIndex(), i);
    }
  }

  // The lower row looks the same whichever tab of the upper row is chosen: the chosen tab's
  // drawing stays in its own row.
  void theChosenTabStaysInItsRow() {
    Pages pages;
    pages.ShowAt(pages.bar().sizeHint().width() * 3 / 4);
    QCOMPARE(pages.bar().RowCount(), 2);
    const QRect lowerTab = pages.bar().WrappedTabRect(pages.bar().count() - 1);
    const QRect lowerRow(0, lowerTab.top(), pages.bar().width(), lowerTab.height());
    QImage first;
    for (int i = 0; i < pages.bar().count() && pages.bar().WrappedTabRect(i).top() == 0; ++i) {
      pages.tabs.setCurrentIndex(i);
      QApplication::processEvents();
      const QImage shown = pages.bar().grab(lowerRow).toImage();
      if (i == 0)
        first = shown;
      else
        QVERIFY2(shown == first, qPrintable(pages.bar().tabText(i) + " reaches the lower row"));
    }
  }

  void aLongerCaptionWrapsTheRowsAgain() {
    Pages pages;
    pages.ShowAt(pages.bar().sizeHint().width() + 10);
    QCOMPARE(pages.bar().RowCount(), 1);
    pages.tabs.setTabText(0, "A caption a good deal longer than the one it replaces");
    QApplication::processEvents();
    QVERIFY(pages.bar().RowCount() > 1);
    const QString out = OutOfSight(pages.bar());
    QVERIFY2(out.isEmpty(), qPrintable(out));
  }
};

QTEST_MAIN(WrappingTabBarTest)
#include "wrapping_tab_bar_ui_test.moc"
