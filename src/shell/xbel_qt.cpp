/*
 * Updates and reads XBEL bookmark files in two separate ways. Recording a visit edits an
 * XmlDocument tree: it finds or adds the bookmark and the elements below it, and leaves other
 * programs' entries in place. Reading streams the raw bytes instead and keeps only local paths,
 * their stamps and the private mark. Both recognise elements by namespace and local name, never by
 * prefix; prefixes matter only for naming new elements.
 */
#include "shell/xbel_qt.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>

#include "shell/file_url.h"

namespace hopp {
namespace {

const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kMetadataOwner = QStringLiteral("http://freedesktop.org");
const QString kAppName = QStringLiteral("Hopp");
const QString kAppExec = QStringLiteral("'hopp %u'");

XmlNode NewElement(const QString& uri, const QString& local, const QString& prefix) {
  XmlNode node;
  node.namespaceUri = uri;
  node.localName = local;
  node.qualifiedName = prefix.isEmpty() ? local : prefix + ':' + local;
  return node;
}

// The prefix that `uri` has on the root, declaring it there when it has none.
QString EnsurePrefix(XmlNode& root, const QString& uri, const QString& preferred) {
  // A default namespace, which has an empty prefix, does not count; a named prefix is then
  // declared beside it.
  if (const auto prefix = root.PrefixOf(uri); prefix && !prefix->isEmpty()) return *prefix;
  auto taken = [&](const QString& p) {
    return std::any_of(root.namespaces.begin(), root.namespaces.end(),
                       [&](const QXmlStreamNamespaceDeclaration& ns) { return ns.prefix() == p; });
  };
  // If "mime" already stands for another namespace, "mime2" is tried, then "mime3", until one is
  // free.
  QString prefix = preferred;
  for (int n = 2; taken(prefix); ++n) prefix = preferred + QString::number(n);
  root.namespaces.append(QXmlStreamNamespaceDeclaration(prefix, uri));
  return prefix;
}

XmlNode* FindChild(XmlNode& parent, const QString& uri, const QString& local) {
  for (XmlNode& child : parent.children) {
    if (child.IsElement(uri, local)) return &child;
  }
  return nullptr;
}

// Treat the returned reference as good only until the parent's list of children changes again.
XmlNode& FindOrAppendChild(XmlNode& parent, const QString& uri, const QString& local,
                           const QString& prefix) {
  if (XmlNode* child = FindChild(parent, uri, local)) return *child;
  parent.children.push_back(NewElement(uri, local, prefix));
  return parent.children.back();
}

XmlNode* FindBookmark(XmlNode& root, const std::string& path) {
  for (XmlNode& child : root.children) {
    if (!child.IsElement({}, QStringLiteral("bookmark"))) continue;
    // Compare paths, not URLs: other programs may escape other characters.
    const auto local = LocalPathFromFileUrl(child.Attribute(QStringLiteral("href")).toStdString());
    // An href that is no local file gives nullopt, which never equals a path.
    if (local == path) return &child;
  }
  return nullptr;
}

// Metadata of other owners is passed over and left untouched; a block for this owner is appended
// when there is none.
XmlNode& FreedesktopMetadata(XmlNode& info) {
  for (XmlNode& child : info.children) {
    if (child.IsElement({}, QStringLiteral("metadata")) &&
        child.Attribute(QStringLiteral("owner")) == kMetadataOwner)
      return child;
  }
  XmlNode metadata = NewElement({}, QStringLiteral("metadata"), {});
  metadata.SetAttribute(QStringLiteral("owner"), kMetadataOwner);
  info.children.push_back(std::move(metadata));
  return info.children.back();
}

void RecordApplication(XmlNode& metadata, const QString& bookmarkPrefix, const QString& stamp) {
  XmlNode& applications =
      FindOrAppendChild(metadata, kBookmarkNs, QStringLiteral("applications"), bookmarkPrefix);
  XmlNode* ours = nullptr;
  for (XmlNode& child : applications.children) {
    if (child.IsElement(kBookmarkNs, QStringLiteral("application")) &&
        child.Attribute(QStringLiteral("name")) == kAppName)
      ours = &child;
  }
  if (!ours) {
    applications.children.push_back(
        NewElement(kBookmarkNs, QStringLiteral("application"), bookmarkPrefix));
    ours = &applications.children.back();
    ours->SetAttribute(QStringLiteral("name"), kAppName);
  }
  // Text that is no number reads as 0, so a new entry starts at 1. A stored "12" becomes 13, and a
  // negative count starts again at 1.
  const int count = ours->Attribute(QStringLiteral("count")).toInt();
  ours->SetAttribute(QStringLiteral("exec"), kAppExec);
  ours->SetAttribute(QStringLiteral("modified"), stamp);
  ours->SetAttribute(QStringLiteral("count"), QString::number(std::max(count, 0) + 1));
}

void RecordMimeType(XmlNode& metadata, const QString& mimePrefix, const QString& mimeType) {
  // A type already recorded stays, even if it differs from the new one.
  if (mimeType.isEmpty() || FindChild(metadata, kMimeNs, QStringLiteral("mime-type"))) return;
  XmlNode node = NewElement(kMimeNs, QStringLiteral("mime-type"), mimePrefix);
  node.SetAttribute(QStringLiteral("type"), mimeType);
  // Put at the front, so that it comes before the applications element.
  metadata.children.insert(metadata.children.begin(), std::move(node));
}

std::optional<int64_t> StampNanos(QStringView stamp) {
  if (stamp.isEmpty()) return std::nullopt;
  const QDateTime time = QDateTime::fromString(stamp.toString(), Qt::ISODateWithMs);
  if (!time.isValid()) return std::nullopt;
  // Nanoseconds in 64 bits reach about 292 years either side of 1970; a stamp beyond is damage.
  constexpr int64_t kNanosPerMs = 1'000'000;
  const int64_t ms = time.toMSecsSinceEpoch();
  // Checked before multiplying, because signed overflow is undefined. The upper limit works out at
  // 9,223,372,036,854 ms.
  if (ms > INT64_MAX / kNanosPerMs || ms < INT64_MIN / kNanosPerMs) return std::nullopt;
  return ms * kNanosPerMs;
}

std::optional<RecentBookmark> BookmarkOf(const QXmlStreamAttributes& attributes) {
  const auto path =
      LocalPathFromFileUrl(attributes.value(QStringLiteral("href")).toString().toStdString());
  if (!path) return std::nullopt;
  RecentBookmark bookmark{*path, 0};
  std::optional<int64_t> latest;
  // The later of the two counts, whichever it is: modified at 10:00 and visited at 12:00 gives
  // 12:00. One that is missing or unreadable is ignored.
  for (const char* name : {"modified", "visited"}) {
    const auto stamp = StampNanos(attributes.value(QString::fromLatin1(name)));
    if (stamp && (!latest || *stamp > *latest)) latest = stamp;
  }
  // The added stamp serves only when neither of the others can be read, even if it is later than
  // them. With no readable stamp at all the time is 0.
  if (!latest) latest = StampNanos(attributes.value(QStringLiteral("added")));
  bookmark.time = latest.value_or(0);
  return bookmark;
}

}  // namespace

XmlDocument NewXbelDocument() {
  XmlDocument document;
  document.root = NewElement({}, QStringLiteral("xbel"), {});
  document.root.SetAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  EnsurePrefix(document.root, kBookmarkNs, QStringLiteral("bookmark"));
  EnsurePrefix(document.root, kMimeNs, QStringLiteral("mime"));
  return document;
}

bool IsXbelDocument(const XmlDocument& document) {
  return document.root.IsElement({}, QStringLiteral("xbel"));
}

void RecordVisit(XmlDocument& document, const XbelVisit& visit) {
  XmlNode& root = document.root;
  const QString bookmarkPrefix = EnsurePrefix(root, kBookmarkNs, QStringLiteral("bookmark"));
  const QString mimePrefix = EnsurePrefix(root, kMimeNs, QStringLiteral("mime"));
  // Written in UTC, so that the stamp does not depend on the machine's time zone.
  const QString stamp = visit.when.toUTC().toString(Qt::ISODateWithMs);
  XmlNode* bookmark = FindBookmark(root, visit.path);
  // Only a new bookmark gets an href and an added stamp. An existing one keeps its first added
  // stamp and the escaping another program chose for its URL.
  if (!bookmark) {
    root.children.push_back(NewElement({}, QStringLiteral("bookmark"), {}));
    bookmark = &root.children.back();
    bookmark->SetAttribute(QStringLiteral("href"),
                           QString::fromStdString(FileUrlFromLocalPath(visit.path)));
    bookmark->SetAttribute(QStringLiteral("added"), stamp);
  }
  bookmark->SetAttribute(QStringLiteral("modified"), stamp);
  bookmark->SetAttribute(QStringLiteral("visited"), stamp);
  // From here on each step finds its element or creates it, so a bookmark lacking some of them is
  // completed.
  XmlNode& info = FindOrAppendChild(*bookmark, {}, QStringLiteral("info"), {});
  XmlNode& metadata = FreedesktopMetadata(info);
  RecordMimeType(metadata, mimePrefix, visit.mimeType);
  RecordApplication(metadata, bookmarkPrefix, stamp);
}

// `depth` counts the open elements: the root is 1 and its direct children are 2, so a bookmark
// inside a folder element is not taken.
std::vector<RecentBookmark> LocalBookmarks(const QByteArray& xbel, QString* error) {
  std::vector<RecentBookmark> bookmarks;
  QXmlStreamReader reader(xbel);
  int depth = 0;
  bool inBookmark = false;  // the last bookmark read is still open
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    // The count drops only on end tokens, as && skips the rest otherwise. Closing a bookmark goes
    // from 2 to 1 and clears the flag; closing an element inside it goes from 3 to 2 and leaves it
    // set.
    if (token == QXmlStreamReader::EndElement && --depth < 2) inBookmark = false;
    if (token != QXmlStreamReader::StartElement) continue;
    ++depth;
    if (depth == 1 && (reader.name() != u"xbel" || !reader.namespaceUri().isEmpty())) {
      if (error) *error = QStringLiteral("it is no bookmark file");
      return bookmarks;
    }
    if (depth == 2 && reader.name() == u"bookmark" && reader.namespaceUri().isEmpty()) {
      auto bookmark = BookmarkOf(reader.attributes());
      // A bookmark that is no local file clears the flag, so a private mark inside it is not
      // credited to the bookmark stored before it.
      inBookmark = bookmark.has_value();
      if (bookmark) bookmarks.push_back(*bookmark);
    } else if (inBookmark && reader.name() == u"private" && reader.namespaceUri() == kBookmarkNs) {
      bookmarks.back().isPrivate = true;
    }
  }
  // A parse error also ends the loop, since atEnd is then true; the bookmarks read before it are
  // still returned.
  if (error && reader.hasError())
    *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
  else if (error)
    error->clear();
  return bookmarks;
}

}  // namespace hopp
