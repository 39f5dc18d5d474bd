/*
 * Turns an enhanced metafile into a bitmap by way of SVG. The records are checked first, which
 * also yields the picture size; then a brush selection is inserted, emf2svg converts the result,
 * Qt renders the SVG onto a white image, and the pixels are copied out. A stop request is looked
 * at between these steps, not inside them.
 */
#include "preview/emf_reader_qt.h"

#include <emf2svg.h>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/errors.h"
#include "preview/emf_records.h"

namespace hopp {
namespace {

// The player starts with a black brush; a new device context has the stock white one, so the
// file is played with that selected first.
std::string WithWhiteBrushFirst(std::string_view bytes) {
  // Relies on CheckEmfRecords having passed: the header is then at least 88 bytes long and its
  // stated length lies inside the file.
  uint32_t headerSize;
  std::memcpy(&headerSize, bytes.data() + 4, 4);
  const uint32_t selectWhiteBrush[3] = {37, 12, 0x80000000u};  // EMR_SELECTOBJECT, WHITE_BRUSH
  std::string played(bytes.substr(0, headerSize));
  played.append(reinterpret_cast<const char*>(selectWhiteBrush), sizeof selectWhiteBrush);
  played.append(bytes.substr(headerSize));
  // The size field in the header has to count the 12 inserted bytes as well.
  const auto total = static_cast<uint32_t>(played.size());
  std::memcpy(played.data() + 48, &total, 4);  // nBytes
  return played;
}

// The converter returns its text in malloc memory, which has to go back through free.
struct FreeText {
  void operator()(char* p) const { std::free(p); }
};

QByteArray ToSvg(std::string played, const EmfSize& size) {
  generatorOptions options{};
  char svgNamespace[] = "svg";
  options.nameSpace = svgNamespace;
  options.svgDelimiter = true;
  options.emfplus = true;
  options.imgWidth = size.width;
  options.imgHeight = size.height;
  char* out = nullptr;
  size_t length = 0;
  const int ok = emf2svg(played.data(), played.size(), &out, &length, &options);
  // Takes ownership before the result is tested, so the text is freed when the throw below
  // happens.
  std::unique_ptr<char, FreeText> svg(out);
  if (!ok || !svg || length == 0) throw UserError("The enhanced metafile cannot be played");
  return QByteArray(svg.get(), static_cast<qsizetype>(length));
}

}  // namespace

Bitmap ReadEmf(std::string_view bytes, StopRequest stop) {
  const EmfSize size = CheckEmfRecords(bytes);
  ThrowIfStopped(stop);
  const QByteArray svg = ToSvg(WithWhiteBrushFirst(bytes), size);
  ThrowIfStopped(stop);
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) throw UserError("The enhanced metafile cannot be played");
  QImage picture(size.width, size.height, QImage::Format_RGB32);
  if (picture.isNull()) throw UserError("Not enough memory for the enhanced metafile");
  picture.fill(Qt::white);
  {
    // The inner scope ends the painter before the image's pixels are read.
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0, 0, size.width, size.height));
  }
  ThrowIfStopped(stop);
  Bitmap out(size.width, size.height);
  for (int y = 0; y < size.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < size.width; ++x)
      out.Set(x, y,
              {static_cast<uint8_t>(qRed(row[x])), static_cast<uint8_t>(qGreen(row[x])),
               static_cast<uint8_t>(qBlue(row[x]))});
  }
  return out;
}

}  // namespace hopp
