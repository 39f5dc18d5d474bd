#pragma once
#include <stdexcept>
#include <string>

namespace hopp {

// An error whose message is meant for the user: shown by the general error report.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hopp
