// What channels ask of files and directories: where a bare name lies, how
// many lines a file has, and a directory's listing.
#include <cstring>

#include "extern/channels.h"
#include "foundation/filesys.h"
#include "foundation/stream.h"

namespace {

constexpr int COUNT_BLOCK = 1024;

LenString placed_path[PSTR_MAX_LEN + 2];

// Line ends in `n` bytes: each CR, each LF not after a CR (the byte before
// the block in *after_cr).
int32_t count_line_ends(const uint8_t *bytes, int32_t n, bool *after_cr) {
  int32_t count = 0;
  for (int32_t i = 0; i < n; i++) {
    if (bytes[i] == '\r' || (bytes[i] == '\n' && !*after_cr)) count++;
    *after_cr = bytes[i] == '\r';
  }
  return count;
}

}  // namespace

const LenString *channel_default_dir(const LenString *path) {
  if (path[0] == 0 || pstr_find_char(path, '/') != nullptr) return path;
  const LenString *dir = current_dir_pstr();
  const int n = dir[0] + 1 + path[0];
  if (n > PSTR_MAX_LEN) return path;
  std::memcpy(placed_path + 1, dir + 1, dir[0]);
  placed_path[dir[0] + 1] = '/';
  std::memcpy(placed_path + dir[0] + 2, path + 1, path[0]);
  placed_path[0] = static_cast<LenString>(n);
  placed_path[n + 1] = 0;
  return placed_path;
}

int32_t count_file_lines(const LenString *path) {
  StreamRecord s{};
  int status = stream_init(&s, channel_default_dir(path), 0, STREAM_MODE_READ);
  if (status == IO_OK) status = stream_open(&s);
  if (status != IO_OK) {
    stream_dispose(&s);
    return -(CHANNEL_ERROR_BASE + status);
  }
  int32_t count = 0;
  bool after_cr = false;
  uint8_t block[COUNT_BLOCK];
  for (;;) {
    status = stream_read(&s, block, COUNT_BLOCK);
    if (status != IO_OK && status != IO_END) break;
    count += count_line_ends(block, static_cast<int32_t>(stream_byte_count), &after_cr);
    if (status == IO_END || stream_byte_count == 0) break;
  }
  stream_dispose(&s);
  return count;
}

bool check_channel_dir(const LenString *path, LenString ***names, LenString ***kinds,
                       int32_t **sizes, int32_t *count) {
  return list_directory(path, names, kinds, sizes, count) == IO_OK;
}
