#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// Cumulative processor times of all processors together, in clock ticks.
struct CpuTimes {
  uint64_t idle = 0;   // idle + iowait
  uint64_t total = 0;  // every field of the "cpu" line but guest time, counted within user
};

// The "cpu" line of the text of /proc/stat; nullopt when there is none.
std::optional<CpuTimes> ParseProcStat(std::string_view stat);

// Processor use between two readings in whole percent (0 to 100). No time passed, or counters
// that went backwards (a reading of another source), count as no use.
int CpuUsePercent(const CpuTimes& before, const CpuTimes& after);

// The processor-usage meter: each Read() gives the use since the previous one; the first gives 0.
// A file that cannot be read gives 0 too.
class CpuMeter {
 public:
  explicit CpuMeter(std::string statFile = "/proc/stat") : statFile_(std::move(statFile)) {}
  int Read();

 private:
  std::string statFile_;
  std::optional<CpuTimes> last_;
};

}  // namespace hopp
