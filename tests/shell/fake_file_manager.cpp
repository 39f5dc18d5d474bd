// A stand-in file manager for tests on a private session bus: it owns
// org.freedesktop.FileManager1 and writes one line for every ShowItems call, its URIs separated
// by spaces, to the file named by its first argument. With "--refuse" every call answers with an
// error.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <cstdio>

class FakeFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  FakeFileManager(QString logPath, bool refuse) : logPath_(std::move(logPath)), refuse_(refuse) {}

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) { Record(uris, startupId); }
  void ShowFolders(const QStringList& uris, const QString& startupId) { Record(uris, startupId); }

 private:
  void Record(const QStringList& uris, const QString&) {
    if (refuse_) {
      sendErrorReply(QDBusError::Failed, "refused by the test");
      return;
    }
    QFile log(logPath_);
    if (!log.open(QIODevice::Append)) return;
    log.write(uris.join(' ').toUtf8() + "\n");
  }

  QString logPath_;
  bool refuse_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: fake_file_manager LOG [--refuse]\n");
    return 2;
  }
  FakeFileManager manager(args[1], args.contains("--refuse"));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject("/org/freedesktop/FileManager1", &manager,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService("org.freedesktop.FileManager1")) {
    std::fprintf(stderr, "fake_file_manager: cannot own org.freedesktop.FileManager1\n");
    return 1;
  }
  return QCoreApplication::exec();
}

#include "fake_file_manager.moc"
