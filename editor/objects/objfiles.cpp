// The object FILES panel: LOAD and SAVE of ".cwo" object files.
#include "editor/objects/objfiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "editor/browse/browse.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/image/transforms.h"
#include "editor/objects/object.h"
#include "editor/objects/object_panel.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "platform/files.h"
#include "platform/graphics.h"

Panel* ObjFilesPanel = nullptr;
// The name field edits this buffer in place; FieldName, ShownName, SAVE and LOAD all read the name
// from it.
char objfilebuff[kFileNameChars + 1] = "UNTITLED";

namespace {

// strnlen stops at the buffer's end, so a name that fills the buffer with no terminating zero
// still gives a bounded string.
std::string FieldName() {
  return std::string(objfilebuff, strnlen(objfilebuff, sizeof objfilebuff));
}

// The name as the messages show it.
std::string ShownName() {
  return FieldName() + "." + std::string(kObjectExtension);
}

void CreateError() { MessagePanel("ERROR CREATING", "OBJECT FILE"); }

// Little-endian and sign-extended through int16_t: the bytes FF FF give -1, so a stored "width -
// 1" of 0xFFFF becomes a width of 0, which LoadObjectFile rejects as no_size.
int Word(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

// imagesize's length of a w x h bitmap.
size_t BitmapLength(int w, int h) {
  // Rows are padded to whole groups of 8 pixels, plus 6 bytes. For example, w 10 and h 3 give 8 x
  // 2 x 3 + 6 = 54 bytes.
  return 8 * ((static_cast<size_t>(w) + 7) / 8) * static_cast<size_t>(h) + 6;
}

}  // namespace

// Each step returns 0 as soon as its part cannot be made.
int16_t MakeObjFilesPanel() {
  ObjFilesPanel = MakePanel(90, 50, 81, 74, 2, "FILES", kPopupPanel,
                            ObjFilesInit, nullptr, nullptr, HandCursor);
  if (ObjFilesPanel == nullptr) return 0;
  if (MakeFileNameField(ObjFilesPanel, 9, 15, 63, "CWO", objfilebuff,
                        sizeof objfilebuff) == nullptr)
    return 0;
  const std::array<PushButtonSpec, 3> buttons = {{
      {"BROWSE", BrowseObjRoutine, 9, 28, 63, 12},
      {"LOAD", OpenObjRoutine, 9, 41, 63, 12},
      {"SAVE", SaveObjRoutine, 9, 54, 63, 12},
  }};
  if (!MakePushButtons(ObjFilesPanel, buttons)) return 0;
  return 1;
}

void DestroyObjFilesPanel() {
  DestroyPanel(ObjFilesPanel);
  ObjFilesPanel = nullptr;
}

void ObjFilesRoutine() {
  RunFilePanel(ObjFilesPanel);
}

void ObjFilesInit() {
  const int x = PanelULX(ObjFilesPanel), y = PanelULY(ObjFilesPanel);
  MakeRect(x + 6, y + 12, x + 74, y + 68, 1, 0);
}

void BrowseObjRoutine() { RunBrowsePanel("CWO", ObjFilesPanel); }

// The record is written with defined set to 1. Only the image header and w x h pixels are copied
// from the picture; the bytes after them, up to BitmapLength, stay zero. For example, w 10 and h 3
// copy the header and 30 pixels into 54 bytes.
std::vector<uint8_t> ObjectFileBytes() {
  const std::span<const uint8_t> picture = ObjectPicture();
  const int w = RecordWidth(picture), h = RecordHeight(picture);
  ObjectRecord state = object;
  state.defined = 1;
  const StateRecord record = MakeStateRecord(state);
  const size_t pixels =
      kImageHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> bytes(kObjectRecordBytes + BitmapLength(w, h), 0);
  std::copy(record.begin(), record.end(), bytes.begin());
  std::copy_n(picture.begin(), pixels, bytes.begin() + kObjectRecordBytes);
  return bytes;
}

// The checks run in order: an object must exist, the name must be valid, and then the user picks
// the target. An empty target ends the routine without writing anything.
void SaveObjRoutine() {
  if (!object.defined) {
    MessagePanel("OBJECT", "NOT DEFINED");
    return;
  }
  const std::string name = FieldName();
  if (!ValidFileName(name)) {
    CreateError();
    return;
  }
  const std::string target = AskSaveTarget(name, kObjectExtension, ShownName());
  if (target.empty()) return;
  // Written whole beside the target and renamed into place: a failure
  // leaves the file that was there.
  if (!pc::save_file(target, ObjectFileBytes())) CreateError();
}

// Only the image header that follows the object record is decoded from the head. The rest of the
// object comes from TakeNewObject(0, 0) after the picture is copied in.
ObjectFileRead LoadObjectFile(const std::string& path) {
  std::FILE* file = pc::open_file(path, "rb");
  if (file == nullptr) return ObjectFileRead::cannot_open;
  // Read aside and checked whole before anything of the object changes.
  std::array<uint8_t, kObjectRecordBytes + kImageHeaderBytes> head{};
  std::vector<uint8_t> picture;
  ObjectFileRead result = ObjectFileRead::loaded;
  if (std::fread(head.data(), 1, head.size(), file) != head.size()) {
    result = ObjectFileRead::too_short;
  } else {
    // The file stores width - 1 and height - 1, so a stored word of -1 or less gives a size below
    // 1.
    const int w = Word(&head[kObjectRecordBytes]) + 1;
    const int h = Word(&head[kObjectRecordBytes + 2]) + 1;
    if (w < 1 || h < 1) {
      result = ObjectFileRead::no_size;
    } else if (w > kObjectMaxWidth || h > kObjectMaxHeight) {
      result = ObjectFileRead::too_large;
    } else {
      // The buffer is sized to the full bitmap, filler included, so a file cut short inside the
      // filler still reads as too_short.
      picture.resize(BitmapLength(w, h));
      std::copy_n(&head[kObjectRecordBytes], kImageHeaderBytes, picture.begin());
      const size_t rest = picture.size() - kImageHeaderBytes;
      if (std::fread(picture.data() + kImageHeaderBytes, 1, rest, file) != rest)
        result = ObjectFileRead::too_short;
    }
  }
  // The file is closed on every path before any result is returned.
  std::fclose(file);
  if (result != ObjectFileRead::loaded) return result;

  // The size is taken again from the checked header. Only the header and pixels are copied into
  // the object picture, not the filler.
  const size_t bytes = kImageHeaderBytes + static_cast<size_t>(RecordWidth(picture)) *
                                               static_cast<size_t>(RecordHeight(picture));
  std::memcpy(ObjectPicture().data(), picture.data(), bytes);
  // When TakeNewObject fails, the picture has already been replaced, which is why not_kept is told
  // apart from the errors that leave the object untouched.
  return TakeNewObject(0, 0) ? ObjectFileRead::loaded : ObjectFileRead::not_kept;
}

void OpenObjRoutine() {
  const std::string path = FindSourceFile(FieldName(), kObjectExtension);
  if (path.empty()) {
    MessagePanel(ShownName(), "NOT FOUND");
    return;
  }
  // Both loaded and not_kept redraw the object view, because in both cases the picture has
  // changed.
  switch (LoadObjectFile(path)) {
    case ObjectFileRead::loaded:
      DisplayObject(0);
      return;
    case ObjectFileRead::not_kept:
      DisplayObject(0);
      MessagePanel("ERROR WRITING", "OBJECT BUFFER");
      return;
    case ObjectFileRead::cannot_open:
      MessagePanel("ERROR OPENING", "OBJECT FILE");
      return;
    case ObjectFileRead::too_large:
      MessagePanel("OBJECT TOO LARGE", "FOR THE SCREEN");
      return;
    case ObjectFileRead::too_short:
    case ObjectFileRead::no_size:
      MessagePanel("ERROR READING", "OBJECT FILE");
      return;
  }
}
