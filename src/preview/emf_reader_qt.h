#pragma once
#include <string_view>

#include "preview/bitmap.h"
#include "preview/picture_readers.h"

namespace hopp {

// An enhanced metafile played at its own size onto a white picture, with a white brush until
// the file selects another (as a new device context has). The records are checked first
// (CheckEmfRecords); raises UserError for a damaged, oversized or unplayable file and
// LoadCancelled on `stop`.
Bitmap ReadEmf(std::string_view bytes, StopRequest stop = nullptr);

}  // namespace hopp
