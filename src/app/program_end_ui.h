#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace hopp {

// The orderly end of the program: the settings and word list are saved first. A failed save
// is asked about when the user ended the program, and reported on standard error when the
// system did.
class ProgramEnd : public QObject {
 public:
  // What the end asks of the window.
  struct Window {
    std::function<QString()> saveFiles;  // the message of a failed save, empty when saved
    std::function<bool()> withoutTray;   // no notification area to call the window back from
    std::function<void()> hide;
    std::function<void()> present;       // on screen again after "No" to quitting anyway
    std::function<void()> hideTrayIcon;  // before the end, so that no dead icon stays behind
  };
  ProgramEnd(Window window, QObject* parent);

  // "Quit": when a save fails the user is told why and asked whether to quit anyway; "No"
  // keeps the program running.
  void NQuitClick();
  // "--quit" of a later start: the same, but a failed save is asked about after the answer.
  void QuitByCommand();
  // The system's request to end (SIGTERM, SIGHUP, SIGINT): the program ends whatever happened.
  void EndBySignal();
  // The exit status once the program has been told to end.
  std::optional<int> Status() const { return status_; }

 private:
  void End(int status);
  void AskQuitAnyway(const QString& error);

  Window window_;
  std::optional<int> status_;
};

}  // namespace hopp
