/*
 * Joins path pieces and cuts paths apart, giving each result as a new text. The public functions
 * clear cli_errno and set it for unusable input, while all memory comes through alloc_text, which
 * sets it when there is none. A null result therefore comes with a reason in cli_errno.
 */
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

// A zeroed text of `size` bytes, or null with cli_errno -2.
char *alloc_text(size_t size) {
  auto *text = static_cast<char *>(mem_alloc_zero_quiet(size));
  if (text == nullptr) cli_errno = CLI_ENOMEM;
  return text;
}

// A new text of the given pieces joined (null pieces skipped).
char *join_pieces(const char *const *pieces, int count) {
  // One byte is for the terminator: "ab", "/" and "c" need 5.
  size_t size = 1;
  for (int i = 0; i < count; i++)
    if (pieces[i] != nullptr) size += std::strlen(pieces[i]);
  char *text = alloc_text(size);
  // strcat can start at once because the zeroed text is already an empty string.
  for (int i = 0; text != nullptr && i < count; i++)
    if (pieces[i] != nullptr) std::strcat(text, pieces[i]);
  return text;
}

char *copy_span(const char *start, size_t length) {
  char *text = alloc_text(length + 1);
  // The terminator is the zeroed byte left after the span.
  if (text != nullptr) std::memcpy(text, start, length);
  return text;
}

}  // namespace

char *cli_path_join(const char *dir, const char *name, const char *suffix) {
  cli_errno = CLI_OK;
  if (dir == nullptr && name == nullptr && suffix == nullptr) {
    cli_errno = CLI_ENOTHING;
    return nullptr;
  }
  // Only null counts as absent: an empty dir still brings its "/", so "" and "x" give "/x".
  const char *pieces[] = {dir, dir != nullptr ? "/" : nullptr, name, suffix};
  return join_pieces(pieces, 4);
}

char *cli_path_join2(const char *dir, const char *name) {
  return cli_path_join(dir, name, nullptr);
}

char *cli_path_join_colon(const char *a, const char *b) {
  cli_errno = CLI_OK;
  if (a == nullptr || b == nullptr) {
    cli_errno = CLI_ENULL;
    return nullptr;
  }
  if (a[0] == '\0' || b[0] == '\0') {
    cli_errno = CLI_EEMPTY;
    return nullptr;
  }
  const char *pieces[] = {a, ":", b};
  return join_pieces(pieces, 3);
}

char *cli_path_list_next(const char **p) {
  cli_errno = CLI_OK;
  if (p == nullptr || *p == nullptr) {
    cli_errno = CLI_ENULL;
    return nullptr;
  }
  if (**p == '\0') {
    cli_errno = CLI_EEMPTY;
    return nullptr;
  }
  // For "a:b" the first call gives "a" and leaves *p at "b", the second gives "b", and the third
  // finds the end. Two colons in a row yield an empty piece, not null.
  const char *colon = std::strchr(*p, ':');
  size_t length = colon != nullptr ? static_cast<size_t>(colon - *p) : std::strlen(*p);
  char *piece = copy_span(*p, length);
  *p += colon != nullptr ? length + 1 : length;
  return piece;
}

char *cli_file_base(const char *path, const char *suffix) {
  cli_errno = CLI_OK;
  const char *slash = std::strrchr(path, '/');
  const char *base = slash != nullptr ? slash + 1 : path;
  size_t length = std::strlen(base);
  if (suffix != nullptr && suffix[0] != '\0') {
    const char *found = std::strstr(base, suffix);
    // Only an occurrence at the very end counts: in "a.c.c" the suffix ".c" is first met at 1,
    // where more follows, then at 3, which leaves "a.c".
    while (found != nullptr && std::strcmp(found, suffix) != 0)
      found = std::strstr(found + 1, suffix);
    if (found != nullptr) length = static_cast<size_t>(found - base);
  }
  // Nothing is left when the path ends in '/' or the suffix is the whole name.
  if (length == 0) {
    cli_errno = CLI_ENOTFOUND;
    return nullptr;
  }
  return copy_span(base, length);
}

char *cli_file_dir(const char *path) {
  cli_errno = CLI_OK;
  const char *slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    cli_errno = CLI_ENOTFOUND;
    return nullptr;
  }
  return slash == path ? copy_span("/", 1) : copy_span(path, static_cast<size_t>(slash - path));
}
