#pragma once
#include <string>
#include <vector>

#include "actions/clipboard_files.h"

namespace hopp {

// "Copy" and "Cut": the paths go on the clipboard as files (FileClipboardFormats); with no
// path the clipboard is left as it was. The application serves the clipboard while it runs,
// whether its window is shown or not.
void PutFilesOnClipboard(const std::vector<std::string>& paths, ClipboardOperation operation);

// Replaces the clipboard with `text` (UTF-8 where it is; other bytes as they are).
void PutTextOnClipboard(const std::string& text);

}  // namespace hopp
