#pragma once

namespace hopp {

// Hands the heap's free pages back to the system. After a new index is swapped in, the old one
// and the walk's listings are tens of megabytes of free heap that glibc would keep mapped.
void ReturnFreedMemory();

}  // namespace hopp
