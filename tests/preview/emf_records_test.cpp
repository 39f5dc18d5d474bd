/*
 * These tests feed CheckEmfRecords a small valid metafile and damaged copies of it. A sound file
 * must give its size in pixels, from the frame or else from the bounds, and a damaged one must end
 * in a UserError. Picture() builds the sound bytes and Put() overwrites one header or record
 * field, so a case differs from a good file in a single respect.
 */
#include "preview/emf_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/errors.h"
#include "preview/emf_fixture.h"

namespace hopp {
namespace {

std::string Picture() {
  return test::EmfWriter(100, 50).Rectangle(10, 10, 60, 40).Bytes();
}

// Overwrites four bytes in place in the host's byte order, which matches the file's only on a
// little-endian machine; `at + 4` must not pass the end of the string.
void Put(std::string& bytes, size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

TEST(EmfRecords, AWholeFileGivesItsFrameInPixels) {
  const EmfSize size = CheckEmfRecords(Picture());
  EXPECT_EQ(size.width, 100);
  EXPECT_EQ(size.height, 50);

  std::string noFrame = Picture();  // then the bounds, inclusive
  // Bytes 24 to 39 are the frame's four fields. The bounds before them stay, and being inclusive
  // they count 0 to 99 as 100 pixels.
  for (size_t at = 24; at < 40; at += 4) Put(noFrame, at, 0);
  const EmfSize bounds = CheckEmfRecords(noFrame);
  EXPECT_EQ(bounds.width, 100);
  EXPECT_EQ(bounds.height, 50);
}

TEST(EmfRecords, DamagedFilesAreRefusedBeforeAnyPlayerSeesThem) {
  // The header takes the first 88 bytes. A record begins with its type, so its size field is at
  // firstRecord + 4.
  const size_t firstRecord = 88;  // the rectangle
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header only in part", Picture().substr(0, 60)},
      {"cut before the end record", Picture().substr(0, Picture().size() - 4)},
      {"no end record", Picture().substr(0, Picture().size() - 20)},
      {"wrong signature",
       [] {
         std::string b = Picture();
         b[40] = 'X';
         return b;
       }()},
      {"header record too short",
       [] {
         std::string b = Picture();
         Put(b, 4, 40);
         return b;
       }()},
      {"record of size 0",
       [&] {
         std::string b = Picture();
         Put(b, firstRecord + 4, 0);
         return b;
       }()},
      {"record not 4-aligned",
       [&] {
         std::string b = Picture();
         Put(b, firstRecord + 4, 26);
         return b;
       }()},
      {"record past the end",
       [&] {
         std::string b = Picture();
         // 1 << 30 is a multiple of 4, so the alignment rule lets it pass and only the file's
         // length can refuse it.
         Put(b, firstRecord + 4, 1u << 30);
         return b;
       }()},
      {"no size at all",
       [] {
         std::string b = Picture();
         for (size_t at = 8; at < 40; at += 4) Put(b, at, 0);
         // An inclusive width is right - left + 1, here -1 - 0 + 1 = 0.
         Put(b, 16, static_cast<uint32_t>(-1));  // bounds right = -1: width 0
         Put(b, 20, static_cast<uint32_t>(-1));
         return b;
       }()},
      {"a frame of a million pixels square",
       [] {
         std::string b = Picture();
         // The frame counts hundredths of a millimetre, 2540 to the inch. The product
         // 2,540,000,000 fits unsigned 32 bits but not signed ones, hence the `u`.
         Put(b, 32, 1'000'000u * 2540 / 96);
         Put(b, 36, 1'000'000u * 2540 / 96);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(CheckEmfRecords(c.bytes), UserError);
  }
}

}  // namespace
}  // namespace hopp
