// The stream status, the current path and the report of a failed stream
// operation.
#include <cerrno>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

LenString io_current_path[257];
char http_status_line[256];

namespace {

enum { ERR_SYSTEM = 99 };

// Length of the "user[:password]@" part that follows "scheme://" at
// `authority`, which runs up to the next '/'; 0 when there is none.
int credentials_length(const LenString *path, int authority) {
  int at = 0;
  for (int i = authority; i <= path[0] && path[i] != '/'; i++)
    if (path[i] == '@') at = i;
  return at == 0 ? 0 : at - authority + 1;
}

// The message whose text, formatted with what failed, explains the status
// better than error 4300 + status; 0 when there is none.
int explaining_message(int status) {
  switch (status) {
    case IO_HOST_NOT_FOUND:
      return MSG_NET_HOST_NOT_FOUND;
    case IO_BAD_REPLY:
      return MSG_HTTP_BAD_REPLY;
    case IO_CANCELLED:
      return MSG_NET_WAIT_CANCELLED;
    default:
      return 0;
  }
}

// Posts error 4300 + status with `message`'s text naming the reply's
// status line or the current path.
void report_explained(int status, int message) {
  char path[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(io_current_path, path);
  const char *detail = status == IO_BAD_REPLY ? http_status_line : path;
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_cstr(message), detail);
  report_error_text(text, IO_ERROR_BASE + status);
}

}  // namespace

int io_set_status(int status) {
  stream_status = status;
  return status;
}

int io_status_from_errno() {
  switch (errno) {
    case EACCES:
    case EROFS:
      return io_set_status(IO_PERMISSION);
    case ENAMETOOLONG:
      return io_set_status(IO_NAME_TOO_LONG);
    default:
      return io_set_status(IO_ERROR);
  }
}

int io_status_from_write_errno() {
  switch (errno) {
    case EFBIG:
    case ENOSPC:
    case EDQUOT:
      return io_set_status(IO_TOO_LARGE);
    default:
      return io_status_from_errno();
  }
}

namespace {

// The stream whose path io_note_stream copied last, and that path's block;
// any other setting of the path forgets them.
const StreamRecord *noted_stream;
const LenString *noted_path;

}  // namespace

void io_note_stream(const StreamRecord *s) {
  if (s == noted_stream && s->full_path == noted_path && s->full_path != nullptr) return;
  io_set_current_path(s->full_path);
  noted_stream = s;
  noted_path = s->full_path;
}

void io_set_current_path(const LenString *path) {
  noted_stream = nullptr;
  if (path == nullptr) {
    io_current_path[0] = 0;
    io_current_path[1] = 0;
    return;
  }
  // A URL's user and password never reach an error text.
  int skip_at = 0, skip = 0;
  for (int i = 1; i + 2 <= path[0]; i++) {
    if (path[i] == '/') break;
    if (path[i] == ':' && path[i + 1] == '/' && path[i + 2] == '/') {
      skip_at = i + 3;
      skip = credentials_length(path, skip_at);
      break;
    }
  }
  int n = 0;
  for (int i = 1; i <= path[0]; i++) {
    if (skip > 0 && i == skip_at) i += skip;
    if (i > path[0]) break;
    io_current_path[++n] = path[i];
  }
  io_current_path[0] = static_cast<LenString>(n);
  io_current_path[n + 1] = 0;
}

void report_io_error() {
  int status = stream_status;
  if (status >= 1 && status <= IO_UNSUPPORTED) {
    if (const int message = explaining_message(status))
      report_explained(status, message);
    else
      report_error(IO_ERROR_BASE + status);
    return;
  }
  int err = errno;
  const char *system_text = strerrordesc_np(err);
  const int message = system_text != nullptr ? MSG_SYSTEM_ERROR : MSG_UNKNOWN_SYSTEM_ERROR;
  LenString format[PSTR_MAX_LEN + 2];
  xlat_pstr_to_system(msgfile_pstr(message), format, 1);
  char format_c[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(format, format_c);
  LenString text[PSTR_MAX_LEN + 2];
  if (system_text != nullptr)
    format_pstr(text, format_c, system_text, io_current_path);
  else
    format_pstr(text, format_c, err, io_current_path);
  report_error_text(text, ERR_SYSTEM);
}
