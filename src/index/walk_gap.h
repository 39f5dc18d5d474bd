#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hopp {

class ChangeBatch;
class FileIndex;
class WorkerPool;
struct ListedChild;

// Names in the folder now, hidden ones left out as the walk leaves them out.
std::vector<std::string> NamesOnDisk(const std::string& folder);

// Those of a folder's listed children (names[i] as records[i]) whose time, size, kind or
// write permission on disk is not what was recorded; children gone are not among them.
std::vector<std::string> ChildrenChangedSince(const std::string& folder,
                                              const std::vector<std::string>& names,
                                              const std::vector<ListedChild>& records);

// A folder changed between the walk that listed it and the moment its watch was set raised no
// event. Rows that may have changed so are read again, and the names that came or went since
// are added to `into` as Fresh: each watched target row (watchOfRow[r] >= 0), and each watched
// folder whose time on disk is not the indexed one or whose indexed time is not older than
// `racyFrom` (nanoseconds: a second change within the file system's clock step leaves the time
// as the walk saw it). paths[r] is row r's folder path, ending with "/".
void AddChangesSinceWalk(const FileIndex& index, const std::vector<std::string>& paths,
                         const std::vector<int32_t>& watchOfRow, int64_t racyFrom, WorkerPool& pool,
                         ChangeBatch& into);

}  // namespace hopp
