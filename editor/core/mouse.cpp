#include "editor/core/mouse.h"

#include <array>

#include "platform/mouse_driver.h"

int mouse_check = 0;
int16_t mickeys = 1;
bool cpu_486_or_later = true;

namespace {

struct CursorShape {
  int hot_x_base;
  int hot_y;
  std::array<uint16_t, 32> masks;  // screen mask rows, then cursor mask rows
};

constexpr CursorShape kHand = {
    10, 0,
    {0xF3FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE00F, 0xE001, 0xE000,
     0x8000, 0x0000, 0x0000, 0x0000, 0x0000, 0x8001, 0xC003, 0xE007,
     0x0000, 0x0C00, 0x0C00, 0x0C00, 0x0C00, 0x0C00, 0x0DB0, 0x0DB6,
     0x0DB6, 0x6FFE, 0x6FFE, 0x6FFE, 0x7FFE, 0x3FFC, 0x1FF8, 0x0000}};

constexpr CursorShape kCrosshair = {
    16, 8,
    {0xFFFF, 0xFF7F, 0xFF7F, 0xFF7F, 0xFF7F, 0xFFFF, 0xFFFF, 0xFFFF,
     0x87F0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFF7F, 0xFF7F, 0xFF7F, 0xFF7F,
     0x0000, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0000, 0x0000,
     0x7C9F, 0x0000, 0x0000, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080}};

constexpr CursorShape kFourWay = {
    16, 6,
    {0xFF7F, 0xFE3F, 0xFD5F, 0xFF7F, 0xF777, 0xEF7B, 0xC001, 0xEF7B,
     0xF777, 0xFF7F, 0xFD5F, 0xFE3F, 0xFF7F, 0xFFFF, 0xFFFF, 0xFFFF,
     0x0080, 0x01C0, 0x02A0, 0x0080, 0x0888, 0x1084, 0x3FFE, 0x1084,
     0x0888, 0x0080, 0x02A0, 0x01C0, 0x0080, 0x0000, 0x0000, 0x0000}};

constexpr CursorShape kDropper = {
    14, 15,
    {0xFFFF, 0xFFFF, 0xFC7F, 0xF83F, 0xF01F, 0xF01F, 0xF83F, 0xE00F,
     0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFFFF, 0xFFFF,
     0x0000, 0x0000, 0x0380, 0x0440, 0x0820, 0x0820, 0x0440, 0x1FF0,
     0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0100, 0x0100}};

void SetCursor(const CursorShape& shape) {
  // base / mickeys is the hot spot as the program of the time worked it
  // out, in the units of the driver it took the machine to have: screen
  // pixels for mickeys 2, driver units (two to a pixel) for 1; MOUSE CHECK
  // flips that guess. This platform's driver takes pixels on every
  // processor, so the value is turned into pixels: the tip of the pointer
  // stays where painting lands, whatever MOUSE CHECK says.
  const int divisor = mickeys > 0 ? mickeys : 1;
  const int hot_x = shape.hot_x_base / divisor;
  mousedrv::set_graphics_cursor(divisor == 1 ? hot_x / 2 : hot_x, shape.hot_y,
                                shape.masks);
}

}  // namespace

int InitMouse() {
  mickeys = 1;
  if (cpu_486_or_later) mickeys = 2;
  if (mouse_check) mickeys = mickeys == 1 ? 2 : 1;
  return static_cast<int16_t>(mousedrv::reset());
}

void MouseOn() { mousedrv::show(); }
void MouseOff() { mousedrv::hide(); }

int MouseStat(int& x, int& y) { return mousedrv::status(x, y); }

void GetMouseLoc(int& x, int& y) { mousedrv::status(x, y); }

void SetMouseLoc(int x, int y) { mousedrv::set_position(x, y); }

void SetMouseWindow(int x1, int y1, int x2, int y2) {
  mousedrv::set_window(x1, y1, x2, y2);
}

int FlushMouse() {
  mousedrv::wait_release();
  return 0;
}

void HandCursor() { SetCursor(kHand); }
void CrosshairCursor() { SetCursor(kCrosshair); }
void FourWayCursor() { SetCursor(kFourWay); }
void DropperCursor() { SetCursor(kDropper); }
