// The stream layer: every file, temporary file, bundle entry, in-memory
// stream, pipe, socket and URL is a StreamRecord with one set of operations
// that dispatch on its kind. Every operation leaves its status in
// `stream_status` and returns it; nothing is shown to the user until the
// caller calls report_io_error.
#ifndef VORLA_FOUNDATION_STREAM_H
#define VORLA_FOUNDATION_STREAM_H

#include <cstdint>
#include <cstdio>

#include "foundation/pstring.h"

struct NetInfo;  // foundation/netinfo.h

// Kinds with behaviour of their own. Every other number (0 to 4, 6, 9, 10,
// 12, 13) is an ordinary file; the number is a tag the caller keeps.
enum StreamKind {
  STREAM_KIND_COMPOUND = 5,  // compound document written through memory
  STREAM_KIND_TEMP = 7,      // temporary file with a fresh name
  STREAM_KIND_SIZED = 8,     // ordinary file whose size is the record's
  STREAM_KIND_BUNDLE = 11,   // entry of a runtime bundle
  STREAM_KIND_MEMORY = 14,
  STREAM_KIND_PIPE = 15,
  STREAM_KIND_SOCKET = 16,
  STREAM_KIND_FTP = 17,
  STREAM_KIND_HTTP = 18,
};

// Access modes: 1, 3 and 4 open for update under the shared lock.
enum StreamMode {
  STREAM_MODE_READ = 0,
  STREAM_MODE_UPDATE = 1,
  STREAM_MODE_APPEND = 2,
  STREAM_MODE_UPDATE_3 = 3,
  STREAM_MODE_UPDATE_4 = 4,
  STREAM_MODE_BUNDLE = 5,
};

enum StreamFlag {
  STREAM_FLAG_OPEN = 0x0001,
  STREAM_FLAG_CR_SEEN = 0x0002,  // last byte of a channel text read was CR
  STREAM_FLAG_AT_END = 0x0004,   // end reached by a read, or written
  // A backup copy: a safe save replaces the path itself (a symbolic link
  // there included, never its target), and a file new there gets mode 0600.
  STREAM_FLAG_BACKUP = 0x0008,
};

// Stream status codes; report_io_error posts error IO_ERROR_BASE + code for
// 1..19. Codes 9 to 18 belong to channels, sockets and HTTP (extern/).
constexpr int IO_ERROR_BASE = 4300;
enum StreamStatus {
  IO_OK = 0,
  IO_NOT_CONNECTED = 2,
  IO_END = 3,        // fewer bytes than asked were read
  IO_TOO_LARGE = 4,  // file too large or disk full
  IO_ERROR = 5,      // input/output error or missing file
  IO_NAME_TOO_LONG = 6,
  IO_NO_MEMORY = 7,           // also: no temporary name could be made
  IO_PERMISSION = 8,          // permission denied or read-only file system
  IO_HOST_NOT_FOUND = 14,     // a URL's or socket's host has no address
  IO_FETCH_UNSUPPORTED = 16,  // only HTTP documents can be fetched
  IO_BAD_REPLY = 17,          // an HTTP status outside 2xx, or no length
  IO_CANCELLED = 18,          // a network wait was cancelled
  IO_UNSUPPORTED = 19,        // a URL cannot be written to
};

struct StreamRecord {
  int32_t descriptor;    // system descriptor, -1 when none
  LenString *base_name;  // heap block: the path after its last '/'
  LenString *full_path;  // heap block: as given, then as opened (+ NUL)
  int16_t kind;          // StreamKind or a caller's file tag
  int16_t mode;          // StreamMode
  uint16_t flags;        // StreamFlag bits
  int32_t base_offset;   // start of the data in the file (bundle entries)
  int32_t size;          // bundle-entry, sized-file, memory and URL streams
  int32_t position;      // bundle-entry, memory and URL streams
  uint8_t *buffer;       // data of memory and URL streams, a read file's
                         // stdio buffer; owned
  void *part;            // a large compound stream read a window at a
                         // time into `buffer` (the hooks' part), owned
  int32_t window_start;  // where that window lies in the stream; -1: none
  FILE *file;            // buffered stream over the descriptor, or null
  NetInfo *net;          // socket and URL streams, owned
};

// Globals of the layer, overwritten by every operation.
extern int32_t stream_status;
extern uint32_t stream_byte_count;
// The path of the stream last operated on, for error texts; a LenString
// with a NUL after it. Never holds the user and password of a URL.
extern LenString io_current_path[257];

// Set-up and release

// Clears the record and fills its names, kind and mode. Kind 7 ignores the
// path and takes a fresh temporary name: an empty file (mode 0600) made in
// $TMPDIR or /tmp, which the caller deletes. Status 5 for a null or empty
// path of any other kind (errno ENOENT), 7 when the names cannot be copied
// or no temporary file can be made. Makes the path the current path.
int stream_init(StreamRecord *s, const LenString *path, int kind, int mode);
// Closes the stream, then frees its names and network information. The
// record can be initialised again.
int stream_dispose(StreamRecord *s);
// Removes the information's input watch from the event loop, frees its
// strings and the information, and clears `*net`.
void stream_free_netinfo(NetInfo **net);

// Opening and closing

// Opens for reading: socket and URL kinds, and paths that parse as a URL,
// connect through the URL layer; everything else goes through
// stream_open_file without creating.
int stream_open(StreamRecord *s);
// stream_open_file with creating (create and truncate, permissions 0666).
int stream_create(StreamRecord *s);
// Resolves the full path with find_file and opens it (a bundle entry when
// found only in a bundle), creating when asked; for update modes takes the
// shared lock or, when another process holds the file, falls back to
// read-only (mode 0, status 0).
int stream_open_file(StreamRecord *s, int create);
// Opens the full path itself with the mode's flags: no search, no bundles,
// no locks. For the character-set and message files.
int stream_open_path(StreamRecord *s, int create);
// Opens the NUL-terminated `path` with the record's mode. With `fallback`,
// a permission failure retries read-only (mode becomes 0) and then the open
// bundles (the record becomes a bundle entry). The descriptor, or -1 with
// errno set.
int open_with_fallback(const char *path, StreamRecord *s, int fallback);
// Closes the stream; the record keeps its names and can be opened again.
// Closing the descriptor releases its locks.
int stream_close(StreamRecord *s);
// For ordinary files: without `keep_open`, closes and creates the file again
// (truncating it). Sets flag 0x0004 in both cases. Other kinds give 5.
int stream_rewrite(StreamRecord *s, int keep_open);
// When the stream is open: takes its size, closes it and deletes its file
// when the size was 0.
int stream_close_delete_empty(StreamRecord *s);
// Deletes the file of the record's full path; true on success.
bool stream_delete_file(StreamRecord *s);

// Data

// Reads up to `n` bytes; status 0, 3 (fewer than asked: flag 0x0004 set)
// or 5. The byte count global holds what was read.
int stream_read(StreamRecord *s, void *buf, int32_t n);
// Writes `n` bytes; status 0, 4 (file too large or disk full), 5 or 7. A
// write that cannot complete never reports success.
int stream_write(StreamRecord *s, const void *data, int32_t n);
// Sets the position relative to the base offset; clears flag 0x0004.
int stream_seek(StreamRecord *s, int32_t pos);
// The position relative to the base offset.
int32_t stream_tell(StreamRecord *s);
// The size. Ordinary files are measured by seeking to their end and leave
// the position there: callers seek afterwards.
int32_t stream_size(StreamRecord *s);

// Memory, pipe, socket and URL streams

// Inserts `n` bytes at `position` of the in-memory write buffer of the
// compound document being written (kind 14), moving the bytes after it
// up; the position becomes position + n. Status 5 for any other kind or a
// position outside the written bytes, 7 when the buffer cannot grow.
int stream_insert(StreamRecord *s, int32_t position, const void *data, int32_t n);
// Reads the stream `name` of the compound document at the record's path
// (a real file, not a bundle entry) and makes the record an open readable
// memory stream (kind 14, mode 0) over it: a large stream is read a window
// at a time as it is asked for, a small one whole. 0, or 5 on any failure.
int stream_open_compound(StreamRecord *s, const LenString *name);
// Runs the record's full path as a shell command with a pipe: writing to
// it in odd access modes, reading from it in even ones. The record becomes
// an open pipe stream (kind 15). 0, or 5 when it cannot be started.
int stream_open_pipe(StreamRecord *s);
// The most a URL document may hold; a fetch that brings more fails with
// status 7. A setting, 64 MiB unless changed.
extern int32_t url_document_limit;
// Adds `n` fetched bytes to the end of a URL stream's document (its
// buffer and size). 0, or 7 past url_document_limit or when memory runs
// out (the buffer then stays as it was).
int url_buffer_append(StreamRecord *s, const void *data, int32_t n);
// When `from` is a URL stream: fetches its document unless it is in memory
// already and hands it to `to` (set up by stream_init), which becomes an
// open readable memory stream over it; `from` keeps no document. So a
// reader after the first one does not fetch the document again. 0, or
// the fetch's status. Any other stream leaves both as they are: 0.
int stream_take_url_document(StreamRecord *to, StreamRecord *from);

// Status and errors

// The first line of the last HTTP reply (a C string of at most 254 bytes),
// or message 5224's text when no header arrived.
extern char http_status_line[256];
// Posts the error of the last stream status: 4300 + status for 1..19, else
// the system's error text (message 2003 or 2004) as error 99. A host not
// found (14) and a cancelled wait (18) are told with the current path
// (messages 5220, 5225), a bad HTTP reply (17) with its status line (5223).
void report_io_error();
// Maps errno to a status (8 permission or read-only, 6 name too long, 5
// anything else); stores and returns it.
int io_status_from_errno();
// Copies `path` into the current path, less any user and password of a URL;
// null empties it.
void io_set_current_path(const LenString *path);
// io_set_current_path for the stream's path, copied only when another
// stream or path was recorded since this stream's: reads and writes of one
// stream in turn copy it once.
void io_note_stream(const StreamRecord *s);

// Names

// 2 when the path is a URL of a known scheme, 1 when find_file finds it
// (also in a bundle), else 0.
int file_exists(const LenString *path);
// True when at least one descriptor below the table size is free; else sets
// errno EMFILE and gives false.
bool have_free_descriptor();
// Splits at the last '/' (directory, without it) and at the last '.' of the
// rest (extension, with its '.'; a name whose only '.' is its first
// character has none). Each out buffer (256 bytes) may be null. 0 for an
// empty path, else 1.
int path_split(const LenString *path, LenString *dir, LenString *name, LenString *ext);
// False when the name contains a double quote.
bool is_valid_filename(const LenString *name);

#endif
