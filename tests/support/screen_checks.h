#pragma once
// Looking at a screenshot of the editor for its interface: the message
// panel's lines, a row of text, rendered here with the editor's own font
// routines. The interface's colours follow the palette, so only their
// pattern counts: every index of the rendering shows as one colour of its
// own, and no two indices as the same colour. Header-only: the support
// library does not link the editor.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/png_reader.h"

namespace celtest {

// The message panel: its place and the inside of its sunken frame above
// the buttons.
constexpr int kMessageX = 95, kMessageY = 75, kMessageWidth = 131,
              kMessageHeight = 51;

// The screenshot's pixels in (x1, y1)-(x2, y2) follow the indices of
// display memory there, one colour for each index.
inline ::testing::AssertionResult SamePattern(const PngImage& image, int x1,
                                              int y1, int x2, int y2) {
  if (image.width != 320 || image.height != 200)
    return ::testing::AssertionFailure() << "no screenshot";
  std::map<int, uint32_t> colour_of;
  std::map<uint32_t, int> index_of;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const int index = pc::vram[y * 320 + x];
      const uint32_t colour = image.At(x, y);
      const auto [a, fresh_index] = colour_of.emplace(index, colour);
      const auto [b, fresh_colour] = index_of.emplace(colour, index);
      if (a->second != colour || b->second != index)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") differs";
    }
  return ::testing::AssertionSuccess();
}

// The message panel shows these two lines.
inline ::testing::AssertionResult ShowsMessage(const PngImage& image,
                                               std::string_view line1,
                                               std::string_view line2) {
  pc::headless::reset();
  std::memset(pc::vram, 253, pc::kScreenBytes);
  TextColors = {252, 255};
  LoadSmallFont(0);
  const int cw = TextWidth(), ch = TextHeight();
  auto place = [&](std::string_view line) {
    return kMessageX + (kMessageWidth - static_cast<int>(line.size()) * cw) / 2 + 1;
  };
  if (!line1.empty()) TypeText(place(line1), kMessageY + 10, line1);
  if (!line2.empty()) TypeText(place(line2), kMessageY + ch + 14, line2);
  if (auto same = SamePattern(image, 102, 82, 218, 103); !same)
    return same << ": the message panel does not say " << line1 << " / "
                << line2;
  return ::testing::AssertionSuccess();
}

// `text` at (x, y) on a plain background, in the small font.
inline ::testing::AssertionResult ShowsText(const PngImage& image, int x, int y,
                                            std::string_view text) {
  pc::headless::reset();
  std::memset(pc::vram, 0, pc::kScreenBytes);
  LoadSmallFont(0);
  ptext(y, x, static_cast<int>(text.size()), text.data(), 255, 252);
  if (auto same = SamePattern(image, x, y,
                              x + static_cast<int>(text.size()) * TextWidth() - 1,
                              y + TextHeight() - 1);
      !same)
    return same << ": not " << text;
  return ::testing::AssertionSuccess();
}

}  // namespace celtest
