// The line reader: the lines of a text stream one by one, whatever their
// ends (CR, LF or CR LF, also mixed), handed out in place in the reader's
// buffer. In a file with CR LF line ends a Ctrl-Z ends the text.
//
// A line lives until the next call on its reader: the next line read
// moves the unread bytes to the buffer's start, refills the buffer over
// the old line and may move the buffer elsewhere when a long line makes
// it grow. A caller copies what it keeps from a line before it reads the
// next one; the line sources built on this reader hand that rule on.
#ifndef VORLA_FOUNDATION_TEXT_READER_H
#define VORLA_FOUNDATION_TEXT_READER_H

#include <cstdint>

#include "foundation/stream.h"

// Usable bytes of a new reader's buffer; a line longer than the buffer
// makes it grow (doubling), so every line comes whole.
constexpr int32_t TEXTREADER_FIRST_CAPACITY = 8191;

// Status of a line read that met a NUL byte: the file is not text.
constexpr int TEXTREADER_NOT_TEXT = 9;

struct TextReader {
  StreamRecord stream;  // the file being read; the reader owns it
  char *buffer;         // capacity + 1 bytes, NUL after the valid bytes
  char *cursor;         // start of the next line in the buffer
  int32_t capacity;     // usable bytes of the buffer
  int32_t kept;         // bytes of an unfinished line moved to the start
  int16_t end_status;   // non-zero once the stream has no more data
};

// Set once a CR LF line end was met; cleared by opening, rewinding and
// closing a reader. Only one reader is active at a time.
extern bool textreader_crlf_seen;

// Opens the reader's stream (set up by stream_init; one already open, as
// a connected network stream, is used as it is), takes the buffer and
// rewinds. 1; on failure 0 with the stream disposed and the buffer freed.
int textreader_open(TextReader *reader);
// Empties the buffer, clears the end status and the CR LF mark and seeks
// the stream to its start; true when the seek succeeded.
bool textreader_rewind(TextReader *reader);
// The next line without its end, NUL-terminated and writable in the
// buffer until the next call (then gone, see above); stream_byte_count is its length with the
// terminator (without one for a last line that had no end). Null at the
// end or on failure, stream_status telling why: 3 end of text, 5 an
// interrupt key (error 1272 posted) or an input/output error, 7 out of
// memory, 9 a NUL byte in the data.
char *textreader_next_line(TextReader *reader);
// Frees the buffer and disposes the stream.
void textreader_close(TextReader *reader);

#endif
