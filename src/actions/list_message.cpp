/*
 * Builds the text and details of list messages, one list at a time, and then strings several
 * together. Empty details tell JoinListMessages that a part was not cut.
 */
#include "actions/list_message.h"

namespace hopp {
namespace {

std::string Joined(std::string_view heading, const std::vector<std::string>& lines, size_t count) {
  std::string text(heading);
  // The line feed goes in only after existing text, so an empty heading leaves no blank first
  // line.
  for (size_t i = 0; i < count; ++i) text += (text.empty() ? "" : "\n") + lines[i];
  return text;
}

}  // namespace

ListMessage CappedListMessage(std::string_view heading, const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  if (lines.size() <= kListLinesShown) return {Joined(heading, lines, lines.size()), {}};
  std::string text = Joined(heading, lines, kListLinesShown);
  // Of 13 lines, ten are named and this adds "(and 3 more)".
  text += "\n(and " + std::to_string(lines.size() - kListLinesShown) + " more)";
  return {std::move(text), Joined(heading, lines, lines.size())};
}

ListMessage JoinListMessages(const std::vector<ListMessage>& parts) {
  ListMessage joined;
  bool cut = false;
  for (const ListMessage& part : parts) {
    if (part.empty()) continue;
    const std::string gap = joined.text.empty() ? "" : "\n\n";
    joined.text += gap + part.text;
    // An uncut part has no details, so its text stands in to keep the full list complete.
    joined.details += gap + (part.details.empty() ? part.text : part.details);
    cut = cut || !part.details.empty();
  }
  if (!cut) joined.details.clear();
  return joined;
}

}  // namespace hopp
