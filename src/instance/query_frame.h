#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "instance/handover_frame.h"

// A query to the running copy and its answer, all in frames of kind 3 (kQueryKind). The
// payload of each starts with two bytes, the protocol version (1) and the message:
//
//   1 request (client to copy): a flags byte (bit 0: the count only, bit 1: with the size,
//     time, attributes and type name of each hit), the settings file the client would index
//     by (u32 length, bytes), then the query text; the two together at most
//     kMaxQueryTextBytes.
//   2 page of hits (copy to client): a flags byte (bit 0: with details), a u32 record count,
//     then the records, each starting with its type byte. A folder (type 1): its row (u32),
//     its parent's row (u32, kNoFolder for a target folder) and its name (u32 length, bytes;
//     for a target its whole path ending with "/"). A hit (type 0): its folder's row (u32), its
//     name (u32 length, bytes), and with details its size (i64), time in ns (i64),
//     attributes (u32) and type name (u32 length, bytes). A folder is sent once per answer,
//     after its parent and before its first hit, so paths are never sent whole.
//   3 end (copy to client): hits, search time in microseconds, entries, folders, the walk
//     time of the index in ms and its bytes, each a u64.
//   4 declined (copy to client): a reason byte, 1 the copy has no index yet, 2 the copy's
//     index is made by another settings file than the request's.
//
// The client sends one request; the copy answers with pages and one end, or declines, and
// closes. Numbers are little-endian; a payload with bytes left over, a field running past
// its end or an unknown version, message or flag is rejected whole.

namespace hopp {

constexpr uint32_t kQueryKind = 3;
constexpr uint8_t kQueryVersion = 1;
constexpr size_t kMaxQueryTextBytes = 64 * 1024;

struct QueryRequest {
  std::string text;
  bool countOnly = false;
  bool details = false;
  std::string settingsFile;
  bool operator==(const QueryRequest&) const = default;
};

// The whole frame; throws std::length_error when text and settings file are over
// kMaxQueryTextBytes.
std::string EncodeQueryRequest(const QueryRequest& request);
// nullopt for anything but a valid request frame.
std::optional<QueryRequest> QueryRequestOf(const HandoverFrame& frame);

constexpr uint32_t kNoFolder = UINT32_MAX;

// A folder as the page carries it; the text points into the page's payload.
struct FolderRecord {
  uint32_t row = 0;
  uint32_t parent = kNoFolder;
  std::string_view text;
  bool operator==(const FolderRecord&) const = default;
};

// A hit as the page carries it; the views point into the page's payload.
struct HitRecord {
  uint32_t folder = 0;
  std::string_view name;
  int64_t size = 0;
  int64_t timeNs = 0;
  uint32_t attr = 0;
  std::string_view typeName;
  bool operator==(const HitRecord&) const = default;
};

// Collects folders and hits into one page frame at a time.
class HitPageEncoder {
 public:
  explicit HitPageEncoder(bool details) : details_(details) { Clear(); }
  void AddFolder(const FolderRecord& folder);
  void AddHit(const HitRecord& hit);
  uint32_t Records() const { return records_; }
  size_t Bytes() const { return payload_.size(); }
  // The page as a frame; the encoder starts a new, empty page.
  std::string TakeFrame();

 private:
  void Clear();
  bool details_;
  std::string payload_;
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
enum class QueryDecline : uint8_t { NoIndexYet = 1, OtherSettings = 2 };
std::string EncodeQueryDeclined(QueryDecline reason);

struct QueryReply {
  enum class Kind { Page, End, Declined };
  Kind kind = Kind::Declined;
  std::vector<FolderRecord> folders;  // Page; views into the payload given to QueryReplyOf
  std::vector<HitRecord> hits;        // Page; the same
  bool details = false;               // Page
  QueryTotals totals;                 // End
  QueryDecline decline = QueryDecline::NoIndexYet;  // Declined
};

// nullopt for anything but a valid answer frame. Folders and hits point into `frame.payload`,
// which must outlive them.
std::optional<QueryReply> QueryReplyOf(const HandoverFrame& frame);

// The client's side of the folder records: the paths of the folders an answer has sent.
class FolderPaths {
 public:
  // False when the row is known already or its parent is not.
  bool Define(const FolderRecord& folder);
  // The folder's path ending with "/"; nullptr when the row was never defined. Stays valid
  // while this object lives.
  const std::string* Path(uint32_t row) const;

 private:
  std::unordered_map<uint32_t, std::string> paths_;
};

}  // namespace hopp
