// recently-used.xbel is shared with every other program of the desktop: whatever it holds, the
// reader must end without a fault, and what we would write back must parse again, as the same
// document, and with our visit recorded.
#include <QByteArray>
#include <QDateTime>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "shell/xbel_qt.h"
#include "shell/xml_tree_qt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  LocalBookmarks(bytes);
  std::optional<XmlDocument> document = ParseXml(bytes, nullptr);
  if (!document) return 0;
  const QByteArray written = WriteXml(*document);
  const std::optional<XmlDocument> reread = ParseXml(written, nullptr);
  FuzzCheck(reread.has_value());
  FuzzCheck(WriteXml(*reread) == written);
  if (!IsXbelDocument(*document)) return 0;
  RecordVisit(*document, {"/home/u/a file.txt", QStringLiteral("text/plain"),
                          QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)});
  const QByteArray recorded = WriteXml(*document);
  const std::optional<XmlDocument> withVisit = ParseXml(recorded, nullptr);
  FuzzCheck(withVisit && IsXbelDocument(*withVisit));
  bool found = false;
  for (const RecentBookmark& bookmark : LocalBookmarks(recorded))
    found = found || bookmark.path == "/home/u/a file.txt";
  FuzzCheck(found);
  return 0;
}
