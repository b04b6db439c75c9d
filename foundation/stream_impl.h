// What the stream layer's files share among themselves.
#ifndef VORLA_FOUNDATION_STREAM_IMPL_H
#define VORLA_FOUNDATION_STREAM_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/stream.h"

// A file's last operation was a read and its `position` holds its place,
// so the next read needs no measuring or seeking first. A StreamFlag bit
// of the layer's own, cleared by anything else that moves or changes the
// file.
constexpr uint16_t STREAM_FLAG_READING = 0x0010;

// The operations of a kind that is not a file (memory, pipe, socket, URL).
// Each sets stream_status itself.
struct StreamKindOps {
  int (*read)(StreamRecord *s, void *buf, int32_t n);
  int (*write)(StreamRecord *s, const void *data, int32_t n);
  int (*seek)(StreamRecord *s, int32_t pos);
  int32_t (*tell)(StreamRecord *s);
  int32_t (*size)(StreamRecord *s);
  int (*close)(StreamRecord *s);
};

// The operations of `kind`, or null for the file kinds (ordinary files,
// temporary files, bundle entries), which stream.cpp serves itself.
const StreamKindOps *stream_kind_ops(int kind);
extern const StreamKindOps memory_stream_ops;
extern const StreamKindOps pipe_stream_ops;
extern const StreamKindOps socket_stream_ops;
extern const StreamKindOps url_stream_ops;

// Closes whatever the record holds open (buffered stream or descriptor)
// and clears the open flag; 5 when a buffered stream could not write out
// what it held (4 when the disk was full), else 0. Sets no status.
int stream_release_descriptor(StreamRecord *s);
// Starts the in-memory write buffer of a compound document just created
// as the record's file: 5120 zero bytes; the record becomes kind 14. 0, or
// 5 (the file closed) when the buffer cannot be had or another compound
// document is being written.
int memory_write_begin(StreamRecord *s);
// Ends the compound document being written through the record (a save
// under way): with `keep` writes it as a compound document into the
// record's file. The buffer is freed and the record becomes an ordinary
// file of kind 5 again. 0, or 5 when the document could not be written;
// 0 for a record that writes no compound document.
int memory_write_finish(StreamRecord *s, int keep);
// The capacity of the in-memory write buffer; 0 when none is being
// written.
uint32_t memory_write_capacity();
// Reads from the record's own buffer (memory and fetched URL streams) at
// its position; a read past the size is cut with status 3.
int memory_read_own(StreamRecord *s, void *buf, int32_t n);

// URL streams: locking and saving do not apply to them.
inline bool stream_is_url_kind(int kind) {
  return kind == STREAM_KIND_FTP || kind == STREAM_KIND_HTTP;
}
// Socket and URL streams, which connect instead of opening a file.
inline bool stream_is_net_kind(int kind) {
  return kind == STREAM_KIND_SOCKET || stream_is_url_kind(kind);
}

// Sets the stream status and returns it.
int io_set_status(int status);
// Maps errno after a failed write, flush or sync: file too large, no space
// and quota give 4, the rest as io_status_from_errno. Stores and returns it.
int io_status_from_write_errno();
// The record's full path, translated to the system character set, as a C
// string in `out` (256 bytes). Empty when the record has no path.
char *stream_system_path(const StreamRecord *s, char *out);
// Translates a LenString path to the system character set into `out` (256
// bytes) as a C string; null gives the empty string.
char *path_to_system(const LenString *path, char *out);
// The system open flags and buffered-stream mode of access mode `mode`.
int stream_open_flags(int mode);
const char *stream_fdopen_mode(int mode);
// True for the update modes, which hold the shared lock while open.
bool stream_mode_locks(int mode);
// Replaces the heap LenString field with a copy of `src` followed by a NUL.
// 1, or 0 when memory runs out (field unchanged, error 21 posted).
int pstr_assign_with_nul(LenString **field, const LenString *src);
// Whole-file advisory lock on a descriptor, never waiting: `type` F_RDLCK,
// F_WRLCK or F_UNLCK. True when it was refused. Always succeeds with
// locking off.
bool fd_lock_whole(int fd, short type);

#endif
