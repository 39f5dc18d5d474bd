/*
 * Passes bodies that throw or return to RunReportingFatalErrors and compares the status, the
 * message box text and the text written to the stream. The box is modal and blocks the call, so a
 * repeating timer stands in for the user, noting its text and accepting it.
 */
#include "app/fatal_error_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <sstream>

#include "base/errors.h"

namespace hopp {

class FatalErrorTest : public QObject {
  Q_OBJECT

 private slots:
  void escapingErrorIsShownAndEndsWithAStatus() {
    struct Case {
      const char* name;
      std::function<int()> body;
      int status;
      QString shown;  // empty: no message box
    } cases[] = {
        {"user error", []() -> int { throw UserError("Cannot watch for the end of the session."); },
         1, "Cannot watch for the end of the session."},
        {"anything else", []() -> int { throw 42; }, 1, "unknown error"},
        {"no error", [] { return 3; }, 3, {}},
    };
    for (const Case& c : cases) {
      QString boxText;
      QTimer closer;
      connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          boxText = box->text();
          box->accept();
        }
      });
      closer.start(20);
      std::ostringstream errors;
      QCOMPARE(RunReportingFatalErrors(c.body, errors), c.status);
      // An unexpected box in the "no error" case would fill boxText and fail here.
      QVERIFY2(c.shown.isEmpty() ? boxText.isEmpty() : boxText.contains(c.shown), c.name);
      const std::string written = errors.str();
      QCOMPARE(written.empty(), c.shown.isEmpty());
      // Searching for an empty string finds it at 0, so "no error" passes.
      QVERIFY2(written.find(c.shown.toStdString()) != std::string::npos, c.name);
    }
  }
};

}  // namespace hopp

QTEST_MAIN(hopp::FatalErrorTest)
#include "fatal_error_ui_test.moc"
