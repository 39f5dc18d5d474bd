#pragma once
#include <string>
#include <vector>

namespace hopp {

// The location list's lines for an absolute path: "/" and then one line per component, so
// "/home/ann/a.txt" gives "/", "home", "ann", "a.txt".
std::vector<std::string> LocationLines(const std::string& path);

// The path of line `line` (the folder "/home/ann" for line 2 above, "/" for line 0); empty for
// a line that does not exist.
std::string LocationPathAt(const std::vector<std::string>& lines, int line);

}  // namespace hopp
