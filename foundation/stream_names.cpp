// Names and paths of the stream layer: splitting, checking, translating to
// the system's character set, and the descriptor table.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/filesys.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"
#include "foundation/url.h"

namespace {

// A null dst means the caller does not want that part. Positions in a LenString start at 1 because
// element 0 holds the length, so `from` is the index of the first character to copy, and a count
// of 0 stores an empty string.
void pstr_set(LenString *dst, const LenString *src, int from, int count) {
  if (dst == nullptr) return;
  dst[0] = static_cast<LenString>(count);
  memcpy(dst + 1, src + from, static_cast<size_t>(count));
}

}  // namespace

int pstr_assign_with_nul(LenString **field, const LenString *src) {
  // The copy is finished before the old block is freed, so src may be the very string *field
  // holds, and a failed allocation leaves *field as it was.
  auto *copy = static_cast<LenString *>(mem_alloc_raw(src[0] + 2u));
  if (copy == nullptr) return 0;
  memcpy(copy, src, src[0] + 1u);
  mem_free_and_null(field);
  *field = copy;
  return 1;
}

char *path_to_system(const LenString *path, char *out) {
  if (path == nullptr) {
    out[0] = '\0';
    return out;
  }
  LenString translated[PSTR_MAX_LEN + 2];
  xlat_pstr_to_system(path, translated, 0);
  return pstr_to_c_buf(translated, out);
}

char *stream_system_path(const StreamRecord *s, char *out) {
  return path_to_system(s->full_path, out);
}

int file_exists(const LenString *path) {
  // A URL is answered with 2 without looking for it, so a nonzero result does not always mean that
  // a file was found.
  if (url_scheme_index(path) != 0) return 2;
  LenString found[PSTR_MAX_LEN + 2];
  return find_file(path, found) != 0 ? 1 : 0;
}

bool have_free_descriptor() {
  int table = startup_globals.descriptor_table_size;
  if (table <= 0) table = getdtablesize();
  // F_GETFD fails with EBADF just for a number that is not in use, so the first such number ends
  // the search.
  for (int fd = 0; fd < table; fd++)
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) return true;
  errno = EMFILE;
  return false;
}

// For "/usr/lib/a.b.txt" the last slash is at 9 and the last dot at 13: dir is "/usr/lib", name
// "a.b" and ext ".txt", which keeps its dot. In ".profile" the dot search starts at 2, so the
// whole text is the name.
int path_split(const LenString *path, LenString *dir, LenString *name, LenString *ext) {
  if (path == nullptr || path[0] == 0) return 0;
  int len = path[0], slash = 0;
  for (int i = 1; i <= len; i++)
    if (path[i] == '/') slash = i;
  int dot = 0;  // a '.' that is the name's first character starts no extension
  for (int i = slash + 2; i <= len; i++)
    if (path[i] == '.') dot = i;
  pstr_set(dir, path, 1, slash > 0 ? slash - 1 : 0);
  int name_end = dot > 0 ? dot - 1 : len;
  pstr_set(name, path, slash + 1, name_end - slash);
  pstr_set(ext, path, dot, dot > 0 ? len - dot + 1 : 0);
  return 1;
}

bool is_valid_filename(const LenString *name) {
  for (int i = 1; i <= name[0]; i++)
    if (name[i] == '"') return false;
  return true;
}
