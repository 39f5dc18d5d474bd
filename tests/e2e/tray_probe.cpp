// A small stand-in for the program, to check that the X session works: our tray icon in the
// notification area with its menu on the right button, a window shown by a left click on it, a
// search box whose Enter puts the text into the caption, hiding when the program loses the focus,
// and on SIGTERM the last text saved to $HOPP_HOME/probe.txt.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "tray/tray_icon_ui.h"
#include "tray/tray_icons_ui.h"
#include "tray/tray_menu_ui.h"

namespace {

int signal_pipe[2];

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(signal_pipe[1], &byte, 1);
}

bool SaveText(const QString& text) {
  QFile file(qEnvironmentVariable("HOPP_HOME") + QStringLiteral("/probe.txt"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(text.toUtf8() + '\n') > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(hopp::HoppIcon());
  if (!hopp::TrayIcon::IsAvailable()) {
    std::fprintf(stderr, "tray_probe: no notification area\n");
    return 3;
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("tray probe"));
  window.resize(320, 60);
  auto* search = new QLineEdit(&window);
  (new QVBoxLayout(&window))->addWidget(search);
  QObject::connect(search, &QLineEdit::returnPressed, &window,
                   [&] { window.setWindowTitle(search->text()); });
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window,
                   [&](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive) window.hide();
                   });

  hopp::TrayIcon tray;
  QObject::connect(&tray, &hopp::TrayIcon::leftClicked, &window, [&] {
    window.show();
    window.raise();
    window.activateWindow();
    search->setFocus();
  });
  const hopp::TrayMenu menu = hopp::BuildTrayMenu(&window);
  tray.SetMenu(menu.PopupTaskBar);
  tray.SetTrayReady(false, QStringLiteral("Prepareing Hopp..."));
  tray.ShowTrayIcon();
  QTimer::singleShot(300, &tray, [&] { tray.SetTrayReady(true, QString()); });

  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return 1;
  QSocketNotifier notifier(signal_pipe[0], QSocketNotifier::Read);
  int status = 0;
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
    notifier.setEnabled(false);
    status = SaveText(search->text()) ? 0 : 1;
    tray.HideTrayIcon();
    app.quit();
  });
  signal(SIGTERM, OnSignal);

  app.exec();
  return status;
}
