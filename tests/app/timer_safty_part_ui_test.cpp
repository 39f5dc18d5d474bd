// TimerSafty without the search window, over readings the test sets: the memory guard's message
// sits over the window while it is on screen, one at a time, and its OK hides the window or ends
// the program; an idle reload lets the next one wait until it has ended.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/timer_safty_part_ui.h"

using hopp::TimerSaftyPart;

namespace {

std::vector<QMessageBox*> ShownMessageBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->isVisible()) boxes.push_back(box);
  }
  return boxes;
}

// What the window would answer and what the part asked of it.
struct FakeWindow {
  QWidget widget;
  bool withoutTray = false;
  bool rebuilding = false;
  int quits = 0;
  std::vector<std::function<void()>> reloads;  // each one's `done`

  TimerSaftyPart::Window Calls() {
    TimerSaftyPart::Window calls;
    calls.widget = &widget;
    calls.withoutTray = [this] { return withoutTray; };
    calls.quit = [this] { ++quits; };
    calls.rebuilding = [this] { return rebuilding; };
    calls.rebuildWithoutSearch = [this](std::function<void()> done) {
      reloads.push_back(std::move(done));
    };
    return calls;
  }
};

// A machine whose pointer never moves: from the second tick on, the user is away.
hopp::ReloadReadings Readings(const bool& enoughMemory) {
  hopp::ReloadReadings readings;
  readings.enoughMemory = [&enoughMemory] { return enoughMemory; };
  readings.cursor = [] { return std::optional<hopp::CursorPos>(hopp::CursorPos{5, 5}); };
  readings.sessionIdleMs = [] { return std::optional<uint32_t>(); };
  readings.cpuMeter = [] { return 10; };
  readings.now = [] { return uint32_t{1000}; };
  return readings;
}

}  // namespace

class TimerSaftyPartTest : public QObject {
  Q_OBJECT

 private slots:
  void theMessageClosesAsTheWindowAllows_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("withoutTray");
    QTest::addColumn<bool>("hiddenAfter");
    QTest::addColumn<int>("quits");
    QTest::newRow("on screen, tray: hidden") << true << false << true << 0;
    QTest::newRow("on screen, no tray: ends") << true << true << false << 1;
    QTest::newRow("hidden, tray: ends") << false << false << true << 1;
    QTest::newRow("hidden, no tray: ends") << false << true << true << 1;
  }
  void theMessageClosesAsTheWindowAllows() {
    QFETCH(bool, shown);
    QFETCH(bool, withoutTray);
    QFETCH(bool, hiddenAfter);
    QFETCH(int, quits);
    FakeWindow window;
    window.withoutTray = withoutTray;
    if (shown) window.widget.show();
    bool enoughMemory = false;
    hopp::Settings settings;
    settings.CheckSleep = false;
    hopp::LanguageSlots language;
    language.ErrorMemory = "Little memory left.";
    TimerSaftyPart part(settings, language, window.Calls(), Readings(enoughMemory));
    part.Arm();
    part.SaftyTimer().TimerSaftyTimer();
    part.SaftyTimer().TimerSaftyTimer();  // a tick while the message waits adds no second one
    const std::vector<QMessageBox*> boxes = ShownMessageBoxes();
    QCOMPARE(boxes.size(), size_t{1});
    QCOMPARE(boxes[0]->text(), QString("Little memory left."));
    QCOMPARE(boxes[0]->parentWidget(), shown ? &window.widget : nullptr);
    QCOMPARE(window.quits, 0);
    boxes[0]->button(QMessageBox::Ok)->click();
    QCOMPARE(window.widget.isHidden(), hiddenAfter);
    QCOMPARE(window.quits, quits);
    // The next tick that finds too little memory shows the message again.
    part.SaftyTimer().TimerSaftyTimer();
    QCOMPARE(ShownMessageBoxes().size(), size_t{1});
    ShownMessageBoxes()[0]->button(QMessageBox::Ok)->click();
  }

  void anIdleReloadWaitsForTheOneBefore() {
    FakeWindow window;
    window.rebuilding = true;  // a rebuild of another origin
    const bool enoughMemory = true;
    hopp::Settings settings;
    settings.CheckMemory = false;
    settings.CheckSleepTime = -1;  // always away long enough
    hopp::LanguageSlots language;
    TimerSaftyPart part(settings, language, window.Calls(), Readings(enoughMemory));
    part.Arm();
    hopp::ReloadTimer& timer = part.SaftyTimer();
    timer.TimerSaftyTimer();  // the pointer found where it is
    timer.TimerSaftyTimer();
    QVERIFY(!timer.IsSampling());  // the running rebuild holds it off
    window.rebuilding = false;
    QSignalSpy due(&timer, &hopp::ReloadTimer::idleReloadDue);
    timer.TimerSaftyTimer();
    QVERIFY(timer.IsSampling());
    QVERIFY(due.wait());
    QCOMPARE(window.reloads.size(), size_t{1});
    timer.TimerSaftyTimer();
    QVERIFY(!timer.IsSampling());  // the idle reload still runs
    window.reloads[0]();
    timer.TimerSaftyTimer();
    QVERIFY(timer.IsSampling());
  }
};

QTEST_MAIN(TimerSaftyPartTest)
#include "timer_safty_part_ui_test.moc"
