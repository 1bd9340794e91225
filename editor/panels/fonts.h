#pragma once
// The two built-in bitmap fonts, written straight into display memory:
// small 6x6 (70 glyphs, lower case drawn as upper case) and large 8x8
// (96 glyphs with its own lower case). Codes 127 and 128 are up and down
// arrows in both.

#include <array>
#include <cstdint>
#include <string_view>

constexpr int kSmallGlyphCount = 70;
constexpr int kLargeGlyphCount = 96;
// One byte per row, top row first; the leftmost column is the high bit
// of the cell (0x20 in the small font, 0x80 in the large one).
extern const std::array<std::array<uint8_t, 6>, kSmallGlyphCount> small_font;
extern const std::array<std::array<uint8_t, 8>, kLargeGlyphCount> large_font;

// Font of the text tool: 2 small, 3 large. Defined with the fonts; the
// text tool's panel and resets set it.
extern int16_t font_size;

// Style: 0 embossed, 1 flat.
void LoadSmallFont(int style);
void LoadLargeFont(int style);
int TextWidth();
int TextHeight();
int FontStyle();

// Row first. Draws up to the end of text or its first zero byte; every
// character takes a cell, drawn or not.
void pstr(int y, int x, std::string_view text, int colour);
// Exactly count bytes of text (zero bytes included) over a box of
// background; text must hold count bytes.
void ptext(int y, int x, int count, const char* text, int background,
           int colour);
// Interface text in TextColors: embossed draws a shadow at (x, y) and a
// highlight at (x - 1, y - 1); flat draws once at (x, y) in TextColors[1].
void TypeText(int x, int y, std::string_view text);
// One character of the text tool in its font; 1 for codes below 32, else 0.
int textout(int x, int y, int code, int colour);
