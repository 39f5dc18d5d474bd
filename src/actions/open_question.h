#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// Up to this many entries open, or run a command, without a question: each starts a program.
inline constexpr size_t kOpenWithoutAsking = 20;

// The question asked before starting something on many entries, with the caption of the
// button that goes ahead (the other one cancels).
struct OpenQuestion {
  std::string text;
  std::string go;
};

// Before "Open" or "Open Upper Folder" on `count` entries; nullopt for a few.
std::optional<OpenQuestion> OpenManyQuestion(size_t count);

// Before running the command `name` once for each of `count` entries; nullopt for a few.
std::optional<OpenQuestion> RunManyQuestion(std::string_view name, size_t count);

}  // namespace hopp
