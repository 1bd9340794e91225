// Line-delta chunks: the changed pixels of a run of lines.
#include "flic/flic.h"
#include "flic/lcline.h"

// Reads a four-byte head, the first row then the line count, each two bytes low byte first, and
// decodes each line's packets in turn.
void lc_line::unlccomp_plain(std::span<const uint8_t> data,
                             MemScreen& screen) {
  if (data.size() < 4) return;
  const uint8_t* in = data.data() + 4;
  const uint8_t* const end = data.data() + data.size();
  const uint8_t* const last_whole = last_whole_packet(data);
  uint32_t row = data[0] | data[1] << 8;
  unsigned lines = data[2] | data[3] << 8;
  for (; lines > 0; --lines, ++row) {
    const uint32_t row_start = row * kFlicWidth;
    // Rows past the raster, or input used up, end the chunk; lines not reached are left as they
    // were.
    if (row_start >= screen.pixel_bytes || in == end) return;
    const uint32_t room = screen.pixel_bytes - row_start;
    in = decode(in, end, last_whole, screen.pixels + row_start,
                std::min<uint32_t>(kFlicWidth, room),
                room >= kFlicWidth + kPieceSlack);
    // A null from decode ends the whole chunk.
    if (!in) return;
  }
}

void fii_unlccomp(std::span<const uint8_t> data, MemScreen& screen) {
  // The processor is checked only on the first call.
  static const bool wide = lc_line::wide_supported();
  if (wide && lc_line::worth_wide(data))
    lc_line::unlccomp_wide(data, screen);
  else
    lc_line::unlccomp_plain(data, screen);
}
