// The tool and the colour. The resets set the real defaults.
#include "editor/core/drawing.h"

Tool draw_tool = kBrushTool;
int16_t crnt_color = 60;
