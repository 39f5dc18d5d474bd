#include "instance/query_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "instance/local_socket.h"

namespace hopp {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = QueryAnswer::Outcome;

// Hands the complete frames at the start of `received` on and drops their bytes; false when
// the bytes can begin no frame or the reply is invalid. Sets `outcome` once the answer ends.
// Adds the page's folders; false when a folder or a hit does not fit those sent before.
bool TakeFolders(const QueryReply& page, FolderPaths& folders) {
  for (const FolderRecord& folder : page.folders)
    if (!folders.Define(folder)) return false;
  for (const HitRecord& hit : page.hits)
    if (folders.Path(hit.folder) == nullptr) return false;
  return true;
}

bool TakeFrames(std::string& received, QueryAnswer& answer, std::optional<Outcome>& ended,
                FolderPaths& folders, const PageHandler& onPage) {
  size_t used = 0;
  while (!ended) {
    const FrameDecode decode = DecodeFrame(std::string_view(received).substr(used));
    if (decode.status == FrameDecode::Status::Malformed) return false;
    if (decode.status == FrameDecode::Status::Incomplete) break;
    used += decode.consumed;
    const std::optional<QueryReply> reply = QueryReplyOf(decode.frame);
    if (!reply) return false;
    if (reply->kind == QueryReply::Kind::Page) {
      if (!TakeFolders(*reply, folders)) return false;
      onPage(reply->hits, folders);
      ++answer.pagesSeen;
    } else if (reply->kind == QueryReply::Kind::End) {
      answer.totals = reply->totals;
      ended = Outcome::Answered;
    } else {
      answer.decline = reply->decline;
      ended = Outcome::Declined;
    }
  }
  received.erase(0, used);
  return true;
}

}  // namespace

QueryAnswer AskRunningCopy(const InstanceLocation& location, const QueryRequest& request,
                           const PageHandler& onPage, std::chrono::milliseconds idleWithin) {
  QueryAnswer answer;
  const UniqueFd connection = ConnectLocal(location.socketPath);
  if (!connection || !PeerIsOwnUser(connection.Get())) return answer;
  answer.outcome = Outcome::Broken;
  const int fd = connection.Get();
  if (SendWithin(fd, EncodeQueryRequest(request), Clock::now() + idleWithin) != SocketWait::Ready)
    return answer;
  std::string received;
  std::optional<Outcome> ended;
  FolderPaths folders;
  static thread_local char chunk[1 << 16];
  while (!ended) {
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      received.append(chunk, static_cast<size_t>(got));
      if (!TakeFrames(received, answer, ended, folders, onPage)) return answer;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitForSocket(fd, POLLIN, Clock::now() + idleWithin) != SocketWait::Ready) return answer;
    } else {
      return answer;  // closed before the end
    }
  }
  answer.outcome = *ended;
  return answer;
}

}  // namespace hopp
