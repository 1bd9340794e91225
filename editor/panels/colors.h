#pragma once
// The interface colour sets the toolkit draws with: palette indices,
// re-picked from every new palette (SetInterfaceColors).

#include <array>
#include <cstdint>

// [0] light edge, [1] face, [2] dark edge.
extern std::array<int16_t, 3> PanelColors;
extern std::array<int16_t, 3> ButtonColors;
// [0] knob light edge, [1] knob face, [2] track and dark edges,
// [3] knob while dragged and default-button highlight.
extern std::array<int16_t, 4> SliderColors;
// [0] text and shadow, [1] highlight and text-field background.
extern std::array<int16_t, 2> TextColors;
