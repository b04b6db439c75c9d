// The search for the library's data files: escaped and absolute names,
// GL_PATH, then TALMORANDIR (or the built-in base) with and without the
// version in the subdirectory. Every attempt is logged.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

enum { PATH_BYTES = 1024, ESCAPE_BYTE = 0xFF };

typedef FILE *(*Opener)(const char *path, const char *mode);

FILE *open_std(const char *path, const char *mode) { return fopen(path, mode); }

// Opens `path`, logging the attempt. A null path (one that did not fit its
// buffer) counts as an attempt that failed.
FILE *try_open(Opener open, const char *path) {
  FILE *stream = path ? open(path, "r") : nullptr;
  if (path) gl_logf("%s: %s", stream ? "Opened" : "Could not open", path);
  return stream;
}

// Joins the parts into `out`; null when they do not fit its 1024 bytes.
const char *join_path(char *out, const char *const *parts, int count) {
  size_t used = 0;
  for (int i = 0; i < count; i++) {
    size_t length = strlen(parts[i]);
    if (used + length >= PATH_BYTES) return nullptr;
    memcpy(out + used, parts[i], length);
    used += length;
  }
  out[used] = '\0';
  return out;
}

// The escaped form: each 0xFF byte stands for "/", the byte after it is
// taken as it is. Null when the path does not fit.
const char *unescape_path(char *out, const char *name) {
  size_t used = 0;
  for (const char *p = name; *p; p++) {
    if (used + 1 >= PATH_BYTES) return nullptr;
    if (static_cast<unsigned char>(*p) == ESCAPE_BYTE) {
      out[used++] = '/';
      if (!p[1]) break;
      p++;
      if (used + 1 >= PATH_BYTES) return nullptr;
    }
    out[used++] = *p;
  }
  out[used] = '\0';
  return out;
}

FILE *search_gl_path(Opener open, const char *gl_path, const char *name) {
  char elements[PATH_BYTES];
  snprintf(elements, sizeof elements, "%s", gl_path);
  char *saved = nullptr;
  for (char *element = strtok_r(elements, ":", &saved); element;
       element = strtok_r(nullptr, ":", &saved)) {
    char path[PATH_BYTES];
    const char *parts[] = {element, "/", name};
    if (FILE *stream = try_open(open, join_path(path, parts, 3))) return stream;
  }
  return nullptr;
}

FILE *search_base(Opener open, const char *name, const char *kind, const char *version) {
  const char *directory = gl_getenv_nonempty("TALMORANDIR");
  const char *base = directory ? directory : "/usr/talmoran";
  char path[PATH_BYTES];
  const char *versioned[] = {base, "/lkq/", kind, version, "/", name};
  if (FILE *stream = try_open(open, join_path(path, versioned, 6))) return stream;
  const char *plain[] = {base, "/lkq/", kind, "/", name};
  return try_open(open, join_path(path, plain, 5));
}

FILE *search_open(Opener open, void *record, const char *name, const char *kind,
                  const char *version) {
  if (strchr(name, static_cast<char>(ESCAPE_BYTE))) return gl_open_escaped(record, name);
  FILE *stream = nullptr;
  const char *gl_path = gl_getenv_nonempty("GL_PATH");
  if (name[0] == '/') {
    stream = try_open(open, name);
  } else if (gl_path) {
    stream = search_gl_path(open, gl_path, name);
  } else {
    stream = search_base(open, name, kind, version);
  }
  if (stream) return stream;
  gl_logf("Could not open: %s", name);
  gl_set_error(record, GL_ERR_NO_FILE);
  return nullptr;
}

}  // namespace

FILE *gl_search_open_svc(void *record, const char *name, const char *kind, const char *version) {
  return search_open(gl_fopen, record, name, kind, version);
}

FILE *gl_search_open_std(void *record, const char *name, const char *kind, const char *version) {
  return search_open(open_std, record, name, kind, version);
}

FILE *gl_open_escaped(void *record, const char *path) {
  char unescaped[PATH_BYTES];
  const char *opened = unescape_path(unescaped, path);
  FILE *stream = opened ? gl_fopen(opened, "r") : nullptr;
  gl_logf("%s: %s", stream ? "Opened" : "Could not open", opened ? opened : path);
  if (!stream) gl_set_error(record, GL_ERR_NO_FILE);
  return stream;
}
