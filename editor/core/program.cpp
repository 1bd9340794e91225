// The program's surroundings, the graphics library and the fatal stop.
#include "editor/core/program.h"

#include <cstdio>
#include <cstdlib>

#include "flic/flic.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/machine.h"

std::string defpath;
std::string docpath;
int16_t defdrive = 3, crnt_drive = 3;
int ivmode = pc::kTextMode;

void GoToDefPath() {
  if (!defpath.empty()) static_cast<void>(pc::change_directory(defpath));
}

void OpenGraphics() {
  int driver = DETECT, mode = 0;
  installuserdriver("mcvga256", detect_MCGA_VGA_256);
  int result = graphresult();
  if (result == grOk) {
    registerfarbgidriver(mcvga256_driver);
    result = graphresult();
  }
  if (result == grOk) {
    initgraph(&driver, &mode, "");
    result = graphresult();
  }
  // Without a display the mode cannot be entered: nothing to draw on.
  if (result == grOk && pc::video_mode() != pc::kGraphicsMode)
    result = grNotDetected;
  if (result != grOk) {
    char message[160];
    std::snprintf(message, sizeof message, "Graphics error : %s\n",
                  grapherrormsg(result));
    FatalStop(message, 1);
  }
}

void CloseGraphics() {
  closegraph();
  dos_set_vmode(ivmode);
}

void FatalStop(std::string_view message, int code) {
  CloseGraphics();
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  std::exit(code);
}

// The flic library's allocator ends the program the same way, through the
// memory handler start-up registers.
std::unique_ptr<uint8_t[]> amalloc(uint32_t size) { return aa_malloc(size); }
