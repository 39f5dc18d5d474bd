// Queries reach the running copy from any process of the user, and its answers reach
// hopp-find: both decoders must reject anything else cleanly, and what they accept must
// encode back to the same request, hits or totals.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "instance/query_frame.h"

namespace {

using namespace hopp;

void CheckRequest(const HandoverFrame& frame) {
  const std::optional<QueryRequest> request = QueryRequestOf(frame);
  if (!request) return;
  const FrameDecode again = DecodeFrame(EncodeQueryRequest(*request));
  FuzzCheck(again.status == FrameDecode::Status::Complete);
  FuzzCheck(again.frame.payload == frame.payload);
}

void CheckReply(const HandoverFrame& frame) {
  const std::optional<QueryReply> reply = QueryReplyOf(frame);
  if (!reply) return;
  std::string bytes;
  if (reply->kind == QueryReply::Kind::Page) {
    HitPageEncoder encoder(reply->details);
    for (const FolderRecord& folder : reply->folders) encoder.AddFolder(folder);
    for (const HitRecord& hit : reply->hits) encoder.AddHit(hit);
    bytes = encoder.TakeFrame();
    // The client's folder table takes whatever arrives without breaking.
    FolderPaths paths;
    for (const FolderRecord& folder : reply->folders) {
      const bool defined = paths.Define(folder);
      FuzzCheck(!defined || paths.Path(folder.row) != nullptr);
    }
  } else if (reply->kind == QueryReply::Kind::End) {
    bytes = EncodeQueryEnd(reply->totals);
  } else {
    bytes = EncodeQueryDeclined(reply->decline);
  }
  const FrameDecode again = DecodeFrame(bytes);
  FuzzCheck(again.status == FrameDecode::Status::Complete);
  const std::optional<QueryReply> reread = QueryReplyOf(again.frame);
  FuzzCheck(reread && reread->kind == reply->kind && reread->folders == reply->folders &&
            reread->hits == reply->hits && reread->totals == reply->totals &&
            reread->decline == reply->decline);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Whole frames, and bare payloads so that the fuzzer need not find the header first.
  const FrameDecode decoded = DecodeFrame(bytes);
  if (decoded.status == FrameDecode::Status::Complete) {
    CheckRequest(decoded.frame);
    CheckReply(decoded.frame);
  }
  const HandoverFrame bare{kQueryKind, std::string(bytes)};
  CheckRequest(bare);
  CheckReply(bare);
  return 0;
}
