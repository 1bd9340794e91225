// The browse panel and the browsing position of the file panels.
#include "editor/browse/browse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/shapes.h"
#include "editor/core/workfiles.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/machine.h"

std::string fileext = "FLI";
std::string sourcepath;
ListRecord crnt_file;
int16_t list_count = 0, list_sel = 0, list_row = 0, list_pos = 0;
uint8_t browse_done = 0;
Panel* BrowsePanel = nullptr;
Panel* AckPanel = nullptr;
Panel* NavPanel = nullptr;

namespace {

constexpr int kRecordBytes = sizeof(ListRecord);
constexpr int kListStart = 2;  // the count comes first
// The list area and its rows, relative to the panel.
constexpr int kTextX = 5;
constexpr int kFirstRowY = 15;
constexpr int kRowHeight = 10;
constexpr int kStripRight = 92;
constexpr int kTheTree = 3;  // drive C: is the one tree

// Set when the last listing left entries out.
bool list_truncated = false;

// The file last chosen on the panel, for FindSourceFile: its name as listed
// and what went into the field.
struct Chosen {
  std::string ext, folder, stem, name;
};
Chosen chosen;

// The browsing directory, or the start-up directory before any browsing.
const std::string& SourceFolder() {
  return sourcepath.empty() ? docpath : sourcepath;
}

// Characters a row shows.
int RowChars() { return (kStripRight - kTextX + 1) / TextWidth(); }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
      });
}

// The name fields chosen files go into, by extension.
struct Field {
  std::string ext;
  char* buffer;
  int size;
};
std::vector<Field>& Fields() {
  static std::vector<Field> fields;
  return fields;
}

// The name without its extension: "walk.cycle" of "walk.cycle.fli".
std::string_view Stem(std::string_view name, std::string_view ext) {
  return name.substr(0, name.size() - std::min(name.size(), ext.size() + 1));
}

// Any name that ends in "." and the extension asked for (its case
// ignored), with something before it.
bool ListableFile(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() + 1 &&
         name[name.size() - ext.size() - 1] == '.' &&
         pc::same_name(name.substr(name.size() - ext.size()), ext);
}

// The names of one directory with their kinds, in name order, without
// hidden ones.
std::vector<pc::DirEntry> DirectoryEntries(const std::string& folder) {
  std::vector<pc::DirEntry> entries = pc::list_directory(folder);
  std::erase_if(entries, [](const pc::DirEntry& e) {
    return e.name.empty() || e.name[0] == '.';
  });
  // Names alike but for case keep one order: the exact bytes decide.
  std::sort(entries.begin(), entries.end(),
            [](const pc::DirEntry& a, const pc::DirEntry& b) {
              if (LessIgnoringCase(a.name, b.name)) return true;
              if (LessIgnoringCase(b.name, a.name)) return false;
              return a.name < b.name;
            });
  return entries;
}

// "/" between the two unless the folder already ends with one.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name
                                                : folder + "/" + name;
}

void AppendRecord(char kind, std::string_view name) {
  if (list_count == kMaxListEntries) {
    list_truncated = true;
    return;
  }
  ListRecord record;
  record.kind = kind;
  name.substr(0, kListNameBytes - 1).copy(record.name, kListNameBytes - 1);
  if (std::fwrite(&record, kRecordBytes, 1, ListFile) == 1) ++list_count;
}

// Reads entry k of the list into crnt_file.
void ReadEntry(int k) {
  crnt_file = ListRecord{};
  if (ListFile == nullptr || k < 0 || k >= list_count) return;
  if (std::fseek(ListFile, kListStart + static_cast<long>(k) * kRecordBytes,
                 SEEK_SET) == 0 &&
      std::fread(&crnt_file, kRecordBytes, 1, ListFile) == 1)
    list_pos = static_cast<int16_t>(k);
  // Whatever the file held, the name ends inside the record.
  crnt_file.name[kListNameBytes - 1] = '\0';
}

int Top() { return PanelULY(BrowsePanel); }
int Left() { return PanelULX(BrowsePanel); }
int RowY(int r) { return Top() + kFirstRowY + kRowHeight * r; }

void DrawEntry(int row, const ListRecord& record, bool highlighted) {
  std::string text;
  const std::string_view name(record.name,
                              strnlen(record.name, kListNameBytes));
  switch (record.kind) {
    case 'V':
      text = std::string(name.substr(0, 1)) + ":";
      break;
    case 'D':
      text = "[" + ShortenedName(name, RowChars() - 2, 0) + "]";
      break;
    default:
      text = ShortenedName(name, RowChars(),
                           static_cast<int>(fileext.size()) + 1);
  }
  const int ink = highlighted ? TextColors[1] : TextColors[0];
  const int paper = highlighted ? TextColors[0] : TextColors[1];
  MouseOff();
  ptext(RowY(row), Left() + kTextX, static_cast<int>(text.size()), text.data(),
        paper, ink);
  MouseOn();
}

// The screen strip of a row, cleared to the list's background.
void ClearRow(int row) {
  const int colour = getcolor();
  setcolor(TextColors[1]);
  _rectangle(1, Left() + kTextX, RowY(row), Left() + kStripRight,
             RowY(row) + kRowHeight - 3);
  setcolor(colour);
}

// Moves rows `from` .. `from` + 9 one row up (-1) or down (+1).
void ScrollRows(int from, int direction) {
  const int x1 = Left() + kTextX, x2 = Left() + kStripRight;
  const int y1 = RowY(from), y2 = RowY(from + kListRows - 2) + kRowHeight - 3;
  std::vector<uint8_t> strip(imagesize(x1, y1, x2, y2));
  MouseOff();
  getimage(x1, y1, x2, y2, strip.data());
  putimage(x1, y1 + direction * kRowHeight, strip.data(), COPY_PUT);
  ClearRow(direction < 0 ? kListRows - 1 : 0);
  MouseOn();
}

void CopyNameToField() {
  const std::string_view name(crnt_file.name,
                              strnlen(crnt_file.name, kListNameBytes));
  const std::string_view stem = Stem(name, fileext);
  for (const Field& f : Fields()) {
    if (!pc::same_name(f.ext, fileext) || f.buffer == nullptr) continue;
    // A field too short for the name would find another file: none is.
    if (stem.size() + 1 > static_cast<size_t>(f.size)) continue;
    std::fill_n(f.buffer, f.size, '\0');
    stem.copy(f.buffer, f.size - 1);
  }
  chosen = {fileext, SourceFolder(), std::string(stem), std::string(name)};
}

// After a listing that left entries out.
void TellIfTruncated() {
  if (list_truncated) MessagePanel("TOO MANY ENTRIES", "FIRST 32767 SHOWN");
}

void Refresh() {
  MouseOff();
  RedrawPanel(BrowsePanel);
  RedrawPanel(AckPanel);
  RedrawPanel(NavPanel);
  MouseOn();
  MakeFileList();
  ShowFileList();
  TellIfTruncated();
}

// What a second click, OK or Enter does to the highlighted entry.
void ActOnEntry() {
  if (list_count == 0) return;
  switch (crnt_file.kind) {
    case 'V':
      if (ValidDrive(crnt_file.name[0])) {
        crnt_drive = static_cast<int16_t>(crnt_file.name[0] - 'A' + 1);
        sourcepath = pc::current_directory();
      } else {
        MessagePanel("SELECTED DRIVE", "NOT AVAILABLE");
      }
      Refresh();
      break;
    case 'D':
      SetDir();
      Refresh();
      break;
    case 'F':
      CopyNameToField();
      browse_done = 1;
      break;
    default:
      break;
  }
}

}  // namespace

// ---- Paths -----------------------------------------------------------------

bool ValidFileName(std::string_view name) {
  return !name.empty() && name.size() <= static_cast<size_t>(kFileNameChars) &&
         name != "." && name != ".." &&
         std::none_of(name.begin(), name.end(), [](char c) {
           const auto u = static_cast<uint8_t>(c);
           return u < 32 || u == 127 || c == '/';
         });
}

std::string SourceFilePath(std::string_view name, std::string_view ext) {
  const std::string file = std::string(name) + "." + std::string(ext);
  return SourceFolder().empty() ? file : InFolder(SourceFolder(), file);
}

std::string FindSourceFile(std::string_view name, std::string_view ext) {
  const std::string& folder = SourceFolder();
  std::string entry;
  // The file the browse panel listed is taken whatever bytes its name holds
  // (it came from the directory: no "/" in it); a typed name must be one a
  // file may have.
  if (pc::same_name(chosen.ext, ext) && chosen.folder == folder &&
      chosen.stem == name && !name.empty() &&
      pc::kind_of(folder.empty() ? chosen.name : InFolder(folder, chosen.name)) ==
          pc::EntryKind::file)
    entry = chosen.name;
  if (entry.empty() && !ValidFileName(name)) return {};
  if (entry.empty())
    entry = pc::find_file(folder, std::string(name) + "." + std::string(ext));
  if (entry.empty()) return {};
  return folder.empty() ? entry : InFolder(folder, entry);
}

bool GoToSourcePath() {
  return SourceFolder().empty() || pc::change_directory(SourceFolder());
}

std::string ShortenedName(std::string_view name, int chars, int keep) {
  std::string shown(name);
  for (char& c : shown) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 32 || u > 126) c = '?';
  }
  if (static_cast<int>(shown.size()) <= chars) return shown;
  keep = std::clamp(keep, 0, std::max(chars - 2, 0));
  const size_t head = static_cast<size_t>(std::max(chars - 1 - keep, 0));
  return shown.substr(0, head) + "~" + shown.substr(shown.size() - keep);
}

Control* MakeFileNameField(Panel* panel, int x, int y, int width,
                           std::string_view ext, char* field, int size) {
  Control* made = MakeControl(panel, nullptr, nullptr, x, y, width, 11, 0,
                              std::min(size - 1, kFileNameChars), 0, nullptr,
                              field, kNameField, kTextField, 0, 0);
  if (made == nullptr) return nullptr;
  for (Field& f : Fields()) {
    if (pc::same_name(f.ext, ext)) {
      f.buffer = field;
      f.size = size;
      return made;
    }
  }
  Fields().push_back({std::string(ext), field, size});
  return made;
}

std::string AskSaveTarget(std::string_view name, std::string_view ext,
                          const std::string& shown) {
  std::string target = FindSourceFile(name, ext);
  const bool exists = !target.empty();
  if (!exists) target = SourceFilePath(name, ext);
  // A file the user keeps from being written is not replaced.
  if (exists && pc::read_only_file(target)) {
    MessagePanel(shown, "IS READ ONLY");
    return {};
  }
  if (MessagePanel(exists ? "OVERWRITE" : "SAVE", shown + " ?") != 1) return {};
  return target;
}

void RunFilePanel(Panel* panel) {
  GoToSourcePath();
  PanelHandler(panel);
  GoToDefPath();
}

void RunBrowsePanel(std::string_view ext, Panel* caller) {
  fileext = std::string(ext);
  GoToSourcePath();
  PanelHandler(BrowsePanel);
  MouseOff();
  // Back into the editor's own directory, where its work files are.
  GoToDefPath();
  RedrawPanel(caller);
  MouseOn();
}

// ---- The panels ----------------------------------------------------------------

int16_t MakeBrowsePanel() {
  BrowsePanel = MakePanel(90, 20, 117, 150, 2, "BROWSE", kPopupPanel,
                          BrowseInit, ProcessBrowse, nullptr, HandCursor);
  AckPanel = MakePanel(96, 147, 105, 18, 1, "", kStaticPanel, nullptr,
                       nullptr, nullptr, HandCursor);
  NavPanel = MakePanel(188, 33, 15, 111, 1, "", kStaticPanel, nullptr,
                       nullptr, nullptr, HandCursor);
  if (BrowsePanel == nullptr || AckPanel == nullptr || NavPanel == nullptr)
    return 0;
  const std::string_view up("\x7f", 1), down("\x80", 1);
  return MakeControl(AckPanel, BrowseOkRoutine, nullptr, 5, 3, 45, 12, 0, 0,
                     0, nullptr, std::string_view("OK"), 0, kPushButton, 0,
                     0) != nullptr &&
         MakeControl(AckPanel, BrowseCancelRoutine, nullptr, 54, 3, 45, 12, 0,
                     0, 0, nullptr, std::string_view("CANCEL"), 0, kPushButton,
                     0, 0) != nullptr &&
         MakeControl(NavPanel, DecrList, nullptr, 2, 2, 11, 11, 0, 0, 0,
                     nullptr, up, 0, kRepeatButton, 0, 0) != nullptr &&
         MakeControl(NavPanel, IncrList, nullptr, 2, 98, 11, 11, 0, 0, 0,
                     nullptr, down, 0, kRepeatButton, 0, 0) != nullptr;
}

void DestroyBrowsePanels() {
  for (Panel** panel : {&BrowsePanel, &AckPanel, &NavPanel}) {
    DestroyPanel(*panel);
    *panel = nullptr;
  }
}

void BrowseInit() {
  const int x = Left(), y = Top();
  const int colour = getcolor();
  setcolor(TextColors[1]);
  _rectangle(1, x + 3, y + 13, x + 94, y + 123);
  setcolor(colour);
  MakeRect(x + 3, y + 13, x + 94, y + 123, 1, 0);
}

void MakeFileList() {
  list_count = 0;
  list_sel = 0;
  list_truncated = false;
  if (ListFile == nullptr) return;
  std::fseek(ListFile, 0, SEEK_SET);
  const uint8_t placeholder[2] = {0, 0};
  std::fwrite(placeholder, 1, 2, ListFile);
  // Drives: this machine has only the one tree, so there are none to offer.
  const std::string here = pc::current_directory();
  std::vector<std::string> files;
  if (here != "/") AppendRecord('D', "..");
  for (const pc::DirEntry& entry : DirectoryEntries(".")) {
    if (entry.kind == pc::EntryKind::directory) {
      AppendRecord('D', entry.name);
    } else if (entry.kind == pc::EntryKind::file &&
               ListableFile(entry.name, fileext)) {
      files.push_back(entry.name);
    }
  }
  for (const std::string& name : files) AppendRecord('F', name);
  const uint8_t count[2] = {static_cast<uint8_t>(list_count & 0xFF),
                            static_cast<uint8_t>(list_count >> 8)};
  std::fseek(ListFile, 0, SEEK_SET);
  std::fwrite(count, 1, 2, ListFile);
  std::fflush(ListFile);
}

void ShowFileList() {
  uint8_t count[2] = {0, 0};
  int n = 0;
  if (ListFile != nullptr && std::fseek(ListFile, 0, SEEK_SET) == 0 &&
      std::fread(count, 1, 2, ListFile) == 2)
    n = count[0] | count[1] << 8;
  list_count = static_cast<int16_t>(std::min(n, 0x7FFF));
  for (int r = 0; r < std::min<int>(list_count, kListRows); ++r) {
    ReadEntry(r);
    DrawEntry(r, crnt_file, r == 0);
  }
  list_row = 0;
  list_sel = 0;
  ReadEntry(0);
}

void IncrList() {
  const int n = list_count;
  if (n == 0) return;
  if (list_row < kListRows - 1 && list_row < n - 1) {
    DrawEntry(list_row, crnt_file, false);
    list_sel = static_cast<int16_t>(std::min(list_sel + 1, n - 1));
    ++list_row;
    ReadEntry(list_sel);
    DrawEntry(list_row, crnt_file, true);
  } else if (list_sel < n - 1) {
    DrawEntry(list_row, crnt_file, false);
    ScrollRows(1, -1);
    ++list_sel;
    ReadEntry(list_sel);
    DrawEntry(list_row, crnt_file, true);
  }
}

void DecrList() {
  if (list_count == 0) return;
  if (list_row > 0) {
    DrawEntry(list_row, crnt_file, false);
    list_sel = static_cast<int16_t>(std::max(list_sel - 1, 0));
    --list_row;
    ReadEntry(list_sel);
    DrawEntry(list_row, crnt_file, true);
  } else if (list_sel > 0) {
    DrawEntry(list_row, crnt_file, false);
    ScrollRows(0, 1);
    --list_sel;
    ReadEntry(list_sel);
    DrawEntry(list_row, crnt_file, true);
  }
}

void PickEntry(int16_t y) {
  const int n = list_count;
  if (n == 0) return;
  const int r =
      std::clamp((y - Top() - kFirstRowY) / kRowHeight, 0,
                 std::min(n - 1, kListRows - 1));
  if (r != list_row) {
    DrawEntry(list_row, crnt_file, false);
    list_sel = static_cast<int16_t>(list_sel + (r - list_row));
    list_row = static_cast<int16_t>(r);
    ReadEntry(list_sel);
    DrawEntry(list_row, crnt_file, true);
    return;
  }
  ActOnEntry();
}

void SetDir() {
  const std::string name(crnt_file.name, strnlen(crnt_file.name,
                                                 kListNameBytes));
  // A name from the list is one entry of the browsing directory; never a
  // path that could lead elsewhere.
  if (name.empty() || name.find('/') != std::string::npos) return;
  if (!pc::change_directory(name)) return;
  // Every name there must fit in a path the system takes.
  constexpr size_t kLongestPath = 4095, kLongestName = 255;
  const std::string here = pc::current_directory();
  if (!here.empty() && here.size() + 1 + kLongestName <= kLongestPath) {
    sourcepath = here;
    return;
  }
  // Deeper than the system can tell, or too deep for the files there to be
  // named: the directory is not entered.
  static_cast<void>(GoToSourcePath());
  MessagePanel("DIRECTORY PATH", "TOO LONG");
}

int16_t ValidDrive(char letter) {
  return std::toupper(static_cast<unsigned char>(letter)) - 'A' + 1 ==
                 kTheTree
             ? 1
             : 0;
}

void BrowseOkRoutine() { ActOnEntry(); }
void BrowseCancelRoutine() { browse_done = 1; }

void ProcessBrowse() {
  MouseOff();
  ShowStaticPanel(AckPanel);
  ShowStaticPanel(NavPanel);
  MouseOn();
  MakeFileList();
  ShowFileList();
  TellIfTruncated();
  browse_done = 0;
  // Closing the window ends the panel as Escape does.
  while (!browse_done && !WindowClosing()) {
    int x = 0, y = 0;
    const int buttons = MouseHandler(x, y);
    if (buttons == kLeftButton) {
      PickEntry(static_cast<int16_t>(y));
      FlushMouse();
    } else if (buttons == kRightButton) {
      if (list_count > 0 && crnt_file.kind == 'F') CopyNameToField();
      browse_done = 1;
      FlushMouse();
    } else if (buttons == kNoButton && pc::key_waiting()) {
      switch (GetKey()) {
        case pc::kKeyEnter:
          ActOnEntry();
          break;
        case pc::kKeyEscape:
          browse_done = 1;
          break;
        case pc::kKeyUp:
          DecrList();
          break;
        case pc::kKeyDown:
          IncrList();
          break;
        default:
          break;
      }
    }
  }
  MouseOff();
  RemovePanel(AckPanel);
  RemovePanel(NavPanel);
  MouseOn();
}

void ResetBrowse() {
  crnt_drive = defdrive;
  sourcepath = docpath;
}
