// Advisory record locks shared by the processes that open the same
// documents. They are open-file-description locks: they conflict between
// streams as between processes, a child started by the program does not
// inherit them (descriptors are close-on-exec), and closing one stream of a
// file does not drop the locks of another.
#include <fcntl.h>
#include <unistd.h>

#include "data/messages.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

bool fd_lock(int fd, short type, off_t start, off_t length) {
  if (!startup_globals.locking) return false;
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &lock) < 0;
}

int range_lock(StreamRecord *s, short type, int32_t first, int32_t last) {
  io_set_current_path(s->full_path);
  if (last < first) return io_set_status(IO_ERROR);
  bool refused = fd_lock(s->descriptor, type, first, static_cast<off_t>(last) - first + 1);
  return io_set_status(refused ? IO_ERROR : IO_OK);
}

}  // namespace

bool fd_lock_whole(int fd, short type) { return fd_lock(fd, type, 0, 0); }

bool stream_lock_file(StreamRecord *s, int kind, int on) {
  io_set_current_path(s->full_path);
  short type = !on ? F_UNLCK : kind == LOCK_EXCLUSIVE ? F_WRLCK : F_RDLCK;
  bool refused = fd_lock_whole(s->descriptor, type);
  io_set_status(refused ? IO_ERROR : IO_OK);
  return refused;
}

int stream_lock_range(StreamRecord *s, int32_t first, int32_t last) {
  return range_lock(s, F_WRLCK, first, last);
}

int stream_unlock_range(StreamRecord *s, int32_t first, int32_t last) {
  return range_lock(s, F_UNLCK, first, last);
}

int stream_lock_shared(StreamRecord *s) {
  if (stream_is_url_kind(s->kind)) return io_set_status(IO_OK);
  while (stream_lock_file(s, LOCK_SHARED, 1))
    if (!ask_retry_locked(s)) return io_set_status(IO_ERROR);
  return stream_seek(s, 0);
}

int stream_unlock(StreamRecord *s) {
  if (stream_is_url_kind(s->kind) || s->mode != STREAM_MODE_READ) return io_set_status(IO_OK);
  return io_set_status(stream_lock_file(s, LOCK_SHARED, 0) ? IO_ERROR : IO_OK);
}

bool ask_retry_locked(StreamRecord *s) {
  io_set_current_path(s->full_path);
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msgfile_cstr(MSG_FILE_LOCKED), io_current_path);
  return foundation_hooks.message_box(text, nullptr, MSGBOX_RETRY) == 1;
}
