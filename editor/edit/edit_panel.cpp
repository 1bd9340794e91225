// The EDIT panel.
#include "editor/edit/edit_panel.h"

#include <array>
#include <string_view>

#include "editor/core/mouse.h"
#include "editor/core/undo.h"
#include "editor/edit/clip.h"
#include "editor/image/frame_panel.h"
#include "editor/panels/events.h"

// Stays null until MakeEditPanel makes the panel, and again after DestroyEditPanel, so EditRoutine
// runs it only while it exists.
Panel* EditPanel = nullptr;

int16_t MakeEditPanel() {
  EditPanel = MakePanel(210, 20, 68, 87, 2, "EDIT", kPopupPanel, EditInit,
                        nullptr, nullptr, HandCursor);
  if (EditPanel == nullptr) return 0;
  // PASTE alone has a verify, PastePresent, so it runs only once a CUT or COPY has filled the
  // paste buffer.
  const std::array<PushButtonSpec, 5> buttons = {{
      {"UNDO", UndoRoutine, 9, 14, 50, 12},
      {"ERASE", EraseRoutine, 9, 27, 50, 12},
      {"CUT", CutRoutine, 9, 40, 50, 12},
      {"COPY", CopyRoutine, 9, 53, 50, 12},
      {"PASTE", PasteRoutine, 9, 66, 50, 12, PastePresent},
  }};
  return MakePushButtons(EditPanel, buttons) ? 1 : 0;
}

void DestroyEditPanel() {
  DestroyPanel(EditPanel);
  EditPanel = nullptr;
}

void EditInit() {
  const int x = PanelULX(EditPanel);
  const int y = PanelULY(EditPanel);
  // Frames all five buttons, whose rows run from y + 14 to y + 78.
  MakeRect(x + 6, y + 11, x + 61, y + 80, 1, 0);
}

void EditRoutine() {
  if (EditPanel != nullptr) PanelHandler(EditPanel);
}
