// The palette FILES panel: LOAD and SAVE of ".CWP" palettes.
#include "editor/palette/palfiles.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "editor/browse/browse.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/palette/palette.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/files.h"

Panel* PalFilesPanel = nullptr;
char palfilebuff[kFileNameChars + 1] = "DEFAULT";

namespace {

std::string FieldName() {
  return std::string(palfilebuff, strnlen(palfilebuff, sizeof palfilebuff));
}

// The name as the messages show it.
std::string ShownName() {
  return FieldName() + "." + std::string(kPaletteExtension);
}

void FileError() { MessagePanel("ERROR CREATING", "PALETTE FILE"); }

}  // namespace

int16_t MakePalFilesPanel() {
  PalFilesPanel = MakePanel(165, 90, 81, 74, 2, "FILES", kPopupPanel,
                            PalFilesInit, nullptr, nullptr, HandCursor);
  if (PalFilesPanel == nullptr) return 0;
  if (MakeFileNameField(PalFilesPanel, 9, 14, 63, kPaletteExtension, palfilebuff,
                        sizeof palfilebuff) == nullptr)
    return 0;
  const std::array<PushButtonSpec, 3> buttons = {{
      {"BROWSE", BrowsePalRoutine, 9, 27, 63, 12},
      {"LOAD", LoadPalFile, 9, 40, 63, 12},
      {"SAVE", SavePalFile, 9, 53, 63, 12},
  }};
  if (!MakePushButtons(PalFilesPanel, buttons)) return 0;
  return 1;
}

void DestroyPalFilesPanel() {
  DestroyPanel(PalFilesPanel);
  PalFilesPanel = nullptr;
}

void PalFilesRoutine() {
  RunFilePanel(PalFilesPanel);
}

void PalFilesInit() {
  const int x = PanelULX(PalFilesPanel), y = PanelULY(PalFilesPanel);
  MakeRect(x + 6, y + 11, x + 74, y + 67, 1, 0);
}

void BrowsePalRoutine() { RunBrowsePanel(kPaletteExtension, PalFilesPanel); }

void LoadPalFile() {
  const std::string path = FindSourceFile(FieldName(), kPaletteExtension);
  if (path.empty()) {
    MessagePanel(ShownName(), "DOES NOT EXIST");
    return;
  }
  std::FILE* file = pc::open_file(path, "rb");
  if (file == nullptr) return;
  // A longer file gives its first 768 bytes, a shorter one only the
  // entries it holds.
  const size_t read = ReadPalFile(file, aa_colors);
  std::fclose(file);
  if (read == 0) {
    FileError();
    return;
  }
  MouseOff();
  ClearPanels();
  aa_set_colors(0, 256, aa_colors);
  // The palette the resets give back from now on.
  std::memcpy(default_map, aa_colors, kPaletteBytes);
  SetInterfaceColors();
  RestorePanels();
  MouseOn();
}

size_t ReadPalFile(std::FILE* file, std::span<uint8_t, kPaletteBytes> palette) {
  std::array<uint8_t, kPaletteBytes> bytes{};
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  for (size_t i = 0; i < read; ++i) palette[i] = bytes[i] & 0x3F;
  return read;
}

void SavePalFile() {
  const std::string name = FieldName();
  if (!ValidFileName(name)) {
    FileError();
    return;
  }
  const std::string target = AskSaveTarget(name, kPaletteExtension, ShownName());
  if (target.empty()) return;
  // Written whole beside the target and renamed into place: a failure
  // leaves the file that was there.
  if (!pc::save_file(target, std::span<const uint8_t>(aa_colors, kPaletteBytes)))
    FileError();
}
