#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace hopp {

// Lets hash maps keyed by std::string be searched with a string_view, without a copy.
struct TransparentStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace hopp
