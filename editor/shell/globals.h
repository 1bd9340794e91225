#pragma once
// Editor-wide state: what the shell sets up at start-up, what its resets
// give back, and the settings every subsystem reads. All of it lives from
// start-up to exit.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "editor/panels/panel.h"
#include "flic/flic.h"

// Size of the whole screen as a getimage bitmap, and as allocated.
constexpr uint32_t kScreenImageBytes = 64004;
constexpr uint32_t kScreenImageAlloc = 64006;

// ---- Start-up surroundings -------------------------------------------------

extern std::string defpath;  // working directory at start-up
// Drive numbers (1 = A:). This machine has one tree, counted as drive C:.
extern int16_t defdrive, crnt_drive;
extern int ivmode;  // display mode found at start-up

// ---- Screens and canvas buffers ----------------------------------------------

extern MemScreenPtr work_frame;  // spare picture; its pixels are image_buffer
extern MemScreenPtr last_frame;  // stored picture of the current frame
// The pixels of work_frame, also a scratch bitmap of 64004 bytes.
extern uint8_t* image_buffer;
extern std::unique_ptr<uint8_t[]> restore_buffer;  // the undo image
extern std::unique_ptr<uint8_t[]> object_buffer;   // snapshot / object
// "imgs1.fil", the palette grid's picture, open until exit.
extern std::FILE* ImageFile;

// ---- Working flic ---------------------------------------------------------------

extern FileHandle outfile;  // "anim.taf"
extern int16_t wrapped;     // the working flic ends with a ring frame
extern std::FILE* backfp;   // "bckgrd.bbb"

// ---- Tools and canvas state -------------------------------------------------------

// 0 rect, 1 circle, 2 brush, 3 line, 4 ellipse, 5 wipe, 6 fill, 7 spray,
// 8 text.
extern int16_t draw_tool;
extern int16_t crnt_color;
extern int16_t TextX, TextY;  // next character of the text tool
extern uint8_t frame_modified, fli_modified;
extern std::string filebuff;  // animation name on the main panel

extern int16_t fill_flag, spray_style, spray_count, spray_rad;
extern uint8_t brush_tool, line_tool, wipe_tool, fill_tool, text_tool,
    circle_tool, rectangle_tool, ellipse_tool, spray_tool;
extern uint8_t spray_type, fill_state, fnt_small, fnt_large;

// ---- Flash frame ----------------------------------------------------------------

extern int16_t flashit;
extern uint8_t flash_on, flash_off;
extern int16_t flash_interval, flash_pers;  // clock ticks

// ---- Background -------------------------------------------------------------------

extern uint8_t background_flag;  // after a shot: 0 preload, 1 carry, 2 none

// ---- Panels and sliders the resets reach ------------------------------------------
// Null until the panels that own them are made.

extern Control* CountSlider;
extern Control* RadiusSlider;
extern Control* SpeedSlider;
extern Control* IntervalSlider;
extern Control* PersistenceSlider;
