/*
 * Runs the gsettings tool as a child process to read one GNOME key, and takes every outcome except
 * a clean answer of "false" as leave to remember files.
 */
#include "shell/recent_privacy_qt.h"

#include <QProcess>
#include <QStandardPaths>

namespace hopp {

bool RememberRecentFiles() {
  const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
  if (gsettings.isEmpty()) return true;
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.privacy"),
                            QStringLiteral("remember-recent-files")});
  // This is also false when the process could not start, not only when two seconds have passed.
  if (!process.waitForFinished(2000)) {
    process.kill();
    process.waitForFinished(500);
    return true;
  }
  // A missing schema or key fails with a message: nothing says no.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return true;
  return process.readAllStandardOutput().trimmed() != "false";
}

}  // namespace hopp
