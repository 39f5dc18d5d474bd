#include "app/status_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace hopp {
namespace {

TEST(StatusTexts, SlotFollowedDirectlyByItsFigure) {
  EXPECT_EQ(HitCountText("Hit Count:", 12, 480), "Hit Count:12/480");
  EXPECT_EQ(HitCountText("Hit Count:", 0, 480), "Hit Count:0/480");
  EXPECT_EQ(ReloadTimeText("ReLoad Time:", 5312), "ReLoad Time:5312ms");
  EXPECT_EQ(ReloadTimeText("ReLoad Time:", 4294967295u), "ReLoad Time:4294967295ms");

  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const auto when = std::chrono::system_clock::from_time_t(9 * 3600 + 41 * 60 + 7);
  EXPECT_EQ(LastUpdateText("Last Update:", when), "Last Update:09:41 07");
  EXPECT_EQ(LastUpdateText("Last Update:", {}), "Last Update:");
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace hopp
