#pragma once
// The window benchmarks run the real program offscreen in a home of their own.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace hopp::bench {

// Points HOME, the XDG folders and the runtime folder into `home` and selects the offscreen
// platform; returns the program's data folder there, made and empty.
inline std::string PrivateOffscreenHome(const QTemporaryDir& home) {
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(var, (home.path() + "/" + var).toUtf8());
  const QString runtime = home.path() + "/runtime";
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string data = (home.path() + "/hopp").toStdString();
  QDir().mkpath(QString::fromStdString(data));
  return data;
}

}  // namespace hopp::bench
