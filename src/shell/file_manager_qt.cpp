#include "shell/file_manager_qt.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QStringList>

#include "shell/file_url.h"

namespace hopp {
namespace {

// A file manager that the bus starts on demand may take a while to come up.
constexpr int kCallTimeoutMs = 10000;

}  // namespace

void ShowItemsInFileManager(const std::vector<std::string>& paths,
                            std::function<void(bool shown)> done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done)] { done(false); },
        Qt::QueuedConnection);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                     "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  // The URL carries the path's bytes whatever their encoding; it is plain ASCII.
  QStringList uris;
  for (const std::string& path : paths) uris << QString::fromLatin1(FileUrlFromLocalPath(path));
  call << uris << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                   [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     done(!finished->isError());
                   });
}

}  // namespace hopp
