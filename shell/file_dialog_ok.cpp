// The file dialog's OK: the typed answer is checked before the dialog
// closes; every refusal is a message box and leaves the dialog up.
#include <Xm/FileSB.h>
#include <Xm/Text.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "shell/file_dialog_impl.h"
#include "shell/message_box.h"

namespace {

enum : int {
  MSG_REPLACE_FILE = 404,
  MSG_NO_SUCH_FILE = 405,
  MSG_NOT_A_FILE = 406,
  MSG_PATH_TOO_LONG = 407,
  MSG_CANNOT_MAKE_FILE = 416,
  MSG_BAD_FILE_NAME = 137,  // core
};
// Paths of this length or more are refused.
constexpr size_t PATH_LIMIT = 256;

void accept() {
  file_dialog.accepted = 1;
  file_dialog.done = 1;
  XtUnmanageChild(file_dialog.dialog);
}

// Why a file cannot be made at `path`, which does not exist (`missing`
// the errno of its stat): its folder is missing or is no folder. 0 when
// the folder is there.
int folder_error(const char *path, int missing) {
  if (missing != ENOENT) return missing;
  char folder[PATH_LIMIT + 1] = ".";
  if (const char *slash = std::strrchr(path, '/')) {
    const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length > PATH_LIMIT) return ENAMETOOLONG;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
  struct stat facts;
  if (stat(folder, &facts) != 0) return errno;
  return S_ISDIR(facts.st_mode) ? 0 : ENOTDIR;
}

// Says why the file cannot be made, over the dialog, which stays up.
void tell_cannot_make(const char *path, int error) {
  char shown[2 * FILE_DIALOG_DIR_MAX + 128];
  format_text(shown, sizeof shown, msgfile_cstr(MSG_CANNOT_MAKE_FILE), path, std::strerror(error));
  win_message_box(shown, nullptr, MSGBOX_ERROR);
}

void split_into_selection(const char *path) {
  file_dialog_split(path, true, file_dialog.dir, file_dialog.sel_base, file_dialog.sel_ext);
}

// The selection text with blanks skipped and "~" expanded; a name without
// a directory is taken in the directory shown. False when it does not fit.
bool read_selection(char *path, size_t size, bool *typed, bool *network) {
  char *text = XmTextGetString(XmFileSelectionBoxGetChild(file_dialog.dialog, XmDIALOG_TEXT));
  const char *start = text != nullptr ? text : "";
  while (*start == ' ') start++;
  *typed = *start != '\0';
  char expanded[2 * FILE_DIALOG_DIR_MAX];
  bool fits = file_dialog_expand_tilde(start, expanded, sizeof expanded);
  XtFree(text);
  LenString name[PSTR_MAX_LEN + 2];
  *network =
      fits && std::strlen(expanded) < PATH_LIMIT && url_scheme_index(c_to_pstr(expanded, name)) > 0;
  if (!fits) return false;
  if (*network || expanded[0] == '/') {
    const size_t length = std::strlen(expanded);
    if (length >= size) return false;
    std::memcpy(path, expanded, length + 1);
    return true;
  }
  return file_dialog_join(expanded, "", path, size);
}

// A directory becomes the one shown when it was typed.
void enter_directory(const char *path, bool typed) {
  if (typed && std::strlen(path) < sizeof file_dialog.dir) {
    std::strcpy(file_dialog.dir, path);
    path_canonicalize(file_dialog.dir);
  }
  file_dialog_search();
  if (!file_dialog.open_mode) file_dialog_set_selection_text(nullptr);
}

// Opening: the extension must be one of the file types unless there are
// none or the all-files entry is there.
void open_regular_file(const char *path) {
  split_into_selection(path);
  if (file_dialog.pattern_count == 0 || file_dialog.all_files_entry ||
      file_dialog_ext_matches(file_dialog.sel_ext)) {
    accept();
    return;
  }
  file_dialog.sel_base[0] = '\0';
  file_dialog_selected_ext(file_dialog.sel_ext);
}

void check_selection() {
  char path[2 * FILE_DIALOG_DIR_MAX];
  bool typed = false, network = false;
  // 1. The length, as the stream layer can hold it.
  if (!read_selection(path, sizeof path, &typed, &network) || std::strlen(path) >= PATH_LIMIT) {
    file_dialog_message(MSG_PATH_TOO_LONG, false, nullptr, MSGBOX_ERROR);
    return;
  }
  // 2. A network address goes as it is.
  if (network) {
    split_into_selection(path);
    accept();
    return;
  }
  // 3. A name the stream layer would refuse.
  LenString name[PSTR_MAX_LEN + 2];
  if (!is_valid_filename(c_to_pstr(path, name))) {
    file_dialog_message(MSG_BAD_FILE_NAME, true, path, MSGBOX_ERROR);
    return;
  }
  struct stat facts;
  // 4. A missing file: only saving makes it, in a folder that is there.
  if (stat(path, &facts) != 0) {
    if (file_dialog.open_mode) {
      file_dialog_message(MSG_NO_SUCH_FILE, false, path, MSGBOX_ERROR);
      return;
    }
    if (const int error = folder_error(path, errno)) {
      tell_cannot_make(path, error);
      return;
    }
    split_into_selection(path);
    accept();
    return;
  }
  // 5. A directory is entered.
  if (S_ISDIR(facts.st_mode)) {
    enter_directory(path, typed);
    return;
  }
  // 6. Devices, pipes and the like.
  if (!S_ISREG(facts.st_mode)) {
    file_dialog_message(MSG_NOT_A_FILE, false, path, MSGBOX_ERROR);
    return;
  }
  // 7. An existing file when opening.
  if (file_dialog.open_mode) {
    open_regular_file(path);
    return;
  }
  // 8. An existing file when saving is replaced only when the user agrees.
  if (file_dialog_message(MSG_REPLACE_FILE, false, path, MSGBOX_OK_CANCEL_SAFE) !=
      BOX_ANSWER_CANCEL) {
    split_into_selection(path);
    accept();
  }
}

}  // namespace

void file_dialog_ok(Widget, XtPointer, XtPointer) {
  check_selection();
  file_dialog_deselect();
}
