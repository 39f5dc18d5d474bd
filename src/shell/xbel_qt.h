#pragma once
#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

#include "shell/recent_docs_qt.h"
#include "shell/xml_tree_qt.h"

namespace hopp {

// One use of a local file, to be recorded in a bookmark file.
struct XbelVisit {
  std::string path;  // absolute
  QString mimeType;
  QDateTime when;
};

// An empty bookmark file with the freedesktop namespaces declared.
XmlDocument NewXbelDocument();

// True when the document's root is an <xbel> element.
bool IsXbelDocument(const XmlDocument& document);

// Adds a bookmark for the visit's path or refreshes the existing one (modified and visited
// stamps, the mime type when it has none, this program's application entry and count).
void RecordVisit(XmlDocument& document, const XbelVisit& visit);

// The bookmarks of local paths in a bookmark file, with their latest stamp. Reads as far as
// the bytes are well-formed; `error`, when given, receives why the rest could not be read (empty
// when all of it could).
std::vector<RecentBookmark> LocalBookmarks(const QByteArray& xbel, QString* error = nullptr);

}  // namespace hopp
