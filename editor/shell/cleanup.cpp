// Releasing everything at exit; the flic library calls it too, when memory
// runs out.
#include <cstdio>

#include "editor/browse/browse.h"
#include "editor/edit/background.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/globals.h"
#include "editor/shell/shell.h"
#include "editor/shell/workfiles.h"
#include "flic/flic.h"
#include "platform/files.h"
#include "platform/graphics.h"

void Cleanup() {
  // The work files live where the editor started; a file panel may have
  // left the current directory elsewhere.
  GoToDefPath();
  pc::remove_file("paste.001");
  if (ImageFile != nullptr) {
    std::fclose(ImageFile);
    ImageFile = nullptr;
  }
  if (outfile > 0) {
    dos_close(outfile);
    outfile = 0;
    pc::remove_file(kWorkingFlicName);
  }
  pc::remove_file("f.f");
  if (backfp != nullptr) {
    std::fclose(backfp);
    backfp = nullptr;
    pc::remove_file(kBackgroundFileName);
  }
  closegraph();
  dos_set_vmode(ivmode);
  restore_buffer.reset();
  object_buffer.reset();
  last_frame.reset();
  work_frame.reset();  // the image buffer goes with it
  image_buffer = nullptr;
  DestroyCommandPanels();
  DestroyFilesPanels();
  DestroyBrowsePanels();
  DestroyPanel(EffectsPanel);
  EffectsPanel = nullptr;
  DestroyMessagePanel();
  DestroyNoticePanel();
  DeleteBufferFiles();
}
