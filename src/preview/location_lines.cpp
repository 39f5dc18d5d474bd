/*
 * Splits a path into one line per component and joins the lines back up to a chosen one.
 */
#include "preview/location_lines.h"

namespace hopp {

std::vector<std::string> LocationLines(const std::string& path) {
  std::vector<std::string> lines{"/"};
  size_t start = 0;
  while (start < path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    // Repeated or trailing slashes add no line: "/a//b/" gives "/", "a" and "b".
    if (end > start) lines.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string LocationPathAt(const std::vector<std::string>& lines, int line) {
  if (line < 0 || line >= static_cast<int>(lines.size())) return {};
  std::string path;
  // Starts after the root line, whose path therefore stays empty until the return.
  for (int i = 1; i <= line; ++i) path += "/" + lines[i];
  return path.empty() ? "/" : path;
}

}  // namespace hopp
