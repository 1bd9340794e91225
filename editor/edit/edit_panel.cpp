// The EDIT panel.
#include "editor/edit/edit_panel.h"

#include <array>
#include <string_view>

#include "editor/core/mouse.h"
#include "editor/core/undo.h"
#include "editor/edit/clip.h"
#include "editor/image/frame_panel.h"
#include "editor/panels/events.h"

Panel* EditPanel = nullptr;

int16_t MakeEditPanel() {
  EditPanel = MakePanel(210, 20, 68, 87, 2, "EDIT", kPopupPanel, EditInit,
                        nullptr, nullptr, HandCursor);
  if (EditPanel == nullptr) return 0;
  struct Button {
    std::string_view label;
    PanelRoutine routine;
    VerifyRoutine verify;
    int y;
  };
  const std::array<Button, 5> buttons = {{
      {"UNDO", UndoRoutine, nullptr, 14},
      {"ERASE", EraseRoutine, nullptr, 27},
      {"CUT", CutRoutine, nullptr, 40},
      {"COPY", CopyRoutine, nullptr, 53},
      {"PASTE", PasteRoutine, PastePresent, 66},
  }};
  for (const Button& b : buttons)
    if (MakeControl(EditPanel, b.routine, b.verify, 9, b.y, 50, 12, 0, 0, 0,
                    nullptr, b.label, 0, kPushButton, 0, 0) == nullptr)
      return 0;
  return 1;
}

void DestroyEditPanel() {
  DestroyPanel(EditPanel);
  EditPanel = nullptr;
}

void EditInit() {
  const int x = PanelULX(EditPanel);
  const int y = PanelULY(EditPanel);
  MakeRect(x + 6, y + 11, x + 61, y + 80, 1, 0);
}

void EditRoutine() {
  if (EditPanel != nullptr) PanelHandler(EditPanel);
}
