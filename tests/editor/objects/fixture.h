#pragma once
// The object commands on the headless machine: a patterned canvas held in
// "imgfile.001" as the OBJECT panel holds it, no object yet, no forward
// colours, and helpers that drive GET, PUT and SET HOOK through their own
// polling loops with input scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/browse/browse.h"
#include "editor/core/canvas.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/image/transforms.h"
#include "editor/objects/object.h"
#include "editor/objects/object_panel.h"
#include "editor/palette/forward.h"
#include "platform/graphics.h"
#include "tests/support/canvas_fixture.h"

namespace objectstest {

using editortest::Bytes;
using editortest::Move;
using editortest::Pattern;
using editortest::PutScreen;
using editortest::Screen;
using Lines = std::vector<std::string>;

// Press at one corner, let go, move to the other, press there.
inline Lines Select(int x0, int y0, int x1, int y1) {
  return {Move(x0, y0), "press left", "release left",
          Move(x1, y1), "press left", "release left"};
}

inline Lines Then(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A w x h bitmap (getimage's layout) of the given pixels.
inline Bytes Record(int w, int h, const Bytes& pixels) {
  Bytes r = {static_cast<uint8_t>((w - 1) & 0xFF), static_cast<uint8_t>((w - 1) >> 8),
             static_cast<uint8_t>((h - 1) & 0xFF), static_cast<uint8_t>((h - 1) >> 8)};
  r.insert(r.end(), pixels.begin(), pixels.end());
  return r;
}

// The rectangle of a 320 x 200 picture as a bitmap.
inline Bytes Rect(const Bytes& pixels, int left, int top, int right, int bottom) {
  Bytes inside;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      inside.push_back(pixels[static_cast<size_t>(y) * 320 + x]);
  return Record(right - left + 1, bottom - top + 1, inside);
}

inline int Width(const Bytes& record) { return (record[0] | record[1] << 8) + 1; }
inline int Height(const Bytes& record) { return (record[2] | record[3] << 8) + 1; }

// `canvas` with the bitmap's top-left corner at (left, top), each non-zero
// pixel p over canvas pixel d becoming f(p, d), cut off at the edges.
template <typename F>
Bytes Laid(Bytes canvas, const Bytes& record, int left, int top, F f) {
  const int w = Width(record), h = Height(record);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int x = left + c, y = top + r;
      const uint8_t p = record[4 + static_cast<size_t>(r) * w + c];
      if (p == 0 || x < 0 || x >= 320 || y < 0 || y >= 200) continue;
      uint8_t& d = canvas[static_cast<size_t>(y) * 320 + x];
      d = f(p, d);
    }
  return canvas;
}

inline Bytes LaidOver(const Bytes& canvas, const Bytes& record, int left, int top) {
  return Laid(canvas, record, left, top, [](uint8_t p, uint8_t) { return p; });
}

class ObjectFixture : public editortest::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    if (HasFatalFailure()) return;
    ObjectReset();
    forward_count = 0;
    sourcepath.clear();
    saved_defpath_ = defpath;
    defpath = dir_.string();
    Hold(Pattern());
  }
  void TearDown() override {
    sourcepath.clear();
    defpath = saved_defpath_;
    CanvasFixture::TearDown();
  }

  // The canvas as the OBJECT panel keeps it while it is open.
  static void Hold(const Bytes& pixels) {
    PutScreen(pixels);
    getimage(0, 0, 319, 199, image_buffer);
    ASSERT_EQ(WriteImageBuffer(), kWorkOk);
  }
  static Bytes Held() {
    EXPECT_EQ(ReadImageBuffer(), kWorkOk);
    return Bytes(image_buffer + 4, image_buffer + 4 + pc::kScreenBytes);
  }

  // The object as shown: header and pixels.
  static Bytes Shown() {
    const size_t n = 4 + static_cast<size_t>(ShownWidth()) * ShownHeight();
    return Bytes(object_buffer.get(), object_buffer.get() + n);
  }
  // A state or base file: its record and bitmap (filler left out).
  static Bytes Stored(std::FILE* file) {
    StateRecord record{};
    std::vector<uint8_t> block(kScreenImageAlloc);
    EXPECT_EQ(ReadObject(record, block, file), kWorkOk);
    const size_t n = 4 + static_cast<size_t>(RecordWidth(block)) * RecordHeight(block);
    Bytes out(record.size() + n);
    std::copy(record.begin(), record.end(), out.begin());
    std::copy_n(block.begin(), n, out.begin() + static_cast<ptrdiff_t>(record.size()));
    return out;
  }
  static Bytes Words(std::initializer_list<int> words) {
    Bytes out;
    for (int w : words) {
      out.push_back(static_cast<uint8_t>(w & 0xFF));
      out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    return out;
  }
  static Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // GET of the rectangle from (x0, y0) to (x1, y1) of the held canvas.
  void Get(int x0, int y0, int x1, int y1) {
    Script(Select(x0, y0, x1, y1));
    GetObjRoutine();
  }
  // PUT moved to (x, y) (or left where it starts) and dropped there.
  void Put(const Lines& moves) {
    Script(Then(moves, {"press left", "release left"}));
    PutObjRoutine();
  }

  std::string saved_defpath_;
};

}  // namespace objectstest
