#include "tray/tray_icons_ui.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library: nothing would pull their object file into the
// program unless something names its initialiser.
static void InitHoppResources() {
  Q_INIT_RESOURCE(hopp);
}

namespace hopp {
namespace {

// Rendered here rather than left to the SVG icon-engine plug-in, so the icons do not depend on
// which plug-ins the machine has.
QIcon RenderedIcon(const QString& resource) {
  InitHoppResources();
  QSvgRenderer renderer(resource);
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

// Looked up by name first, so an icon theme can replace them; the installed package puts them
// into hicolor under these names.
QIcon HoppIcon() {
  static const QIcon icon =
      QIcon::fromTheme(QStringLiteral("hopp"), RenderedIcon(QStringLiteral(":/icons/hopp.svg")));
  return icon;
}

QIcon HoppBusyIcon() {
  static const QIcon icon = QIcon::fromTheme(QStringLiteral("hopp-busy"),
                                             RenderedIcon(QStringLiteral(":/icons/hopp-busy.svg")));
  return icon;
}

}  // namespace hopp
