#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace hopp {

// The text of a freedesktop ".trashinfo" file: `originalPath` (absolute, or relative to the
// top of its mount for a trash there) percent-encoded as a URL path, and the deletion time in
// local time.
std::string TrashInfoText(const std::string& originalPath, std::time_t deletionTime);

// Moves `path` into the freedesktop Trash, by the trash specification: into `homeTrash`
// ($XDG_DATA_HOME/Trash, created when missing) when the file lies on that folder's file system,
// else into the trash at the top of the file's mount ($topdir/.Trash/$uid when $topdir/.Trash
// is a sticky folder and no link, else $topdir/.Trash-$uid). The info file is written first and
// the file never replaces an existing one. nullopt on success, else the reason for the user.
std::optional<std::string> MoveToTrashCan(const std::string& path, const std::string& homeTrash,
                                          std::time_t now);

}  // namespace hopp
