#pragma once

namespace hopp {

// Hands the heap's free pages back to the system. After a new index is swapped in, the old one
// and the walk's listings are tens of megabytes of free heap that glibc would keep mapped.
void ReturnFreedMemory();

// Makes every block of a megabyte or more a mapping of its own. The index's tables are such
// blocks; left to glibc's sliding threshold they land inside the heap after the first rebuild,
// and the holes they leave when freed keep the resident size growing from rebuild to rebuild.
void MapLargeBlocksApart();

}  // namespace hopp
