#pragma once
// Whether a screenshot shows the message panel with two given lines: the
// lines are drawn here with the editor's own font routines in the
// interface colours of start-up and compared, seen through the built-in
// palette, with the inside of the panel's frame above its buttons.
// Header-only: the support library does not link the editor.

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/png_reader.h"

namespace celtest {

// Resets this process's headless machine to draw on.
inline ::testing::AssertionResult ShowsMessage(const PngImage& image,
                                               std::string_view line1,
                                               std::string_view line2) {
  constexpr int kMsgX = 95, kMsgY = 75, kMsgWidth = 131;
  constexpr int kInsideX1 = 102, kInsideX2 = 218, kInsideY1 = 82,
                kInsideY2 = 103;
  constexpr int kFaceColour = 253;
  pc::headless::reset();
  std::memset(pc::vram, kFaceColour, pc::kScreenBytes);
  TextColors = {252, 255};
  LoadSmallFont(0);
  const int cw = TextWidth(), ch = TextHeight();
  auto place = [&](std::string_view line) {
    return kMsgX + (kMsgWidth - static_cast<int>(line.size()) * cw) / 2 + 1;
  };
  if (!line1.empty()) TypeText(place(line1), kMsgY + 10, line1);
  if (!line2.empty()) TypeText(place(line2), kMsgY + ch + 14, line2);
  if (image.width != 320 || image.height != 200)
    return ::testing::AssertionFailure() << "no screenshot";
  for (int y = kInsideY1; y <= kInsideY2; ++y)
    for (int x = kInsideX1; x <= kInsideX2; ++x) {
      const uint32_t want = ShownColour(aa_default_colors, pc::vram[y * 320 + x]);
      if (image.At(x, y) != want)
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << std::hex << image.At(x, y)
               << " instead of " << want;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace celtest
