/*
 * Translates queries and their answers to and from the payloads of kind-kQueryKind frames. Each
 * payload starts with a version byte and a message byte; an answer is made of pages of folder and
 * hit records, then an end with totals, or a refusal. Encoders append fields in a fixed order and
 * the Reader takes them off in the same order, so a change on one side needs the same change on
 * the other. Decoders return nullopt for unknown flags, short payloads and, except in a request,
 * whose text runs to the end, leftover bytes.
 */
#include "instance/query_frame.h"

#include <stdexcept>

namespace hopp {
namespace {

enum Message : uint8_t { kRequest = 1, kPage = 2, kEnd = 3, kDeclined = 4 };
enum RecordType : uint8_t { kHitRecord = 0, kFolderRecord = 1 };
// Requests and pages number their flags separately: details is 2 in a request but 1 in a page.
constexpr uint8_t kCountOnlyFlag = 1, kDetailsFlag = 2, kPageDetailsFlag = 1;

void AppendLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void AppendText(std::string& out, std::string_view text) {
  AppendLe(out, text.size(), 4);
  out.append(text);
}

std::string Header(Message message) {
  // The braces make a string of these two characters, not a count and a fill character.
  return {static_cast<char>(kQueryVersion), static_cast<char>(message)};
}

// Reads fields off a payload; once a field runs past the end every later read fails too.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && bytes_.empty(); }
  // Gives 0 when too few bytes are left, which can also be a genuine value, so callers must ask
  // Ok() or AtEnd() before they trust a result.
  uint64_t Number(int size) {
    if (!Take(static_cast<size_t>(size))) return 0;
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
      value = (value << 8) | static_cast<unsigned char>(taken_[i]);
    return value;
  }
  // The view points into the bytes given to the constructor and is valid only as long as they are.
  std::string_view Text() {
    const uint64_t length = Number(4);
    return Take(length) ? taken_ : std::string_view();
  }
  // Does not touch ok_: after a failed read it still returns the remaining bytes, so the caller's
  // Ok() check decides.
  std::string_view Rest() {
    const std::string_view rest = bytes_;
    bytes_ = {};
    return rest;
  }

 private:
  bool Take(uint64_t size) {
    // Comparing with what is left, rather than adding to a position, means that a huge length
    // cannot overflow.
    if (!ok_ || size > bytes_.size()) {
      ok_ = false;
      return false;
    }
    taken_ = bytes_.substr(0, size);
    bytes_.remove_prefix(size);
    return true;
  }
  std::string_view bytes_, taken_;
  bool ok_ = true;
};

// The message of a query payload of this version; 0 when it is none.
uint8_t MessageOf(const HandoverFrame& frame, Reader& reader) {
  if (frame.kind != kQueryKind) return 0;
  if (reader.Number(1) != kQueryVersion) return 0;
  // A payload that ends after the version gives 0 here, which is no Message value.
  return static_cast<uint8_t>(reader.Number(1));
}

bool ReadPage(Reader& reader, QueryReply& reply) {
  const uint64_t flags = reader.Number(1);
  // Unknown bits are refused rather than ignored, since a flag can change the layout of the
  // records, as details does.
  if ((flags & ~uint64_t{kPageDetailsFlag}) != 0) return false;
  reply.details = flags == kPageDetailsFlag;
  const uint64_t records = reader.Number(4);
  // Each record takes at least 9 bytes: a hostile count cannot make the vectors huge.
  for (uint64_t i = 0; i < records && reader.Ok(); ++i) {
    // At the end of the bytes this reads 0, the same as kHitRecord. The hit is then not stored,
    // because Ok() is false, and AtEnd() turns the page down.
    const uint64_t type = reader.Number(1);
    if (type == kFolderRecord) {
      FolderRecord folder;
      folder.row = static_cast<uint32_t>(reader.Number(4));
      folder.parent = static_cast<uint32_t>(reader.Number(4));
      folder.text = reader.Text();
      if (reader.Ok()) reply.folders.push_back(folder);
      continue;
    }
    if (type != kHitRecord) return false;
    HitRecord hit;
    hit.folder = static_cast<uint32_t>(reader.Number(4));
    hit.name = reader.Text();
    if (reply.details) {
      hit.size = static_cast<int64_t>(reader.Number(8));
      hit.timeNs = static_cast<int64_t>(reader.Number(8));
      hit.attr = static_cast<uint32_t>(reader.Number(4));
      hit.typeName = reader.Text();
    }
    if (reader.Ok()) reply.hits.push_back(hit);
  }
  // Fails both when the count promises more records than came and when bytes are left after the
  // last one.
  return reader.AtEnd();
}

}  // namespace

std::string EncodeQueryRequest(const QueryRequest& request) {
  // The two texts share one bound, which QueryRequestOf checks again on the receiving side.
  if (request.text.size() + request.settingsFile.size() > kMaxQueryTextBytes)
    throw std::length_error("query text too long");
  std::string payload = Header(kRequest);
  payload.push_back(static_cast<char>((request.countOnly ? kCountOnlyFlag : 0) |
                                      (request.details ? kDetailsFlag : 0)));
  // Only the settings file needs a length, as the query text takes the rest. For "cfg" and "ab"
  // the part after the flags is 3 0 0 0, "cfg", "ab".
  AppendText(payload, request.settingsFile);
  payload += request.text;
  return EncodeFrame(kQueryKind, payload);
}

std::optional<QueryRequest> QueryRequestOf(const HandoverFrame& frame) {
  Reader reader(frame.payload);
  if (MessageOf(frame, reader) != kRequest) return std::nullopt;
  const uint64_t flags = reader.Number(1);
  if (!reader.Ok() || (flags & ~uint64_t{kCountOnlyFlag | kDetailsFlag}) != 0) return std::nullopt;
  QueryRequest request;
  request.countOnly = (flags & kCountOnlyFlag) != 0;
  request.details = (flags & kDetailsFlag) != 0;
  request.settingsFile = reader.Text();
  request.text = reader.Rest();
  if (!reader.Ok() || request.text.size() + request.settingsFile.size() > kMaxQueryTextBytes)
    return std::nullopt;
  return request;
}

// Starts a page with 7 bytes: version, message, flags and a count of 0. AddFolder and AddHit
// append behind them.
void HitPageEncoder::Clear() {
  payload_ = Header(kPage);
  payload_.push_back(static_cast<char>(details_ ? kPageDetailsFlag : 0));
  AppendLe(payload_, 0, 4);  // the record count, set by TakeFrame
  records_ = 0;
}

// The receiver builds paths in the order of the records, so a folder must be added after its
// parent, and no row may be sent twice in one answer.
void HitPageEncoder::AddFolder(const FolderRecord& folder) {
  payload_.push_back(static_cast<char>(kFolderRecord));
  AppendLe(payload_, folder.row, 4);
  AppendLe(payload_, folder.parent, 4);
  AppendText(payload_, folder.text);
  ++records_;
}

void HitPageEncoder::AddHit(const HitRecord& hit) {
  payload_.push_back(static_cast<char>(kHitRecord));
  AppendLe(payload_, hit.folder, 4);
  AppendText(payload_, hit.name);
  // Has to agree with the flag that Clear wrote, since ReadPage expects these fields in every hit
  // of the page or in none.
  if (details_) {
    AppendLe(payload_, static_cast<uint64_t>(hit.size), 8);
    AppendLe(payload_, static_cast<uint64_t>(hit.timeNs), 8);
    AppendLe(payload_, hit.attr, 4);
    AppendText(payload_, hit.typeName);
  }
  ++records_;
}

std::string HitPageEncoder::TakeFrame() {
  std::string count;
  AppendLe(count, records_, 4);
  // The count sits at offset 3, after the version, message and flags bytes. Replacing 4 bytes by 4
  // leaves the records where they are.
  payload_.replace(3, 4, count);
  // Throws std::length_error when the page has outgrown kMaxFramePayload; Clear has then not run
  // and the records are still held.
  std::string frame = EncodeFrame(kQueryKind, payload_);
  Clear();
  return frame;
}

std::string EncodeQueryEnd(const QueryTotals& totals) {
  std::string payload = Header(kEnd);
  // Six numbers of 8 bytes make a payload of 50 bytes with the header. QueryReplyOf must list the
  // fields in this same order.
  for (const uint64_t value : {totals.hits, totals.searchMicros, totals.entries, totals.folders,
                               totals.walkMs, totals.indexBytes})
    AppendLe(payload, value, 8);
  return EncodeFrame(kQueryKind, payload);
}

std::string EncodeQueryDeclined(QueryDecline reason) {
  std::string payload = Header(kDeclined);
  payload.push_back(static_cast<char>(reason));
  return EncodeFrame(kQueryKind, payload);
}

std::optional<QueryReply> QueryReplyOf(const HandoverFrame& frame) {
  Reader reader(frame.payload);
  QueryReply reply;
  switch (MessageOf(frame, reader)) {
    case kPage:
      reply.kind = QueryReply::Kind::Page;
      if (!ReadPage(reader, reply)) return std::nullopt;
      return reply;
    case kEnd:
      reply.kind = QueryReply::Kind::End;
      for (uint64_t* field :
           {&reply.totals.hits, &reply.totals.searchMicros, &reply.totals.entries,
            &reply.totals.folders, &reply.totals.walkMs, &reply.totals.indexBytes})
        *field = reader.Number(8);
      break;
    case kDeclined: {
      reply.kind = QueryReply::Kind::Declined;
      const uint64_t reason = reader.Number(1);
      // Checked before the cast, so that no other number becomes a QueryDecline.
      if (reason != 1 && reason != 2) return std::nullopt;
      reply.decline = static_cast<QueryDecline>(reason);
      break;
    }
    default:
      return std::nullopt;
  }
  // Catches both a field cut short and extra bytes for the end and declined messages; ReadPage has
  // done the same for a page.
  if (!reader.AtEnd()) return std::nullopt;
  return reply;
}

bool FolderPaths::Define(const FolderRecord& folder) {
  // A row keeps its first path; defining it again fails, even with the same text.
  if (paths_.contains(folder.row)) return false;
  if (folder.parent == kNoFolder) {
    // A top folder's text is taken as it stands, so it has to bring its own closing slash: "/srv/"
    // with a child "a" gives "/srv/a/".
    paths_.emplace(folder.row, std::string(folder.text));
    return true;
  }
  const std::string* parent = Path(folder.parent);
  if (parent == nullptr) return false;
  std::string path = *parent;
  path += folder.text;
  path += '/';
  paths_.emplace(folder.row, std::move(path));
  return true;
}

// Gives nullptr for a row not defined so far, which is how Define notices a parent that has not
// come yet.
const std::string* FolderPaths::Path(uint32_t row) const {
  const auto found = paths_.find(row);
  return found == paths_.end() ? nullptr : &found->second;
}

}  // namespace hopp
