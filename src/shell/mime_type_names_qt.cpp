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

QMimeType MimeTypeOf(const std::string& path) {
  const QMimeDatabase mimeDatabase;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (const char* inodeType = InodeTypeName(st))
      return mimeDatabase.mimeTypeForName(QString::fromLatin1(inodeType));
  }
  const QByteArray nativePath = QByteArray::fromStdString(path);
  const QString name = QFile::decodeName(nativePath);
  // A name that is not valid UTF-8 does not survive the trip through QString: judge it by its
  // name alone rather than sniff the content of some other file.
  const auto mode = QFile::encodeName(name) == nativePath ? QMimeDatabase::MatchDefault
                                                          : QMimeDatabase::MatchExtension;
  return mimeDatabase.mimeTypeForFile(name, mode);
}

std::string MimeFileTypeNames::GetFileTypeName(const std::string& path) {
  return MimeTypeOf(path).comment().toStdString();
}

}  // namespace hopp
