// The four access routines of a locator: open, close, read and write
// over memory, a named file, an open descriptor or the program's own
// functions. A memory locator's writes are held to its buffer's size.
#include "sqlclient/esql/esql_locator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "locale/conversion.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

constexpr int kSqlText = 12;
// A newly created file can be read and written by its owner only.
constexpr mode_t kFileMode = 0600;

int fail(Locator *loc, int code) {
  loc->status = code;
  esql_set_error(code);
  return -1;
}

// A user function's failure carries its result as the secondary code.
int fail_user(Locator *loc, int code, int result) {
  loc->status = code;
  esql_set_error_text(code, result, nullptr);
  return -1;
}

// The indicator carries the needed byte count back, so the program can see how large a buffer to
// supply.
int fail_size(Locator *loc, int needed) {
  loc->indicator = needed;
  return fail(loc, LOC_ERR_SIZE);
}

// The room a written value takes: TEXT grows when the server's code set
// converts into the client's (a DBAPICODE table translates byte for byte).
int needed_capacity(const Locator *loc, int expected) {
  // Values other than TEXT are moved byte for byte and need no extra room.
  if (loc->type != kSqlText || translate_active() != 0) return expected;
  CodesetConversion *cv = sqlval_conversion(SQLVAL_DB_TO_CLIENT);
  if (cv == nullptr) return expected;
  // Rounded up, so a fraction still gets its byte: 5 bytes at a factor of 1.5 need 7.5 and get 8.
  return static_cast<int>(std::ceil(expected * double(gl_expansion_factor(cv))));
}

// For a write the buffer is made ready first, reused or allocated; then both modes check `size`
// and set the cursor to the start.
int open_memory(Locator *loc, int mode, int expected) {
  if (mode == LOC_MODE_WRITE) {
    const int needed = needed_capacity(loc, expected);
    // Only a buffer the client allocated may be freed and replaced here. A program's own buffer
    // that is too small is left alone and reported as a size error below.
    if ((loc->flags & LOC_CLIENT_BUFFER) != 0 && loc->bufsize < needed) {
      mem_free_and_null(&loc->buffer);
      loc->flags &= ~LOC_CLIENT_BUFFER;
      loc->bufsize = -1;
    }
    if (loc->bufsize == -1) {
      // An empty value gets no buffer and leaves early, because the null check further down would
      // refuse it.
      if (expected == 0) {
        loc->buffer = nullptr;
        loc->bufsize = 0;
        loc->cursor = nullptr;
        return 0;
      }
      loc->buffer = static_cast<char *>(mem_alloc_zero_quiet(size_t(needed)));
      if (loc->buffer == nullptr) return fail(loc, LOC_ERR_NO_MEMORY);
      loc->bufsize = needed;
      // This flag records who owns the buffer; a later open and locator_drop_new_buffer free only
      // buffers that carry it.
      loc->flags |= LOC_CLIENT_BUFFER;
    }
    if (loc->buffer == nullptr || loc->bufsize < needed) return fail_size(loc, needed);
  }
  // Memory needs a real size from 0 to `bufsize`. The -1 that means no limit for files and user
  // functions is refused.
  if (loc->size > loc->bufsize || loc->size < 0) return fail_size(loc, expected);
  loc->cursor = loc->buffer;
  return 0;
}

int open_descriptor(Locator *loc, int mode) {
  if (loc->size < -1) return fail(loc, LOC_ERR_SIZE);
  // Appending works by seeking to the end once at the open, and the offset found there is kept in
  // `flags`.
  if (mode == LOC_MODE_WRITE && (loc->oflags & LOC_APPEND) != 0) {
    off_t end = lseek(loc->fd, 0, SEEK_END);
    if (end < 0) return fail(loc, LOC_ERR_FILE_OPEN);
    loc->flags = static_cast<int32_t>(end);
  }
  return 0;
}

int open_named(Locator *loc, int mode) {
  const int n = loc->fname != nullptr ? cli_rtrim_len(loc->fname, int(strlen(loc->fname))) : 0;
  // A name that is all blanks trims to length 0 and is refused, as is one of 129 bytes or more.
  if (n < 1 || n > LOC_NAME_MAX) return fail(loc, LOC_ERR_FILE_OPEN);
  char name[LOC_NAME_MAX + 1];
  std::memcpy(name, loc->fname, size_t(n));
  name[n] = '\0';
  if (mode == LOC_MODE_READ)
    loc->fd = open(name, O_RDONLY);
  else if ((loc->oflags & LOC_APPEND) != 0)
    loc->fd = open(name, O_WRONLY | O_CREAT, kFileMode);
  else
    loc->fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, kFileMode);
  if (loc->fd < 0) return fail(loc, LOC_ERR_FILE_OPEN);
  // The append case was opened without O_APPEND, so it still has to be moved to the end of the
  // file.
  return open_descriptor(loc, mode);
}

int open_user(Locator *loc, int mode) {
  if (loc->size < -1) return fail(loc, LOC_ERR_SIZE);
  // Only a negative result is a failure; zero and positive results both count as success.
  const int result = loc->open_fn(loc, mode, loc->size);
  return result < 0 ? fail_user(loc, LOC_ERR_USER_OPEN, result) : 0;
}

// The bytes a transfer may still move: -1 without a limit.
int allowed(const Locator *loc) { return loc->size == -1 ? -1 : loc->size - loc->xfercount; }

}  // namespace

int locator_open(Locator *loc, int mode, int expected) {
  loc->status = 0;
  loc->xfercount = 0;
  int result;
  switch (loc->loctype) {
    case LOC_MEMORY:
      result = open_memory(loc, mode, expected);
      break;
    case LOC_FILE_NAME:
      result = open_named(loc, mode);
      break;
    case LOC_FILE_DESCRIPTOR:
      result = open_descriptor(loc, mode);
      break;
    case LOC_USER:
      result = open_user(loc, mode);
      break;
    default:
      return fail(loc, LOC_ERR_KIND);
  }
  if (result != 0) return result;
  // The mode is recorded only after a successful open, and the other bits are kept: 0x06 opened
  // for reading (1) becomes 0x05.
  loc->oflags = (loc->oflags & ~LOC_MODE_MASK) | mode;
  return 0;
}

int locator_close(Locator *loc) {
  loc->status = 0;
  // The size becomes the count really moved, before a user's close function runs and can look at
  // it. A locator that is used again without a limit needs its -1 set again.
  loc->size = loc->xfercount;
  switch (loc->loctype) {
    // The program opened the descriptor itself, so it stays open, and a memory buffer stays in
    // place to be used.
    case LOC_MEMORY:
    case LOC_FILE_DESCRIPTOR:
      return 0;
    case LOC_FILE_NAME: {
      const int result = close(loc->fd);
      // Reset even when close fails, so that the old descriptor number is not used again.
      loc->fd = -1;
      return result != 0 ? fail(loc, LOC_ERR_FILE_CLOSE) : 0;
    }
    case LOC_USER: {
      const int result = loc->close_fn(loc);
      return result < 0 ? fail_user(loc, LOC_ERR_USER_CLOSE, result) : 0;
    }
    default:
      return fail(loc, LOC_ERR_KIND);
  }
}

void locator_drop_new_buffer(Locator *loc, const char *before) {
  // An unchanged pointer means the program already held this buffer before the open, so it is
  // kept.
  if (loc->loctype != LOC_MEMORY || (loc->flags & LOC_CLIENT_BUFFER) == 0 || loc->buffer == before)
    return;
  mem_free_and_null(&loc->buffer);
  loc->flags &= ~LOC_CLIENT_BUFFER;
  loc->bufsize = -1;
  loc->cursor = nullptr;
}

int locator_read(Locator *loc, char *buffer, int count, int *got) {
  *got = 0;
  const int left = allowed(loc);
  // The request is cut to what is left: with size 100 and 90 bytes moved, a request for 32 reads
  // 10. At the limit it becomes 0, and the caller gets 0 bytes with success.
  if (left >= 0 && count > left) count = left;
  int n;
  switch (loc->loctype) {
    case LOC_MEMORY:
      if (count > 0) std::memcpy(buffer, loc->cursor, size_t(count));
      loc->cursor += count;
      n = count;
      break;
    case LOC_FILE_NAME:
    case LOC_FILE_DESCRIPTOR:
      // A file may give fewer bytes than asked for, so the caller must go by `got`; 0 means the
      // end of the file.
      n = int(read(loc->fd, buffer, size_t(count)));
      if (n < 0) return fail(loc, LOC_ERR_FILE_READ);
      break;
    case LOC_USER:
      n = loc->read_fn(loc, buffer, count);
      if (n < 0) return fail_user(loc, LOC_ERR_USER_READ, n);
      break;
    default:
      return fail(loc, LOC_ERR_KIND);
  }
  loc->xfercount += n;
  *got = n;
  return 0;
}

int locator_write(Locator *loc, const char *data, int count) {
  const int left = allowed(loc);
  // Unlike a read, a write over the limit is refused whole and moves nothing.
  if (left >= 0 && left < count) return fail(loc, LOC_ERR_SIZE);
  switch (loc->loctype) {
    case LOC_MEMORY: {
      // Never past the buffer, whatever size the value announced.
      const long used = loc->buffer != nullptr ? loc->cursor - loc->buffer : 0;
      // With 60 bytes used in a buffer of 100, a piece of 50 fails and leaves 110 in the
      // indicator. A piece of 0 bytes passes even without a buffer, as an empty value needs.
      if (count > 0 && (loc->buffer == nullptr || used + count > loc->bufsize)) {
        loc->indicator = static_cast<int32_t>(used + count);
        return fail(loc, LOC_ERR_SIZE);
      }
      if (count > 0) std::memcpy(loc->cursor, data, size_t(count));
      loc->cursor += count;
      break;
    }
    case LOC_FILE_NAME:
    case LOC_FILE_DESCRIPTOR:
      // A partial write counts as a failure, and `xfercount` is then not advanced.
      if (write(loc->fd, data, size_t(count)) != count) return fail(loc, LOC_ERR_FILE_WRITE);
      break;
    case LOC_USER: {
      const int result = loc->write_fn(loc, data, count);
      if (result < 0) return fail_user(loc, LOC_ERR_USER_WRITE, result);
      break;
    }
    default:
      return fail(loc, LOC_ERR_KIND);
  }
  // Reached only when the whole piece was taken, so the count stays in step with the limit that
  // allowed() works out.
  loc->xfercount += count;
  return 0;
}
