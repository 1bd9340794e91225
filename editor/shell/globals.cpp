// Editor-wide state. Values here are only what the program has before
// start-up; the resets set the real defaults.
#include "editor/shell/globals.h"

#include "platform/machine.h"

// Drive 3 is C: in the 1 = A: numbering used by the header.
std::string defpath;
int16_t defdrive = 3, crnt_drive = 3;
int ivmode = pc::kTextMode;

MemScreenPtr work_frame;
MemScreenPtr last_frame;
uint8_t* image_buffer = nullptr;
std::unique_ptr<uint8_t[]> restore_buffer;
std::unique_ptr<uint8_t[]> object_buffer;
std::FILE* ImageFile = nullptr;

FileHandle outfile = 0;
int16_t wrapped = 0;
std::FILE* backfp = nullptr;

// 2 is the brush in the header's numbering, matching brush_tool's starting value of 1.
int16_t draw_tool = 2;
int16_t crnt_color = 60;
int16_t TextX = 0, TextY = 0;
uint8_t frame_modified = 0, fli_modified = 0;
std::string filebuff = "UNTITLED";

// The spray's count and radius both start within their sliders' range of 0..100.
int16_t fill_flag = 0, spray_style = 0, spray_count = 45, spray_rad = 40;
uint8_t brush_tool = 1, line_tool = 0, wipe_tool = 0, fill_tool = 0,
        text_tool = 0, circle_tool = 0, rectangle_tool = 0, ellipse_tool = 0,
        spray_tool = 0;
uint8_t spray_type = 0, fill_state = 0, fnt_small = 1, fnt_large = 0;

int16_t flashit = 0;
uint8_t flash_on = 0, flash_off = 1;
// Both are in clock ticks, and each lies within its slider's range: 0..100 for the interval and
// 0..20 for persistence.
int16_t flash_interval = 12, flash_pers = 1;

// 2 means no background after a shot.
uint8_t background_flag = 2;

Control* CountSlider = nullptr;
Control* RadiusSlider = nullptr;
Control* SpeedSlider = nullptr;
Control* IntervalSlider = nullptr;
Control* PersistenceSlider = nullptr;
