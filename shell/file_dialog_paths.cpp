// The file dialog's path parts: patterns as extensions, splitting and
// joining, the home directory of "~", the file list's search, and the
// messages the dialog shows.
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/Text.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "shell/file_dialog_impl.h"
#include "shell/message_box.h"

namespace {

enum : int {
  MSG_EXTENSION_REFUSED = 408,
  MSG_ACTIONS_FOUR = 1703,  // core: mode -2's four actions
  MSG_ACTIONS_TWO = 1740,   // core: mode 2's two actions
};

// The first element of `part` is its length and the text follows, so `out` needs room for that
// many bytes and the terminator.
void copy_part(const LenString *part, char *out) {
  std::memcpy(out, part + 1, part[0]);
  out[part[0]] = '\0';
}

// The home directory of "~" alone: HOME, as the shells take it, else the
// password database's entry of the user.
const char *own_home() {
  // An empty HOME counts as unset; otherwise "~/x" would become "/x".
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd *entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_dir : nullptr;
}

}  // namespace

// "*.txt" has length 5; skipping the star leaves length 4 and ".txt".
void file_dialog_pattern_ext(int index, LenString *ext) {
  ext[0] = 0;
  // A `selected_type` of -1 ends here, which is how a run without file types gets an empty
  // extension.
  if (index < 0 || index >= file_dialog.pattern_count) return;
  if (file_dialog.all_files_entry && index == file_dialog.pattern_count - 1) return;
  const LenString *pattern = file_dialog.patterns[index];
  if (pattern == nullptr) return;
  const int skip = pattern[0] > 0 && pattern[1] == '*' ? 1 : 0;
  ext[0] = static_cast<LenString>(pattern[0] - skip);
  std::memcpy(ext + 1, pattern + 1 + skip, ext[0]);
}

void file_dialog_selected_ext(char *out) {
  LenString ext[PSTR_MAX_LEN + 2];
  file_dialog_pattern_ext(file_dialog.selected_type, ext);
  pstr_to_c(ext, out);
  xlat_to_system(out, ext[0], 0);
}

// The callbacks check that `path` is shorter than 256 bytes before calling, because it is held
// here as a length-prefixed string. `dir` may be null when `dir_too` is false, since it is then
// never written.
void file_dialog_split(const char *path, bool dir_too, char *dir, char *base, char *ext) {
  LenString whole[PSTR_MAX_LEN + 2], d[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2], e[PSTR_MAX_LEN + 2];
  c_to_pstr(path, whole);
  if (!path_split(whole, d, b, e)) {
    base[0] = ext[0] = '\0';
    return;
  }
  copy_part(b, base);
  copy_part(e, ext);
  if (!dir_too || std::strchr(path, '/') == nullptr) return;
  // The path has a slash but its directory part is empty, so the file lies in the root. It is kept
  // as "/", the form file_dialog_join tests for.
  if (d[0] == 0)
    std::strcpy(dir, "/");
  else
    copy_part(d, dir);
}

bool file_dialog_join(const char *base, const char *ext, char *out, size_t size) {
  const char *dir = file_dialog.dir;
  // The root already ends in a slash: "/" with "a" and ".txt" gives "/a.txt", not "//a.txt".
  const char *slash = std::strcmp(dir, "/") == 0 ? "" : "/";
  const int length = std::snprintf(out, size, "%s%s%s%s", dir, slash, base, ext);
  // snprintf returns the length the whole text needs, so a value of `size` or more means `out`
  // holds a cut path.
  return length >= 0 && static_cast<size_t>(length) < size;
}

void file_dialog_search() {
  // The longest parts fit: 1023 + 1 + 255 + 255 and the terminator make 1535 of 1536 bytes.
  char mask[FILE_DIALOG_DIR_MAX + 2 * FILE_DIALOG_PART_MAX];
  if (!file_dialog_join(file_dialog.filter_base, file_dialog.filter_ext, mask, sizeof mask)) return;
  XmString text = XmStringCreateLocalized(mask);
  XmFileSelectionDoSearch(file_dialog.dialog, text);
  XmStringFree(text);
}

void file_dialog_set_selection_text(const char *text) {
  char path[FILE_DIALOG_DIR_MAX + 2 * FILE_DIALOG_PART_MAX];
  // The path is rebuilt from `dir`, `sel_base` and `sel_ext`, so a caller must update those before
  // passing null.
  if (text == nullptr) {
    if (!file_dialog_join(file_dialog.sel_base, file_dialog.sel_ext, path, sizeof path)) return;
    text = path;
  }
  XmTextSetString(XmFileSelectionBoxGetChild(file_dialog.dialog, XmDIALOG_TEXT),
                  const_cast<char *>(text));
}

void file_dialog_deselect() {
  XmListDeselectAllItems(XmFileSelectionBoxGetChild(file_dialog.dialog, XmDIALOG_LIST));
}

// For "~ann/x", `end` stops at the slash, "ann" is looked up, and the result is that home followed
// by "/x".
bool file_dialog_expand_tilde(const char *text, char *out, size_t size) {
  const char *home = nullptr;
  const char *rest = text;
  if (text[0] == '~') {
    const char *end = std::strchr(text + 1, '/');
    if (end == nullptr) end = text + std::strlen(text);
    if (end == text + 1) {
      home = own_home();
    } else {
      char user[FILE_DIALOG_PART_MAX];
      const size_t length = static_cast<size_t>(end - text - 1);
      if (length < sizeof user) {
        std::memcpy(user, text + 1, length);
        user[length] = '\0';
        const passwd *entry = getpwnam(user);
        if (entry != nullptr) home = entry->pw_dir;
      }
    }
    // `rest` moves past the "~" part only once a home is found; until then it is the whole text,
    // which is copied unchanged.
    if (home != nullptr) rest = end;
  }
  const int length = std::snprintf(out, size, "%s%s", home != nullptr ? home : "", rest);
  return length >= 0 && static_cast<size_t>(length) < size;
}

int file_dialog_message(int number, bool core, const char *text, int type) {
  char shown[2 * FILE_DIALOG_DIR_MAX];
  const char *format = core ? msg_cstr(number) : msgfile_cstr(number);
  format_text(shown, sizeof shown, format, text != nullptr ? text : "");
  return win_message_box(shown, nullptr, type);
}

int file_dialog_action_message(int index) {
  // The messages of a mode are numbered in a row: index 2 in mode -2 gives 1705.
  return (file_dialog.action_mode == -2 ? MSG_ACTIONS_FOUR : MSG_ACTIONS_TWO) + index;
}

int file_dialog_ext_matches(const char *ext) {
  LenString given[PSTR_MAX_LEN + 2], pattern[PSTR_MAX_LEN + 2];
  c_to_pstr(ext, given);
  // Patterns are in program characters, so the extension is converted before comparing.
  xlat_from_external(given + 1, given[0]);
  for (int i = 0; i < file_dialog.pattern_count; i++) {
    file_dialog_pattern_ext(i, pattern);
    if (pstr_compare_nocase(given, pattern) == 0) return 1;
  }
  // A mismatch opens a box, so callers test their other conditions first and call this last.
  file_dialog_message(MSG_EXTENSION_REFUSED, false, nullptr, MSGBOX_ERROR);
  return 0;
}
