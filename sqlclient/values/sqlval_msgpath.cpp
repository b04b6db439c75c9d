// The path search for the client's message files and the files that live
// beside them: eleven candidates under the installation directory, by
// language, client locale and the built-in defaults.
#include <unistd.h>

#include <cstring>

#include "locale/client_fs.h"
#include "locale/locale_spec.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_msgfile.h"

namespace {

// Room the fixed parts of a path take ("/msg//").
constexpr int kFixedPart = 6;
// The least room a candidate's own directories must have left.
constexpr int kSpareRoom = 20;
// The messages directory a locale name gives: ll_tt/XXXX.
constexpr int kMessagesDirMax = 10;

// A setting's value, or null when unset or 128 characters or more.
const char *usable_setting(const char *name) {
  const char *value = cli_getenv(name);
  if (value == nullptr || std::strlen(value) >= SQLVAL_MSG_NAME_MAX) return nullptr;
  return value;
}

const char *install_dir(MessageFileState *state) {
  if (!state->dir_read) {
    const char *dir = usable_setting("TALMORANDIR");
    std::strcpy(state->install_dir, dir != nullptr ? dir : "");
    state->dir_read = true;
  }
  return state->install_dir;
}

// DBLANG, or LANG when DBLANG is unset and DBNLS is on; a value once found
// is kept for later searches.
const char *language(MessageFileState *state) {
  if (state->language_read) return state->language;
  const char *lang = usable_setting("DBLANG");
  if (lang == nullptr && cli_nls_mode() != 0) lang = usable_setting("LANG");
  if (lang == nullptr) return nullptr;
  std::strcpy(state->language, lang);
  state->language_read = true;
  return state->language;
}

// Appends the texts of `parts` (up to a null) to `out`; false when the
// whole would not fit in SQLVAL_MSG_NAME_MAX bytes.
bool join(char *out, const char *const *parts) {
  size_t used = 0;
  for (; *parts != nullptr; ++parts) {
    const size_t length = std::strlen(*parts);
    if (used + length >= SQLVAL_MSG_NAME_MAX) return false;
    std::memcpy(out + used, *parts, length);
    used += length;
  }
  out[used] = '\0';
  return true;
}

// The messages directory of a locale name, or false when the registry
// does not resolve it.
bool messages_dir(const char *locale, char *out) {
  int32_t err = 0;
  return gl_locale_spec_messages(&err, locale, out, nullptr, nullptr) == 0;
}

// Candidates 7 to 10: the directories tried whatever the settings.
const char *const kDefaultDirs[] = {"msg/en_us/0333/", "msg/en_US.8859-1/", "msg/", "msg/english/"};

struct Search {
  const char *dir;
  const char *slash;  // "/" when `dir` does not end in one
  const char *name;
  const char *language;
  const char *locale;
};

// Candidate `index` into `out`: false when it is skipped.
bool candidate(const Search &s, int index, char *out) {
  char mdir[kMessagesDirMax + 1];
  const char *middle = nullptr;  // the directories between D and F
  const char *variable = nullptr;
  bool needs_variable = true;
  switch (index) {
    case 0:
    case 5:
      variable = s.language;
      middle = "msg/";
      break;
    case 1:
    case 6:
      variable = s.language;
      middle = "";
      break;
    case 2:
    case 3:
      variable = index == 2 ? s.language : s.locale;
      if (variable != nullptr && !messages_dir(variable, mdir)) return false;
      if (variable != nullptr) variable = mdir;
      middle = "msg/";
      break;
    case 4:
      variable = s.locale;
      middle = "msg/";
      break;
    default:
      needs_variable = false;
      middle = kDefaultDirs[index - 7];
  }
  if (needs_variable && variable == nullptr) {
    const char *const parts[] = {s.dir, s.slash, s.name, nullptr};
    return join(out, parts);
  }
  const char *const parts[] = {
      s.dir,  s.slash, middle, needs_variable ? variable : "", needs_variable ? "/" : "",
      s.name, nullptr};
  return join(out, parts);
}

constexpr int kCandidates = 11;

}  // namespace

const char *sqlval_msgfile_path(const char *name, const char *locale) {
  ValueContext *context = sqlval_context();
  if (context == nullptr || name == nullptr) return nullptr;
  MessageFileState *state = &context->messages;
  Search s{};
  s.dir = install_dir(state);
  s.name = name;
  const int dir_length = static_cast<int>(std::strlen(s.dir));
  if (SQLVAL_MSG_NAME_MAX - kFixedPart - dir_length - static_cast<int>(std::strlen(name)) <=
      kSpareRoom)
    return nullptr;
  s.slash = dir_length > 0 && s.dir[dir_length - 1] == '/' ? "" : "/";
  if (locale != nullptr) {
    // A passed locale stands for this search alone: the language is left
    // out and looked up afresh next time.
    state->language_read = false;
    s.locale = std::strlen(locale) < SQLVAL_MSG_NAME_MAX ? locale : nullptr;
  } else {
    s.language = language(state);
    s.locale = usable_setting("CLIENT_LOCALE");
  }
  char path[SQLVAL_MSG_NAME_MAX];
  for (int index = 0; index < kCandidates; ++index) {
    if (!candidate(s, index, path) || gl_fs_access(path, R_OK) != 0) continue;
    std::strcpy(state->path, path);
    return state->path;
  }
  state->path[0] = '\0';
  return state->path;
}
