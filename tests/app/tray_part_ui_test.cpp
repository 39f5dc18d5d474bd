// The tray part offscreen: the menu's items and a left click on the icon as requests to the
// window, the busy tip of the language in use, and the icon for a notification area that comes.
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/tray_part_ui.h"
#include "base/worker_pool.h"
#include "index/kind_table.h"
#include "options/language_slots.h"
#include "options/settings_data.h"
#include "search/search_session.h"
#include "shell/mime_type_names_qt.h"
#include "tray/tray_icon_ui.h"

using hopp::TrayPart;

class TrayPartTest : public QObject {
  Q_OBJECT

 private:
  hopp::Settings settings_;
  hopp::LanguageSlots language_;
  hopp::MimeFileTypeNames typeNames_;
  hopp::KindTable kinds_{typeNames_};
  hopp::WorkerPool pool_{1};
  hopp::SearchSession session_{kinds_, pool_};
  bool available_ = true;
  std::unique_ptr<QWidget> window_;  // owns the part

  TrayPart* NewPart() {
    window_ = std::make_unique<QWidget>();
    return new TrayPart(
        settings_, language_, session_, [this] { return available_; }, window_.get());
  }

 private slots:
  void init() { available_ = true; }
  void cleanup() { window_.reset(); }

  void itemsAndTheLeftClickAskTheWindow() {
    TrayPart* part = NewPart();
    QSignalSpy show(part, &TrayPart::showWindowRequested);
    QSignalSpy rebuild(part, &TrayPart::rebuildRequested);
    QSignalSpy property(part, &TrayPart::propertyRequested);
    QSignalSpy quit(part, &TrayPart::quitRequested);
    auto* inner = part->findChild<QSystemTrayIcon*>();
    QVERIFY(inner);
    struct Case {
      const char* what;
      std::function<void()> act;
      QSignalSpy& expected;
    };
    const hopp::TrayMenu& menu = part->Menu();
    const Case cases[] = {
        {"Open", [&] { menu.NOpen2->trigger(); }, show},
        {"left click", [&] { emit inner->activated(QSystemTrayIcon::Trigger); }, show},
        {"ReLoad", [&] { menu.NReLoad2->trigger(); }, rebuild},
        {"Property", [&] { menu.NProperty2->trigger(); }, property},
        {"Quit", [&] { menu.NQuit->trigger(); }, quit},
    };
    for (const Case& c : cases) {
      const qsizetype before = show.size() + rebuild.size() + property.size() + quit.size();
      const qsizetype expectedBefore = c.expected.size();
      c.act();
      QVERIFY2(c.expected.size() == expectedBefore + 1, c.what);
      QVERIFY2(show.size() + rebuild.size() + property.size() + quit.size() == before + 1, c.what);
    }
  }

  // The tip is the language's at the time of the change, not at the part's construction.
  void theBusyIconShowsTheLanguagesTip() {
    TrayPart* part = NewPart();
    auto* icon = part->findChild<hopp::TrayIcon*>();
    QVERIFY(icon);
    language_.PrepareingHopp = "Liste wird erstellt...";
    part->SetTrayReady(false);
    QVERIFY(!icon->IsReady());
    QCOMPARE(icon->Tip(), QString("Liste wird erstellt..."));
    part->SetTrayReady(true);
    QVERIFY(icon->IsReady());
    QCOMPARE(icon->Tip(), hopp::TrayIcon::kReadyTip);
  }

  // The window hears of an area first, so that the icon moves in beside its new flags; an area
  // that goes leaves the window standing alone.
  void anAreaThatComesGetsTheIconOnceTheWindowKnows() {
    available_ = false;
    TrayPart* part = NewPart();
    auto* icon = part->findChild<hopp::TrayIcon*>();
    QVERIFY(icon);
    QVERIFY(part->WithoutTray());
    QVERIFY(!icon->IsShown());
    std::vector<std::pair<bool, bool>> told;  // (available, icon shown) as the window hears it
    connect(part, &TrayPart::availabilityChanged, this,
            [&](bool available) { told.emplace_back(available, icon->IsShown()); });

    available_ = true;
    QSignalSpy changed(part, &TrayPart::availabilityChanged);
    QVERIFY(changed.wait(10000));
    QCOMPARE(told, (std::vector<std::pair<bool, bool>>{{true, false}}));
    QVERIFY(icon->IsShown());
    QVERIFY(!part->WithoutTray());

    available_ = false;
    QVERIFY(changed.wait(10000));
    QCOMPARE(told.back(), std::make_pair(false, true));
    QVERIFY(part->WithoutTray());
  }
};

QTEST_MAIN(TrayPartTest)
#include "tray_part_ui_test.moc"
