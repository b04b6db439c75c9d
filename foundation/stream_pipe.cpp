// Pipe streams: a shell command whose input or output the stream is.
#include <cerrno>
#include <climits>
#include <cstdio>

#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

// fread waits until n bytes have come or the command's output ends, so a short count means the end
// or an error, and ferror tells which. The bytes that did arrive are counted in both cases.
int pipe_read(StreamRecord *s, void *buf, int32_t n) {
  if (s->file == nullptr) return io_set_status(IO_ERROR);
  const size_t got = fread(buf, 1, static_cast<size_t>(n), s->file);
  stream_byte_count = static_cast<uint32_t>(got);
  if (got < static_cast<size_t>(n)) {
    if (ferror(s->file)) return io_set_status(IO_ERROR);
    s->flags |= STREAM_FLAG_AT_END;
    return io_set_status(IO_END);
  }
  return io_set_status(IO_OK);
}

// The bytes go into the FILE's buffer first, so success here does not show that the command has
// read them.
int pipe_write(StreamRecord *s, const void *data, int32_t n) {
  if (s->file == nullptr ||
      fwrite(data, 1, static_cast<size_t>(n), s->file) != static_cast<size_t>(n))
    return io_set_status(IO_ERROR);
  stream_byte_count = static_cast<uint32_t>(n);
  return io_set_status(IO_OK);
}

// A pipe has no position.
int pipe_seek(StreamRecord *, int32_t) { return io_set_status(IO_OK); }
int32_t pipe_tell(StreamRecord *) {
  io_set_status(IO_OK);
  return 0;
}
int32_t pipe_size(StreamRecord *) {
  io_set_status(IO_OK);
  // The length of a command's output is not known in advance, so the largest value stands in for
  // it.
  return INT32_MAX;
}

// Waits for the command to end.
int pipe_close(StreamRecord *s) {
  int status = IO_OK;
  // Only a failure of pclose itself counts: a command that ends with a nonzero exit status still
  // closes with IO_OK. The FILE must not be used after pclose, so the fields are cleared whatever
  // it returned.
  if (s->file != nullptr && pclose(s->file) == -1) status = IO_ERROR;
  s->file = nullptr;
  s->descriptor = -1;
  s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_OPEN);
  return io_set_status(status);
}

}  // namespace

const StreamKindOps pipe_stream_ops = {
    .read = pipe_read,
    .write = pipe_write,
    .seek = pipe_seek,
    .tell = pipe_tell,
    .size = pipe_size,
    .close = pipe_close,
};

int stream_open_pipe(StreamRecord *s) {
  io_set_current_path(s->full_path);
  char command[PSTR_MAX_LEN + 1];
  stream_system_path(s, command);
  const bool writing = (s->mode & 1) != 0;
  // Flushed first, so that the child does not write our buffered output
  // again.
  fflush(nullptr);
  // The 'e' sets close-on-exec, so that programs started later do not inherit this end of the
  // pipe. popen succeeds as soon as the shell is started, even if the shell then cannot find the
  // command.
  FILE *file = command[0] == '\0' ? nullptr : popen(command, writing ? "we" : "re");
  if (file == nullptr) {
    // An empty command never reaches popen, so errno may still be 0 here; ENOENT gives the report
    // something to name.
    if (errno == 0) errno = ENOENT;
    return io_set_status(IO_ERROR);
  }
  s->file = file;
  s->descriptor = fileno(file);
  s->kind = STREAM_KIND_PIPE;
  s->flags = static_cast<uint16_t>((s->flags | STREAM_FLAG_OPEN) & ~STREAM_FLAG_AT_END);
  return io_set_status(IO_OK);
}
