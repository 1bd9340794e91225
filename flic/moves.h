#pragma once
// Copies and fills of a packet's few bytes, for the decoders. A memcpy or
// memset whose count the compiler knows to be small becomes an inline
// string instruction whose start-up costs more than the bytes; these move
// whole 16-byte pieces instead.

#include <cstdint>
#include <cstring>
#include <utility>

namespace flic_moves {

// Sixteen bytes moved as one piece: where the compiler has vectors of its
// own, one that stays in a register (a struct is filled and copied through
// the stack).
#if defined(__GNUC__)
typedef uint8_t Piece __attribute__((vector_size(16)));
#else
struct Piece {
  uint8_t bytes[16];
};
#endif

inline Piece load_piece(const uint8_t* from) {
  Piece piece;
  std::memcpy(&piece, from, sizeof piece);
  return piece;
}
inline void store_piece(uint8_t* to, const Piece& piece) {
  std::memcpy(to, &piece, sizeof piece);
}
inline Piece piece_of(uint8_t value) {
#if defined(__GNUC__)
  return Piece{} + value;
#else
  Piece piece;
  std::memset(&piece, value, sizeof piece);
  return piece;
#endif
}

template <int kSize>
inline void move_bytes(uint8_t* to, const uint8_t* from) {
  uint8_t bytes[kSize];
  std::memcpy(bytes, from, kSize);
  std::memcpy(to, bytes, kSize);
}

// Exactly n bytes, nothing read or written outside them: fixed pieces, the
// last one overlapping the one before.
inline void copy_bytes(uint8_t* to, const uint8_t* from, uint32_t n) {
  if (n >= 16) {
    for (uint32_t i = 0; i + 16 < n; i += 16) move_bytes<16>(to + i, from + i);
    move_bytes<16>(to + n - 16, from + n - 16);
  } else if (n >= 8) {
    move_bytes<8>(to, from);
    move_bytes<8>(to + n - 8, from + n - 8);
  } else if (n >= 4) {
    move_bytes<4>(to, from);
    move_bytes<4>(to + n - 4, from + n - 4);
  } else if (n >= 2) {
    move_bytes<2>(to, from);
    move_bytes<2>(to + n - 2, from + n - 2);
  } else if (n == 1) {
    *to = *from;
  }
}

inline void fill_bytes(uint8_t* to, uint8_t value, uint32_t n) {
  const uint64_t v = 0x0101010101010101ull * value;
  if (n >= 16) {
    const Piece piece = piece_of(value);
    for (uint32_t i = 0; i + 16 < n; i += 16) store_piece(to + i, piece);
    store_piece(to + n - 16, piece);
  } else if (n >= 8) {
    std::memcpy(to, &v, 8);
    std::memcpy(to + n - 8, &v, 8);
  } else if (n >= 4) {
    std::memcpy(to, &v, 4);
    std::memcpy(to + n - 4, &v, 4);
  } else if (n >= 2) {
    std::memcpy(to, &v, 2);
    std::memcpy(to + n - 2, &v, 2);
  } else if (n == 1) {
    *to = value;
  }
}

// One 320-byte line changed packet by packet, each packet written as whole
// pieces. The bytes a packet's last piece writes past its end are put back
// at once from a copy of the line taken before the first packet, so the
// line ends exactly as if each packet had written only its own bytes, and
// a packet never needs to know how long it is to be written.
//
// Needs 16 bytes after the line that may be read and written back (the
// next line's first pixels; they are only ever given their own values),
// and 15 bytes of input past a literal's last byte.
class PieceLine {
 public:
  static constexpr uint32_t kWidth = 320;

  explicit PieceLine(uint8_t* line) : line_(line) {
    // Spelled out piece by piece: as a loop it is turned back into a call
    // of memmove.
    keep(line, std::make_index_sequence<(kWidth + 16) / 16>());
  }

  // A packet of one piece: n <= 16, at + n <= kWidth.
  void copy_piece(uint32_t at, const uint8_t* from, uint32_t n) {
    store_piece(line_ + at, load_piece(from));
    put_back(at + n);
  }
  void fill_piece(uint32_t at, uint8_t value, uint32_t n) {
    store_piece(line_ + at, piece_of(value));
    put_back(at + n);
  }
  // Any packet: at + n <= kWidth.
  void copy(uint32_t at, const uint8_t* from, uint32_t n) {
    store_piece(line_ + at, load_piece(from));
    for (uint32_t i = 16; i < n; i += 16)
      store_piece(line_ + at + i, load_piece(from + i));
    put_back(at + n);
  }
  void fill(uint32_t at, uint8_t value, uint32_t n) {
    const Piece piece = piece_of(value);
    store_piece(line_ + at, piece);
    for (uint32_t i = 16; i < n; i += 16) store_piece(line_ + at + i, piece);
    put_back(at + n);
  }

 private:
  template <size_t... kPiece>
  void keep(const uint8_t* line, std::index_sequence<kPiece...>) {
    (store_piece(before_ + kPiece * 16, load_piece(line + kPiece * 16)), ...);
  }
  void put_back(uint32_t from) {
    store_piece(line_ + from, load_piece(before_ + from));
  }

  uint8_t* line_;
  alignas(16) uint8_t before_[kWidth + 16];
};

}  // namespace flic_moves
