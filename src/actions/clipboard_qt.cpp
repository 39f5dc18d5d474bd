/*
 * Puts files or plain text on the application's clipboard through Qt. Both calls fill a fresh
 * QMimeData with raw bytes, and a file list without formats returns before the clipboard is
 * touched.
 */
#include "actions/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace hopp {
namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void PutFilesOnClipboard(const std::vector<std::string>& paths, ClipboardOperation operation) {
  const auto formats = FileClipboardFormats(paths, operation);
  if (formats.empty()) return;
  auto* data = new QMimeData;
  // Set as bytes: QMimeData::setUrls would re-encode names that are not UTF-8.
  for (const auto& [type, bytes] : formats)
    data->setData(QString::fromStdString(type), Bytes(bytes));
  // The clipboard takes ownership of `data`, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

void PutTextOnClipboard(const std::string& text) {
  auto* data = new QMimeData;
  data->setData("text/plain", Bytes(text));
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace hopp
