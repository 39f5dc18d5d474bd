#pragma once
#include <string>

namespace hopp {

// Picture format codes, told apart by the first bytes of a file.
enum class PictureFormat : int {
  None = -1,
  Bmp = 0,
  Jpeg = 1,
  Gif = 2,
  Icon = 3,  // icon or cursor (needs the ".ico" or ".cur" extension)
  Emf = 4,   // enhanced metafile
};

// The picture format of the file at `path` by its first 50 bytes; None (-1) when the
// path is no regular file or the bytes match no format. Throws UserError naming the file when
// an existing file cannot be opened or read. Safe on any thread.
PictureFormat DetectPictureFormat(const std::string& path);

// True when the first 300 bytes of the file hold no control byte other than BEL, BS, TAB, LF
// and CR (7 to 10 and 13); an empty file is text. False when the path is no regular
// file. Throws UserError naming the file when it cannot be opened or read. Safe on any thread.
bool IsTextFile(const std::string& path);

}  // namespace hopp
