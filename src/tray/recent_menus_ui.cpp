#include "tray/recent_menus_ui.h"

#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <algorithm>

#include "search/icon_source_qt.h"
#include "search/row_icon_cache.h"
#include "tray/recent_source_qt.h"

namespace hopp {
namespace {

QString Decoded(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));  // invalid bytes: U+FFFD
}

// A name of any length once made the menu wider than the screen, hiding the menu it came from
// and cutting off its end: a long caption is shortened in the middle, keeping its start and its
// extension (the tip holds the whole path).
QString FittedCaption(const QString& caption, const QMenu& menu) {
  const QFontMetrics metrics(menu.font());
  int limit = metrics.averageCharWidth() * kRecentCaptionChars;
  if (const QScreen* screen = menu.screen())
    limit = std::min(limit, screen->availableGeometry().width() / 2);
  QString shown = caption;
  shown.replace("&&", "&");  // measured and cut as shown; the cut never splits a doubled "&"
  if (metrics.horizontalAdvance(shown) <= limit) return caption;
  return metrics.elidedText(shown, Qt::ElideMiddle, limit).replace("&", "&&");
}

// Files that show an icon of their own rather than their type's.
bool HasOwnIcon(const std::string& path, const std::string& key) {
  if (key.empty() || key == ".desktop" || key == ".appimage") return true;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

}  // namespace

RecentMenus::RecentMenus(QMenu* folders, QMenu* files, RecentSource& source, QObject* parent)
    : QObject(parent), folders_(folders), files_(files), source_(source) {
  folders_->setToolTipsVisible(true);
  files_->setToolTipsVisible(true);
  connect(&source_, &RecentSource::changed, this, &RecentMenus::Fill);
}

void RecentMenus::BuildRecentMenus(int showCount, bool sortReversed) {
  showCount_ = showCount;
  sortReversed_ = sortReversed;
  Fill();
  source_.Refresh();
}

void RecentMenus::Fill() {
  folders_->clear();
  files_->clear();
  iconCache_.clear();
  const RecentSnapshot& snapshot = source_.Snapshot();
  const RecentMenuItems items = SelectRecentItems(snapshot.entries, showCount_, sortReversed_);
  for (const RecentEntry& entry : items.folders) AddItem(folders_, entry);
  for (const RecentEntry& entry : items.files) AddItem(files_, entry);
  if (!snapshot.problem.empty()) {
    for (QMenu* menu : {folders_, files_})
      menu->addAction(Decoded(snapshot.problem))->setEnabled(false);
  }
  folders_->menuAction()->setEnabled(!folders_->isEmpty());
  files_->menuAction()->setEnabled(!files_->isEmpty());
}

void RecentMenus::AddItem(QMenu* menu, const RecentEntry& entry) {
  QAction* item =
      menu->addAction(IconFor(entry), FittedCaption(Decoded(RecentCaption(entry.path)), *menu));
  item->setToolTip(Decoded(entry.path));
  const QByteArray path = QByteArray::fromStdString(entry.path);
  connect(item, &QAction::triggered, this, [this, path] { emit itemChosen(path); });
}

QIcon RecentMenus::IconFor(const RecentEntry& entry) {
  if (entry.isFolder) {
    auto [it, added] = iconCache_.try_emplace("/");
    if (added) it->second = PathIcon(entry.path);
    return it->second;
  }
  const size_t slash = entry.path.rfind('/');
  const std::string key = IconKey(std::string_view(entry.path).substr(slash + 1));
  if (HasOwnIcon(entry.path, key)) return PathIcon(entry.path);
  auto [it, added] = iconCache_.try_emplace(key);
  if (added) it->second = PathIcon(entry.path);
  return it->second;
}

}  // namespace hopp
