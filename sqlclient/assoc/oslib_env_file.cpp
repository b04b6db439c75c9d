#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_env_impl.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

constexpr const char *kLocaleVarNames[ENV_LOCALE_VARS] = {
    "LANG", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "DBNLS"};

// The categories settled when DBNLS is on, in this order.
constexpr EnvLocaleVar kCategories[] = {ENV_LC_COLLATE, ENV_LC_CTYPE, ENV_LC_MONETARY,
                                        ENV_LC_NUMERIC, ENV_LC_TIME};

bool nls_value(const char *value) {
  return value != nullptr && (std::strcmp(value, "1") == 0 || std::strcmp(value, "2") == 0);
}

int locale_var_of(const char *name) {
  for (int i = 0; i < ENV_LOCALE_VARS; i++)
    if (std::strcmp(kLocaleVarNames[i], name) == 0) return i;
  return -1;
}

// Settings may come only from a file that its reader could not have had
// planted: one owned by the user or by root that nobody else may write.
bool file_trusted(const struct stat &info) {
  if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWOTH) != 0) return false;
  return info.st_uid == getuid() || info.st_uid == 0;
}

// Reads the whole file, NUL-terminated, into *data: 0, -2 when memory
// runs out, -3 when it cannot be read (then skipped like a missing file).
int read_whole(int fd, char **data) {
  enum { CHUNK = 4096 };
  size_t used = 0, capacity = 0;
  for (;;) {
    if (capacity - used < CHUNK + 1) {
      if (mem_resize(data, capacity, capacity + 4 * CHUNK) == 0) break;
      capacity += 4 * CHUNK;
    }
    ssize_t got = read(fd, *data + used, CHUNK);
    if (got == 0) {
      (*data)[used] = '\0';
      return CLI_OK;
    }
    if (got < 0) {
      mem_free_and_null(data);
      return CLI_ENOTFOUND;
    }
    used += static_cast<size_t>(got);
  }
  mem_free_and_null(data);
  return CLI_ENOMEM;
}

// The newest value of a known variable.
const char *newest(const char *name) {
  EnvVar *var = cli_env_find(name);
  return var->values[var->count - 1];
}

// One line (not a comment, not empty): its name ends at the first white
// space, the value starts after the white space that follows.
int read_line(char *line, EnvFileState *state) {
  char *end = line;
  while (*end != '\0' && (cli_class_of(static_cast<unsigned char>(*end)) & CLI_SPACE) == 0) end++;
  char *value = end;
  while (*value != '\0' && (cli_class_of(static_cast<unsigned char>(*value)) & CLI_SPACE) != 0)
    value++;
  *end = '\0';
  if (state->ignore != nullptr && vector_find(state->ignore, line) >= 0) return CLI_OK;
  int locale_var = locale_var_of(line);
  if (locale_var >= 0) {
    if (*value == '\0') return CLI_OK;
    int result = cli_env_set(line, value);
    if (result == CLI_OK && (locale_var != ENV_DBNLS || nls_value(value))) {
      state->from_file[locale_var] = true;
      if (locale_var == ENV_DBNLS) state->nls_on = true;
    }
    return result;
  }
  return cli_env_set(line, value);
}

int read_lines(char *data, EnvFileState *state) {
  int last = CLI_OK;
  for (char *line = data, *newline; (newline = std::strchr(line, '\n')) != nullptr;
       line = newline + 1) {
    *newline = '\0';
    if (line[0] == '#' || line[0] == '\0') continue;
    last = read_line(line, state);
    if (last != CLI_OK && last != CLI_EUNKNOWN) return last;
  }
  return last == CLI_EUNKNOWN ? CLI_ENOTHING : CLI_OK;
}

// The ':'-separated names of ENVIGNORE in the process environment.
int build_ignore_list(EnvFileState *state) {
  const char *names = std::getenv("ENVIGNORE");
  if (names == nullptr) return CLI_OK;
  if ((state->ignore = vector_new()) == nullptr) return CLI_ENOMEM;
  for (const char *p = names; *p != '\0';) {
    const char *colon = std::strchr(p, ':');
    size_t length = colon != nullptr ? static_cast<size_t>(colon - p) : std::strlen(p);
    if (length > 0) {
      char name[256];
      if (length >= sizeof name) length = sizeof name - 1;
      std::memcpy(name, p, length);
      name[length] = '\0';
      if (vector_add(state->ignore, name) < 0) return CLI_ENOMEM;
    }
    p += colon != nullptr ? length + 1 : length;
  }
  return CLI_OK;
}

// With DBNLS on, each category the process environment leaves unset or
// empty takes a file's value, else LANG's, else "en_US.819"; one present
// but empty is written back into the process environment.
int settle_categories(const EnvFileState &state) {
  const char *lang = std::getenv("LANG");
  if (lang == nullptr || lang[0] == '\0')
    lang = state.from_file[ENV_LANG] ? newest("LANG") : "en_US.819";
  int result = CLI_OK;
  for (EnvLocaleVar category : kCategories) {
    const char *name = kLocaleVarNames[category];
    const char *current = std::getenv(name);
    if (current != nullptr && current[0] != '\0') continue;
    const char *value = state.from_file[category] ? newest(name) : lang;
    if (!state.from_file[category]) result = cli_env_set(name, value);
    if (result == CLI_OK && current != nullptr) result = cli_putenv(name, value);
    if (result != CLI_OK) return result;
  }
  return result;
}

int load_files(const char *site_path, const char *user_path, EnvFileState *state) {
  int result = build_ignore_list(state);
  if (result != CLI_OK) return result;
  result = env_read_file(site_path, state);
  if (result != CLI_OK && result != CLI_ENOTHING) return CLI_ENOMEM;
  if (user_path != nullptr) {
    result = env_read_file(user_path, state);
    if (result != CLI_OK && result != CLI_ENOTHING) return result;
  }
  // The result is that of the last step that ran.
  if (state->nls_on || nls_value(std::getenv("DBNLS"))) return settle_categories(*state);
  return result;
}

}  // namespace

int env_read_file(const char *path, EnvFileState *state) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CLI_OK;
  struct stat info;
  char *data = nullptr;
  int status = CLI_ENOTFOUND;
  if (fstat(fd, &info) == 0 && file_trusted(info)) status = read_whole(fd, &data);
  close(fd);
  if (status != CLI_OK) return status == CLI_ENOMEM ? CLI_ENOMEM : CLI_OK;
  // Only whole lines count: a last line without its newline is dropped.
  int result = read_lines(data, state);
  mem_free_and_null(&data);
  return result;
}

int env_load_files(const char *site_path, const char *user_path) {
  EnvFileState state = {};
  int result = load_files(site_path, user_path, &state);
  vector_free(&state.ignore);
  return result;
}
