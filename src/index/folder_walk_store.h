#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace hopp {

// Bytes in large mapped chunks, each block addressed by a 32-bit handle instead of a pointer.
// A million listed names cost a few dozen allocations, and the memory goes back to the system
// as soon as the store is released. Blocks are appended through one Writer per thread.
class ChunkStore {
 public:
  static constexpr unsigned kChunkBits = 20;  // 1 MiB; a larger block takes several numbers

  ChunkStore() = default;
  ~ChunkStore() { Release(); }
  ChunkStore(const ChunkStore&) = delete;
  ChunkStore& operator=(const ChunkStore&) = delete;

  class Writer {
   public:
    explicit Writer(ChunkStore& store) : store_(store) {}
    // Copies `size` bytes into one contiguous block and returns its handle. Throws UserError
    // when the handles are used up.
    uint32_t Append(const void* data, size_t size);

   private:
    ChunkStore& store_;
    char* at_ = nullptr;
    size_t left_ = 0;
    uint32_t handle_ = 0;
  };

  const char* At(uint32_t handle) const {
    return table_[handle >> kChunkBits] + (handle & ((1u << kChunkBits) - 1));
  }
  // Bytes mapped for every chunk.
  size_t Bytes() const { return mappedBytes_; }
  // Unmaps every chunk; handles are invalid afterwards.
  void Release();

 private:
  // Maps a chunk of at least `size` bytes; returns its first handle.
  uint32_t NewChunk(size_t size, char*& base, size_t& length);

  std::mutex mutex_;
  std::vector<char*> table_;  // by chunk number
  struct Mapping {
    char* base;
    size_t length;
  };
  std::vector<Mapping> mappings_;
  size_t mappedBytes_ = 0;
};

}  // namespace hopp
