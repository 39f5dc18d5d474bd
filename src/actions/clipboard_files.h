#pragma once
#include <string>
#include <utility>
#include <vector>

namespace hopp {

enum class ClipboardOperation { Copy, Cut };

// The clipboard formats that hand files to the desktop's file managers, as (MIME type, bytes):
// text/uri-list (file URLs, every byte that a URL cannot hold percent-encoded, so that names
// which are not UTF-8 survive), x-special/gnome-copied-files ("copy" or "cut" and the URLs),
// for a cut application/x-kde-cutselection ("1"), and text/plain (the paths, one a line).
// Empty when `paths` is: the clipboard is then left as it was.
std::vector<std::pair<std::string, std::string>> FileClipboardFormats(
    const std::vector<std::string>& paths, ClipboardOperation operation);

// "Copy FileName": each path as it stands on disk followed by a line feed; with
// `breakAfterLast` false the last one goes without (the location list's single line).
std::string CopyFileNameText(const std::vector<std::string>& paths, bool breakAfterLast = true);

}  // namespace hopp
