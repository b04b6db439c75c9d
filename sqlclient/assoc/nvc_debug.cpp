// The debug dump's set-up from TALMORANNVCDBG.
#include "sqlclient/assoc/nvc_debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "sqlclient/assoc/oslib_env.h"

namespace {

// A row sets either a category bit or an option bit and leaves the other field 0, so the reader
// can OR in both fields without asking which kind of letter it found.
struct Letter {
  char letter;
  int categories;
  int options;
};

// Matching is case-sensitive. Connections and the file-and-line option are both 0x02, which is why
// the two kinds are kept in separate fields.
const Letter kLetters[] = {
    {'A', NVC_DBG_ALL, 0},   {'C', NVC_DBG_CONNECTIONS, 0},  {'E', NVC_DBG_ERRORS, 0},
    {'O', NVC_DBG_OTHER, 0}, {'S', NVC_DBG_SEND_RECEIVE, 0}, {'l', 0, NVC_DBG_FILE_LINE},
    {'t', 0, NVC_DBG_TIME},
};

void switch_off(NvcDebug *debug) {
  debug->categories = debug->options = 0;
  debug->stream = stderr;
  debug->own_stream = false;
}

// A new file: an existing file or a link in its place is refused, so the
// dump never writes through someone else's link.
FILE *create_private(const char *path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE *file = fdopen(fd, "w");
  // Until fdopen succeeds the descriptor is still ours to close; afterwards fclose closes it with
  // the stream.
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

int nvc_debug_init(NvcDebug *debug) {
  // Starting from the off state gives every return below a usable stream. It overwrites the stream
  // without closing it, so a dump file already open must go through nvc_debug_close first.
  switch_off(debug);
  const char *value = cli_getenv("TALMORANNVCDBG");
  if (value == nullptr) return 0;
  const char *p = value;
  // "CEt:/tmp/d" gives categories 0x02 | 0x01 = 0x03, options 0x04 and the file /tmp/d.
  for (; *p != '\0' && *p != ':'; ++p) {
    const Letter *found = nullptr;
    for (const Letter &l : kLetters) {
      if (l.letter == *p) found = &l;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "Error: invalid option or category - %c \n", *p);
      std::fflush(stderr);
      switch_off(debug);
      return -1;
    }
    debug->categories |= found->categories;
    debug->options |= found->options;
  }
  // Without a file name after the colon, records stay on standard error.
  if (*p != ':' || p[1] == '\0') return 0;
  FILE *file = create_private(p + 1);
  if (file == nullptr) {
    std::fprintf(stderr, "Error: can't open file - %s\n", p + 1);
    switch_off(debug);
    return -1;
  }
  debug->stream = file;
  debug->own_stream = true;
  std::time_t now = std::time(nullptr);
  char stamp[64];
  std::fprintf(file, "%s  %s\n", "NVC Debug Dump", "version 6.0");
  // The format has no newline because the text from ctime_r ends in one.
  std::fprintf(file, "Dump created on: %s", ctime_r(&now, stamp));
  std::fprintf(file, "TALMORANNVCDBG = %s\n\n", value);
  std::fflush(file);
  return 0;
}

void nvc_debug_close(NvcDebug *debug) {
  // Standard error is borrowed and stays open. Clearing own_stream afterwards makes a second close
  // harmless.
  if (debug->own_stream) std::fclose(debug->stream);
  switch_off(debug);
}
