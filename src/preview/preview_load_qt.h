#pragma once
#include <QImage>
#include <string>
#include <vector>

#include "preview/bitmap.h"
#include "preview/picture_readers.h"
#include "preview/spi_host.h"

namespace hopp {

// What one load works on: copies taken on the UI thread when it starts.
struct PreviewRequest {
  std::string path;
  int boxWidth = 0, boxHeight = 0;
  qreal pixelRatio = 1;            // the screen's pixels per box pixel: 2 at 200 % scale
  std::vector<std::string> masks;  // PluginMasks
  SpiPlugins plugins;              // kept alive while the load runs
};

struct PreviewResult {
  enum class Kind {
    Painted,  // `kept` is the picture (or the text page) to show
    Blank,    // a folder or a file of no known format: `kept` is a white box
    Failed,   // nothing decoded: the old picture stays
  };
  Kind kind = Kind::Failed;
  QImage kept;
  std::string error;  // why it failed, for the log
};

// Largest picture or file a built-in Qt reader is given.
constexpr qint64 kMaxPictureFileBytes = 256 << 20;

// Loads `request.path` by the first rule that applies: a folder is blank; a text file shows its
// start; a BMP, JPEG, GIF or icon by content; else the first plug-in mask that matches the name;
// else blank. Pictures are scaled to the box; a text page, and a picture shrunk to it, get the
// screen's pixels (`kept` then has that device pixel ratio). Raises LoadCancelled on `stop`. Safe
// off the UI thread.
PreviewResult LoadPreview(const PreviewRequest& request, StopRequest stop);

QImage ImageOf(const Bitmap& picture);
Bitmap BitmapOf(const QImage& image);

}  // namespace hopp
