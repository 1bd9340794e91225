#pragma once
// Files and directories as the programs see them: the host's file system
// with the habits of the platform of the time. Names are compared ignoring
// case ("walk.fli" is found as WALK.FLI); paths use "/". Everything above
// this layer reaches the file system through here (or through the flic
// library's file layer), never through the host's calls of its own.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

bool same_name(std::string_view a, std::string_view b);

// The name, as stored, of the regular file in `folder` called `name`
// ignoring case (the exact spelling first); "" when there is none.
std::string find_file(const std::string& folder, std::string_view name);

// ---- Directories -----------------------------------------------------------

enum class EntryKind { directory, file, other };
struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::other;
};
// The entries of `folder` without "." and "..", in no particular order;
// empty when it cannot be read.
std::vector<DirEntry> list_directory(const std::string& folder);
// What `path` is; other when it does not exist.
EntryKind kind_of(const std::string& path);

[[nodiscard]] bool change_directory(const std::string& path);
// The current directory as the system reports it; "" when it cannot.
std::string current_directory();
// The folder of the running program; "" when it cannot be found.
std::string program_folder();

// ---- Files -------------------------------------------------------------------

bool file_exists(const std::string& path);
// A stream with the C library's modes ("rb", "wb+", ...); null on failure.
std::FILE* open_file(const std::string& path, const char* mode);
// False when the file was not there to remove, or could not be.
bool remove_file(const std::string& path);
[[nodiscard]] bool rename_file(const std::string& from, const std::string& to);
// Sets the length of an open file (a handle of the flic library's file
// layer, or any descriptor).
[[nodiscard]] bool set_file_length(int handle, int64_t length);
// Copies every byte of `from` into `to`, created or emptied first.
[[nodiscard]] bool copy_file(const std::string& from, const std::string& to);
// Replaces `target` with a copy of `from` at once: the copy is written
// whole into a temporary beside the target (".celwright-XXXXXX", locked
// while it is written, removed after any failure), then renamed over it,
// so a failure leaves the file that was there untouched. A new target gets
// the usual permissions, a replaced one keeps its own. A read-only target
// is refused (false, nothing written: see read_only_file). A target that
// is a symbolic link is written through it: the file it names is replaced
// and the link stays.
[[nodiscard]] bool replace_file(const std::string& from,
                                const std::string& target);
// Saves a user's file: `bytes` become `target` the same way, whole or not
// at all.
[[nodiscard]] bool save_file(const std::string& target,
                             std::span<const uint8_t> bytes);
// Whether `path` (through any links) is a file that exists and may not be
// written: the saves above refuse it.
bool read_only_file(const std::string& path);
// Each save notes the path of its temporary in `journal` before it makes
// it and while it writes (and removes the note after), so that a later run
// can remove one a killed save left anywhere: remove_journaled_temporary
// (journal), which leaves one that a save still writes. Only a file a
// journal names is ever taken for a temporary. "" for no note.
void set_save_journal(const std::string& journal);
void remove_journaled_temporary(const std::string& journal);

// ---- Folders of a program's own ---------------------------------------------

// The user's folders for state that must outlive a run, and for settings:
// $XDG_STATE_HOME and $XDG_CONFIG_HOME when they are absolute paths (a
// relative one counts as unset), else ~/.local/state and ~/.config, with
// ~ from $HOME or, when that is unset or empty, the user's entry in the
// password database. "" when no home can be found.
std::string user_state_folder();
std::string user_config_folder();
// The user's home folder ($HOME, or the password database's when that is
// unset or empty); "" when there is none.
std::string user_home_folder();
// For a user without a home: "/tmp/<name>-<user id>".
std::string user_temp_folder(std::string_view name);
// Makes `folder` (and the folders above it) unless it exists. The folder
// itself must then be a directory of this user's that nobody else may
// write, and not a symbolic link: false otherwise, or when it cannot be
// made.
[[nodiscard]] bool make_private_folder(const std::string& folder);
// A new directory of this process's own in `parent` (a private folder):
// "<parent>/<prefix>XXXXXX", mode 0700, locked for as long as the process
// runs. "" when it cannot be made.
std::string make_run_directory(const std::string& parent,
                               std::string_view prefix);
// The directories made so in `parent` by processes that have ended (their
// lock is free: killed, crashed, the machine went down), oldest first;
// this process holds their locks from now on, until it releases or
// removes them.
std::vector<std::string> claim_ended_run_directories(const std::string& parent,
                                                     std::string_view prefix);
// Gives a claimed directory's lock back, keeping the directory.
void release_run_directory(const std::string& dir);
// Removes a run directory of this process (made or claimed): its files
// (links themselves, never what they name), its lock, then itself.
bool remove_run_directory(const std::string& dir);
// Opens a new file for reading and writing ("wb+") that must not exist
// yet, never through a symbolic link; null when it exists or cannot be
// made.
std::FILE* create_new_file(const std::string& path);

}  // namespace pc

// ---- Files for the converter (fileops.cpp) --------------------------------
namespace pc {

// The names of the regular files in `folder`, in no particular order;
// false when it cannot be read.
bool list_files(const std::string& folder, std::vector<std::string>& names);
// Makes the folder (and those above it) unless it exists.
bool make_directory(const std::string& path);
// A new, empty file of this user's own beside `path` (beside the file a
// link there names), for output written bit by bit before it takes
// `path`'s place with commit_temporary; "" when none can be made.
std::string make_temporary_beside(const std::string& path);
// Puts such a finished temporary in `target`'s place as a save does (the
// old file's permissions, never over a read-only file, through a link, on
// disk first); false, leaving both as they were, when it cannot.
[[nodiscard]] bool commit_temporary(const std::string& temporary,
                                    const std::string& target);
// While set, the file `path` is removed should SIGINT, SIGTERM or SIGHUP
// end the program (which then ends as the signal says); "" for none.
void remove_if_ended(const std::string& path);
// Whether standard error goes to a terminal (for progress bars).
bool stderr_is_terminal();
// A program's answer (its help, its version) on standard output, flushed;
// when it did not all arrive (a full device, say) "PROGRAM: write error:
// why" goes to standard error and the result is false.
[[nodiscard]] bool write_answer(std::string_view program, std::string_view text);

}  // namespace pc
