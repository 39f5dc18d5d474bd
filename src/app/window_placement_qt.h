#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

#include "app/window_geometry.h"
#include "options/settings.h"

namespace hopp {

// The screens as they are now: their available areas, the one under the mouse pointer as the
// current one. `frame` is what the window manager's frame adds around the client area.
ScreenLayout CurrentScreenLayout(QMargins frame, QSize minimum, QSize defaultSize);

// What the settings hold of the window's geometry; values not stored are left out.
StoredGeometry StoredGeometryOf(const Settings& settings);

// The frame's position (x, y) and the client area's size, for the window to take.
QRect PlacedGeometry(const Placement& placement);

// False where windows cannot know their own position (Wayland): a position read there is
// meaningless and is neither applied nor stored.
bool PlatformReportsWindowPositions();

}  // namespace hopp
