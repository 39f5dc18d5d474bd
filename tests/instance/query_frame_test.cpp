#include "instance/query_frame.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hopp {
namespace {

HandoverFrame Decoded(const std::string& bytes) {
  const FrameDecode decode = DecodeFrame(bytes);
  EXPECT_EQ(decode.status, FrameDecode::Status::Complete);
  EXPECT_EQ(decode.consumed, bytes.size());
  return decode.frame;
}

HandoverFrame QueryFrame(std::string payload) {
  return {kQueryKind, std::move(payload)};
}

TEST(QueryFrameTest, RequestRoundTripsWithEachFlag) {
  const QueryRequest requests[] = {
      {"", false, false},
      {"report 2023", true, false},
      {std::string("nul\0inside", 10), false, true},
      {std::string(kMaxQueryTextBytes, 'x'), true, true},
  };
  for (const QueryRequest& request : requests) {
    const HandoverFrame frame = Decoded(EncodeQueryRequest(request));
    EXPECT_EQ(frame.kind, kQueryKind);
    EXPECT_EQ(QueryRequestOf(frame), request) << request.text.substr(0, 20);
  }
  EXPECT_THROW(EncodeQueryRequest({std::string(kMaxQueryTextBytes + 1, 'x')}), std::length_error);
}

TEST(QueryFrameTest, RequestsOfAnotherKindVersionOrShapeAreRefused) {
  const HandoverFrame refused[] = {
      {kCopyDataKind, std::string("\1\1\0word", 7)},  // another kind
      QueryFrame(std::string("\2\1\0word", 7)),       // a later version
      QueryFrame(std::string("\1\2\0", 3)),           // an answer, not a request
      QueryFrame(std::string("\1\1", 2)),             // no flags
      QueryFrame(std::string("\1\1\4word", 7)),       // an unknown flag
      QueryFrame("\1\1" + std::string(1, '\0') + std::string(kMaxQueryTextBytes + 1, 'x')),
      QueryFrame(""),
  };
  for (const HandoverFrame& frame : refused)
    EXPECT_FALSE(QueryRequestOf(frame)) << testing::PrintToString(frame.payload.substr(0, 8));
}

std::vector<HitView> PageHits(const std::string& bytes, const HandoverFrame& frame, bool details) {
  EXPECT_EQ(frame.payload, Decoded(bytes).payload);
  const std::optional<QueryReply> reply = QueryReplyOf(frame);
  EXPECT_TRUE(reply && reply->kind == QueryReply::Kind::Page);
  if (!reply) return {};
  EXPECT_EQ(reply->details, details);
  return reply->hits;
}

TEST(QueryFrameTest, PagesCarryHitsWithAndWithoutDetails) {
  const std::vector<HitView> hits = {
      {"/a/", "one.txt", 5, -1, 0x20, "Text"},
      {"/a/", "two", INT64_MAX, INT64_MIN, 0x10, ""},  // the same folder, sent once
      {"/b/c/", "", 0, 0, 0, "Folder"},
      {"/a/", "three", 1, 2, 3, "x"},  // the first folder again: sent again
  };
  for (const bool details : {false, true}) {
    HitPageEncoder encoder(details);
    for (const HitView& hit : hits) encoder.Add(hit);
    EXPECT_EQ(encoder.Records(), hits.size());
    const std::string bytes = encoder.TakeFrame();
    EXPECT_EQ(encoder.Records(), 0u) << "a new page begins";
    const HandoverFrame frame = Decoded(bytes);
    const std::vector<HitView> got = PageHits(bytes, frame, details);
    ASSERT_EQ(got.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      HitView expected = hits[i];
      if (!details) expected = {expected.folder, expected.name, 0, 0, 0, ""};
      EXPECT_EQ(got[i], expected) << i;
    }
  }
}

TEST(QueryFrameTest, EachPageNamesItsFirstFolderAgain) {
  HitPageEncoder encoder(false);
  encoder.Add({"/same/", "first", 0, 0, 0, ""});
  const std::string first = encoder.TakeFrame();
  encoder.Add({"/same/", "second", 0, 0, 0, ""});
  const std::string second = encoder.TakeFrame();
  const HandoverFrame frame = Decoded(second);
  const std::vector<HitView> got = PageHits(second, frame, false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].folder, "/same/");
  EXPECT_EQ(first.size(), second.size() - 1) << "\"first\" is one byte shorter";
}

TEST(QueryFrameTest, EndAndNotReadyRoundTrip) {
  const QueryTotals totals{1'000'000, 1234, 2'000'000, 30'000, 950, UINT64_MAX};
  const HandoverFrame end = Decoded(EncodeQueryEnd(totals));
  const std::optional<QueryReply> endReply = QueryReplyOf(end);
  ASSERT_TRUE(endReply);
  EXPECT_EQ(endReply->kind, QueryReply::Kind::End);
  EXPECT_EQ(endReply->totals, totals);
  const std::optional<QueryReply> notReady = QueryReplyOf(Decoded(EncodeQueryNotReady()));
  ASSERT_TRUE(notReady);
  EXPECT_EQ(notReady->kind, QueryReply::Kind::NotReady);
}

TEST(QueryFrameTest, DamagedAnswersAreRefusedWhole) {
  HitPageEncoder encoder(true);
  encoder.Add({"/a/", "name", 1, 2, 3, "Kind"});
  const std::string page = Decoded(encoder.TakeFrame()).payload;
  const std::string end = Decoded(EncodeQueryEnd({})).payload;
  std::string noFolder = page;
  noFolder[7] = 0;  // the first record without its folder
  std::string moreRecords = page;
  moreRecords[3] = 2;  // two records promised, one there
  std::string hugeCount = page;
  hugeCount.replace(3, 4, "\xff\xff\xff\xff");
  const std::string refused[] = {
      page.substr(0, page.size() - 1),  // a field cut short
      page + "x",                       // bytes left over
      noFolder,
      moreRecords,
      hugeCount,
      "\1\2\2" + page.substr(3),  // an unknown page flag
      end.substr(0, end.size() - 1),
      end + "x",
      "\1\4x",               // not ready with a payload
      "\1\1",                // a request is no answer
      "\1\7",                // an unknown message
      "\2" + end.substr(1),  // a later version
  };
  for (const std::string& payload : refused)
    EXPECT_FALSE(QueryReplyOf(QueryFrame(payload))) << testing::PrintToString(payload);
  EXPECT_FALSE(QueryReplyOf({kCopyDataKind, end})) << "another kind";
}

}  // namespace
}  // namespace hopp
