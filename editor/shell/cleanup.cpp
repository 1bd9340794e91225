// Releasing everything at exit; exhausted memory runs it too.
#include <cstdio>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/edit/edit_panel.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/image/frame_panel.h"
#include "editor/objects/object_panel.h"
#include "editor/palette/colorpanel.h"
#include "editor/palette/paledit.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/files.h"

void Cleanup() {
  // The work files live where the editor started; a file panel may have
  // left the current directory elsewhere.
  GoToDefPath();
  DeletePasteBuffer();
  if (ImageFile != nullptr) {
    std::fclose(ImageFile);
    ImageFile = nullptr;
  }
  if (outfile > 0) {
    dos_close(outfile);
    outfile = 0;
    pc::remove_file(kWorkingFlicName);
  }
  pc::remove_file(kLoadCopyName);
  if (backfp != nullptr) {
    std::fclose(backfp);
    backfp = nullptr;
    pc::remove_file(kBackgroundFileName);
  }
  CloseGraphics();
  ReleaseCanvas();
  DestroyCommandPanels();
  DestroyImagePanel();
  DestroyObjectPanels();
  DestroyEditPanel();
  DestroyFilesPanels();
  DestroyColorPanels();
  DestroyPalEditPanel();
  DestroyBrowsePanels();
  DestroyPanel(EffectsPanel);
  EffectsPanel = nullptr;
  DestroyMessagePanel();
  DestroyNoticePanel();
  DeleteBufferFiles();
}
