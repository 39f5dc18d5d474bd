#pragma once
// Enhanced metafiles written record by record by the tests themselves: a header, drawing
// records and the end record, at 96 pixels per inch in the default mapping (1 unit = 1 pixel).
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace hopp::test {

class EmfWriter {
 public:
  // A picture of `width` x `height` pixels.
  EmfWriter(int width, int height) : width_(width), height_(height) {}

  // Filled and outlined with the brush and pen selected now (the defaults: white and black).
  EmfWriter& Rectangle(int left, int top, int right, int bottom) {
    return Record(43, {left, top, right, bottom});
  }
  // A solid brush of `rgb` (0xBBGGRR) as object `handle`, selected.
  EmfWriter& SolidBrush(uint32_t handle, uint32_t rgb) {
    Record(39, {static_cast<int32_t>(handle), 0, static_cast<int32_t>(rgb), 0});
    return Record(37, {static_cast<int32_t>(handle)});
  }
  // The stock object NULL_PEN, so that a shape has no outline.
  EmfWriter& NoPen() { return Record(37, {static_cast<int32_t>(0x80000008u)}); }

  std::string Bytes() const {
    std::string end = records_;
    Append(end, {14, 20, 0, 16, 20});  // EMR_EOF
    std::string out;
    const int frameRight = static_cast<int>(width_ * 2540.0 / 96.0 + 0.5) - 1;
    const int frameBottom = static_cast<int>(height_ * 2540.0 / 96.0 + 0.5) - 1;
    Append(out, {1, 88, 0, 0, width_ - 1, height_ - 1, 0, 0, frameRight, frameBottom});
    Append(out, {0x464D4520, 0x10000, static_cast<int32_t>(88 + end.size()), records_count_ + 2, 2,
                 0, 0, 0, 960, 960, 254, 254});
    return out + end;
  }

 private:
  static void Append(std::string& out, std::initializer_list<int32_t> words) {
    for (int32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
  }
  EmfWriter& Record(int32_t type, std::initializer_list<int32_t> words) {
    Append(records_, {type, static_cast<int32_t>(8 + 4 * words.size())});
    Append(records_, words);
    ++records_count_;
    return *this;
  }

  int width_, height_;
  std::string records_;
  int32_t records_count_ = 0;
};

}  // namespace hopp::test
