#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// How many lines of a list a message names before it says how many more there are.
inline constexpr size_t kListLinesShown = 10;

// A message about a list of items, short enough for any screen: the text names the first
// kListLinesShown lines and says how many more; the details hold every line.
struct ListMessage {
  std::string text;
  std::string details;  // empty when the text names every line
  bool empty() const { return text.empty(); }
};

// The message with `heading` (may be empty) over `lines`; an empty message without lines.
ListMessage CappedListMessage(std::string_view heading, const std::vector<std::string>& lines);

// Messages one after another, a blank line between them, in text and in details; the details
// hold every line of every part once one part had to be cut.
ListMessage JoinListMessages(const std::vector<ListMessage>& parts);

}  // namespace hopp
