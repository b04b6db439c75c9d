// Text through streams: line ends and character sets translated on the
// way in and out.
#ifndef VORLA_FOUNDATION_STREAM_TEXT_H
#define VORLA_FOUNDATION_STREAM_TEXT_H

#include <cstdint>

struct StreamRecord;

// The line end stream_write_text writes for each carriage return: 1
// carriage return and line feed, 3 carriage return, any other value line
// feed. 0 unless a script sets it.
extern int16_t line_end_setting;

// Reads up to `n` bytes into `buf` (which holds n + 1), translates them
// from the external character set and makes every line end a single
// carriage return: CR LF, a lone LF and a lone CR each give one CR, also
// when a CR ends one read and its LF starts the next. NUL-terminates and
// leaves the new length in stream_byte_count. The read's status (0 or 3
// are success).
int channel_read_text(StreamRecord *s, char *buf, int32_t n);
// Writes `n` bytes of text, each carriage return as the configured line
// end, translated to the system character set. 5 when the copy cannot be
// made, 7 when it cannot grow, else the write's status.
int stream_write_text(StreamRecord *s, const char *text, int32_t n);

#endif
