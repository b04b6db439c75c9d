// Named channels: streams of the stream layer (files, pipes, TCP sockets)
// that scripts open under a name of their own and then use by name.
// Operations give stream statuses, shown as error 4300 + status.
#ifndef VORLA_EXTERN_CHANNELS_H
#define VORLA_EXTERN_CHANNELS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/stream.h"

struct ValueRecord;

// Statuses of channels beyond the stream layer's.
enum ChannelStatus {
  CHANNEL_NOT_WRITABLE = 10,
  CHANNEL_NOT_FOUND = 11,
  CHANNEL_NAME_TAKEN = 12,
  CHANNEL_FILE_EXISTS = 13,
  CHANNEL_ERROR_BASE = 4300,
};

// Kinds a channel is opened as (the stream kinds of pipes and sockets).
enum ChannelKind {
  CHANNEL_FILE = 0,
  CHANNEL_NEW_FILE = 1,
  CHANNEL_PIPE = STREAM_KIND_PIPE,
  CHANNEL_SOCKET = STREAM_KIND_SOCKET,
};

// Zero-filled when allocated; a doubly linked list, newest first.
struct ChannelRecord {
  StreamRecord stream;
  LenString *name;  // unique among open channels, ignoring case
  ChannelRecord *next;
  ChannelRecord *prev;
};

extern ChannelRecord *channel_list_head;

ChannelRecord *channel_find(const LenString *name);
// Opens `path` (a file, a shell command, or a host with `port` text) as
// the channel `name` with the access mode and kind given.
int channel_open(const LenString *path, const LenString *name, const LenString *port, int mode,
                 int kind);
int channel_listen(const LenString *name, const LenString *port, int backlog);
int channel_accept(const LenString *listening, const LenString *name);
// Closes, unlinks and frees; a name no channel has does nothing.
void channel_close(const LenString *name);
// Closes every channel (at exit and between tests).
void channel_close_all();
int channel_seek(const LenString *name, int32_t position);
// Line mode: up to 255 bytes up to the next line end (not stored), NUL
// bytes dropped; block mode: up to *length bytes. `buffer` is a LenString
// of 256 bytes; *length is the count read. End of data is no failure.
int channel_read(const LenString *name, LenString *buffer, int32_t *length, int line_mode);
// Line mode writes the text and a line end (the configured one).
int channel_write(const LenString *name, const LenString *text, int line_mode);
// The stream position; -4311 without the channel, -(4300 + status) on a
// stream error.
int32_t channel_position(const LenString *name);
int channel_size(const LenString *name, int32_t *size);
int channel_written(const LenString *name, int32_t *flag);
int channel_watch(const LenString *event, const LenString *name, int stop);
// The open channels as an array of one row a channel (list order) and four
// texts: name, base name, full path, kind text. 1, or 0 with error 7.
int channel_list(ValueRecord *out);

// The number of line ends in the file (each CR, each LF not after a CR),
// or -(4300 + status) when it cannot be opened.
int32_t count_file_lines(const LenString *path);
// Lists the directory: true with the three lists of list_directory.
bool check_channel_dir(const LenString *path, LenString ***names, LenString ***kinds,
                       int32_t **sizes, int32_t *count);
// The path in the current directory when it has no directory part (a
// shared buffer), else the path itself.
const LenString *channel_default_dir(const LenString *path);

// The channel statement: one operation, its arguments from the command
// block. 1 on success; 0 after reporting the failure.
int channel_command(const uint8_t *block);

#endif
