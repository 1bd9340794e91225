#include "editor/panels/colors.h"

// Start-up values: the interface entries 251-255 of the built-in palette.
std::array<int16_t, 3> PanelColors = {255, 253, 252};
std::array<int16_t, 3> ButtonColors = {255, 254, 252};
std::array<int16_t, 4> SliderColors = {255, 254, 252, 251};
std::array<int16_t, 2> TextColors = {252, 255};
