// Releasing everything at exit; exhausted memory and the end on a signal
// run it too, keeping the animation.
#include <cstdio>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/edit/edit_panel.h"
#include "editor/frames/flicedit.h"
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

namespace {

// Everything goes but, when `keep` and it holds frames, the working flic
// with its header up to date: true when it was kept.
bool Release(bool keep) {
  GoToDefPath();
  DeletePasteBuffer();
  if (ImageFile != nullptr) {
    std::fclose(ImageFile);
    ImageFile = nullptr;
  }
  const bool kept = keep && outfile > 0 && fliheader.frame_count > 0;
  if (outfile > 0) {
    if (kept) SyncLeftFlic();
    dos_close(outfile);
    outfile = 0;
    if (!kept) pc::remove_file(WorkFilePath(kWorkingFlicName));
  }
  pc::remove_file(WorkFilePath(kLoadCopyName));
  if (backfp != nullptr) {
    std::fclose(backfp);
    backfp = nullptr;
    pc::remove_file(WorkFilePath(kBackgroundFileName));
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
  // Whatever else was made there goes with the directory.
  if (!kept) RemoveWorkDirectory();
  return kept;
}

}  // namespace

void Cleanup() { Release(false); }

bool CleanupKeepingWork() { return Release(true); }
