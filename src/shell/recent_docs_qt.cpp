#include "shell/recent_docs_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/errors.h"
#include "base/file_io.h"
#include "shell/mime_type_names_qt.h"
#include "shell/recent_privacy_qt.h"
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

// The file's bytes; nothing when there is none. UserError when it is refused or unreadable.
std::optional<std::string> ReadBookmarkFile(const std::string& file) {
  try {
    return ReadFileIfExists(file, kMaxBookmarkFileBytes);
  } catch (const UserError& e) {
    throw UserError(std::string(e.what()) + " The recent documents file was left unchanged.");
  }
}

// The document in the file; a new one when the file is missing or empty.
XmlDocument LoadForEditing(const std::string& file) {
  const std::optional<std::string> stored = ReadBookmarkFile(file);
  if (!stored) return NewXbelDocument();
  const QByteArray bytes = QByteArray::fromStdString(*stored);
  if (bytes.trimmed().isEmpty()) return NewXbelDocument();
  QString error;
  std::optional<XmlDocument> document = ParseXml(bytes, &error);
  if (!document || !IsXbelDocument(*document))
    throw UserError("The recent documents file " + Quoted(file) +
                    " is damaged and was left unchanged" +
                    (error.isEmpty() ? std::string() : ": " + error.toStdString()));
  return std::move(*document);
}

// Empty when `written` is a bookmark file that a parser reads, else why not.
std::string WrittenBookmarkProblem(std::string_view written) {
  QString error;
  const auto document = ParseXml(QByteArray(written.data(), qsizetype(written.size())), &error);
  if (!document) return "what would be written does not parse (" + error.toStdString() + ")";
  if (!IsXbelDocument(*document)) return "what would be written is no bookmark file";
  return {};
}

void Save(const std::string& file, const XmlDocument& document) {
  QDir().mkpath(QFileInfo(NativeToQString(file)).absolutePath());
  const QByteArray bytes = WriteXml(document);
  // Only a file that parses back replaces the old one: other programs read it too.
  WriteFileAtomically(file, std::string_view(bytes.constData(), size_t(bytes.size())),
                      WrittenBookmarkProblem);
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
  if (absolute.empty() || !RememberRecentFiles()) return;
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
  std::optional<std::string> bytes;
  try {
    bytes = ReadBookmarkFile(file);
  } catch (const UserError&) {
    return {};  // refused or unreadable: no recent documents to show
  }
  return bytes ? LocalBookmarks(QByteArray::fromStdString(*bytes)) : std::vector<RecentBookmark>{};
}

std::vector<RecentBookmark> ReadRecentBookmarks() {
  return XbelRecentDocuments().ReadRecentBookmarks();
}

}  // namespace hopp
