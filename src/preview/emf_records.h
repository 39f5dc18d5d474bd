#pragma once
#include <string_view>

namespace hopp {

// An enhanced metafile's own size in pixels, from its header.
struct EmfSize {
  int width = 0;
  int height = 0;
};

// Largest metafile a reader is given, and the most records it may hold.
constexpr size_t kMaxEmfBytes = 64u << 20;
constexpr size_t kMaxEmfRecords = 1u << 20;

// Checks that `bytes` is a whole enhanced metafile before any player sees it: a header record
// with the signature, then records of at least 8 bytes, 4-aligned, each inside the file, ending
// with an end-of-file record; its picture frame (or, without one, its bounds) must give a size
// within kMaxPictureBytes. Returns that size, played at 96 pixels per inch; raises UserError
// naming what is wrong.
EmfSize CheckEmfRecords(std::string_view bytes);

}  // namespace hopp
