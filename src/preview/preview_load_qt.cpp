/*
 * Turns a path into a picture the size of the preview box. LoadPreview picks the kind of file, a
 * decoder yields a Bitmap, and Scaled resamples that into the QImage of the result; folders and
 * unknown files get a white box instead. The functions share no state, everything comes from the
 * request. A stop request is polled between the stages and leaves as LoadCancelled, while a
 * UserError becomes a failed result.
 */
#include "preview/preview_load_qt.h"

#include <sys/stat.h>
#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>

#include <cstring>

#include "base/errors.h"
#include "base/file_io.h"
#include "preview/bitmap_utils.h"
#include "preview/emf_reader_qt.h"
#include "preview/emf_records.h"
#include "preview/text_preview.h"
#include "shell/file_probe.h"
#include "shell/shell_strings.h"

namespace hopp {
namespace {

std::string ReadPictureFile(const std::string& path, size_t maxBytes = kMaxPictureFileBytes) {
  std::optional<std::string> bytes = ReadFileIfExists(path, maxBytes);
  if (!bytes) throw UserError("\"" + path + "\" no longer exists");
  // The move hands the buffer over; returning *bytes alone would copy the whole file.
  return std::move(*bytes);
}

// BMP, ICO and CUR through Qt's readers, with the declared size checked before decoding.
Bitmap ReadWithQt(const std::string& path, StopRequest stop) {
  QByteArray bytes = QByteArray::fromStdString(ReadPictureFile(path));
  ThrowIfStopped(stop);
  // QBuffer only points at `bytes`, which must therefore outlive the reader.
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // Qt counts this limit in megabytes, hence the shift by 20. It also bounds pictures whose size
  // the reader cannot tell beforehand, since they skip the check below.
  reader.setAllocationLimit(static_cast<int>(kMaxPictureBytes >> 20) * 2);
  const QSize size = reader.size();
  if (size.isValid()) CheckPictureSize(size.width(), size.height(), "picture");
  QImage image = reader.read();
  if (image.isNull())
    throw UserError("Cannot read \"" + path + "\": " + reader.errorString().toStdString());
  return BitmapOf(image);
}

Bitmap DecodeByFormat(PictureFormat format, const std::string& path, StopRequest stop) {
  switch (format) {
    case PictureFormat::Jpeg:
      // The temporary string lives until the reader returns, so its string_view stays valid
      // throughout the decoding.
      return ReadJpeg(ReadPictureFile(path), stop);
    case PictureFormat::Gif:
      return ReadGif(ReadPictureFile(path), stop);
    case PictureFormat::Bmp:
    case PictureFormat::Icon:
      return ReadWithQt(path, stop);
    case PictureFormat::Emf:
      return ReadEmf(ReadPictureFile(path, kMaxEmfBytes), stop);
    default:
      throw UserError("\"" + path + "\" is of no picture format shown here");
  }
}

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
std::string FileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// At least one pixel each way, because a QImage of zero width or height is null and could not be
// filled.
PreviewResult Blank(const PreviewRequest& request) {
  PreviewResult result;
  result.kind = PreviewResult::Kind::Blank;
  result.kept =
      QImage(std::max(request.boxWidth, 1), std::max(request.boxHeight, 1), QImage::Format_RGB888);
  result.kept.fill(Qt::white);
  return result;
}

// Box-sized in box pixels; at a scale above 100 % a shrunk picture keeps the screen's pixels
// (its size in box pixels stays the one the box rule gives), so it is not blurred by painting.
QImage ScaledImage(const Bitmap& source, const ScaledSize& size, qreal pixelRatio) {
  if (!size.resample) return ImageOf(source);
  // For example, a 300x200 result at ratio 2 needs 600x400 device pixels. A source 1000x667 has
  // them and is shrunk to that size; a source 500 wide does not, and is resampled to 300x200
  // rather than enlarged.
  const int deviceWidth = qRound(size.width * pixelRatio);
  const int deviceHeight = qRound(size.height * pixelRatio);
  if (pixelRatio <= 1 || deviceWidth > source.width || deviceHeight > source.height)
    return ImageOf(ResampleBitmap(source, size.width, size.height));
  QImage image = ImageOf(ResampleBitmap(source, deviceWidth, deviceHeight));
  // With the ratio set, the 600x400 image still measures 300x200 when painted.
  image.setDevicePixelRatio(pixelRatio);
  return image;
}

// Resampling itself does not poll `stop`, so the checks stand around it; the last one keeps a load
// stopped meanwhile from being returned as painted.
PreviewResult Scaled(const Bitmap& source, const PreviewRequest& request, StopRequest stop) {
  if (source.Empty()) throw UserError("The picture has no width or height");
  ThrowIfStopped(stop);
  const ScaledSize size =
      ScaleToBoxSize(source.width, source.height, request.boxWidth, request.boxHeight);
  ThrowIfStopped(stop);
  PreviewResult result;
  result.kind = PreviewResult::Kind::Painted;
  result.kept = ScaledImage(source, size, request.pixelRatio);
  ThrowIfStopped(stop);
  return result;
}

PreviewResult Text(const PreviewRequest& request) {
  const QString text = QString::fromStdString(ReadTextPreview(request.path));
  const int width = std::max(request.boxWidth, 1), height = std::max(request.boxHeight, 1);
  const qreal ratio = std::max<qreal>(request.pixelRatio, 1);
  PreviewResult result;
  result.kind = PreviewResult::Kind::Painted;
  // Drawn in the screen's pixels, so that the text is as sharp as the window's own.
  result.kept = QImage(qRound(width * ratio), qRound(height * ratio), QImage::Format_RGB888);
  // Set before the painter opens, so that the coordinates below are box pixels whatever the ratio.
  result.kept.setDevicePixelRatio(ratio);
  result.kept.fill(Qt::white);
  QPainter painter(&result.kept);
  painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  painter.setPen(Qt::black);
  // Without a word-wrap flag, long lines are cut at the box edge; line breaks in the text still
  // count.
  painter.drawText(QRect(3, 3, request.boxWidth - 3, request.boxHeight - 3),
                   Qt::AlignLeft | Qt::AlignTop, text);
  return result;
}

// stat follows links, so a link to a folder is a folder. A path that cannot be examined is not one
// and goes on to the file tests.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

PreviewResult LoadPreview(const PreviewRequest& request, StopRequest stop) {
  ThrowIfStopped(stop);
  if (IsFolder(request.path)) return Blank(request);
  try {
    if (IsTextFile(request.path)) return Text(request);
    const PictureFormat format = DetectPictureFormat(request.path);
    if (format != PictureFormat::None)
      return Scaled(DecodeByFormat(format, request.path, stop), request, stop);
    const std::string name = FileName(request.path);
    // The first matching mask settles it. The mask only opens the way to the plug-ins:
    // DecodeWithPlugins asks them all in order, not just the one the mask came from.
    for (const std::string& mask : request.masks) {
      if (MatchFileMask(name, mask))
        return Scaled(DecodeWithPlugins(request.plugins, request.path, stop), request, stop);
    }
  } catch (const UserError& e) {
    // `kind` keeps its default, Failed. LoadCancelled is no UserError and passes through to the
    // caller.
    PreviewResult failed;
    failed.error = e.what();
    return failed;
  }
  return Blank(request);
}

// Copied row by row because QImage pads its rows to 4 bytes: 5 pixels take 15 bytes in a row of
// 16.
QImage ImageOf(const Bitmap& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB888);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(image.scanLine(y), picture.Row(y), static_cast<size_t>(picture.width) * 3);
  return image;
}

Bitmap BitmapOf(const QImage& image) {
  // Transparent pixels of icons are laid on white, as the window shows them.
  QImage flat(image.size(), QImage::Format_RGB888);
  flat.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read back.
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  Bitmap picture(flat.width(), flat.height());
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(picture.Row(y), flat.constScanLine(y), static_cast<size_t>(picture.width) * 3);
  return picture;
}

}  // namespace hopp
