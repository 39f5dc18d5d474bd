/*
 * Checks the text side of startup notification: reading the timestamp out of an id, building the
 * remove message and cutting it into 20-byte pieces. The last test passes a built message on to
 * the cutting step.
 */
#include "app/startup_notification.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(StartupNotificationTest, TimestampIsTheNumberAfterTheLastTime) {
  const struct {
    const char* id;
    std::optional<uint32_t> time;
  } cases[] = {
      {"host-1234-567_TIME890", 890},
      {"a_TIME1_TIME42", 42},
      {"x_TIME4294967295", 4294967295u},
      {"x_TIME4294967296", std::nullopt},  // over 32 bits
      {"x_TIME", std::nullopt},
      {"x_TIME12abc", std::nullopt},
      {"x_TIME-1", std::nullopt},
      {"no-time-here", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StartupTimestamp(c.id), c.time) << c.id;
}

TEST(StartupNotificationTest, RemoveMessageQuotesTheIdAndEndsWithNul) {
  // The length 22 keeps the final NUL in the expected string: 11 for the prefix, 8 for the id, 2
  // quotes and the NUL.
  EXPECT_EQ(StartupRemoveMessage("id_TIME1"), std::string("remove: ID=\"id_TIME1\"\0", 22));
  EXPECT_EQ(StartupRemoveMessage(R"(a"b\c)"), std::string(R"(remove: ID="a\"b\\c")") + '\0');
}

TEST(StartupNotificationTest, MessageTravelsInTwentyBytePiecesPaddedWithNul) {
  const std::string message = StartupRemoveMessage("host-1234-567_TIME890");  // 34 bytes
  const auto pieces = StartupMessagePieces(message);
  ASSERT_EQ(pieces.size(), 2u);
  std::string joined;
  for (const auto& piece : pieces) joined.append(piece.data(), piece.size());
  EXPECT_EQ(joined, message + std::string(40 - message.size(), '\0'));
  // An exact multiple of 20 gets no extra piece made only of padding.
  EXPECT_EQ(StartupMessagePieces(std::string(20, 'a')).size(), 1u);
  EXPECT_TRUE(StartupMessagePieces("").empty());
}

}  // namespace
}  // namespace hopp
