// The PCX panel: LOAD PCX and SAVE PCX.
#include "editor/pcx/pcx_panel.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "editor/browse/browse.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/palette/palette.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "editor/pcx/pcx.h"
#include "flic/flic.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/machine.h"

Panel* PCXPanel = nullptr;
char PCXfilebuff[kFileNameChars + 1] = "UNTITLED";

namespace {

constexpr std::string_view kUntitled = "UNTITLED";
// What a line of the message panel holds.
constexpr size_t kShownPathChars = 19;

std::string FieldName() {
  return std::string(PCXfilebuff, strnlen(PCXfilebuff, sizeof PCXfilebuff));
}

// A path as a message shows it: its end, when the whole is too long.
std::string ShownPath(const std::string& path) {
  if (path.size() <= kShownPathChars) return path;
  return "..." + path.substr(path.size() - (kShownPathChars - 3));
}

// A 256-colour picture, one byte a pixel, run-length encoded, that has at
// least one pixel. Other kinds would come out as noise.
bool Supported() {
  const PcxHeader& h = pcx::header;
  return h.manufacturer == kPcxManufacturer && h.version == kPcxVersion &&
         h.encoding == 1 && h.bits_per_pixel == 8 && h.planes == 1 &&
         PcxWidth() > 0 && PcxHeight() > 0;
}

// The palette trailer: the marker, then 768 bytes, the last of the file,
// after the header. Where it starts is where the encoded lines end.
bool ReadTrailer(std::FILE* file, std::span<uint8_t, kPaletteBytes> palette,
                 long& trailer_at) {
  if (std::fseek(file, -static_cast<long>(kPcxTrailerBytes), SEEK_END) != 0)
    return false;
  trailer_at = std::ftell(file);
  return trailer_at >= kPcxHeaderBytes &&
         std::getc(file) == kPcxPaletteMarker &&
         std::fread(palette.data(), 1, palette.size(), file) == palette.size();
}

// LOAD PCX on an open file; `shown` names it in the messages.
void LoadPicture(std::FILE* file, const std::string& shown) {
  if (std::fread(&pcx::header, 1, kPcxHeaderBytes, file) != kPcxHeaderBytes) {
    MessagePanel("ERROR READING", shown);
    return;
  }
  if (!Supported()) {
    MessagePanel("UNSUPPORTED", "PCX FILE");
    return;
  }
  // Held apart: the palette is not touched before the picture is taken.
  std::array<uint8_t, kPaletteBytes> palette{};
  long trailer_at = 0;
  if (!ReadTrailer(file, palette, trailer_at)) {
    MessagePanel("ERROR", "READING PALETTE");
    return;
  }
  const bool larger = PcxWidth() > kPcxLineBytes || PcxHeight() > kPcxRows;
  if (larger && MessagePanel("SELECTED IMAGE", "WILL BE REDUCED") != 1) return;
  if (std::fseek(file, kPcxHeaderBytes, SEEK_SET) != 0) {
    MessagePanel("ERROR READING", shown);
    return;
  }
  MouseOff();
  ClearPanels();
  getimage(0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1,
           restore_buffer.get());
  std::memset(pc::vram, 0, pc::kScreenBytes);
  std::memcpy(aa_colors, palette.data(), kPaletteBytes);
  PcxSource source = MakePcxSource(file, trailer_at - kPcxHeaderBytes);
  const std::span<uint8_t> screen(pc::vram, pc::kScreenBytes);
  if (larger) {
    unpackpcxfile(source, screen);
  } else {
    quickunpackpcxfile(source, screen);
  }
  SetInterfaceColors();
  RestorePanels();
  frame_modified = 1;
  MouseOn();
}

}  // namespace

int16_t MakePCXPanel() {
  PCXPanel = MakePanel(155, 91, 80, 74, 2, "PCX", kPopupPanel, PCXInit,
                       nullptr, nullptr, HandCursor);
  if (PCXPanel == nullptr) return 0;
  if (MakeFileNameField(PCXPanel, 9, 14, 63, kPcxExtension, PCXfilebuff,
                        sizeof PCXfilebuff) == nullptr)
    return 0;
  const std::array<PushButtonSpec, 3> buttons = {{
      {"BROWSE", BrowsePCXRoutine, 9, 27, 63, 12},
      {"LOAD PCX", LoadPCXFile, 9, 40, 63, 12},
      {"SAVE PCX", SavePCXFile, 9, 53, 63, 12},
  }};
  if (!MakePushButtons(PCXPanel, buttons)) return 0;
  return 1;
}

void DestroyPCXPanel() {
  DestroyPanel(PCXPanel);
  PCXPanel = nullptr;
}

void PCXRoutine() {
  RunFilePanel(PCXPanel);
}

void PCXInit() {
  const int x = PanelULX(PCXPanel), y = PanelULY(PCXPanel);
  MakeRect(x + 6, y + 11, x + 73, y + 67, 1, 0);
}

void BrowsePCXRoutine() { RunBrowsePanel(kPcxExtension, PCXPanel); }

void LoadPCXFile() {
  const std::string name = FieldName();
  const std::string path = FindSourceFile(name, kPcxExtension);
  std::FILE* file = path.empty() ? nullptr : pc::open_file(path, "rb");
  if (file == nullptr) {
    MessagePanel("CANNOT OPEN",
                 ShownPath(path.empty() ? SourceFilePath(name, kPcxExtension)
                                        : path));
    return;
  }
  LoadPicture(file, ShownPath(path));
  std::fclose(file);
}

std::vector<uint8_t> packpcxfile() {
  // The rows are encoded from a still copy, so the mark never reaches the
  // file.
  std::memcpy(image_buffer, pc::vram, pc::kScreenBytes);
  pcx::header = ScreenPcxHeader();
  const auto* header = reinterpret_cast<const uint8_t*>(&pcx::header);
  std::vector<uint8_t> out(header, header + kPcxHeaderBytes);
  out.reserve(kPcxHeaderBytes + kPcxRows * 2 * kPcxLineBytes +
              kPcxTrailerBytes);
  for (int y = 0; y < kPcxRows; ++y) {
    uint8_t* row = pc::vram + y * kPcxLineBytes;
    const uint8_t* copy = image_buffer + y * kPcxLineBytes;
    std::memset(row, TextColors[1], kPcxLineBytes);
    writepcxline(std::span<const uint8_t, kPcxLineBytes>(copy, kPcxLineBytes),
                 out);
    std::memcpy(row, copy, kPcxLineBytes);
  }
  AppendPcxPalette(aa_colors, out);
  return out;
}

void SavePCXFile() {
  const std::string name = FieldName();
  if (!ValidFileName(name)) {
    MessagePanel("CANNOT CREATE", "PCX FILE");
    return;
  }
  const std::string target =
      AskSaveTarget(name, kPcxExtension, name + "." + std::string(kPcxExtension));
  if (target.empty()) return;
  MouseOff();
  ClearPanels();
  const std::vector<uint8_t> bytes = packpcxfile();
  RestorePanels();
  MouseOn();
  // Written whole beside the target and renamed into place: a failure
  // leaves the file that was there.
  if (!pc::save_file(target, bytes)) MessagePanel("ERROR WRITING", "PCX FILE");
}

void ResetImage() {
  ResetBrowse();
  std::memset(PCXfilebuff, 0, sizeof PCXfilebuff);
  kUntitled.copy(PCXfilebuff, kFileNameChars);
}
