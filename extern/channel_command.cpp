// The channel statement: one operation a command (open, seek or close,
// write, the file system, launching, browser options, watching input),
// its arguments from the command block.
#include <cstdint>

#include "extern/channels.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "script/args.h"

namespace {

// Decodes one channel statement and carries it out. channel_command reads the operation byte,
// picks a runner from the table by that number, and the runner takes the rest of its arguments
// through the same cursor before calling the channel, file or URL layer. Decoding order is thus
// the layout of the command block, and moving a read would misread everything after it. Runners
// answer an IO status, or BAD_ARGUMENT, and channel_command alone turns that into success or a
// reported error.
enum ChannelOp {
  OP_OPEN = 0,
  OP_SEEK_CLOSE = 1,
  OP_WRITE = 3,
  OP_FILES = 4,
  OP_LAUNCH = 5,
  OP_BROWSER = 6,
  OP_WATCH = 7,
};

enum OpenWay {
  OPEN_READ = 0,
  OPEN_UPDATE = 1,
  OPEN_PIPE_FROM = 2,
  OPEN_PIPE_TO = 3,
  OPEN_NEW = 4,
  OPEN_CONNECT = 5,
  OPEN_LISTEN = 6,
  OPEN_ACCEPT = 7,
  OPEN_APPEND = 8,
};

enum FileOp { FILES_CHDIR = 0, FILES_MKDIR = 1, FILES_RMDIR = 2, FILES_DELETE = 3 };

// Decoding failed: the decoder has reported.
constexpr int BAD_ARGUMENT = -1;
constexpr int DELETE_FAILED = 2;

// Room for the length byte, PSTR_MAX_LEN characters and one spare element.
struct Text {
  LenString s[PSTR_MAX_LEN + 2];
};

// Access mode and channel kind of each plain open way.
struct OpenMode {
  int mode;
  int kind;
};

// Indexed by OpenWay, so the rows must stay in the order of values 0 to 4; open_channel returns
// for the higher ways before it gets here.
const OpenMode open_modes[] = {
    {STREAM_MODE_READ, CHANNEL_FILE},       {STREAM_MODE_UPDATE, CHANNEL_FILE},
    {STREAM_MODE_READ, CHANNEL_PIPE},       {STREAM_MODE_UPDATE, CHANNEL_PIPE},
    {STREAM_MODE_UPDATE, CHANNEL_NEW_FILE},
};

int open_channel(const uint8_t **cursor) {
  const int way = arg_raw_byte(cursor);
  Text a, b, c;
  int32_t backlog = 0;
  switch (way) {
    case OPEN_CONNECT:
      // The block holds host, port, then channel name, while channel_open wants the name second;
      // hence a, c, b below.
      if (!arg_as_string(cursor, a.s) || !arg_as_string(cursor, b.s) || !arg_as_string(cursor, c.s))
        return BAD_ARGUMENT;
      return channel_open(a.s, c.s, b.s, STREAM_MODE_UPDATE, CHANNEL_SOCKET);
    case OPEN_LISTEN:
      // Here the port comes first and the name second, the reverse of channel_listen's parameters.
      if (!arg_as_string(cursor, a.s) || !arg_as_string(cursor, b.s) ||
          !arg_as_integer(cursor, &backlog))
        return BAD_ARGUMENT;
      return channel_listen(b.s, a.s, backlog);
    default:
      break;
  }
  // An unknown way counts as done and leaves its arguments undecoded.
  if (way > OPEN_APPEND) return IO_OK;
  if (!arg_as_string(cursor, a.s) || !arg_as_string(cursor, b.s)) return BAD_ARGUMENT;
  if (way == OPEN_ACCEPT) return channel_accept(a.s, b.s);
  if (way == OPEN_APPEND) return channel_open(a.s, b.s, nullptr, STREAM_MODE_APPEND, CHANNEL_FILE);
  const OpenMode &m = open_modes[way];
  return channel_open(a.s, b.s, nullptr, m.mode, m.kind);
}

int seek_or_close(const uint8_t **cursor) {
  const int sub = arg_raw_byte(cursor);
  Text name;
  if (!arg_as_string(cursor, name.s)) return BAD_ARGUMENT;
  // Closing takes no position and succeeds even when no channel has the name.
  if (sub == 0) {
    channel_close(name.s);
    return IO_OK;
  }
  int32_t position = 0;
  if (!arg_as_integer(cursor, &position)) return BAD_ARGUMENT;
  return channel_seek(name.s, position);
}

int write_channel(const uint8_t **cursor) {
  const int sub = arg_raw_byte(cursor);
  Text text, name;
  if (!arg_as_string(cursor, text.s) || !arg_as_string(cursor, name.s)) return BAD_ARGUMENT;
  // Sub-code 0 asks for line mode, which ends the text with a CR; other values write the bytes
  // alone.
  return channel_write(name.s, text.s, sub == 0);
}

int delete_file(const LenString *path) {
  StreamRecord s{};
  int status = stream_init(&s, channel_default_dir(path), 0, STREAM_MODE_READ);
  // The delete answers just yes or no, so a refusal gets a status of its own. The record is
  // disposed of on either path.
  if (status == IO_OK && !stream_delete_file(&s)) status = DELETE_FAILED;
  stream_dispose(&s);
  return status;
}

int file_system(const uint8_t **cursor) {
  const int sub = arg_raw_byte(cursor);
  Text path;
  if (!arg_as_string(cursor, path.s)) return BAD_ARGUMENT;
  switch (sub) {
    case FILES_CHDIR:
      return fs_change_dir(path.s);
    case FILES_MKDIR:
      return fs_make_dir(path.s);
    case FILES_RMDIR:
      return fs_remove_dir(path.s);
    case FILES_DELETE:
      return delete_file(path.s);
    default:
      return IO_OK;
  }
}

int launch(const uint8_t **cursor) {
  Text text;
  if (!arg_as_string(cursor, text.s)) return BAD_ARGUMENT;
  // Unlike the other sub-codes, this byte follows the text, so it can be read only once the text
  // is decoded.
  const int sub = arg_raw_byte(cursor);
  if (sub == 0) return launch_browser(text.s);
  if (sub == 1) return run_shell_command(text.s);
  return IO_OK;
}

int browser_options(const uint8_t **cursor) {
  Text letters;
  if (!arg_as_string(cursor, letters.s)) return BAD_ARGUMENT;
  if (arg_raw_byte(cursor) == 0) browser_set_options(letters.s);
  return IO_OK;
}

int watch(const uint8_t **cursor) {
  const int sub = arg_raw_byte(cursor);
  Text event, name;
  if (sub == 0) {
    if (!arg_as_string(cursor, event.s) || !arg_as_string(cursor, name.s)) return BAD_ARGUMENT;
    return channel_watch(event.s, name.s, 0);
  }
  // Stopping needs no event text, so the block carries just the channel name.
  if (!arg_as_string(cursor, name.s)) return BAD_ARGUMENT;
  return channel_watch(nullptr, name.s, 1);
}

typedef int (*OpRunner)(const uint8_t **cursor);

// Indexed by ChannelOp; op 2 is none.
const OpRunner runners[] = {open_channel, seek_or_close, nullptr,         write_channel,
                            file_system,  launch,        browser_options, watch};

}  // namespace

int channel_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  const unsigned op = arg_raw_byte(&cursor);
  // The bounds test must come first, as the operation byte may exceed the table; the null test
  // then catches operation 2.
  if (op >= sizeof runners / sizeof runners[0] || runners[op] == nullptr) return 0;
  const int status = runners[op](&cursor);
  if (status == BAD_ARGUMENT) return 0;
  if (status == IO_OK) return 1;
  // report_io_error takes no argument, so the status has to be in the shared stream_status before
  // the call.
  stream_status = status;
  report_io_error();
  return 0;
}
