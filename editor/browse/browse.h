#pragma once
// The browse panel: lists the subdirectories and the files of one type in
// the browsing directory, walks through directories, and puts the chosen
// file's name (without its extension) into the name field of the panel
// that asked. It also keeps the browsing position, from which every file
// panel builds its paths.
//
// The listing goes to the work file "listfile.001" (ListFile) and is read
// back one record at a time: a 16-bit little-endian count, then 14-byte
// records (kind 'V' drive, 'D' directory, 'F' file; a NUL-terminated name).
// This machine has one tree and no drive letters, so no 'V' record is ever
// listed. Hidden entries (names starting with ".") are left out; files are
// listed only when their name is one the name fields can hold (1 to 8
// letters, digits or "_", then the extension) and directories only when
// their name fits a record. Each group is listed in name order, ".." first.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/panels/panel.h"

// The longest name (without its extension) a file panel takes.
constexpr int kFileNameChars = 8;
constexpr int kListNameBytes = 13;
constexpr int kListRows = 11;

struct ListRecord {
  char kind = 0;  // 'V', 'D' or 'F'
  char name[kListNameBytes] = {};
};
static_assert(sizeof(ListRecord) == 14);

// The file type to list, without the dot ("FLI", "PCX", "CWP", "CWO"); set
// by the caller before it runs BrowsePanel.
extern std::string fileext;
// The browsing directory as the system reports it; empty until the user
// first browses (names are then relative to the start directory).
extern std::string sourcepath;

extern ListRecord crnt_file;  // the highlighted entry
extern int16_t list_count, list_sel, list_row, list_pos;
extern uint8_t browse_done;

extern Panel* BrowsePanel;
extern Panel* AckPanel;
extern Panel* NavPanel;

// 1 made, 0 not.
int16_t MakeBrowsePanel();
void DestroyBrowsePanels();

void BrowseInit();
void ProcessBrowse();
void MakeFileList();
void ShowFileList();
void PickEntry(int16_t y);
void IncrList();
void DecrList();
void SetDir();
// 1 when the drive can be read. No drive letters here: only C, the tree.
int16_t ValidDrive(char letter);
// OK and CANCEL of the browse panel.
void BrowseOkRoutine();
void BrowseCancelRoutine();

// BROWSE of every file panel: lists the files of type `ext` (the caller's
// field for it set with SetBrowseField) from the browsing position, then
// redraws `caller` so that a chosen name shows in its field.
void RunBrowsePanel(std::string_view ext, Panel* caller);

// The name field a chosen file of type `ext` goes into (case ignored):
// `size` bytes, NUL included. Each file panel registers its own field when
// it is made.
void SetBrowseField(std::string_view ext, char* field, int size);

// ---- Paths of the file panels ---------------------------------------------

// 1 to 8 letters, digits or "_": a name a file panel may use. Anything
// else could leave the browsing directory.
bool ValidFileName(std::string_view name);
// The browsing directory, "/" when needed, the name, "." and the
// extension: "sourcepath/WALK.fli", or "WALK.fli" before any browsing.
std::string SourceFilePath(std::string_view name, std::string_view ext);
// The file of that name and extension in the browsing directory, its case
// ignored: its path, or "" when there is none (or the name is not valid).
std::string FindSourceFile(std::string_view name, std::string_view ext);
// Into the browsing directory (false when it cannot be entered: the current
// directory is then kept). GoToDefPath (core/program.h) goes back.
bool GoToSourcePath();

// RESET ALL: the browsing position goes back to where the editor started.
void ResetBrowse();
