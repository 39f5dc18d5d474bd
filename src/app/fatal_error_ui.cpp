/*
 * Serves as the last stop for exceptions, turning them into a message and an exit status.
 */
#include "app/fatal_error_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <string>

namespace hopp {
namespace {

void Report(const std::string& what, std::ostream& errors) {
  errors << "Hopp cannot run: " << what << "\n";
  // Flushed first, since the message box blocks until it is dismissed.
  errors.flush();
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QMessageBox::critical(nullptr, "Hopp", "Hopp cannot run:\n" + QString::fromStdString(what));
  }
}

}  // namespace

int RunReportingFatalErrors(const std::function<int()>& body, std::ostream& errors) {
  try {
    // The box appears only if the application object outlives body, as unwinding destroys body's
    // locals before the handlers run.
    return body();
  } catch (const std::exception& e) {
    Report(e.what(), errors);
  } catch (...) {
    Report("an unknown error ended the program.", errors);
  }
  return 1;
}

}  // namespace hopp
