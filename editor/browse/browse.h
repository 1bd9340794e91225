#pragma once
// The browse panel: lists the subdirectories and the files of one type in
// the browsing directory, walks through directories, and puts the chosen
// file's name (without its extension) into the name field of the panel
// that asked. It also keeps the browsing position, from which every file
// panel builds its paths.
//
// The listing goes to the work file "listfile.001" (ListFile) and is read
// back one record at a time: a 16-bit little-endian count, then records of
// a kind ('V' drive, 'D' directory, 'F' file) and a name of up to 255
// bytes, as the system gives it, NUL-padded. This machine has one tree and
// no drive letters, so no 'V' record is ever listed. Every directory and
// every file of the type is listed, whatever its name; only hidden entries
// (names starting with ".") are left out. Directories come first, each
// group in name order, ".." first; a name too long for a row is shown
// shortened ("walk-cycl~.fli"), but the record keeps it whole. A list
// holds at most kMaxListEntries entries: of a directory with more, the
// first are listed and the panel says so.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/panels/panel.h"

// The longest name (without its extension) a file panel takes: every name
// of a file of the type that the system allows. The name fields scroll.
constexpr int kFileNameChars = 251;
// A name as the system gives it (up to 255 bytes), and room for its NUL.
constexpr int kListNameBytes = 256;
constexpr int kListRows = 11;
constexpr int kMaxListEntries = 32767;  // the count has 16 bits

struct ListRecord {
  char kind = 0;  // 'V', 'D' or 'F'
  char name[kListNameBytes] = {};
};
static_assert(sizeof(ListRecord) == 1 + kListNameBytes);

// The file type to list, without the dot ("FLI", "PCX", "CWP", "CWO"); set
// by the caller before it runs BrowsePanel.
extern std::string fileext;
// The browsing directory as the system reports it; empty until the user
// first browses (names are then in the start-up directory, docpath).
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
// field made with MakeFileNameField) from the browsing position, then
// redraws `caller` so that a chosen name shows in its field.
void RunBrowsePanel(std::string_view ext, Panel* caller);
// A file panel (FLIC, palette, PCX, object files) runs in the browsing
// directory, and the editor goes back to its own directory after it.
void RunFilePanel(Panel* panel);

// A file panel's name field at (x, y), `width` pixels wide, over `field`
// (`size` bytes, NUL included; it takes any name ValidFileName takes and
// scrolls), which a file of type `ext` chosen on the browse panel goes
// into (case ignored). Null when it cannot be made.
Control* MakeFileNameField(Panel* panel, int x, int y, int width,
                           std::string_view ext, char* field, int size);

// ---- Paths of the file panels ---------------------------------------------

// A name a file panel may use: 1 to kFileNameChars bytes, no "/", no
// control characters, not "." or "..": one entry of the browsing
// directory, never a path that could lead elsewhere.
bool ValidFileName(std::string_view name);
// The browsing directory (the start-up directory, docpath, until the user
// browses), "/" when needed, the name, "." and the extension.
std::string SourceFilePath(std::string_view name, std::string_view ext);
// The file of that name and extension in the browsing directory: the one
// the browse panel listed and chose, when the name is still the one it
// put into the field; else the exact spelling, else the name with its case
// ignored. Its path, or "" when there is none (or the name is not valid).
std::string FindSourceFile(std::string_view name, std::string_view ext);
// Where SAVE of `name`.`ext` writes, once the user has said yes: the file
// of that name in the browsing directory (its own spelling kept; the
// question is "OVERWRITE") or a new one there ("SAVE"), asked about as
// `shown`. Empty when the answer is no, or when that file is read-only,
// which is then said ("shown" / "IS READ ONLY") instead of asking.
std::string AskSaveTarget(std::string_view name, std::string_view ext,
                          const std::string& shown);
// Into the browsing directory (false when it cannot be entered: the current
// directory is then kept). GoToDefPath (core/program.h) goes back.
bool GoToSourcePath();

// The name shown for `name` in at most `chars` characters: as it is when
// it fits, else cut with "~" before its last `keep` characters (an
// extension with its dot), characters the fonts lack shown as "?".
std::string ShortenedName(std::string_view name, int chars, int keep);

// RESET ALL: the browsing position goes back to where the editor started.
void ResetBrowse();
