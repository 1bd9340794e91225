// Start-up, burn-in and clean-up of the player.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/machine.h"
#include "player/globals.h"

namespace celview {

FindBlock ffblk;
FileHandle outfile = 0;
std::unique_ptr<uint8_t[]> work_buffer;

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusNoFile = 1;
constexpr int kStatusNotFound = 2;
constexpr int kStatusNotFlic = 3;
constexpr int kStatusNoMemory = 4;
constexpr int kStatusNotWritten = 5;

void SayError(const std::string& line) { Say("\n" + line); }

// Offers to write the speed in force back into the file's header; false
// when the answer was yes and the file did not take it (said then).
bool BurnIn(const std::string& name) {
  GXSETMODE(gxTEXT);
  Say("Burn current speed into FLI ??\n");
  const int key = GetKey();
  if (key != 'y' && key != 'Y') return true;
  // The header in memory is the file's own, read back before playback, with
  // only the speed changed.
  if (dos_seek(outfile, 0, 0) == 0 &&
      dos_rw(outfile, &fliheader, kFlicHeaderBytes, RwDirection::write) ==
          kFlicHeaderBytes)
    return true;
  SayError("ERROR - cannot write the speed into " + name + "\n");
  return false;
}

// The last steps, shared by the normal end and a display that fails.
int Shutdown() {
  aa_free(work_buffer);
  if (mem_mode != kMemDisk) {
    GXDESTROYVIRTUAL(memptr);
    GXDESTROYVIRTUAL(localptr);
  }
  GXSETMODE(gxTEXT);
  return kStatusOk;
}

}  // namespace

void Say(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int findfirst(const char* name, FindBlock& block) {
  namespace fs = std::filesystem;
  const fs::path wanted(name);
  const std::string entry = pc::find_file(
      wanted.has_parent_path() ? wanted.parent_path().string() : ".",
      wanted.filename().string());
  if (entry.empty()) return -1;
  const fs::path found =
      wanted.has_parent_path() ? wanted.parent_path() / entry : fs::path(entry);
  struct stat info {};
  if (::stat(found.c_str(), &info) != 0) return -1;
  block.ff_fsize = info.st_size;
  block.ff_name = found.string();
  return 0;
}

int CelView(std::span<const char* const> args) {
  // Closing the window means the same as Escape.
  pc::set_close_key(pc::kKeyEscape);

  switch (FindLongOption(args)) {
    case LongOption::help:
      DisplayLongHelp();
      return kStatusOk;
    case LongOption::version:
      DisplayVersion();
      return kStatusOk;
    case LongOption::none:
      break;
  }
  ResetArgs();
  flc_file = false;
  if (ParseArgs(args) == 0 || (filename[0] == '\0' && show_help == 0)) {
    DisplayBanner();
    return kStatusOk;
  }
  if (filename[0] == '\0') {
    DisplayHelp();
    return kStatusNoFile;
  }
  const std::string name(filename);
  if (findfirst(filename, ffblk) != 0) {
    SayError("ERROR - Cannot find '" + name + "'\n");
    return kStatusNotFound;
  }
  if (GXSETDISPLAY(gxVGA_13) != gxSUCCESS) {
    SayError("VGA/MCGA display required\n");
    return Shutdown();
  }
  // The name as found, whatever case it was typed in.
  int handle = fli_open(ffblk.ff_name.c_str(), fliheader);
  if (handle <= 0) handle = OpenFlc(ffblk.ff_name.c_str());
  if (handle <= 0) {
    const std::string refusal = FlcRefusal(handle, name);
    SayError(refusal.empty() ? "ERROR - '" + name + "' is not a valid .FLI file\n"
                             : refusal);
    return kStatusNotFlic;
  }
  outfile = handle;
  work_buffer = aa_malloc(WorkBufferBytes());

  if (mem_mode != kMemDisk && CreateVirtualBuffers() == 0) {
    aa_free(work_buffer);
    return kStatusNoMemory;
  }
  bool burned = true;
  if (EnterGraphics() != gxSUCCESS) {
    SayError("VGA/MCGA display required\n");
  } else {
    if (playback_speed >= 0) SetSpeed(static_cast<uint32_t>(playback_speed));
    // A frame that cannot be read just ends playback; nothing to report.
    if (mem_mode == kMemDisk)
      Player(outfile);
    else
      XPlayer();
    if (burnin == 1) burned = BurnIn(name);
  }
  dos_close(outfile);
  const int status = Shutdown();
  return burned ? status : kStatusNotWritten;
}

}  // namespace celview
