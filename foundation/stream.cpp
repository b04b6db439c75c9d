// Stream records and the file kinds: set-up, opening, reading, writing,
// positioning and closing. Memory, pipe, socket and URL streams take their
// operations from stream_kind_ops.
#include "foundation/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/filesys.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream_impl.h"
#include "foundation/temp_dir.h"
#include "foundation/url.h"

int32_t stream_status;
uint32_t stream_byte_count;

namespace {

// Makes a fresh, empty temporary file (mode 0600) and gives its path as a
// LenString in `out`; the file stays for the caller to use and delete.
bool make_temp_name(LenString *out) {
  char name[PATH_MAX];
  int len = snprintf(name, sizeof name, "%s/vlXXXXXX", temp_directory());
  if (len < 0 || len > PSTR_MAX_LEN) return false;
  int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  c_to_pstr_buf(name, out);
  return true;
}

// The base name of a path: the part after its last '/'.
void base_name_of(const LenString *path, LenString *out) {
  int start = 1;
  for (int i = 1; i <= path[0]; i++)
    if (path[i] == '/') start = i + 1;
  out[0] = static_cast<LenString>(path[0] - (start - 1));
  memcpy(out + 1, path + start, out[0]);
}

// Stores a freshly opened descriptor (and its buffered stream) in the
// record and marks it open.
void stream_attach(StreamRecord *s, int fd, FILE *file) {
  s->descriptor = fd;
  s->file = file;
  s->flags = static_cast<uint16_t>((s->flags | STREAM_FLAG_OPEN) &
                                   ~(STREAM_FLAG_AT_END | STREAM_FLAG_READING));
}

// The buffer of a file opened to be read. Readers ask for 12 KB at a time:
// against stdio's own 4 KB buffer each request costs two read calls, with
// this one a read call serves several requests.
constexpr size_t READ_BUFFER_SIZE = 65536;

// Wraps the descriptor in a buffered stream in the mode's buffered mode;
// an existing file opened to be read gets the record's own read buffer
// (freed when the stream closes). On failure the descriptor is closed and
// the status is 7.
int attach_buffered(StreamRecord *s, int fd, int create) {
  const bool reads = s->mode == STREAM_MODE_READ && !create && s->buffer == nullptr;
  if (reads) s->buffer = static_cast<uint8_t *>(mem_alloc_raw(READ_BUFFER_SIZE));
  FILE *file = reads && s->buffer == nullptr ? nullptr : fdopen(fd, stream_fdopen_mode(s->mode));
  if (file == nullptr) {
    close(fd);
    if (reads) mem_free_and_null(&s->buffer);
    return io_set_status(IO_NO_MEMORY);
  }
  if (reads) setvbuf(file, reinterpret_cast<char *>(s->buffer), _IOFBF, READ_BUFFER_SIZE);
  stream_attach(s, fd, file);
  return IO_OK;
}

// The shared-lock protocol of an update stream: when another process holds
// the file the stream silently becomes read-only, with a read-only
// descriptor so it cannot write; else it keeps a shared lock. `fd` is open
// on `path`; returns the descriptor to keep (-1 with errno on failure).
int lock_for_update(StreamRecord *s, int fd, const char *path) {
  if (!fd_lock_whole(fd, F_WRLCK)) {
    fd_lock_whole(fd, F_RDLCK);  // converts the lock without a gap
    return fd;
  }
  close(fd);
  s->mode = STREAM_MODE_READ;
  return open(path, O_RDONLY | O_CLOEXEC);
}

// Reads from a file or bundle entry whose request is already cut to the
// data left (`cut` set when it was).
int read_file_kind(StreamRecord *s, void *buf, int32_t n, bool cut) {
  size_t got;
  bool failed = false;
  if (s->kind == STREAM_KIND_BUNDLE) {
    ssize_t r = pread(s->descriptor, buf, static_cast<size_t>(n),
                      static_cast<off_t>(s->base_offset) + s->position);
    failed = r < 0;
    got = failed ? 0 : static_cast<size_t>(r);
    s->position += static_cast<int32_t>(got);
  } else if (s->file != nullptr) {
    // A read that reached the end left stdio's end mark, which would keep
    // it from seeing what was appended since.
    if (feof(s->file)) clearerr(s->file);
    got = fread(buf, 1, static_cast<size_t>(n), s->file);
    failed = got < static_cast<size_t>(n) && ferror(s->file);
  } else {
    ssize_t r = read(s->descriptor, buf, static_cast<size_t>(n));
    failed = r < 0;
    got = failed ? 0 : static_cast<size_t>(r);
  }
  stream_byte_count = static_cast<uint32_t>(got);
  if (failed) return io_set_status(IO_ERROR);
  if (got < static_cast<size_t>(n) || cut) {
    if (s->kind != STREAM_KIND_BUNDLE || cut) s->flags |= STREAM_FLAG_AT_END;
    return io_set_status(IO_END);
  }
  return io_set_status(IO_OK);
}

// True when the read of `n` bytes continues a run of reads on an ordinary
// or sized file and cannot take the place past what a 32-bit offset tells.
bool continues_reading(const StreamRecord *s, int32_t n) {
  return (s->flags & STREAM_FLAG_READING) && s->kind != STREAM_KIND_BUNDLE && s->position >= 0 &&
         n <= INT32_MAX - s->position;
}

// After a read of a file that started at `pos`: a read that failed leaves
// the place unknown, any other moved it by the bytes got.
void note_read_place(StreamRecord *s, int32_t pos, int status) {
  if (status != IO_OK && status != IO_END) {
    s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_READING);
    return;
  }
  s->position = pos + static_cast<int32_t>(stream_byte_count);
  s->flags |= STREAM_FLAG_READING;
}

// Writes all `n` bytes to the descriptor at `offset` (or its file position
// when negative), repeating after short writes. 0, or a status from errno.
int write_all(int fd, const uint8_t *data, size_t n, off_t offset) {
  while (n > 0) {
    ssize_t r = offset < 0 ? write(fd, data, n) : pwrite(fd, data, n, offset);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      return io_status_from_write_errno();
    }
    data += r;
    n -= static_cast<size_t>(r);
    if (offset >= 0) offset += r;
  }
  return IO_OK;
}

// A bundle entry cannot grow past its size: that would overwrite the next
// entry of the bundle.
int write_bundle_entry(StreamRecord *s, const uint8_t *data, int32_t n) {
  if (n > s->size - s->position) {
    errno = EFBIG;
    return io_set_status(IO_TOO_LARGE);
  }
  int status = write_all(s->descriptor, data, static_cast<size_t>(n),
                         static_cast<off_t>(s->base_offset) + s->position);
  if (status != IO_OK) return io_set_status(status);
  s->position += n;
  stream_byte_count = static_cast<uint32_t>(n);
  return io_set_status(IO_OK);
}

}  // namespace

int stream_release_descriptor(StreamRecord *s) {
  int status = IO_OK;
  if (s->file != nullptr) {
    if (fclose(s->file) != 0) status = io_status_from_write_errno();
  } else if (s->descriptor >= 0) {
    close(s->descriptor);
  }
  s->file = nullptr;
  s->descriptor = -1;
  s->flags = static_cast<uint16_t>(s->flags & ~(STREAM_FLAG_OPEN | STREAM_FLAG_READING));
  return status;
}

// Set-up and release

int stream_init(StreamRecord *s, const LenString *path, int kind, int mode) {
  memset(s, 0, sizeof *s);
  s->descriptor = -1;
  s->kind = static_cast<int16_t>(kind);
  s->mode = static_cast<int16_t>(mode);
  LenString temp[PSTR_MAX_LEN + 2];
  if (kind == STREAM_KIND_TEMP) {
    if (!make_temp_name(temp)) return io_set_status(IO_NO_MEMORY);
    path = temp;
  }
  io_set_current_path(path);
  if (path == nullptr || path[0] == 0) {
    errno = ENOENT;
    return io_set_status(IO_ERROR);
  }
  LenString base[PSTR_MAX_LEN + 2];
  base_name_of(path, base);
  if (!pstr_assign_with_nul(&s->full_path, path) || !pstr_assign_with_nul(&s->base_name, base)) {
    mem_free_and_null(&s->full_path);
    return io_set_status(IO_NO_MEMORY);
  }
  return io_set_status(IO_OK);
}

int stream_dispose(StreamRecord *s) {
  int status = stream_close(s);
  mem_free_and_null(&s->full_path);
  mem_free_and_null(&s->base_name);
  stream_free_netinfo(&s->net);
  return io_set_status(status);
}

// Opening and closing

int stream_open(StreamRecord *s) {
  io_set_current_path(s->full_path);
  if (stream_is_net_kind(s->kind) || parse_url(s) > 0) return io_set_status(socket_connect(s));
  return stream_open_file(s, 0);
}

int stream_create(StreamRecord *s) {
  // A URL names a document to fetch, never one to write.
  if (s->full_path != nullptr && url_scheme_index(s->full_path) != 0) {
    io_set_current_path(s->full_path);
    return io_set_status(IO_UNSUPPORTED);
  }
  return stream_open_file(s, 1);
}

int stream_open_file(StreamRecord *s, int create) {
  io_set_current_path(s->full_path);
  if (!have_free_descriptor()) return io_set_status(IO_ERROR);

  // Resolve the name along the search path.
  LenString found[PSTR_MAX_LEN + 2];
  int where = find_file(s->full_path, found);
  if (where > 1)
    return io_set_status(foundation_hooks.open_bundle_entry(where, s, 0) ? IO_OK : IO_ERROR);
  if (where == 0 && !create) {
    errno = ENOENT;
    return io_set_status(IO_ERROR);
  }
  if (found[0] == 0) {
    errno = ENAMETOOLONG;
    return io_status_from_errno();
  }

  // Open or create it.
  char path[PSTR_MAX_LEN + 1];
  path_to_system(found, path);
  int fd = create ? open(path, stream_open_flags(s->mode) | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                  : open_with_fallback(path, s, 1);
  if (fd >= 0 && s->kind != STREAM_KIND_BUNDLE && stream_mode_locks(s->mode))
    fd = lock_for_update(s, fd, path);
  if (fd < 0) return io_status_from_errno();

  // Record what was opened.
  if (!pstr_assign_with_nul(&s->full_path, found)) {
    close(fd);
    return io_set_status(IO_NO_MEMORY);
  }
  if (s->kind == STREAM_KIND_BUNDLE) {
    stream_attach(s, fd, nullptr);
    return io_set_status(IO_OK);
  }
  if (attach_buffered(s, fd, create) != IO_OK) return stream_status;
  if (create && s->kind == STREAM_KIND_COMPOUND) return io_set_status(memory_write_begin(s));
  return io_set_status(IO_OK);
}

int stream_open_path(StreamRecord *s, int create) {
  io_set_current_path(s->full_path);
  char path[PSTR_MAX_LEN + 1];
  stream_system_path(s, path);
  int flags = stream_open_flags(s->mode) | O_CLOEXEC;
  if (create) flags |= O_CREAT | O_TRUNC;
  int fd = open(path, flags, 0666);
  if (fd < 0) return io_status_from_errno();
  if (attach_buffered(s, fd, create) != IO_OK) return stream_status;
  return io_set_status(IO_OK);
}

int open_with_fallback(const char *path, StreamRecord *s, int fallback) {
  int fd = open(path, stream_open_flags(s->mode) | O_CLOEXEC);
  if (fd >= 0 || !fallback || (errno != EACCES && errno != EROFS)) return fd;
  int refused = errno;
  fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    s->mode = STREAM_MODE_READ;
    return fd;
  }
  if (foundation_hooks.open_bundle_entry(BUNDLE_ALL, s, 0)) {
    s->mode = STREAM_MODE_READ;
    return s->descriptor;
  }
  errno = refused;
  return -1;
}

int stream_close(StreamRecord *s) {
  io_set_current_path(s->full_path);
  if (const StreamKindOps *ops = stream_kind_ops(s->kind)) return ops->close(s);
  if (!(s->flags & STREAM_FLAG_OPEN)) return io_set_status(IO_OK);
  int status = stream_release_descriptor(s);
  mem_free_and_null(&s->buffer);
  return io_set_status(status);
}

int stream_rewrite(StreamRecord *s, int keep_open) {
  io_set_current_path(s->full_path);
  if (stream_kind_ops(s->kind) != nullptr || s->kind == STREAM_KIND_BUNDLE)
    return io_set_status(IO_ERROR);
  if (!keep_open) {
    stream_close(s);
    if (stream_create(s) != IO_OK) return stream_status;
  }
  s->flags |= STREAM_FLAG_AT_END;
  return io_set_status(IO_OK);
}

int stream_close_delete_empty(StreamRecord *s) {
  if (!(s->flags & STREAM_FLAG_OPEN)) return io_set_status(IO_OK);
  int32_t size = stream_size(s);
  bool sized = stream_status == IO_OK;
  int status = stream_close(s);
  if (sized && size == 0) stream_delete_file(s);
  return io_set_status(status);
}

bool stream_delete_file(StreamRecord *s) {
  io_set_current_path(s->full_path);
  char path[PSTR_MAX_LEN + 1];
  stream_system_path(s, path);
  return path[0] != '\0' && unlink(path) == 0;
}

// Data

int stream_read(StreamRecord *s, void *buf, int32_t n) {
  assert(n >= 0);
  io_note_stream(s);
  s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_AT_END);
  stream_byte_count = 0;
  io_set_status(IO_OK);
  if (n <= 0) return IO_OK;
  if (const StreamKindOps *ops = stream_kind_ops(s->kind)) return ops->read(s, buf, n);

  int32_t pos = 0;
  int32_t size = 0;
  if (continues_reading(s, n)) {
    // The place is known and a short read tells the end of an ordinary
    // file: nothing to ask the system before reading.
    pos = s->position;
    size = s->kind == STREAM_KIND_SIZED ? s->size : INT32_MAX;
  } else {
    // Measure the file; the seek back also lets a read follow a write.
    pos = stream_tell(s);
    size = stream_status == IO_OK ? stream_size(s) : 0;
    if (stream_status == IO_OK) stream_seek(s, pos);
    if (stream_status != IO_OK && stream_status != IO_END) return stream_status;
  }

  // Cut the request to what is left before the end.
  bool cut = false;
  if (n > size - pos) {
    n = size > pos ? size - pos : 0;
    cut = true;
  }
  int status = IO_END;
  if (n == 0) {
    s->flags |= STREAM_FLAG_AT_END;
    io_set_status(IO_END);
  } else {
    status = read_file_kind(s, buf, n, cut);
  }
  if (s->kind != STREAM_KIND_BUNDLE) note_read_place(s, pos, status);
  return status;
}

int stream_write(StreamRecord *s, const void *data, int32_t n) {
  assert(n >= 0);
  io_note_stream(s);
  s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_READING);
  stream_byte_count = 0;
  io_set_status(IO_OK);
  if (n <= 0) return IO_OK;
  if (const StreamKindOps *ops = stream_kind_ops(s->kind)) return ops->write(s, data, n);
  const auto *bytes = static_cast<const uint8_t *>(data);
  if (s->kind == STREAM_KIND_BUNDLE) return write_bundle_entry(s, bytes, n);

  if (s->file != nullptr) {
    if (fwrite(bytes, 1, static_cast<size_t>(n), s->file) != static_cast<size_t>(n))
      return io_status_from_write_errno();
  } else {
    int status = write_all(s->descriptor, bytes, static_cast<size_t>(n), -1);
    if (status != IO_OK) return io_set_status(status);
  }
  stream_byte_count = static_cast<uint32_t>(n);
  if (s->mode == STREAM_MODE_APPEND) s->flags |= STREAM_FLAG_AT_END;
  return io_set_status(IO_OK);
}

int stream_seek(StreamRecord *s, int32_t pos) {
  io_note_stream(s);
  s->flags = static_cast<uint16_t>(s->flags & ~(STREAM_FLAG_AT_END | STREAM_FLAG_READING));
  if (const StreamKindOps *ops = stream_kind_ops(s->kind)) return ops->seek(s, pos);
  if (pos < 0) {
    errno = EINVAL;
    return io_set_status(IO_ERROR);
  }
  if (s->kind == STREAM_KIND_BUNDLE) {
    s->position = pos;
    return io_set_status(IO_OK);
  }
  off_t where = static_cast<off_t>(s->base_offset) + pos;
  bool failed = s->file != nullptr ? fseeko(s->file, where, SEEK_SET) != 0
                                   : lseek(s->descriptor, where, SEEK_SET) < 0;
  return failed ? io_set_status(IO_ERROR) : io_set_status(IO_OK);
}

int32_t stream_tell(StreamRecord *s) {
  io_note_stream(s);
  if (const StreamKindOps *ops = stream_kind_ops(s->kind)) return ops->tell(s);
  io_set_status(IO_OK);
  if (s->kind == STREAM_KIND_BUNDLE || (s->flags & STREAM_FLAG_READING)) return s->position;
  off_t where = s->file != nullptr ? ftello(s->file) : lseek(s->descriptor, 0, SEEK_CUR);
  if (where < 0) {
    io_set_status(IO_ERROR);
    return 0;
  }
  return static_cast<int32_t>(where - s->base_offset);
}

int32_t stream_size(StreamRecord *s) {
  io_set_current_path(s->full_path);
  if (const StreamKindOps *ops = stream_kind_ops(s->kind)) return ops->size(s);
  io_set_status(IO_OK);
  if (s->kind == STREAM_KIND_BUNDLE || s->kind == STREAM_KIND_SIZED) return s->size;
  s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_READING);
  off_t end = -1;
  if (s->file != nullptr) {
    if (fseeko(s->file, 0, SEEK_END) == 0) end = ftello(s->file);
  } else {
    end = lseek(s->descriptor, 0, SEEK_END);
  }
  if (end < 0) {
    io_set_status(IO_ERROR);
    return 0;
  }
  if (end > INT32_MAX) {  // beyond what a 32-bit size tells
    errno = EFBIG;
    io_set_status(IO_TOO_LARGE);
    return INT32_MAX;
  }
  return static_cast<int32_t>(end);
}
