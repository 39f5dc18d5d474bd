#pragma once
#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <map>
#include <string>

#include "tray/recent_entries.h"

class QMenu;

namespace hopp {

class RecentSource;

// The widest caption of a recent item, in average characters; longer ones are shortened in the
// middle.
constexpr int kRecentCaptionChars = 60;

// The tray menu's "Recent Folders" and "Resent Files" submenus. BuildRecentMenus fills them from
// the source's latest snapshot each time the tray menu opens and asks for a fresh reading, which
// refills them in place when it finds something else. Choosing an item emits itemChosen.
class RecentMenus : public QObject {
  Q_OBJECT

 public:
  RecentMenus(QMenu* folders, QMenu* files, RecentSource& source, QObject* parent = nullptr);

  void BuildRecentMenus(int showCount, bool sortReversed);

 signals:
  // The chosen item's path, bytes as on disk.
  void itemChosen(const QByteArray& path);

 private:
  void Fill();
  void AddItem(QMenu* menu, const RecentEntry& entry);
  QIcon IconFor(const RecentEntry& entry);

  QMenu* folders_;
  QMenu* files_;
  RecentSource& source_;
  int showCount_ = 10;
  bool sortReversed_ = false;
  // Icons by lower-cased extension, emptied at every fill so that they stay few.
  std::map<std::string, QIcon> iconCache_;
};

}  // namespace hopp
