/*
 * Checks how the tray icon is drawn, shown, tipped and clicked, and how its popup menu is built.
 * Icon drawing is judged by counting pixels rather than against stored pictures, so small changes
 * of shape pass. State tests compare the wrapper's tip and icon after each call, in an order that
 * matters since ready state outlives hiding. Click and menu tests reach through the wrapper to the
 * QSystemTrayIcon it has as a child.
 */
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include "tray/tray_icon_ui.h"
#include "tray/tray_icons_ui.h"
#include "tray/tray_menu_ui.h"

namespace {

// Share of the pixels of `image` that are opaque, and of those, how many are coloured.
struct Ink {
  double opaque = 0;
  double coloured = 0;
};

Ink InkOf(const QImage& image) {
  int opaque = 0, coloured = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      ++opaque;
      if (c.hsvSaturation() > 80) ++coloured;
    }
  }
  const double all = image.width() * image.height();
  // A wholly transparent image has no opaque pixels to divide by, so its coloured share is 0.
  return {opaque / all, opaque ? double(coloured) / opaque : 0};
}

// Looks among direct children only and gives null when there is none.
QSystemTrayIcon* InnerIcon(hopp::TrayIcon& tray) {
  return tray.findChild<QSystemTrayIcon*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

class TrayIconTest : public QObject {
  Q_OBJECT

 private slots:
  void IconsAreDrawnAtTraySizes() {
    for (int side : {16, 22, 24, 48}) {
      const QImage ready = hopp::HoppIcon().pixmap(side, side).toImage();
      const QImage busy = hopp::HoppBusyIcon().pixmap(side, side).toImage();
      // QIcon may return a smaller pixmap than asked for, so the size is checked before the shares
      // mean anything.
      QCOMPARE(ready.size(), QSize(side, side));
      QCOMPARE(busy.size(), QSize(side, side));
      const Ink readyInk = InkOf(ready), busyInk = InkOf(busy);
      QVERIFY2(readyInk.opaque > 0.4, qPrintable(QString::number(side)));
      QVERIFY(busyInk.opaque > 0.4);
      // The ready icon is in colour; the busy one is grey but for its small hourglass dot.
      QVERIFY(readyInk.coloured > 0.6);
      // The lower bound proves the dot is there at each size; the upper one keeps the icon clearly
      // apart from the ready one.
      QVERIFY(busyInk.coloured > 0.05 && busyInk.coloured < 0.45);
    }
  }

  void ShowHideAndTips() {
    hopp::TrayIcon tray;
    QCOMPARE(tray.objectName(), QStringLiteral("TrayIcon1"));
    QVERIFY(!tray.IsShown());
    tray.ShowTrayIcon();
    QVERIFY(tray.IsShown());
    QCOMPARE(tray.Tip(), QStringLiteral("Hopp"));
    // Cache keys match only for copies of the same icon, so HoppIcon() has to return one shared
    // icon, not a fresh drawing on each call.
    QCOMPARE(tray.Icon().cacheKey(), hopp::HoppIcon().cacheKey());

    tray.SetTrayReady(false, QStringLiteral("Prepareing Hopp..."));
    QCOMPARE(tray.Tip(), QStringLiteral("Prepareing Hopp..."));
    QCOMPARE(tray.Icon().cacheKey(), hopp::HoppBusyIcon().cacheKey());
    QVERIFY(!tray.IsReady());

    // Re-adding the icon during a rebuild resets the tip but keeps the busy look.
    tray.HideTrayIcon();
    QVERIFY(!tray.IsShown());
    tray.ShowTrayIcon();
    QCOMPARE(tray.Tip(), QStringLiteral("Hopp"));
    QCOMPARE(tray.Icon().cacheKey(), hopp::HoppBusyIcon().cacheKey());

    // The text given along with true is not shown: becoming ready puts the plain tip back.
    tray.SetTrayReady(true, QStringLiteral("Prepareing Hopp..."));
    QCOMPARE(tray.Tip(), QStringLiteral("Hopp"));
    QCOMPARE(tray.Icon().cacheKey(), hopp::HoppIcon().cacheKey());
    QVERIFY(tray.IsReady());
  }

  void OnlyASingleLeftClickIsReported_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("clicks");
    QTest::newRow("single left click") << int(QSystemTrayIcon::Trigger) << 1;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << 0;
    QTest::newRow("right button") << int(QSystemTrayIcon::Context) << 0;
    QTest::newRow("middle button") << int(QSystemTrayIcon::MiddleClick) << 0;
  }

  void OnlyASingleLeftClickIsReported() {
    QFETCH(int, reason);
    QFETCH(int, clicks);
    hopp::TrayIcon tray;
    QSignalSpy spy(&tray, &hopp::TrayIcon::leftClicked);
    QSystemTrayIcon* inner = InnerIcon(tray);
    QVERIFY(inner);
    // Emitting the inner signal stands in for the mouse, so no desktop tray is needed.
    emit inner->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(spy.count(), clicks);
  }

  void MenuItemsInOrder() {
    QWidget owner;
    const hopp::TrayMenu menu = hopp::BuildTrayMenu(&owner);
    QCOMPARE(menu.PopupTaskBar->parent(), &owner);
    QCOMPARE(menu.PopupTaskBar->objectName(), QStringLiteral("PopupTaskBar"));
    // Left at Qt's default, the menu could hide a separator at its edge or next to another one.
    QVERIFY(!menu.PopupTaskBar->separatorsCollapsible());

    struct Row {
      const char* name;
      const char* caption;
      bool enabled;
      QAction* action;
    };
    const Row expected[] = {
        {"NOpen2", "&Open", true, menu.NOpen2},
        {"NReLoad2", "&ReLoad", true, menu.NReLoad2},
        {"NProperty2", "&Property", true, menu.NProperty2},
        {"NQuit", "&Quit", true, menu.NQuit},
        {"N8", "", true, menu.N8},
        {"NRecentFolder", "Recent &Folders", false, menu.NRecentFolder->menuAction()},
        {"NRecentFile", "Resent F&iles", false, menu.NRecentFile->menuAction()},
    };
    const QList<QAction*> actions = menu.PopupTaskBar->actions();
    // A wrong count ends the test here, which keeps expected[i] in range below.
    QCOMPARE(actions.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
      const Row& row = expected[i];
      QCOMPARE(actions[i], row.action);
      QCOMPARE(actions[i]->objectName(), QLatin1String(row.name));
      QCOMPARE(actions[i]->text(), QLatin1String(row.caption));
      QCOMPARE(actions[i]->isEnabled(), row.enabled);
      // Row 4, N8, is the one separator.
      QCOMPARE(actions[i]->isSeparator(), i == 4);
    }
    QCOMPARE(menu.NRecentFolder->objectName(), QStringLiteral("NRecentFolder"));
    QCOMPARE(menu.NRecentFile->objectName(), QStringLiteral("NRecentFile"));
    // A language file finds each caption by its object name.
    QCOMPARE(owner.findChild<QAction*>(QStringLiteral("NQuit")), menu.NQuit);
    // The submenu and its action share one object name, so the type given to findChild decides
    // which is found.
    QCOMPARE(owner.findChild<QAction*>(QStringLiteral("NRecentFile")),
             menu.NRecentFile->menuAction());

    hopp::TrayIcon tray;
    tray.SetMenu(menu.PopupTaskBar);
    QCOMPARE(InnerIcon(tray)->contextMenu(), menu.PopupTaskBar);
  }
};

QTEST_MAIN(TrayIconTest)
#include "tray_icon_ui_test.moc"
