// Hopp: finds and opens files fast from an in-memory index; lives in the notification area.
#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "app/data_folder.h"
#include "app/hopp_main_ui.h"
#include "app/quit_signals_qt.h"
#include "app/switches.h"
#include "base/errors.h"
#include "instance/instance_client.h"
#include "instance/instance_location.h"
#include "instance/instance_receiver_qt.h"
#include "instance/single_instance.h"
#include "search/icon_source_qt.h"
#include "tray/tray_icons_ui.h"

namespace {

// The running copy, or nothing when another copy runs and has taken this start's switches.
struct Instance {
  std::unique_ptr<hopp::InstanceServer> server;
  std::string problem;  // why this copy runs without taking hand-overs
  bool handedOver = false;
};

Instance ClaimInstance(int argc, char** argv) {
  Instance instance;
  try {
    const hopp::InstanceLocation location = hopp::DefaultInstanceLocation();
    instance.server = hopp::InstanceServer::TryClaim(location);
    if (!instance.server) {
      hopp::HandOver(location, hopp::HandoverTextOfThisStart(argc, argv));
      instance.handedOver = true;  // answered or not, this start ends quietly
    }
  } catch (const hopp::UserError& e) {
    instance.problem = e.what();
  }
  return instance;
}

}  // namespace

int main(int argc, char** argv) {
  Instance instance = ClaimInstance(argc, argv);
  if (instance.handedOver) return 0;

  QApplication app(argc, argv);
  QApplication::setApplicationName("hopp");
  QApplication::setDesktopFileName("hopp");
  QApplication::setQuitOnLastWindowClosed(false);  // the window hides; the tray keeps the program
  QApplication::setWindowIcon(hopp::HoppIcon());
  hopp::ThemeIconSource::EnsureIconTheme();
  if (!instance.problem.empty())
    QMessageBox::warning(
        nullptr, "Hopp",
        QString::fromStdString(instance.problem) + "\nA second start will not reach this copy.");

  hopp::THoppMain window(hopp::DataFolder(hopp::ExecutableFolder()));
  hopp::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &hopp::QuitSignals::quitRequested, &window,
                   &hopp::THoppMain::EndBySignal);
  std::unique_ptr<hopp::HandoverReceiver> receiver;
  if (instance.server)
    receiver = std::make_unique<hopp::HandoverReceiver>(
        *instance.server, [&window](const std::string& text, hopp::HandoverReply reply) {
          window.WMCopyData(text, std::move(reply));
        });
  const std::vector<std::string> args = hopp::CommandLineArguments(argc, argv);
  window.FormCreate([&window, args] { window.HandleFirstStartSwitches(args); });
  if (window.EndStatus()) return *window.EndStatus();  // ended while the start reported an error
  return app.exec();
}
