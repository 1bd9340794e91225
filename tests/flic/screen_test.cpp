// Screens, memory and the start-up palette.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "flic/flic.h"
#include "platform/machine.h"

namespace {

TEST(FlicScreens, AllocatedScreenLayout) {
  MemScreenPtr s = aa_alloc_mem_screen();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->origin_x, 0);
  EXPECT_EQ(s->origin_y, 0);
  EXPECT_EQ(s->width, 320);
  EXPECT_EQ(s->height, 200);
  EXPECT_EQ(s->bytes_per_row, 320);
  EXPECT_EQ(s->pixel_bytes, 64000u);
  // The pixel pointer is 16-byte aligned.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->pixels) % 16, 0u);
  const uint8_t* block = s->owned_block.get();
  // The raster lies inside a 64016-byte owned block, which leaves 16 spare bytes for that
  // alignment.
  EXPECT_GE(s->pixels, block);
  EXPECT_LE(s->pixels + 64000, block + 64016);
  EXPECT_EQ(s->colors, s->owned_palette.get());
  std::memset(s->pixels, 1, 64000);  // the whole raster is writable
  std::memset(s->colors, 2, kPaletteBytes);

  // A cel may have a negative origin. Its row stride equals its width, so 40 × 10 gives 400 pixel
  // bytes.
  MemScreenPtr cel = aa_alloc_mem_cel(3, -4, 40, 10);
  EXPECT_EQ(cel->origin_x, 3);
  EXPECT_EQ(cel->origin_y, -4);
  EXPECT_EQ(cel->bytes_per_row, 40);
  EXPECT_EQ(cel->pixel_bytes, 400u);

  // Freeing resets the pointer, so freeing twice does nothing.
  aa_free_mem_screen(s);
  EXPECT_FALSE(s);
  aa_free_mem_screen(s);  // an empty pointer is left alone
  EXPECT_FALSE(s);
}

TEST(FlicScreens, CopyTakesThePaletteClearKeepsIt) {
  MemScreenPtr a = aa_alloc_mem_screen();
  MemScreenPtr b = aa_alloc_mem_screen();
  for (int i = 0; i < 64000; ++i) a->pixels[i] = static_cast<uint8_t>(i % 253);
  for (int i = 0; i < kPaletteBytes; ++i) {
    a->colors[i] = static_cast<uint8_t>(i % 64);
    b->colors[i] = 63;
  }
  std::memset(b->pixels, 9, 64000);
  // The copy takes both the pixels and the palette; the clear below zeroes only the pixels.
  aa_copy_screen(*a, *b);
  EXPECT_EQ(std::memcmp(a->pixels, b->pixels, 64000), 0);
  EXPECT_EQ(std::memcmp(a->colors, b->colors, kPaletteBytes), 0);

  aa_clear_screen(*b);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(b->pixels[i], 0) << i;
  EXPECT_EQ(std::memcmp(a->colors, b->colors, kPaletteBytes), 0);
}

TEST(FlicDisplay, ScreenIsTheDisplayMemory) {
  EXPECT_EQ(aa_screen.pixels, pc::vram);
  EXPECT_EQ(aa_screen.colors, aa_colors);
  EXPECT_EQ(aa_screen.width, 320);
  EXPECT_EQ(aa_screen.height, 200);
  EXPECT_EQ(aa_screen.bytes_per_row, 320);
  EXPECT_EQ(aa_screen.pixel_bytes, 64000u);
  // The display screen owns no memory; it points at vram and aa_colors.
  EXPECT_FALSE(aa_screen.owned_block);
}

TEST(FlicDisplay, StartUpPaletteEntries) {
  struct Entry {
    int index;
    uint8_t r, g, b;
  };
  // One from each band of the table, and its ends.
  const Entry entries[] = {
      {0, 0, 0, 0},      {15, 30, 30, 30},  {16, 33, 33, 33},
      {31, 63, 63, 63},  {32, 63, 51, 51},  {93, 63, 3, 3},
      {122, 51, 3, 15},  {176, 15, 3, 3},   {241, 39, 27, 39},
      {242, 3, 3, 3},    {247, 63, 63, 63}, {248, 0, 21, 21},
      {251, 42, 0, 0},   {254, 27, 27, 27}, {255, 35, 35, 35},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(aa_default_colors[e.index * 3], e.r) << e.index;
    EXPECT_EQ(aa_default_colors[e.index * 3 + 1], e.g) << e.index;
    EXPECT_EQ(aa_default_colors[e.index * 3 + 2], e.b) << e.index;
  }
  // Every component of the start-up palette fits in 6 bits.
  for (uint8_t v : aa_default_colors) ASSERT_LE(v, 63);
}

// In a fresh process the display's palette is the start-up one.
TEST(FlicDisplayDeathTest, PaletteStartsAsTheDefault) {
  // The threadsafe style re-runs the test binary in the child, so the child starts from a fresh
  // process state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if the display palette equals the start-up one.
  EXPECT_EXIT(std::exit(std::memcmp(aa_colors, aa_default_colors,
                                    kPaletteBytes) == 0
                            ? 0
                            : 1),
              testing::ExitedWithCode(0), "");
}

// AddressSanitizer reserves terabytes of shadow memory at start-up: a
// child under a small address space cannot even begin.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs in the child: a small address space makes a large block fail.
void allocate_too_much() {
  rlimit small{};
  small.rlim_cur = small.rlim_max = 256u << 20;
  // Limits the child's address space to 256 MiB, so the request below cannot be met.
  setrlimit(RLIMIT_AS, &small);
  // Standard output is pointed at standard error, where EXPECT_EXIT matches its pattern.
  dup2(2, 1);  // both messages where the test can see them, in order
  aa_malloc(0xFFFFFFF0u);
}

void say_cleaning_up() { std::fputs("cleaning up\n", stdout); }

TEST(FlicDisplayDeathTest, ExhaustedMemoryEndsTheProgram) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under the "
                    "address-space limit that makes memory run out here";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Running out of memory must exit with code 3 and print exactly these two lines.
  EXPECT_EXIT(allocate_too_much(), testing::ExitedWithCode(3),
              "ERROR - Insufficient memory\nAbnormal program termination\n$");
  // A program's memory handler runs first.
  EXPECT_EXIT(
      {
        aa_set_memory_handler(say_cleaning_up);
        allocate_too_much();
      },
      testing::ExitedWithCode(3),
      "cleaning up\nERROR - Insufficient memory\nAbnormal program "
      "termination\n$");
}

TEST(FlicDisplay, ColourRegistersLoadFromAPalette) {
  pc::headless::select();
  uint8_t palette[kPaletteBytes];
  for (int i = 0; i < kPaletteBytes; ++i) palette[i] = static_cast<uint8_t>((i * 5) % 64);
  const uint8_t before = aa_colors[3];
  // Loading all 256 entries fills the register table but leaves aa_colors unchanged.
  aa_set_colors(0, 256, palette);
  EXPECT_EQ(std::memcmp(pc::dac_table(), palette, kPaletteBytes), 0);
  EXPECT_EQ(aa_colors[3], before);  // the registers only
}

}  // namespace
