#pragma once
#include <QIcon>

namespace hopp {

// The program's icon (a magnifier over a folder), compiled into the program; also the tray's
// ready look and the application's window icon.
QIcon HoppIcon();
// The tray's busy look while the index is being built: the same icon greyed, with an hourglass.
QIcon HoppBusyIcon();

}  // namespace hopp
