// The line reader: the lines of a text stream one by one, for the text
// importers and the text-file commands. Lines end with LF, CR or CR LF;
// a line longer than the buffer comes in pieces of the buffer's size.
#ifndef VORLA_FOUNDATION_TEXT_READER_H
#define VORLA_FOUNDATION_TEXT_READER_H

#include <cstdint>

struct StreamRecord;

// Bytes of the reader's buffer (the longest line given whole).
constexpr int32_t TEXTREADER_BUFFER_SIZE = 8192;

struct TextReader {
  StreamRecord *stream;  // not owned; open for reading
  char *buffer;          // TEXTREADER_BUFFER_SIZE + 1 bytes, owned
  int32_t start;         // first unread byte
  int32_t fill;          // bytes in the buffer
  bool stream_done;      // the stream has no more bytes
  bool skip_lf;          // the last line ended with CR: a LF next belongs to it
};

// Starts a reader on `stream` (opened by the caller). 1, or 0 with error
// 21 posted when the buffer cannot be had.
int textreader_open(TextReader *reader, StreamRecord *stream);
// The next line without its end, NUL-terminated and writable until the
// next call; null at the end of the text (stream_status 3) or on a read
// error (the stream's status).
char *textreader_next_line(TextReader *reader);
// Frees the buffer; the stream stays as it is.
void textreader_close(TextReader *reader);

#endif
