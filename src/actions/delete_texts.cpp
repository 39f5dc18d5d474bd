#include "actions/delete_texts.h"

namespace hopp {
namespace {

constexpr size_t kNamesShown = 5;

std::string Items(size_t count) {
  return count == 1 ? "1 item" : std::to_string(count) + " items";
}

}  // namespace

std::string DeleteQuestion(const std::vector<std::string>& paths, bool forGood) {
  std::string text = forGood ? "Delete " + Items(paths.size()) + " for good? This cannot be undone."
                             : "Move " + Items(paths.size()) + " to the Trash?";
  text += "\n";
  for (size_t i = 0; i < paths.size() && i < kNamesShown; ++i) text += "\n" + paths[i];
  if (paths.size() > kNamesShown)
    text += "\n(and " + std::to_string(paths.size() - kNamesShown) + " more)";
  return text;
}

ListMessage DeleteFailureText(const std::vector<std::pair<std::string, std::string>>& failures,
                              bool forGood) {
  std::vector<std::string> lines;
  for (const auto& [path, reason] : failures) lines.push_back(path + ": " + reason);
  return CappedListMessage(forGood ? "These could not be deleted:"
                                   : "These could not be moved to the Trash and are left as "
                                     "they were:",
                           lines);
}

}  // namespace hopp
