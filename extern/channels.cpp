// The list of named channels and their operations: opening files, pipes
// and sockets under a name, reading, writing, seeking and closing by name.
#include "extern/channels.h"

#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "extern/socket_watch.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/stream_text.h"
#include "foundation/url.h"
#include "foundation/value.h"

// Keeps open channels as records in a doubly linked list, each owning its name and its stream. An
// open, listen or accept builds an unlinked record with channel_new, sets up the stream, and
// passes the outcome to channel_finish, so the list holds only channels that opened. The other
// operations look the record up by name on each call and pass its stream to the stream or socket
// layer. That layer reports partly through the globals stream_status and stream_byte_count, which
// must be read before the next stream call changes them.
ChannelRecord *channel_list_head;

namespace {

constexpr int LINE_MAX_BYTES = 255;

// New records go in at the head, so lookups and the channel list meet the newest channel first.
void channel_link(ChannelRecord *c) {
  c->next = channel_list_head;
  c->prev = nullptr;
  if (channel_list_head != nullptr) channel_list_head->prev = c;
  channel_list_head = c;
}

// The record's own links stay as they were; callers free it straight afterwards.
void channel_unlink(ChannelRecord *c) {
  if (c->prev != nullptr)
    c->prev->next = c->next;
  else
    channel_list_head = c->next;
  if (c->next != nullptr) c->next->prev = c->prev;
}

// The stream goes first because it lies inside the record. The caller's pointer ends up null.
void channel_free(ChannelRecord **c) {
  stream_dispose(&(*c)->stream);
  mem_free_and_null(&(*c)->name);
  mem_free_and_null(c);
}

// A new unlinked record under `name`: null with *status 12 when the name is
// taken, 7 when memory runs out.
ChannelRecord *channel_new(const LenString *name, int *status) {
  // Names are compared without regard to case, so "Log" is refused while "LOG" is open.
  if (channel_find(name) != nullptr) {
    *status = CHANNEL_NAME_TAKEN;
    return nullptr;
  }
  auto *c = static_cast<ChannelRecord *>(mem_alloc_zero_quiet(sizeof(ChannelRecord)));
  if (c != nullptr) c->name = pstr_dup(name);
  // One test covers both allocations; a record whose name could not be copied is given back here,
  // before it has a stream to dispose of.
  if (c == nullptr || c->name == nullptr) {
    if (c != nullptr) mem_free_and_null(&c);
    *status = IO_NO_MEMORY;
    return nullptr;
  }
  // Zeroed memory would read as descriptor 0, which is a valid number on Unix; -1 stands for no
  // open file.
  c->stream.descriptor = -1;
  return c;
}

// Links the record on success, frees it otherwise: the status.
int channel_finish(ChannelRecord *c, int status) {
  if (status == IO_OK) {
    channel_link(c);
  } else {
    // This also disposes of a half-built stream, which is why the opening helpers can return on an
    // error without cleaning up. The caller's own pointer is stale afterwards.
    channel_free(&c);
  }
  return status;
}

int set_base_name(StreamRecord *s, const char *text) {
  LenString name[PSTR_MAX_LEN + 2];
  return pstr_assign(&s->base_name, c_to_pstr(text, name)) ? IO_OK : IO_NO_MEMORY;
}

bool dup_c_string(char **field, const char *text) {
  return mem_dup_block(text, reinterpret_cast<void **>(field), std::strlen(text) + 1) != 0;
}

// A socket stream named `base` ("SOCKET", "LISTEN") whose NetInfo carries
// `host` (may be null) and the service or port text.
int socket_stream_init(StreamRecord *s, const LenString *path, const char *base, int mode,
                       const char *host, const char *service) {
  int status = stream_init(s, path, STREAM_KIND_SOCKET, mode);
  if (status == IO_OK) status = set_base_name(s, base);
  if (status != IO_OK) return status;
  s->net = static_cast<NetInfo *>(mem_alloc_zero_quiet(sizeof(NetInfo)));
  if (s->net == nullptr) return IO_NO_MEMORY;
  // Both texts are copied, since callers pass local buffers or another channel's service text.
  if ((host != nullptr && !dup_c_string(&s->net->host, host)) ||
      !dup_c_string(&s->net->service, service))
    return IO_NO_MEMORY;
  char *end = nullptr;
  const unsigned long port = std::strtoul(service, &end, 10);
  // The port is set only when the whole text is a number up to 65535: "8080" gives 8080, while
  // "http", "80x" and "70000" give 0. The text itself stays in the service field either way.
  s->net->port = end != service && *end == '\0' && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
  return IO_OK;
}

int open_socket(ChannelRecord *c, const LenString *host, const LenString *port, int mode) {
  char host_c[PSTR_MAX_LEN + 1], port_c[PSTR_MAX_LEN + 1];
  int status = socket_stream_init(&c->stream, host, "SOCKET", mode, pstr_to_c_buf(host, host_c),
                                  pstr_to_c_buf(port, port_c));
  return status == IO_OK ? socket_connect(&c->stream) : status;
}

int open_pipe(ChannelRecord *c, const LenString *command, int mode) {
  int status = stream_init(&c->stream, command, STREAM_KIND_PIPE, mode);
  // A pipe has no file name, so this fixed text fills the base name column of the channel list.
  if (status == IO_OK) status = set_base_name(&c->stream, "PIPE");
  return status == IO_OK ? stream_open_pipe(&c->stream) : status;
}

int open_file(ChannelRecord *c, const LenString *path, int mode, int kind) {
  // A bare name is placed in the current directory. The result may be a static buffer that the
  // next channel_default_dir call overwrites, so it must not be kept.
  const LenString *placed = channel_default_dir(path);
  int status = stream_init(&c->stream, placed, 0, mode);
  if (status != IO_OK) return status;
  if (kind == CHANNEL_NEW_FILE) {
    // A URL exists for nobody to create: making it says why.
    if (file_exists(placed) == 1) return CHANNEL_FILE_EXISTS;
    return stream_create(&c->stream);
  }
  return stream_open(&c->stream);
}

// Mode 0 is the reading mode, as kind_message also takes it.
bool writable(const StreamRecord *s) { return s->mode >= 1 && s->mode <= 4; }

int kind_message(const StreamRecord *s) {
  if (s->kind == STREAM_KIND_PIPE)
    return s->mode == 0 ? MSG_CHANNEL_KIND_PIPE_READ : MSG_CHANNEL_KIND_PIPE_WRITE;
  return s->mode == 0 ? MSG_CHANNEL_KIND_READ : MSG_CHANNEL_KIND_WRITE;
}

// One text of a row of the channel list; false when it cannot be stored.
bool set_cell(ValueRecord *out, int row, int column, const LenString *text) {
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  const LenString empty[2] = {0, 0};
  // A stream may lack a text, as when channel_listen drops the full path; the cell is then empty.
  return val_array_set_string(out, subs, text != nullptr ? text : empty) != 0;
}

}  // namespace

// The record found belongs to the list and is valid only until its channel is closed.
ChannelRecord *channel_find(const LenString *name) {
  for (ChannelRecord *c = channel_list_head; c != nullptr; c = c->next)
    if (pstr_compare_nocase(c->name, name) == 0) return c;
  return nullptr;
}

int channel_open(const LenString *path, const LenString *name, const LenString *port, int mode,
                 int kind) {
  int status = IO_OK;
  // The name is checked before anything is opened, so a taken name creates no file and starts no
  // command.
  ChannelRecord *c = channel_new(name, &status);
  if (c == nullptr) return status;
  if (kind == CHANNEL_PIPE) {
    status = open_pipe(c, path, mode);
  } else if (kind == CHANNEL_SOCKET) {
    status = open_socket(c, path, port, mode);
  } else {
    status = open_file(c, path, mode, kind);
  }
  return channel_finish(c, status);
}

int channel_listen(const LenString *name, const LenString *port, int backlog) {
  int status = IO_OK;
  ChannelRecord *c = channel_new(name, &status);
  if (c == nullptr) return status;
  char port_c[PSTR_MAX_LEN + 1];
  const LenString listen_name[] = {6, 'L', 'I', 'S', 'T', 'E', 'N'};
  status = socket_stream_init(&c->stream, listen_name, "LISTEN", STREAM_MODE_READ, nullptr,
                              pstr_to_c_buf(port, port_c));
  if (status == IO_OK) {
    // The path served only to initialise the stream; a listener has no file or host to show in the
    // list.
    mem_free_and_null(&c->stream.full_path);
    status = socket_listen(&c->stream, backlog);
  }
  return channel_finish(c, status);
}

int channel_accept(const LenString *listening, const LenString *name) {
  ChannelRecord *server = channel_find(listening);
  // A channel without NetInfo, such as a file or pipe, is answered like a missing one.
  if (server == nullptr || server->stream.net == nullptr) return CHANNEL_NOT_FOUND;
  int status = IO_OK;
  ChannelRecord *c = channel_new(name, &status);
  if (c == nullptr) return status;
  const LenString socket_name[] = {6, 'S', 'O', 'C', 'K', 'E', 'T'};
  // The new channel gets its own copy of the listener's service text, so closing the listener
  // later does not affect it.
  status = socket_stream_init(&c->stream, socket_name, "SOCKET", STREAM_MODE_UPDATE, nullptr,
                              server->stream.net->service);
  if (status == IO_OK) status = socket_accept(&server->stream, &c->stream);
  return channel_finish(c, status);
}

void channel_close(const LenString *name) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return;
  // Unlinking reads the record's links, so it must come before the free.
  channel_unlink(c);
  channel_free(&c);
}

void channel_close_all() {
  // Taking the head afresh each time avoids following a link out of a freed record.
  while (channel_list_head != nullptr) {
    ChannelRecord *c = channel_list_head;
    channel_unlink(c);
    channel_free(&c);
  }
}

int channel_seek(const LenString *name, int32_t position) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return CHANNEL_NOT_FOUND;
  return stream_seek(&c->stream, position);
}

int channel_read(const LenString *name, LenString *buffer, int32_t *length, int line_mode) {
  ChannelRecord *c = channel_find(name);
  buffer[0] = 0;
  if (c == nullptr) {
    *length = 0;
    return CHANNEL_NOT_FOUND;
  }
  int status = IO_OK;
  int n = 0;
  if (line_mode) {
    char byte[2];
    bool dropped = false;  // the last read gave nothing: the LF of a CR LF
    // Bytes are taken one at a time until a CR, which is consumed but not stored: "ab" and a CR
    // give a length of 2. A longer line stops at 255 bytes and the next read goes on from there.
    // NUL bytes are skipped and do not count.
    while (n < LINE_MAX_BYTES) {
      status = channel_read_text(&c->stream, byte, 1);
      const bool empty = stream_byte_count == 0;
      // One empty read is passed over as a dropped LF; a second in a row means nothing more is
      // coming, and without this test the loop would not end.
      if (status != IO_OK || (empty && dropped)) break;
      dropped = empty;
      if (empty) continue;
      if (byte[0] == '\r') break;
      if (byte[0] != '\0') buffer[1 + n++] = static_cast<LenString>(byte[0]);
    }
  } else {
    // The length must fit the single length byte of the text, so a request for 300 becomes 255 and
    // a negative one 0.
    const int32_t want = *length < 0 ? 0 : (*length > LINE_MAX_BYTES ? LINE_MAX_BYTES : *length);
    status = stream_read(&c->stream, buffer + 1, want);
    n = static_cast<int>(stream_byte_count);
  }
  buffer[0] = static_cast<LenString>(n);
  *length = n;
  // The end of the data is no error here: the caller gets what was read, perhaps an empty text.
  return status == IO_END ? IO_OK : status;
}

int channel_write(const LenString *name, const LenString *text, int line_mode) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return CHANNEL_NOT_FOUND;
  if (!writable(&c->stream)) return CHANNEL_NOT_WRITABLE;
  const char *bytes = reinterpret_cast<const char *>(text + 1);
  if (!line_mode) return stream_write(&c->stream, bytes, text[0]);
  const int status = stream_write_text(&c->stream, bytes, text[0]);
  // The CR follows only when the text went out, and the first failure is the one returned.
  return status == IO_OK ? stream_write_text(&c->stream, "\r", 1) : status;
}

int32_t channel_position(const LenString *name) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return -(CHANNEL_ERROR_BASE + CHANNEL_NOT_FOUND);
  const int32_t position = stream_tell(&c->stream);
  // stream_tell reports failure through stream_status, not its result. Errors come back negated
  // with CHANNEL_ERROR_BASE added, so callers can tell them from positions, which are not
  // negative.
  return stream_status == IO_OK ? position : -(CHANNEL_ERROR_BASE + stream_status);
}

int channel_size(const LenString *name, int32_t *size) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return CHANNEL_NOT_FOUND;
  const int32_t position = stream_tell(&c->stream);
  if (stream_status != IO_OK) return stream_status;
  *size = stream_size(&c->stream);
  // Asking for the size may move the position, so the old one is restored. The status is saved
  // first because the seek reports through the same global; a failure of the size wins over one of
  // the seek.
  const int status = stream_status;
  stream_seek(&c->stream, position);
  return status != IO_OK ? status : stream_status;
}

int channel_written(const LenString *name, int32_t *flag) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return CHANNEL_NOT_FOUND;
  *flag = (c->stream.flags & STREAM_FLAG_AT_END) != 0;
  return IO_OK;
}

int channel_watch(const LenString *event, const LenString *name, int stop) {
  ChannelRecord *c = channel_find(name);
  if (c == nullptr) return CHANNEL_NOT_FOUND;
  return socket_watch_input(&c->stream, event, stop);
}

// Builds a table with one row a channel: name, base name, full path and a text for its kind.
// Answers 1, or 0 with an error value in `out`.
int channel_list(ValueRecord *out) {
  int count = 0;
  for (ChannelRecord *c = channel_list_head; c != nullptr; c = c->next) count++;
  val_clear(out);
  const uint16_t extents[2] = {static_cast<uint16_t>(count), 4};
  // The count is tested before the array is made because the extent is only 16 bits wide: 65536
  // channels would be cut to 0 rows.
  bool ok = count <= 0x8000 && val_make_array(out, 2, extents) != 0;
  int row = 0;
  for (ChannelRecord *c = channel_list_head; ok && c != nullptr; c = c->next, row++) {
    ok = set_cell(out, row, 0, c->name) && set_cell(out, row, 1, c->stream.base_name) &&
         set_cell(out, row, 2, c->stream.full_path) &&
         set_cell(out, row, 3, msg_lookup(kind_message(&c->stream)));
  }
  if (ok) return 1;
  // A failure midway leaves a partly filled array, which is cleared before the error takes its
  // place.
  val_clear(out);
  val_set_error(out, IO_NO_MEMORY);
  return 0;
}
