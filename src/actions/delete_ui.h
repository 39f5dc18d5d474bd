#pragma once
#include <string>
#include <vector>

class QWidget;

namespace hopp {

// "Delete": asks first (DeleteQuestion), then moves `paths` to the Trash or, with `forGood`,
// deletes them; whatever failed is reported with its reason while the rest still goes. Returns
// the paths that are gone. Nothing is asked without paths.
std::vector<std::string> DeleteSelection(QWidget* parent, const std::vector<std::string>& paths,
                                         bool forGood);

}  // namespace hopp
