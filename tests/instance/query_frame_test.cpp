/*
 * Checks the query messages carried inside hand-over frames: requests one way; pages, an end and
 * refusals the other. Good messages are encoded, passed through the real frame decoder by Decoded
 * and read back, while bad ones are written byte by byte and wrapped by QueryFrame. FolderPaths is
 * tested apart from the codec, as it joins folder rows into full paths on the receiving side.
 */
#include "instance/query_frame.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hopp {
namespace {

HandoverFrame Decoded(const std::string& bytes) {
  const FrameDecode decode = DecodeFrame(bytes);
  EXPECT_EQ(decode.status, FrameDecode::Status::Complete);
  // The encoder must produce exactly one frame with nothing behind it.
  EXPECT_EQ(decode.consumed, bytes.size());
  return decode.frame;
}

HandoverFrame QueryFrame(std::string payload) {
  return {kQueryKind, std::move(payload)};
}

TEST(QueryFrameTest, RequestRoundTripsWithEachFlag) {
  // The size bound covers the text and the settings path together. With the 4 bytes of "/a/b", a
  // text of the maximum less 4 just fits, and the maximum less 3 below is one byte too long.
  const QueryRequest requests[] = {
      {"", false, false, ""},
      {"report 2023", true, false, "/home/me/.config/hopp/hoppKt.ini"},
      {std::string("nul\0inside", 10), false, true, "/a"},
      {std::string(kMaxQueryTextBytes - 4, 'x'), true, true, "/a/b"},
  };
  for (const QueryRequest& request : requests) {
    const HandoverFrame frame = Decoded(EncodeQueryRequest(request));
    EXPECT_EQ(frame.kind, kQueryKind);
    EXPECT_EQ(QueryRequestOf(frame), request) << request.text.substr(0, 20);
  }
  EXPECT_THROW(EncodeQueryRequest({std::string(kMaxQueryTextBytes - 3, 'x'), false, false, "/a/b"}),
               std::length_error);
}

TEST(QueryFrameTest, RequestsOfAnotherKindVersionOrShapeAreRefused) {
  // A request starts with a version byte, a message byte and a flags byte, followed by a four-byte
  // length of the settings path, the path itself and the text. These four zeros are the length of
  // an empty path. Zero bytes are built separately because a plain literal would end at them.
  const std::string noSettings(4, '\0');
  const std::string zero(1, '\0');
  const HandoverFrame refused[] = {
      {kCopyDataKind, "\1\1" + zero + noSettings + "word"},       // another kind
      QueryFrame("\2\1" + zero + noSettings + "word"),            // a later version
      QueryFrame("\1\2" + zero + noSettings),                     // an answer
      QueryFrame(std::string("\1\1", 2)),                         // no flags
      QueryFrame("\1\1\4" + noSettings + "word"),                 // an unknown flag
      QueryFrame("\1\1" + zero + std::string("\5\0\0\0/ab", 7)),  // settings cut short
      QueryFrame("\1\1" + zero + noSettings + std::string(kMaxQueryTextBytes + 1, 'x')),
      QueryFrame(""),
  };
  for (const HandoverFrame& frame : refused)
    EXPECT_FALSE(QueryRequestOf(frame)) << testing::PrintToString(frame.payload.substr(0, 8));
}

TEST(QueryFrameTest, PagesCarryFoldersAndHitsWithAndWithoutDetails) {
  // The ids are neither dense nor sorted, and a folder refers to its parent by id: 3 lies in 9,
  // which lies in 7.
  const std::vector<FolderRecord> folders = {{7, kNoFolder, "/t/"}, {9, 7, "sub"}, {3, 9, "日本"}};
  const std::vector<HitRecord> hits = {
      {9, "one.txt", 5, -1, 0x20, "Text"},
      {7, "two", INT64_MAX, INT64_MIN, 0x10, ""},
      {3, "", 0, 0, 0, "Folder"},
  };
  for (const bool details : {false, true}) {
    HitPageEncoder encoder(details);
    encoder.AddFolder(folders[0]);
    encoder.AddFolder(folders[1]);
    encoder.AddHit(hits[0]);
    encoder.AddHit(hits[1]);
    // Folders and hits may alternate within a page; this folder is added just before the hit that
    // needs it.
    encoder.AddFolder(folders[2]);
    encoder.AddHit(hits[2]);
    // Three folders and three hits: both kinds count as records.
    EXPECT_EQ(encoder.Records(), 6u);
    const HandoverFrame frame = Decoded(encoder.TakeFrame());
    EXPECT_EQ(encoder.Records(), 0u) << "a new page begins";
    const std::optional<QueryReply> reply = QueryReplyOf(frame);
    ASSERT_TRUE(reply && reply->kind == QueryReply::Kind::Page);
    EXPECT_EQ(reply->details, details);
    EXPECT_EQ(reply->folders, folders);
    ASSERT_EQ(reply->hits.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      // Without details only the folder and the name travel, so the other four fields come back as
      // zero or empty.
      const HitRecord expected =
          details ? hits[i] : HitRecord{hits[i].folder, hits[i].name, 0, 0, 0, ""};
      EXPECT_EQ(reply->hits[i], expected) << i;
    }
  }
}

TEST(QueryFrameTest, FolderPathsGrowFromTheirTargetsOnly) {
  FolderPaths paths;
  // A row without a parent carries a whole path that already ends in a slash. Every other row adds
  // its name and a slash to its parent's path, so 5 is built from 2, and 2 from 1.
  EXPECT_TRUE(paths.Define({1, kNoFolder, "/home/me/"}));
  EXPECT_TRUE(paths.Define({2, 1, "Documents"}));
  EXPECT_TRUE(paths.Define({5, 2, "a b"}));
  ASSERT_NE(paths.Path(5), nullptr);
  EXPECT_EQ(*paths.Path(5), "/home/me/Documents/a b/");
  EXPECT_EQ(*paths.Path(1), "/home/me/");
  EXPECT_EQ(paths.Path(3), nullptr);
  EXPECT_FALSE(paths.Define({6, 4, "orphan"})) << "a parent never sent";
  EXPECT_FALSE(paths.Define({2, 1, "again"})) << "a row sent twice";
  // The refused second row must not have replaced the first.
  EXPECT_EQ(*paths.Path(2), "/home/me/Documents/");
}

TEST(QueryFrameTest, EndAndDeclinedRoundTrip) {
  // The largest 64-bit value shows that the totals are not narrowed on the way.
  const QueryTotals totals{1'000'000, 1234, 2'000'000, 30'000, 950, UINT64_MAX};
  const HandoverFrame end = Decoded(EncodeQueryEnd(totals));
  const std::optional<QueryReply> endReply = QueryReplyOf(end);
  ASSERT_TRUE(endReply);
  EXPECT_EQ(endReply->kind, QueryReply::Kind::End);
  EXPECT_EQ(endReply->totals, totals);
  for (const QueryDecline reason : {QueryDecline::NoIndexYet, QueryDecline::OtherSettings}) {
    const std::optional<QueryReply> declined = QueryReplyOf(Decoded(EncodeQueryDeclined(reason)));
    ASSERT_TRUE(declined);
    EXPECT_EQ(declined->kind, QueryReply::Kind::Declined);
    EXPECT_EQ(declined->decline, reason);
  }
}

TEST(QueryFrameTest, DamagedAnswersAreRefusedWhole) {
  HitPageEncoder encoder(true);
  encoder.AddFolder({1, kNoFolder, "/a/"});
  encoder.AddHit({1, "name", 1, 2, 3, "Kind"});
  // The payload holds version, message, flags, a four-byte record count and then the records, so
  // byte 3 is the low byte of the count and byte 7 the type of the first record.
  const std::string page = Decoded(encoder.TakeFrame()).payload;
  const std::string end = Decoded(EncodeQueryEnd({})).payload;
  std::string unknownRecord = page;
  unknownRecord[7] = 2;  // the first record of a type that does not exist
  std::string moreRecords = page;
  moreRecords[3] = 3;  // three records promised, two there
  std::string hugeCount = page;
  // Claims 4294967295 records where two follow; the count cannot be believed before the bytes are
  // there.
  hugeCount.replace(3, 4, "\xff\xff\xff\xff");
  const std::string refused[] = {
      page.substr(0, page.size() - 1),  // a field cut short
      page + "x",                       // bytes left over
      unknownRecord,
      moreRecords,
      hugeCount,
      "\1\2\2" + page.substr(3),  // an unknown page flag
      end.substr(0, end.size() - 1),
      end + "x",
      "\1\4",                // declined without a reason
      "\1\4\3",              // declined for a reason that does not exist
      "\1\4\1x",             // declined with bytes left over
      "\1\1",                // a request is no answer
      "\1\7",                // an unknown message
      "\2" + end.substr(1),  // a later version
  };
  for (const std::string& payload : refused)
    EXPECT_FALSE(QueryReplyOf(QueryFrame(payload))) << testing::PrintToString(payload);
  // The payload is a good end message, so only the frame kind can be the reason for refusing it.
  EXPECT_FALSE(QueryReplyOf({kCopyDataKind, end})) << "another kind";
}

}  // namespace
}  // namespace hopp
