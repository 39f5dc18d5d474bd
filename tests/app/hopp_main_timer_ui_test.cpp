// The window's TimerSafty and tray menu over real files: the memory guard hides the window and
// then ends the program with its files saved, the idle reload rebuilds without searching again,
// the arming follows the settings, and a recent item opens through the desktop's handler.
#include <sys/stat.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "app/hopp_main_ui.h"
#include "app/program_end_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_presence_ui.h"
#include "index/reload_timer_qt.h"
#include "search/search_box_ui.h"
#include "shell/xdg_test_env.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"
#include "tray/recent_source_qt.h"
#include "tray/tray_menu_ui.h"

using hopp::THoppMain;

namespace {

QMessageBox* ShownMessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->isVisible()) return box;
  }
  return nullptr;
}

}  // namespace

class HoppMainTimerTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::XdgTestEnvironment> env_;
  std::string home_, proc_;

  hopp::test::TempTree& tree() { return env_->tree(); }

  void WriteIni(const std::string& property) {
    std::ofstream ini(home_ + "/hoppKt.ini", std::ios::binary);
    ini << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\n"
        << property << "[DirList]\r\nCount=1\r\n0=" << tree().Path("files") << "\r\n";
  }
  void WriteProc(uint64_t availableKb,
                 const std::string& cpuLine = "cpu  10 0 10 980 0 0 0 0 0 0") {
    std::ofstream(proc_ + "/meminfo")
        << "MemTotal: 8000000 kB\nMemAvailable: " << availableKb << " kB\n";
    std::ofstream(proc_ + "/stat") << cpuLine << "\n";
  }
  std::unique_ptr<THoppMain> StartWindow() {
    return hopp::test::StartedWindow(home_, [] { return true; });
  }

 private slots:
  void init() {
    // A window that ended an earlier test told every event loop to stop; clear that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    env_ = std::make_unique<hopp::test::XdgTestEnvironment>();
    env_->Set("GSETTINGS_BACKEND", "memory");
    home_ = tree().MakeDir("hopp-home");
    proc_ = tree().MakeDir("proc");
    env_->Set("HOPP_PROC_DIR", proc_);
    for (int i = 0; i < 5; ++i) tree().WriteFile("files/hit-" + std::to_string(i) + ".txt", "x");
    WriteProc(8'000'000);
  }
  void cleanup() { env_.reset(); }

  void armedAsTheSettingsSay() {
    struct Case {
      const char* property;
      bool armed;
      int interval;
    } cases[] = {
        {"", true, 30'000},
        {"CheckMemoryTime=1\r\nCheckSleep=0\r\n", true, 1'000},
        {"CheckMemory=0\r\nCheckSleep=0\r\n", false, 0},
        {"CheckMemoryTime=0\r\n", false, 0},
    };
    for (const Case& c : cases) {
      WriteIni(c.property);
      auto w = StartWindow();
      QCOMPARE(w->SaftyTimer().IsArmed(), c.armed);
      if (c.armed) QCOMPARE(w->SaftyTimer().IntervalMs(), c.interval);
    }
  }

  void lowMemoryHidesThenEndsWithFilesSaved() {
    WriteIni("CheckSleep=0\r\n");
    auto w = StartWindow();
    w->Presence().ShowWindow();
    w->Edit1()->setText("hit");
    w->RunSearch("hit");
    WriteProc(40 * 1024);  // 40 MiB available

    w->SaftyTimer().TimerSaftyTimer();
    QMessageBox* box = ShownMessageBox();
    QVERIFY(box);
    QCOMPARE(box->text(), QString("Your PC Dont Have Enough Memory."));
    w->SaftyTimer().TimerSaftyTimer();  // a tick while the message waits adds no second one
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(!w->End().Status());
    QVERIFY(hopp::test::ReadText(home_ + "/hopp.lib").empty());

    w->SaftyTimer().TimerSaftyTimer();
    QTRY_VERIFY(ShownMessageBox());
    ShownMessageBox()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(w->End().Status(), std::optional<int>(0));
    QCOMPARE(hopp::test::ReadText(home_ + "/hopp.lib"), std::string("hit\r\n"));
    QVERIFY(hopp::test::ReadText(home_ + "/hoppKt.ini").find("SearchText=hit\r\n") !=
            std::string::npos);
  }

  void idleReloadRebuildsWithoutSearchingAgain() {
    // A negative idle time counts as always exceeded: the first tick with the pointer where it
    // was starts the processor sample.
    WriteIni("CheckSleepTime=-1\r\nCheckMemory=0\r\n");
    auto w = StartWindow();
    w->RunSearch("hit");
    QCOMPARE(w->Session().Hits().size(), size_t{5});
    tree().WriteFile("files/hit-new.txt", "x");

    QSignalSpy rebuilt(w.get(), &THoppMain::rebuildFinished);
    // Busy: 90 % between the two readings of the sample.
    WriteProc(8'000'000, "cpu  0 0 0 0 0 0 0 0 0 0");
    w->SaftyTimer().TimerSaftyTimer();  // the pointer may have moved since the start
    w->SaftyTimer().TimerSaftyTimer();
    std::ofstream(proc_ + "/stat") << "cpu  90 0 0 10 0 0 0 0 0 0\n";
    QSignalSpy due(&w->SaftyTimer(), &hopp::ReloadTimer::idleReloadDue);
    QVERIFY(w->SaftyTimer().IsSampling());
    QTRY_VERIFY(!w->SaftyTimer().IsSampling());
    QCOMPARE(due.size(), 0);
    QCOMPARE(rebuilt.size(), 0);

    WriteProc(8'000'000, "cpu  90 0 0 10 0 0 0 0 0 0");
    w->SaftyTimer().TimerSaftyTimer();
    QTRY_COMPARE(rebuilt.size(), 1);
    QCOMPARE(w->Session().Index().size(), size_t{6});
    QVERIFY(w->Session().Hits().empty());  // no search again: the old hits went with the index
  }

  void aRecentItemOpensThroughTheDesktopsHandler() {
    env_->Set("XDG_DATA_DIRS", env_->dataHome() + ":/usr/share");
    env_->Set("DISPLAY", ":hopp-test");  // xdg-open asks the MIME database only with a display
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"})
      env_->Set(name, "");
    const std::string record = tree().Path("record");
    const std::string recorder = tree().WriteFile(
        "bin/record", "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\" >> " + record + "; done\n");
    chmod(recorder.c_str(), 0755);
    tree().WriteFile("home/.local/share/applications/hopp-record.desktop",
                     "[Desktop Entry]\nType=Application\nName=Record\nExec=" + recorder + " %f\n");
    tree().WriteFile("home/.config/mimeapps.list",
                     "[Default Applications]\ninode/directory=hopp-record.desktop\n");
    const std::string folder = tree().MakeDir("Recent Folder");
    const std::string xbel = tree().WriteFile(
        "home/.local/share/recently-used.xbel",
        "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n<bookmark href=\"" +
            QUrl::fromLocalFile(QString::fromStdString(folder)).toEncoded().toStdString() +
            "\" added=\"2024-01-01T00:00:00Z\" modified=\"2024-01-01T00:00:00Z\" "
            "visited=\"2024-01-01T00:00:00Z\"/>\n</xbel>\n");
    WriteIni("");
    auto w = StartWindow();
    QVERIFY(w->Tray().Recent().WaitForRefresh(5000));
    const hopp::TrayMenu& tray = w->Tray().Menu();
    QMetaObject::invokeMethod(tray.PopupTaskBar, "aboutToShow");
    QTRY_COMPARE(tray.NRecentFolder->actions().size(), 1);
    QCOMPARE(tray.NRecentFolder->actions()[0]->text(), QString("Recent Folder"));
    tray.NRecentFolder->actions()[0]->trigger();
    QTRY_COMPARE(hopp::test::ReadText(record), folder + "\n");
    // Its bookmark is refreshed: a newer stamp than the prepared one.
    QTRY_VERIFY(hopp::test::ReadText(xbel).find("2024-01-01T00:00:00Z\" visited") ==
                    std::string::npos &&
                hopp::test::ReadText(xbel).find("Hopp") != std::string::npos);
  }
};

QTEST_MAIN(HoppMainTimerTest)
#include "hopp_main_timer_ui_test.moc"
