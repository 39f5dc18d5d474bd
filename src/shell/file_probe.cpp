/*
 * Classifies a file from its leading bytes, as a picture format or as text or not. Both detectors
 * fetch the head through ReadHeadOrThrow, which turns a failed read into an exception but passes
 * NotAFile on, so they answer None or false for it.
 */
#include "shell/file_probe.h"

#include <cstring>
#include <string_view>

#include "base/errors.h"
#include "base/text_case.h"
#include "shell/file_head.h"

namespace hopp {
namespace {

constexpr size_t kPictureHeadBytes = 50;
constexpr size_t kTextHeadBytes = 300;

// The head of the file; a failure to open or read an existing file becomes a UserError.
FileHead ReadHeadOrThrow(const std::string& path, size_t maxBytes) {
  FileHead head = ReadFileHead(path, maxBytes);
  if (head.status == FileHead::Status::Failed)
    throw UserError("Cannot read \"" + path + "\": " + std::strerror(head.error));
  return head;
}

// The size test must come first: substr throws when the offset lies past the end, as 40 does in a
// 30-byte file.
bool BytesAt(std::string_view bytes, size_t offset, std::string_view want) {
  return bytes.size() >= offset + want.size() && bytes.substr(offset, want.size()) == want;
}

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot in a folder name does not count: "/a.d/file" has no extension, while "/a/B.ICO" gives
  // ".ico".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return LowerCase(std::string_view(path).substr(dot));
}

// Bytes from 127 up pass, so UTF-8 counts as text.
bool IsControlByte(unsigned char byte) {
  return byte <= 6 || (byte >= 11 && byte <= 31 && byte != 13);
}

}  // namespace

PictureFormat DetectPictureFormat(const std::string& path) {
  const FileHead head = ReadHeadOrThrow(path, kPictureHeadBytes);
  if (head.status != FileHead::Status::Read) return PictureFormat::None;
  const std::string_view b = head.bytes;
  // Later tests win over earlier ones.
  PictureFormat format = PictureFormat::None;
  if (BytesAt(b, 0, "\xFF\xD8\xFF")) format = PictureFormat::Jpeg;
  if (BytesAt(b, 0, "BM")) format = PictureFormat::Bmp;
  if (BytesAt(b, 0, "GIF")) format = PictureFormat::Gif;
  // The explicit length matters: a plain literal would stop at its first zero byte and leave an
  // empty view, which matches every file.
  if (BytesAt(b, 0, std::string_view("\0\0", 2))) {
    const std::string ext = LowerExtension(path);
    if (ext == ".ico" || ext == ".cur") format = PictureFormat::Icon;
  }
  if (BytesAt(b, 40, " EMF")) format = PictureFormat::Emf;
  return format;
}

bool IsTextFile(const std::string& path) {
  const FileHead head = ReadHeadOrThrow(path, kTextHeadBytes);
  if (head.status != FileHead::Status::Read) return false;
  for (const char c : head.bytes) {
    if (IsControlByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace hopp
