// Compound (OLE2) documents: the container of Excel workbooks, a small file
// system of fixed-size sectors with allocation tables and a directory. The
// stream layer reads named streams whole through ole2_open,
// ole2_read_stream and ole2_close, and writes its in-memory buffer as a new
// document through ole2_write.
#ifndef VORLA_FORMATS_COMPOUND_DOCUMENT_H
#define VORLA_FORMATS_COMPOUND_DOCUMENT_H

#include <cstdint>
#include <cstdio>

struct CompoundFile;

// Opens the compound document at the system path `path` with the open(2)
// `flags` and `mode`, checks its header and loads its DIFAT, FAT, directory
// and MiniFAT. Null when it is no compound document, is damaged, no handle
// slot is free (128 at a time) or memory runs out. Close with ole2_close.
CompoundFile *ole2_open(const char *path, int flags, int mode);
// The whole stream `name` (exact, case matters) of `file` as a new heap
// block the caller frees, its size in *size. Null when the stream is
// missing, empty, not a stream, damaged or too large for memory.
uint8_t *ole2_read_stream(const char *name, CompoundFile *file, int32_t *size);
// Closes the file and releases the handle and everything it holds.
void ole2_close(CompoundFile *file);

// A regular stream (of the header's cutoff, 4096 bytes, or more) read a
// piece at a time, so that a large stream is never held whole. Opening it
// checks its sectors as ole2_read_stream does and hands `file` over to the
// part: ole2_close_part closes both. Null (the file still the caller's)
// when the stream is missing, small, not a stream or damaged.
struct CompoundPart;
CompoundPart *ole2_open_part(const char *name, CompoundFile *file, int32_t *size);
// Reads `n` bytes from `offset` of the stream into `to`: 0, or -1 past the
// stream's end or when the file cannot be read.
int ole2_read_part(CompoundPart *part, uint32_t offset, uint8_t *to, uint32_t n);
void ole2_close_part(CompoundPart *part);

// Writes `length` bytes (0 or more) as the stream "Book" of a new compound
// document to `file`, which the caller opened for writing and closes.
// 1 written and flushed, 0 when a write failed.
int ole2_write(FILE *file, const uint8_t *data, int32_t length);

#endif
