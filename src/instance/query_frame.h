#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instance/handover_frame.h"

// A query to the running copy and its answer, all in frames of kind 3 (kQueryKind). The
// payload of each starts with two bytes, the protocol version (1) and the message:
//
//   1 request (client to copy): a flags byte (bit 0: the count only, bit 1: with the size,
//     time, attributes and type name of each hit), then the query text, at most
//     kMaxQueryTextBytes of UTF-8.
//   2 page of hits (copy to client): a flags byte (bit 0: with details), a u32 record count,
//     then the records. Each record: a byte (bit 0: a new folder follows), the folder (u32
//     length, bytes) when new, else the one of the record before; the name (u32 length,
//     bytes); with details the size (i64), the time in ns (i64), the attributes (u32) and the
//     type name (u32 length, bytes). The first record of a page always names its folder.
//   3 end (copy to client): hits, search time in microseconds, entries, folders, the walk
//     time of the index in ms and its bytes, each a u64.
//   4 not ready (copy to client): the copy has no index yet.
//
// The client sends one request; the copy answers with pages and one end, or with not ready,
// and closes. Numbers are little-endian; a payload with bytes left over, a field running past
// its end or an unknown version, message or flag is rejected whole.

namespace hopp {

constexpr uint32_t kQueryKind = 3;
constexpr uint8_t kQueryVersion = 1;
constexpr size_t kMaxQueryTextBytes = 64 * 1024;

struct QueryRequest {
  std::string text;
  bool countOnly = false;
  bool details = false;
  bool operator==(const QueryRequest&) const = default;
};

// The whole frame; throws std::length_error when the text is over kMaxQueryTextBytes.
std::string EncodeQueryRequest(const QueryRequest& request);
// nullopt for anything but a valid request frame.
std::optional<QueryRequest> QueryRequestOf(const HandoverFrame& frame);

// One hit as the page carries it; the views point into the page's payload.
struct HitView {
  std::string_view folder;  // ends with "/"
  std::string_view name;
  int64_t size = 0;
  int64_t timeNs = 0;
  uint32_t attr = 0;
  std::string_view typeName;
  bool operator==(const HitView&) const = default;
};

// Collects hits into one page frame at a time.
class HitPageEncoder {
 public:
  explicit HitPageEncoder(bool details) : details_(details) { Clear(); }
  void Add(const HitView& hit);
  uint32_t Records() const { return records_; }
  size_t Bytes() const { return payload_.size(); }
  // The page as a frame; the encoder starts a new, empty page.
  std::string TakeFrame();

 private:
  void Clear();
  bool details_;
  std::string payload_;
  std::string folder_;  // of the last record on this page
  uint32_t records_ = 0;
};

struct QueryTotals {
  uint64_t hits = 0;
  uint64_t searchMicros = 0;
  uint64_t entries = 0;
  uint64_t folders = 0;
  uint64_t walkMs = 0;
  uint64_t indexBytes = 0;
  bool operator==(const QueryTotals&) const = default;
};

std::string EncodeQueryEnd(const QueryTotals& totals);
std::string EncodeQueryNotReady();

struct QueryReply {
  enum class Kind { Page, End, NotReady };
  Kind kind = Kind::NotReady;
  std::vector<HitView> hits;  // Page; views into the payload given to QueryReplyOf
  bool details = false;       // Page
  QueryTotals totals;         // End
};

// nullopt for anything but a valid answer frame. The hits point into `frame.payload`, which
// must outlive them.
std::optional<QueryReply> QueryReplyOf(const HandoverFrame& frame);

}  // namespace hopp
