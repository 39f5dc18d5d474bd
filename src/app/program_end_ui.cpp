#include "app/program_end_ui.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

namespace hopp {

ProgramEnd::ProgramEnd(Window window, QObject* parent)
    : QObject(parent), window_(std::move(window)) {}

void ProgramEnd::NQuitClick() {
  window_.hide();
  const QString error = window_.saveFiles();
  if (error.isEmpty()) return End(0);
  AskQuitAnyway(error);
}

void ProgramEnd::QuitByCommand() {
  window_.hide();
  const QString error = window_.saveFiles();
  if (error.isEmpty()) return End(0);
  // Asked from the event loop, so that the later start gets its answer meanwhile.
  QTimer::singleShot(0, this, [this, error] { AskQuitAnyway(error); });
}

void ProgramEnd::EndBySignal() {
  window_.hide();
  const QString error = window_.saveFiles();
  if (error.isEmpty()) return End(0);
  std::cerr << "hopp: " << error.toStdString() << "\n";
  End(1);
}

void ProgramEnd::AskQuitAnyway(const QString& error) {
  const auto answer = QMessageBox::warning(
      nullptr, "Hopp", error + "\n\nQuit anyway? What could not be saved is lost.",
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes) return End(0);
  if (window_.withoutTray()) window_.present();  // else the tray icon calls it back
}

void ProgramEnd::End(int status) {
  window_.hideTrayIcon();
  status_ = status;
  // Ends every event loop that runs, a message box's included; main() does not start its own
  // loop once the end has come (a signal during the start's message box).
  QCoreApplication::exit(status);
}

}  // namespace hopp
