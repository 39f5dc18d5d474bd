#pragma once
#include <QIcon>
#include <deque>
#include <string>

#include "search/row_icon_cache.h"

namespace hopp {

// Row icons from the icon theme: the MIME type's icon, desktop entries their own Icon=,
// executables the theme's executable icon. Slot n of the RowIconCache is Icon(n).
class ThemeIconSource : public IconSource {
 public:
  ThemeIconSource();

  void AppendFolderIcon() override;
  void AppendPlainFileIcon() override;
  void AppendPathIcon(const std::string& fullPath) override;

  // A null icon for a slot that was never filled.
  const QIcon& Icon(int slot) const;
  int size() const { return static_cast<int>(icons_.size()); }

  // Names the Adwaita theme when the platform names none (offscreen, bare window managers), so
  // that fromTheme finds anything at all. Needs the application object; runs once.
  static void EnsureIconTheme();

 private:
  std::deque<QIcon> icons_;  // a deque keeps references stable while slots are appended
};

// The icon of the entry at `fullPath` (on-disk bytes), as ThemeIconSource appends it.
QIcon PathIcon(const std::string& fullPath);

}  // namespace hopp
