/*
 * Turns the cumulative counters of /proc/stat into a percentage by differencing two readings.
 * CpuMeter::Read parses the current text, compares it with the reading kept from the last success,
 * then keeps the new one.
 */
#include "index/cpu_meter.h"

#include <charconv>

#include "shell/file_head.h"

namespace hopp {

std::optional<CpuTimes> ParseProcStat(std::string_view stat) {
  size_t at = 0;
  while (at < stat.size()) {
    size_t end = stat.find('\n', at);
    if (end == std::string_view::npos) end = stat.size();
    std::string_view line = stat.substr(at, end - at);
    at = end + 1;
    // The space after "cpu" picks the summed line; "cpu0" and the other per-processor lines are
    // passed over.
    if (line.size() < 4 || line.substr(0, 4) != "cpu ") continue;
    line.remove_prefix(4);
    // user nice system idle iowait irq softirq steal guest guest_nice
    uint64_t fields[10] = {};
    int count = 0;
    while (count < 10) {
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      if (line.empty()) break;
      const auto [rest, error] =
          std::from_chars(line.data(), line.data() + line.size(), fields[count]);
      if (error != std::errc()) return std::nullopt;
      line.remove_prefix(static_cast<size_t>(rest - line.data()));
      ++count;
    }
    // Fields the line lacks stay 0, so four are enough: idle is the fourth.
    if (count < 4) return std::nullopt;
    CpuTimes times;
    times.idle = fields[3] + fields[4];
    // Guest time is already counted in user and nice.
    for (int i = 0; i < 8; ++i) times.total += fields[i];
    return times;
  }
  return std::nullopt;
}

int CpuUsePercent(const CpuTimes& before, const CpuTimes& after) {
  if (after.total <= before.total || after.idle < before.idle) return 0;
  const uint64_t total = after.total - before.total;
  const uint64_t idle = after.idle - before.idle;
  if (idle >= total) return 0;
  // With total up 200 and idle up 150 this gives 50 * 100 / 200 = 25; fractions are cut off.
  return static_cast<int>((total - idle) * 100 / total);
}

int CpuMeter::Read() {
  // /proc files report size 0 but are regular, so the head reader takes them.
  const FileHead head = ReadFileHead(statFile_, 1 << 20);
  const std::optional<CpuTimes> now =
      head.status == FileHead::Status::Read ? ParseProcStat(head.bytes) : std::nullopt;
  const int use = last_ && now ? CpuUsePercent(*last_, *now) : 0;
  // A failed read keeps the old baseline, so the next result spans the gap.
  if (now) last_ = now;
  return use;
}

}  // namespace hopp
