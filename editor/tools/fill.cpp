// FILL: a span fill straight in display memory. Each call paints the run of
// its row through the seed, jumps to the middle of the vertical runs above
// and below the span's centre (so simple shapes nest about log(height)
// deep rather than one level per row), then seeds every target pixel on
// the rows above and below the span. The nesting is kept on an explicit
// stack, so no region, however intricate, can exhaust the program's stack.
#include <array>
#include <cstdint>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/tools/tools.h"
#include "platform/machine.h"

namespace {

constexpr int kWidth = pc::kScreenWidth;
constexpr int kHeight = pc::kScreenHeight;

// Where a pending call resumes: the jump up, the jump down, the row above,
// the row below.
enum class Step : uint8_t { JumpUp, JumpDown, RowAbove, RowBelow };

struct Call {
  int16_t y;
  int16_t left, right;  // the painted span is left + 1 .. right - 1
  int16_t next;         // next column to look at on the neighbour row
  Step step;
};

// Every call paints at least its seed, which no later call can see again,
// so the nesting never exceeds the number of pixels.
std::array<Call, pc::kScreenBytes> calls;

uint8_t& At(int x, int y) { return pc::vram[y * kWidth + x]; }

}  // namespace

void FillSurface1(int x, int y) {
  MouseOff();
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
    MouseOn();
    return;
  }
  const uint8_t target = At(x, y);
  const auto colour = static_cast<uint8_t>(crnt_color);
  if (target == colour) {
    MouseOn();
    FlushMouse();
    return;
  }

  size_t depth = 0;
  // Starts a call at a seed that holds the target colour: paints its span.
  auto enter = [&](int sx, int sy) {
    int left = sx;
    while (left >= 0 && At(left, sy) == target) At(left--, sy) = colour;
    int right = sx + 1;
    while (right < kWidth && At(right, sy) == target) At(right++, sy) = colour;
    calls[depth++] = {static_cast<int16_t>(sy), static_cast<int16_t>(left),
                      static_cast<int16_t>(right),
                      static_cast<int16_t>(left + 1), Step::JumpUp};
  };

  enter(x, y);
  while (depth > 0) {
    Call& c = calls[depth - 1];
    switch (c.step) {
      case Step::JumpUp:
      case Step::JumpDown: {
        const int d = c.step == Step::JumpUp ? -1 : 1;
        c.step = c.step == Step::JumpUp ? Step::JumpDown : Step::RowAbove;
        const int mid = (c.left + c.right) / 2;
        int row = c.y + d;
        while (row >= 0 && row < kHeight && At(mid, row) == target) row += d;
        // Inside the run just walked, or a pixel already done.
        const int half = (c.y + row) / 2;
        if (At(mid, half) == target) enter(mid, half);
        break;
      }
      case Step::RowAbove:
      case Step::RowBelow: {
        const int row = c.step == Step::RowAbove ? c.y - 1 : c.y + 1;
        int j = c.next;
        if (row >= 0 && row < kHeight)
          while (j < c.right && At(j, row) != target) ++j;
        if (row >= 0 && row < kHeight && j < c.right) {
          c.next = static_cast<int16_t>(j + 1);
          enter(j, row);
        } else if (c.step == Step::RowAbove) {
          c.step = Step::RowBelow;
          c.next = static_cast<int16_t>(c.left + 1);
        } else {
          --depth;
        }
        break;
      }
    }
  }

  FlushMouse();
  MouseOn();
}
