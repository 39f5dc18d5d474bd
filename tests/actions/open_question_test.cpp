/*
 * Checks when the two questions appear and how they read: at 0, 1 and 20 entries neither is asked,
 * from 21 on both are, so a changed limit must move both sides of that edge.
 */
#include "actions/open_question.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(OpenQuestion, AsksAboveTwentyEntries) {
  for (size_t few : {0, 1, 20}) {
    EXPECT_FALSE(OpenManyQuestion(few)) << few;
    EXPECT_FALSE(RunManyQuestion("Rec", few)) << few;
  }
  const std::optional<OpenQuestion> open = OpenManyQuestion(400);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->text, "Open 400 entries?");
  EXPECT_EQ(open->go, "Open");
  ASSERT_TRUE(OpenManyQuestion(21));
  const std::optional<OpenQuestion> run = RunManyQuestion("Rec", 21);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->text, "Run \"Rec\" on 21 entries?");
  EXPECT_EQ(run->go, "Run");
}

}  // namespace
}  // namespace hopp
