/*
 * Carries window geometry between Qt, the settings and the placement types. CurrentScreenLayout
 * gathers screens, frame and size limits, StoredGeometryOf gives the remembered values, and
 * PlacedGeometry turns a finished placement back into a QRect. Size and position are remembered
 * independently, and the position is passed on only where the platform reports one.
 */
#include "app/window_placement_qt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace hopp {

ScreenLayout CurrentScreenLayout(QMargins frame, QSize minimum, QSize defaultSize) {
  ScreenLayout layout;
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QScreen* current = QGuiApplication::screenAt(QCursor::pos());
  if (!current) current = QGuiApplication::primaryScreen();
  for (const QScreen* screen : screens) {
    const QRect area = screen->availableGeometry();
    // Taken before the push, so the size is the index the current screen is about to get: 0 for
    // the first, 1 for the second.
    if (screen == current) layout.current = layout.screens.size();
    layout.screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  layout.titleBarHeight = frame.top();
  layout.frameWidth = frame.left() + frame.right();
  layout.frameBottom = frame.bottom();
  // A minimum of 0 becomes 1, so the layout never allows an empty client area.
  layout.minWidth = std::max(1, minimum.width());
  layout.minHeight = std::max(1, minimum.height());
  layout.defaultWidth = defaultSize.width();
  layout.defaultHeight = defaultSize.height();
  return layout;
}

StoredGeometry StoredGeometryOf(const Settings& settings) {
  StoredGeometry stored;
  if (settings.SizeStored) {
    stored.width = settings.Width;
    stored.height = settings.Height;
  }
  if (settings.PositionStored && PlatformReportsWindowPositions()) {
    stored.left = settings.Left;
    stored.top = settings.Top;
  }
  return stored;
}

QRect PlacedGeometry(const Placement& placement) {
  // Every value lies on a screen now, so it fits in an int.
  const ScreenRect& g = placement.geometry;
  return QRect(static_cast<int>(g.x), static_cast<int>(g.y), static_cast<int>(g.width),
               static_cast<int>(g.height));
}

bool PlatformReportsWindowPositions() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace hopp
