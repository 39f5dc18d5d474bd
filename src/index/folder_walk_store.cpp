/*
 * Copies blocks into mapped chunks, each Writer filling its own chunk without locking and taking
 * the store's mutex only through NewChunk, when a block exceeds the room left.
 */
#include "index/folder_walk_store.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "base/errors.h"

namespace hopp {

uint32_t ChunkStore::Writer::Append(const void* data, size_t size) {
  if (size > left_) {
    // The old chunk's unused tail is abandoned, because a block must be contiguous.
    handle_ = store_.NewChunk(size, at_, left_);
  }
  const uint32_t handle = handle_;
  if (size > 0) std::memcpy(at_, data, size);
  at_ += size;
  left_ -= size;
  handle_ += static_cast<uint32_t>(size);
  return handle;
}

uint32_t ChunkStore::NewChunk(size_t size, char*& base, size_t& length) {
  constexpr size_t kChunk = size_t{1} << kChunkBits;
  const size_t chunks = (size + kChunk - 1) / kChunk + (size == 0 ? 1 : 0);
  std::lock_guard lock(mutex_);
  // One handle past the last byte must still be representable: a block may end a chunk.
  if ((table_.size() + chunks) >= (size_t{1} << (32 - kChunkBits)))
    throw UserError("Too many file names to index: the index is full.");
  length = chunks * kChunk;
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  base = static_cast<char*>(mapped);
  mappings_.push_back({base, length});
  mappedBytes_ += length;
  const auto first = static_cast<uint32_t>(table_.size());
  // A 1.5 MiB block maps two adjacent chunks; if the first is number 3, entries 3 and 4 are added,
  // so a handle that runs past 4 << 20 still resolves.
  for (size_t c = 0; c < chunks; ++c) table_.push_back(base + c * kChunk);
  return first << kChunkBits;
}

// Writers keep their pointers into the unmapped memory, so none may append after this.
void ChunkStore::Release() {
  std::lock_guard lock(mutex_);
  for (const Mapping& m : mappings_) munmap(m.base, m.length);
  mappings_.clear();
  std::vector<char*>().swap(table_);
  mappedBytes_ = 0;
}

}  // namespace hopp
