#include "app/status_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace hopp {
namespace {

// Sets TZ for its lifetime and then puts the old value back, so that no later test runs in
// another zone, whatever this one's assertions do.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// The hit count and reload time are checked through the window's status bar
// (hopp_main_ui_test); here, what only the time text does.
TEST(StatusTexts, LastUpdateIsTheLocalTimeOfDayAndEmptyBeforeTheFirstRebuild) {
  const auto when = std::chrono::system_clock::from_time_t(9 * 3600 + 41 * 60 + 7);  // UTC
  struct Case {
    const char* zone;
    const char* text;
  } cases[] = {
      {"UTC0", "Last Update:09:41 07"},
      {"JST-9", "Last Update:18:41 07"},         // local time, not UTC
      {"<-0930>+9:30", "Last Update:00:11 07"},  // the day before, every field two digits
  };
  for (const Case& c : cases) {
    const ScopedTimeZone zone(c.zone);
    EXPECT_EQ(LastUpdateText("Last Update:", when), c.text) << c.zone;
    EXPECT_EQ(LastUpdateText("Last Update:", {}), "Last Update:") << c.zone;
  }
}

}  // namespace
}  // namespace hopp
