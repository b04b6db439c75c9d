// Opening a message file and finding a number in its index. The index is
// sorted by number; it is searched by halves, reading a batch of up to
// eight entries at each step and keeping the last batch for the next
// lookup in the same file.
#include "sqlclient/values/sqlval_msgfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "locale/client_fs.h"
#include "sqlclient/values/sqlval_context.h"

namespace {

constexpr unsigned char kMagic = 0xFE;
constexpr int kHeaderSize = 4;
constexpr int kLargestEntry = 10;

uint32_t be_field(const unsigned char *p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// One index entry of either kind, field by field.
MessageEntry decode_entry(const unsigned char *p, int entry_size) {
  const int number_size = entry_size == kLargestEntry ? 4 : 2;
  MessageEntry entry;
  const uint32_t raw = be_field(p, number_size);
  entry.number = number_size == 4 ? static_cast<int32_t>(raw)
                                  : static_cast<int16_t>(static_cast<uint16_t>(raw));
  entry.length = static_cast<uint16_t>(be_field(p + number_size, 2));
  entry.offset = be_field(p + number_size + 2, 4);
  return entry;
}

void close_file(MessageFileState *state) {
  if (state->open) close(state->fd);
  state->open = false;
  state->open_name[0] = '\0';
  state->cached = 0;
}

// Opens the file for `name` (the override, else by the path search) and
// reads its header.
int open_file(MessageFileState *state, const char *name, const char *locale) {
  const char *path =
      state->override_name[0] != '\0' ? state->override_name : sqlval_msgfile_path(name, locale);
  if (path == nullptr) return SQLVAL_MSG_NO_PATH;
  close_file(state);
  const int fd = gl_fs_open(path, O_RDONLY);
  if (fd < 0) return SQLVAL_MSG_CANNOT_OPEN;
  unsigned char header[kHeaderSize];
  struct stat status;
  if (read(fd, header, kHeaderSize) != kHeaderSize || header[0] != kMagic ||
      (header[1] != 'h' && header[1] != 'i') || fstat(fd, &status) != 0) {
    close(fd);
    return SQLVAL_MSG_NOT_MESSAGE_FILE;
  }
  state->fd = fd;
  state->open = true;
  state->entry_size = header[1] == 'i' ? kLargestEntry : 8;
  // The count is signed in the file; an index cannot be larger than the
  // file that holds it.
  const int32_t count = static_cast<int16_t>(static_cast<uint16_t>(be_field(header + 2, 2)));
  const int64_t room = (static_cast<int64_t>(status.st_size) - kHeaderSize) / state->entry_size;
  state->entry_count = static_cast<int32_t>(std::clamp<int64_t>(count, 0, room));
  std::strncpy(state->open_name, name, SQLVAL_MSG_NAME_MAX - 1);
  state->open_name[SQLVAL_MSG_NAME_MAX - 1] = '\0';
  return 0;
}

// Reads `count` entries from entry `first` into the cache.
bool read_batch(MessageFileState *state, int32_t first, int count) {
  unsigned char bytes[SQLVAL_MSG_CACHE * kLargestEntry];
  const int size = count * state->entry_size;
  const off_t at = kHeaderSize + static_cast<off_t>(first) * state->entry_size;
  if (pread(state->fd, bytes, static_cast<size_t>(size), at) != size) return false;
  for (int i = 0; i < count; ++i)
    state->cache[i] = decode_entry(bytes + i * state->entry_size, state->entry_size);
  state->cached = count;
  return true;
}

bool scan_cache(MessageFileState *state, int32_t number, int *length) {
  for (int i = 0; i < state->cached; ++i) {
    if (state->cache[i].number != number) continue;
    state->text_offset = state->cache[i].offset;
    *length = state->cache[i].length;
    return true;
  }
  return false;
}

// Halving search. Each batch stops at the end of the index, so that no
// text bytes are taken for entries.
int search_index(MessageFileState *state, int32_t number, int *length) {
  int32_t low = 0;
  int32_t high = state->entry_count - 1;
  while (high >= low) {
    const int32_t mid = low + (high - low) / 2;
    const int batch = std::min<int32_t>(SQLVAL_MSG_CACHE, state->entry_count - mid);
    if (!read_batch(state, mid, batch)) return SQLVAL_MSG_BAD_INDEX;
    if (number < state->cache[0].number) {
      high = mid - 1;
      continue;
    }
    if (scan_cache(state, number, length)) return 0;
    low = mid + batch;
  }
  return SQLVAL_MSG_NOT_FOUND;
}

}  // namespace

void sqlval_set_msgfile(const char *name) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return;
  std::strncpy(context->messages.override_name, name != nullptr ? name : "",
               SQLVAL_MSG_NAME_MAX - 1);
  context->messages.override_name[SQLVAL_MSG_NAME_MAX - 1] = '\0';
}

void sqlval_msgfile_close() {
  ValueContext *context = sqlval_context();
  if (context != nullptr) close_file(&context->messages);
}

const char *sqlval_msgfile_name_of(int32_t number) {
  ValueContext *context = sqlval_context();
  if (context != nullptr && context->messages.override_name[0] != '\0')
    return context->messages.override_name;
  return sqlval_msgfile_for_number(number);
}

int sqlval_message_locate(int32_t number, const char *locale, int *length) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return SQLVAL_NO_CONTEXT;
  MessageFileState *state = &context->messages;
  const char *name = sqlval_msgfile_name_of(number);
  if (!state->open || std::strcmp(name, state->open_name) != 0) {
    const int result = open_file(state, name, locale);
    if (result != 0) return result;
  } else if (scan_cache(state, number, length)) {
    return 0;
  }
  return search_index(state, number, length);
}

int sqlval_message_read(char *out, int count) {
  ValueContext *context = sqlval_context();
  if (context == nullptr || !context->messages.open || count < 0) return -1;
  const ssize_t got = pread(context->messages.fd, out, static_cast<size_t>(count),
                            static_cast<off_t>(context->messages.text_offset));
  return got < 0 ? -1 : static_cast<int>(got);
}
