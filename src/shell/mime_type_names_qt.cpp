#include "shell/mime_type_names_qt.h"

#include <sys/stat.h>

#include <QFile>
#include <QMimeDatabase>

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
  // A type name belongs to the extension, so the name alone decides: reading every new
  // extension's first file would cost a rebuild hundreds of milliseconds.
  return MimeTypeOf(path, MimeMatch::Name).comment().toStdString();
}

}  // namespace hopp
