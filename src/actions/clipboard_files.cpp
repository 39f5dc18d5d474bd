/*
 * Turns lists of local paths into clipboard contents without touching the clipboard itself. One
 * loop builds the three path-bearing formats side by side, so that they list the files in the same
 * order, and the cut marker is added only for a cut. The file name text is built separately, from
 * GetExactPathName's result for each path.
 */
#include "actions/clipboard_files.h"

#include "shell/exact_path.h"
#include "shell/file_url.h"

namespace hopp {

std::vector<std::pair<std::string, std::string>> FileClipboardFormats(
    const std::vector<std::string>& paths, ClipboardOperation operation) {
  if (paths.empty()) return {};
  const bool cut = operation == ClipboardOperation::Cut;
  std::string uriList;     // RFC 2483: every line ends with CR LF
  std::string gnomeFiles;  // the operation, then one URL a line, no break after the last
  std::string plain;
  gnomeFiles = cut ? "cut" : "copy";
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string url = FileUrlFromLocalPath(paths[i]);
    uriList += url + "\r\n";
    gnomeFiles += "\n" + url;
    plain += paths[i];
    // Two paths give one line feed, between them.
    if (i + 1 < paths.size()) plain += "\n";
  }
  std::vector<std::pair<std::string, std::string>> formats = {
      {"text/uri-list", uriList},
      {"x-special/gnome-copied-files", gnomeFiles},
  };
  if (cut) formats.push_back({"application/x-kde-cutselection", "1"});
  formats.push_back({"text/plain", plain});
  return formats;
}

std::string CopyFileNameText(const std::vector<std::string>& paths, bool breakAfterLast) {
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    text += GetExactPathName(paths[i]);
    if (breakAfterLast || i + 1 < paths.size()) text += "\n";
  }
  return text;
}

}  // namespace hopp
