#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace hopp {

// A scan over NUL-terminated names for the ones whose searched part holds `needle`, with A-Z in
// the names folded. A name holds at most one `cut` byte (a search arena's slot: the lowered
// name, then "/" and the on-disk one) and the searched part is what comes before it; with
// `whole`, it must be `needle` itself. `needle` holds no NUL and no `cut`, and a needle byte A-Z
// is matched by no byte (every name byte is compared folded).
struct NameQuery {
  std::string_view needle;
  char cut;
  bool whole;
};

// Which code reads the names: the widest the processor has, or a narrower one (for tests).
enum class ScanLanes { kBest, kSse2, kBytes };

// Appends first + k to `out` for every k-th name of [begin, end) that matches, in order; `end`
// lies just after a NUL. Each byte is read once, however many names in a block match.
void AppendMatchingNames(const char* begin, const char* end, const NameQuery& query, uint32_t first,
                         std::vector<uint32_t>& out, ScanLanes lanes = ScanLanes::kBest);

}  // namespace hopp
