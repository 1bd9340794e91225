#pragma once
// What the user draws with: the tool chosen on the tool panel and the
// current colour. The tools' own settings (fill, spray) live with the tools.

#include <cstdint>

// The drawing tools by their draw_tool number.
enum Tool : int16_t {
  kRectTool = 0,
  kCircleTool = 1,
  kBrushTool = 2,
  kLineTool = 3,
  kEllipseTool = 4,
  kWipeTool = 5,
  kFillTool = 6,
  kSprayTool = 7,
  kTextTool = 8,
};
constexpr int kToolCount = 9;

extern Tool draw_tool;
extern int16_t crnt_color;  // palette index
