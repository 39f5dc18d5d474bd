#include "shell/recent_docs_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/errors.h"
#include "shell/mime_type_names_qt.h"
#include "shell/xbel_qt.h"
#include "shell/xdg_folders_qt.h"

namespace hopp {
namespace {

QString NativeToQString(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string Quoted(const std::string& file) {
  return "\"" + file + "\"";
}

// The document in the file; a new one when the file is missing or empty.
XmlDocument LoadForEditing(const std::string& file) {
  QFile in(NativeToQString(file));
  if (!in.exists()) return NewXbelDocument();
  if (!in.open(QIODevice::ReadOnly))
    throw UserError("Cannot read the recent documents file " + Quoted(file) + ": " +
                    in.errorString().toStdString());
  const QByteArray bytes = in.readAll();
  if (bytes.trimmed().isEmpty()) return NewXbelDocument();
  QString error;
  std::optional<XmlDocument> document = ParseXml(bytes, &error);
  if (!document || !IsXbelDocument(*document))
    throw UserError("The recent documents file " + Quoted(file) +
                    " is damaged and was left unchanged" +
                    (error.isEmpty() ? std::string() : ": " + error.toStdString()));
  return std::move(*document);
}

void Save(const std::string& file, const XmlDocument& document) {
  const QString name = NativeToQString(file);
  QDir().mkpath(QFileInfo(name).absolutePath());
  QSaveFile out(name);
  const QByteArray bytes = WriteXml(document);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    throw UserError("Cannot write the recent documents file " + Quoted(file) + ": " +
                    out.errorString().toStdString());
}

}  // namespace

std::string XbelRecentDocuments::FilePath() const {
  if (!file_.empty()) return file_;
  const std::string dataHome = XdgDataHome();
  return dataHome.empty() ? std::string() : dataHome + "/recently-used.xbel";
}

void XbelRecentDocuments::AddToRecentDocs(const std::string& path) {
  AddManyToRecentDocs({path});
}

void XbelRecentDocuments::AddManyToRecentDocs(const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const std::string& path : paths) {
    if (!path.empty() && path.front() == '/') absolute.push_back(path);
  }
  if (absolute.empty()) return;
  const std::string file = FilePath();
  if (file.empty())
    throw UserError("The recent documents cannot be saved: $XDG_DATA_HOME is no absolute path.");
  XmlDocument document = LoadForEditing(file);
  // One stamp per path, a millisecond apart, so that the order given survives sorting.
  QDateTime when = QDateTime::currentDateTimeUtc().addMSecs(1 - qint64(absolute.size()));
  for (const std::string& path : absolute) {
    RecordVisit(document, {path, MimeTypeOf(path).name(), when});
    when = when.addMSecs(1);
  }
  Save(file, document);
}

std::vector<RecentBookmark> XbelRecentDocuments::ReadRecentBookmarks() const {
  const std::string file = FilePath();
  if (file.empty()) return {};
  QFile in(NativeToQString(file));
  if (!in.open(QIODevice::ReadOnly)) return {};
  return LocalBookmarks(in.readAll());
}

std::vector<RecentBookmark> ReadRecentBookmarks() {
  return XbelRecentDocuments().ReadRecentBookmarks();
}

}  // namespace hopp
