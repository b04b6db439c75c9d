// File-level policy of the stream layer: where a file name is looked for,
// the advisory record locks that processes opening the same documents
// share, saving that never harms the old file, and the small file-system
// and process helpers of the script commands.
#ifndef VORLA_FOUNDATION_FILESYS_H
#define VORLA_FOUNDATION_FILESYS_H

#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;

// Lock kinds of stream_lock_file.
enum { LOCK_SHARED = 0, LOCK_EXCLUSIVE = 1 };

// Browser options (each 1 by default) and the browser program started when
// no running browser answers ("xdg-open" by default).
extern short browser_opt_raise;
extern short browser_opt_new_window;
extern char browser_command[256];
// Whether the URL launcher may show URLs at all (a setting; on unless
// switched off).
extern short browser_launcher_on;

// File search

// Looks `name` up along the search path: absolute as it is; else the start
// directory, HOME, the configured search directory, the product directory
// with the location of a well-known file; then the open bundles. 1 with the
// full path in `dest` (256 bytes + NUL) when found as a readable file; a
// bundle descriptor (> 1) with the name in `dest` when found only in a
// bundle; 0 with the path in the start directory in `dest` (empty, errno
// ENAMETOOLONG, when that path does not fit).
int find_file(const LenString *name, LenString *dest);
// The odd message number (4001..4009) holding the location of the
// well-known file named exactly `name` (messages 4000..4008), or -1.
int special_file_message(const LenString *name);

// Locks (advisory record locks, never waiting; no-ops with locking off)

// Sets (`on`) or releases a lock of `kind` on the whole file. True when it
// failed (status 5), false otherwise (status 0).
bool stream_lock_file(StreamRecord *s, int kind, int on);
// Exclusive lock on bytes first..last; status 5 when refused.
int stream_lock_range(StreamRecord *s, int32_t first, int32_t last);
// Releases a range lock; status 5 when refused.
int stream_unlock_range(StreamRecord *s, int32_t first, int32_t last);
// Takes the shared whole-file lock, asking the user to retry each time it
// is refused, then rewinds. Status 0, or 5 when the user gives up.
int stream_lock_shared(StreamRecord *s);
// Releases the shared lock of a read-only stream (mode 0).
int stream_unlock(StreamRecord *s);
// Shows message 2007 with the file's path, buttons retry and cancel; true
// when retry was chosen.
bool ask_retry_locked(StreamRecord *s);

// Safe saving: the new contents go to a fresh file beside the target,
// which replaces the target only once written and synced. One save at a
// time (the state is global).

// Switches the stream, open on the file to be replaced (or not open, for a
// file not yet made), to a new temporary file in the target's directory
// with the old file's permission bits; the old file stays untouched and
// held. Status 0, or the failure's status with the stream as it was; 8 for
// a bundle entry.
int safe_save_begin(StreamRecord *s);
// With `status` 0: syncs the new file and renames it over the target,
// leaving the stream open on it. Otherwise, or when that fails: deletes
// the new file and leaves the stream open on the untouched old file.
// Returns the final status.
int safe_save_end(StreamRecord *s, int status);
// safe_save_begin, then the exclusive lock on the old file, asking the
// user to retry while it is refused. Status 0, or 5 when the user gives up
// (the save is then abandoned). URL streams succeed at once.
int stream_begin_save(StreamRecord *s);
// Finishes the save begun by stream_begin_save: `failed` non-zero (the
// caller's writes failed) or a failing flush or sync rolls it back. The
// stream stays open on the document at the same position under the shared
// lock. A failure, also a call with no save under way (status 5), is
// reported once with report_io_error. URL streams: 19.
int stream_end_save(StreamRecord *s, int failed);

// Directories

// The start directory as a LenString in a static buffer.
const LenString *current_dir_pstr();
// Makes `path` (relative to the start directory) the working directory and
// the new start directory. Status 0, or 5.
int fs_change_dir(const LenString *path);
// Creates the directory with permissions 0775. Status 0, or 5.
int fs_make_dir(const LenString *path);
// Removes the directory. Status 0, or 5.
int fs_remove_dir(const LenString *path);
// Lists every entry of `dir` (. and .. too): names (LenString blocks),
// kinds (one-letter LenString blocks: F D B C P L U) and sizes, in three
// new arrays of `*count` elements that the caller owns (each block and each
// array freed with mem_free_and_null). Status 0; 5 when the directory
// cannot be read or is empty; 7 when memory runs out (nothing is left
// allocated).
int list_directory(const LenString *dir, LenString ***names, LenString ***kinds, int32_t **sizes,
                   int32_t *count);
// Replaces the directory path in `path` (a 1024-byte buffer) by its
// absolute path; leaves it as it was when it cannot be entered.
void path_canonicalize(char *path);

// Processes

// Runs the command through the system shell and waits. 0 when it exits
// with status 0, else 5.
int run_shell_command(const LenString *command);
// Shows the URL in a running browser through its remote control, else
// starts browser_command with the URL as its one argument (no shell). 0, or
// 5 when the browser cannot be started; 16 (not supported) when the
// launcher is switched off.
int launch_browser(const LenString *url);
// N/n set/clear the new-window option, R/r the raise option; other letters
// are ignored. Result 0.
int browser_set_options(const LenString *letters);
// Sets browser_command: 1, or 0 (unchanged) for an empty text or one
// longer than 255 characters.
int browser_set_command(const char *command);

#endif
