// Hopp: finds and opens files fast from an in-memory index; lives in the notification area.
#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "app/command_line.h"
#include "app/fatal_error_ui.h"
#include "app/hopp_main_ui.h"
#include "app/instance_start.h"
#include "app/program_end_ui.h"
#include "app/quit_signals_qt.h"
#include "app/stale_saves_qt.h"
#include "app/switches.h"
#include "app/window_commands_ui.h"
#include "app/window_index.h"
#include "app/window_presence_ui.h"
#include "base/errors.h"
#include "instance/instance_receiver_qt.h"
#include "options/autostart_entry.h"
#include "search/icon_source_qt.h"
#include "search/query_service.h"
#include "shell/data_folder.h"
#include "tray/tray_icons_ui.h"

namespace {

// The first copy: the window, the end-of-session signals and the hand-overs of later starts.
int RunFirstCopy(hopp::InstanceStart& instance, int argc, char** argv) {
  if (!instance.problem.empty())
    QMessageBox::warning(
        nullptr, "Hopp",
        QString::fromStdString(instance.problem) + "\nA second start will not reach this copy.");

  const std::string dataFolder = hopp::DataFolder(hopp::ExecutableFolder());
  if (instance.server) hopp::RemoveStaleSaveFiles(dataFolder);  // the lock is ours: no save runs
  try {
    hopp::MoveOldAutostartEntry(hopp::ConfigHomeFolder());
  } catch (const hopp::UserError& e) {
    std::cerr << "hopp: " << e.what() << "\n";  // the old entry still starts it at login
  }
  hopp::THoppMain window(dataFolder);
  hopp::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &hopp::QuitSignals::quitRequested, &window.End(),
                   &hopp::ProgramEnd::EndBySignal);
  // Declared before the receiver: its listener, which hands queries on, stops first.
  hopp::QueryService queries(window.Index().Published(), window.Session().Kinds(),
                             hopp::SettingsFilePath(dataFolder));
  std::unique_ptr<hopp::HandoverReceiver> receiver;
  if (instance.server)
    receiver = std::make_unique<hopp::HandoverReceiver>(
        *instance.server,
        [&window](const std::string& text, hopp::HandoverReply reply) {
          window.Commands().WMCopyData(text, std::move(reply));
        },
        [&window](const hopp::StartRequest& request, hopp::HandoverReply reply) {
          window.Commands().TakeStartRequest(request, std::move(reply));
        },
        [&queries](hopp::HandoverFrame frame, hopp::UniqueFd connection,
                   std::shared_ptr<void> slot) {
          queries.Serve(frame, std::move(connection), std::move(slot));
        });
  const std::vector<std::string> args = hopp::CommandLineArguments(argc, argv);
  window.FormCreate([&window, args] { window.Commands().HandleFirstStartSwitches(args); });
  // Ended while the start reported an error.
  if (const std::optional<int> status = window.End().Status()) return *status;
  if (hopp::FirstStartShowsAtOnce(args)) window.Presence().ShowWindow();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answer =
          hopp::InformationAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
    std::cout << *answer;  // answered here: no window, no hand-over to a running copy
    return 0;
  }
  hopp::InstanceStart instance;
  const int claimed = hopp::RunReportingFatalErrors(
      [&] {
        instance = hopp::ClaimInstance(argc, argv, std::cerr);
        return 0;
      },
      std::cerr);
  if (claimed != 0) return claimed;
  if (instance.exitStatus) return *instance.exitStatus;

  QApplication app(argc, argv);
  QApplication::setApplicationName("hopp");
  QApplication::setDesktopFileName("io.github.hopp.Hopp");
  QApplication::setQuitOnLastWindowClosed(false);  // the window hides; the tray keeps the program
  QApplication::setWindowIcon(hopp::HoppIcon());
  hopp::ThemeIconSource::EnsureIconTheme();
  // Reported while the application still exists, so that the message box can show.
  return hopp::RunReportingFatalErrors([&] { return RunFirstCopy(instance, argc, argv); },
                                       std::cerr);
}
