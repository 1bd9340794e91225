#pragma once
// The GX Kernel kit as celview uses it: display selection, mode switching
// and virtual buffers (rasters kept in conventional, expanded or extended
// memory, reached only by copying rectangles between buffers).
//
// On this machine the three kinds of memory are one heap. Each kind reports
// itself present with room to spare (64 MiB free each) unless the
// environment says otherwise, so tests can reproduce the situations of a
// crowded PC:
//   CEL_CONV_FREE=<bytes>   conventional memory free
//   CEL_XMS=absent|<bytes>  no extended-memory manager, or its free bytes
//   CEL_XMM=fail            the kit's extended-memory support cannot start
//   CEL_EMS=absent|<bytes>  no expanded memory, or its free bytes
// Buffers are really allocated; creating one takes its size from the free
// count of its kind and destroying it gives the size back.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Display type: VGA 320 x 200 x 256, one byte per pixel.
constexpr int gxVGA_13 = 8;

// Memory kinds of virtual buffers.
constexpr int gxCMM = 0;  // conventional
constexpr int gxEMM = 1;  // expanded
constexpr int gxXMM = 3;  // extended

// Modes for GXSETMODE.
constexpr int gxTEXT = 0;
constexpr int gxGRAPHICS = 1;

constexpr int gxSUCCESS = 0;
constexpr int gxERR_DISPLAY = -1;  // display type or mode not available
constexpr int gxERR_MEMORY = -2;   // the memory kind is missing or too full
constexpr int gxERR_ARGS = -3;     // bad buffer, rectangle or operation

// Hands out memory as it comes, not cleared: a buffer is filled by whoever
// uses it, and a flic of 64 MB is not written twice on its way in.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
  UnclearedAllocator() = default;
  template <typename U>
  UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
  template <typename U>
  struct rebind {
    using other = UnclearedAllocator<U>;
  };
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Header record of a virtual buffer.
struct GXHEADER {
  int vtype = -1;      // memory kind, -1 while no buffer exists
  int dtype = 0;       // display type
  int width = 0;       // bytes per row
  int height = 0;      // rows
  uint8_t* vptr = nullptr;  // the bytes, for a conventional buffer only
  // The buffer itself, in whatever kind; its bytes are undefined until
  // written.
  std::vector<uint8_t, UnclearedAllocator<uint8_t>> store;
};

int GXSETDISPLAY(int display_type);
int GXSETMODE(int mode);
// Graphics of another size, as the kit's linear modes of later cards
// (320 x 200 is mode 1 itself); needs the display selected.
int GXSETMODESIZE(int width, int height);

int GXCREATEVIRTUAL(int kind, GXHEADER& header, int display_type, int width,
                    int height);
// Does nothing for a header whose buffer was never made.
int GXDESTROYVIRTUAL(GXHEADER& header);
// Copies the inclusive rectangle (x1, y1)-(x2, y2) of source to (x, y) of
// destination, clipped to both buffers. Only operation 0 (copy) exists.
int GXVIRTUALVIRTUAL(const GXHEADER& source, int x1, int y1, int x2, int y2,
                     GXHEADER& destination, int x, int y, int operation);
// Reads up to `count` bytes of the open file `handle`, from its byte
// `from` on, straight into the buffer's bytes from byte `at` on (its rows
// back to back), whatever its kind, without a stop in conventional memory.
// The file's position does not move. Returns the bytes read: fewer at the
// end of the file or of the buffer, -1 when the file cannot be read. (Not
// a GX Kernel operation: the stand-in's own, for loading a flic.)
int64_t GXREADVIRTUAL(int handle, int64_t from, GXHEADER& header, int64_t at,
                      int64_t count);
int32_t GXVIRTUALFREE(int kind);
int32_t GXVIRTUALSIZE(int display_type, int width, int height);

int GXXMSINSTALLED();      // 0 when an extended-memory manager is present
int GXINSTALLXMM(int flags);  // 0 when the kit's extended support started
int GXXMMINSTALLED();      // not 0 while that support runs
int GXREMOVEXMM();
int GXEMSINSTALLED();      // 0 when expanded memory is present

// Forgets the memory counts and reads the environment again (tests).
void GXRESETKIT();
