/*
 * Words the question for a large count, or returns nullopt so that nothing is asked.
 */
#include "actions/open_question.h"

namespace hopp {

std::optional<OpenQuestion> OpenManyQuestion(size_t count) {
  // The limit itself passes: 20 entries bring no question, 21 do.
  if (count <= kOpenWithoutAsking) return std::nullopt;
  return OpenQuestion{"Open " + std::to_string(count) + " entries?", "Open"};
}

std::optional<OpenQuestion> RunManyQuestion(std::string_view name, size_t count) {
  if (count <= kOpenWithoutAsking) return std::nullopt;
  return OpenQuestion{"Run \"" + std::string(name) + "\" on " + std::to_string(count) + " entries?",
                      "Run"};
}

}  // namespace hopp
