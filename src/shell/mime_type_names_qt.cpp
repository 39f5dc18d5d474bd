#include "shell/mime_type_names_qt.h"

#include <sys/stat.h>

#include <QFile>
#include <QMimeDatabase>

#include "base/text_case.h"

namespace hopp {
namespace {

// Entries that are no regular file get their inode type; reading them could block.
const char* InodeTypeName(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "inode/directory";
  if (S_ISFIFO(st.st_mode)) return "inode/fifo";
  if (S_ISCHR(st.st_mode)) return "inode/chardevice";
  if (S_ISBLK(st.st_mode)) return "inode/blockdevice";
  if (S_ISSOCK(st.st_mode)) return "inode/socket";
  return nullptr;
}

std::string_view LastComponent(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

QMimeType MimeTypeOf(const std::string& path, MimeMatch match, const struct stat* known) {
  const QMimeDatabase mimeDatabase;
  struct stat st;
  if (!known && stat(path.c_str(), &st) == 0) known = &st;
  if (known) {
    if (const char* inodeType = InodeTypeName(*known))
      return mimeDatabase.mimeTypeForName(QString::fromLatin1(inodeType));
  }
  const QByteArray nativePath = QByteArray::fromStdString(path);
  const QString name = QFile::decodeName(nativePath);
  // A name that does not survive the trip through QString is judged by its name alone, so
  // that no other file's content is sniffed.
  const bool sniff = match == MimeMatch::NameAndContent && QFile::encodeName(name) == nativePath;
  return mimeDatabase.mimeTypeForFile(
      name, sniff ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
}

std::string MimeFileTypeNames::GetFileTypeName(const std::string& path) {
  // A type name belongs to the extension: whole-name globs ("CMakeLists.txt", "*.tar.gz")
  // must not name every later ".txt" or ".gz" file, so the database sees a name made of the
  // extension alone. Content is never read: that would cost a rebuild hundreds of ms.
  const std::string_view name = LastComponent(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    // Every file without an extension shares one row: a whole-name glob ("Makefile") must not
    // name them all, so a file gets the database's default type; a folder stays a folder.
    const QMimeType type = MimeTypeOf(path, MimeMatch::Name);
    if (type.name().startsWith(QLatin1String("inode/"))) return type.comment().toStdString();
    return QMimeDatabase()
        .mimeTypeForName(QStringLiteral("application/octet-stream"))
        .comment()
        .toStdString();
  }
  // A bare ".txt" matches no suffix glob; "x" begins no whole-name glob of the database.
  const std::string probe = "x" + LowerCase(name.substr(dot));
  const QMimeDatabase mimeDatabase;
  return mimeDatabase
      .mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(probe)),
                       QMimeDatabase::MatchExtension)
      .comment()
      .toStdString();
}

}  // namespace hopp
