// The file dialog's runs: the current directory checked, the dialog set
// up for opening or saving, its modal loop, and the accepted path handed
// back.
#include "shell/file_dialog.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/startup_globals.h"
#include "foundation/url.h"
#include "shell/box_owner.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/file_dialog_impl.h"
#include "shell/menu_bar_motif.h"
#include "shell/message_box.h"
#include "shell/motif_box_impl.h"
#include "shell/native_busy.h"

FileDialogState file_dialog;

namespace {

enum : int { MSG_CWD_UNREADABLE = 2015, MSG_HOME_UNUSABLE = 2016 };
// Box types of the warning and the error.
enum : int { BOX_WARNING = -1 };

// Makes `dir` the process's working directory and the program's current
// one.
bool enter_directory(const char *dir) {
  if (dir == nullptr || chdir(dir) != 0) return false;
  char now[PATH_MAX];
  const char *entered = getcwd(now, sizeof now) != nullptr ? now : dir;
  void *copy = nullptr;
  if (!mem_dup_block(entered, &copy, std::strlen(entered) + 1)) return false;
  mem_free_and_null(&startup_globals.start_dir);
  startup_globals.start_dir = static_cast<char *>(copy);
  return true;
}

const char *home_directory() {
  return startup_globals.home_dir != nullptr ? startup_globals.home_dir : std::getenv("HOME");
}

// The working directory can be read and searched, and has not been
// removed under the program (no name links to it any more).
bool current_dir_usable() {
  struct stat facts;
  return access(".", R_OK | X_OK) == 0 && stat(".", &facts) == 0 && facts.st_nlink > 0;
}

// A current directory that cannot be read or searched gives way to the
// home directory; false when that cannot be entered either.
bool check_current_dir() {
  if (current_dir_usable()) return true;
  file_dialog_message(MSG_CWD_UNREADABLE, false, nullptr, BOX_WARNING);
  if (enter_directory(home_directory())) return true;
  file_dialog_message(MSG_HOME_UNUSABLE, false, nullptr, MSGBOX_ERROR);
  return false;
}

void clear_path_parts() {
  file_dialog.sel_base[0] = file_dialog.sel_ext[0] = '\0';
  file_dialog.filter_base[0] = file_dialog.filter_ext[0] = '\0';
  const char *current = startup_globals.start_dir;
  char cwd[FILE_DIALOG_DIR_MAX];
  if (current == nullptr) current = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
  std::strncpy(file_dialog.dir, current, sizeof file_dialog.dir - 1);
  file_dialog.dir[sizeof file_dialog.dir - 1] = '\0';
}

// Opening preselects mode 2's remembered type, else the first; saving the
// caller's.
int preselection(const int *type) {
  const int count = file_dialog.pattern_count;
  int chosen = 0;
  if (!file_dialog.open_mode && type != nullptr)
    chosen = *type;
  else if (file_dialog.open_mode && file_dialog.action_mode == 2)
    chosen = file_dialog.remembered_type;
  return chosen >= 0 && chosen < count ? chosen : 0;
}

// The proposed path's directory (when it has one) and name.
void take_proposed_path(const LenString *path) {
  if (path == nullptr || path[0] == 0) return;
  LenString system[PSTR_MAX_LEN + 2];
  char text[PSTR_MAX_LEN + 1];
  if (xlat_pstr_to_system(path, system, 0) == nullptr) return;
  file_dialog_split(pstr_to_c(system, text), true, file_dialog.dir, file_dialog.sel_base,
                    file_dialog.sel_ext);
}

XtPointer index_data(int index) {
  return reinterpret_cast<XtPointer>(static_cast<intptr_t>(index));
}

// Widgets and path parts for the run; false when the toolkit refused.
bool set_up(const LenString *path, const int *type, const LenString *title) {
  if (file_dialog.dialog == nullptr && !file_dialog_make_dialog()) return false;
  char text[PSTR_MAX_LEN + 1] = "";
  if (title != nullptr) pstr_to_c(title, text);
  file_dialog_set_title(text);
  if (!file_dialog_make_form() || !file_dialog_make_actions()) return false;
  const int preselected = preselection(type);
  file_dialog.selected_type =
      static_cast<int16_t>(file_dialog.pattern_count > 0 ? preselected : -1);
  if (!file_dialog_make_type_entries(preselected)) return false;
  XtManageChild(file_dialog.form);
  box_follow_owner(XtParent(file_dialog.dialog));
  // Centred on the screen: over the menu bar it would hide its Filter line.
  motif_box_centre(file_dialog.dialog);
  XtManageChild(file_dialog.dialog);
  clear_path_parts();
  const bool has_types = file_dialog.pattern_count > 0;
  take_proposed_path(path);
  if (file_dialog.open_mode && has_types) std::strcpy(file_dialog.filter_base, "*");
  if (!file_dialog.open_mode && has_types && file_dialog.sel_ext[0] == '\0')
    file_dialog_selected_ext(file_dialog.sel_ext);
  file_dialog_search();
  file_dialog_set_selection_text(nullptr);
  if (has_types)
    file_dialog_type_chosen(file_dialog.type_entries[preselected], index_data(preselected),
                            nullptr);
  if (file_dialog.action_mode == 2 || file_dialog.action_mode == -2)
    file_dialog_action_chosen(file_dialog.action_entries[0], index_data(0), nullptr);
  file_dialog_set_selection_text(nullptr);
  return true;
}

// The dialog's own loop, with the rest of the interface held off.
void modal_loop() {
  const bool menu_bar_off = native_dialog_desensitise(NATIVE_BUSY_FILE_BOX, file_dialog.dialog);
  while (!file_dialog.done) {
    XEvent event;
    XtAppNextEvent(app_context, &event);
    XtDispatchEvent(&event);
  }
  native_dialog_resensitise(NATIVE_BUSY_FILE_BOX, menu_bar_off);
}

// The accepted path into `path`, entering its directory; a network
// address goes back as it is. 0 when the directory cannot be entered or
// the path does not fit.
int hand_back(LenString *path) {
  char full[2 * FILE_DIALOG_DIR_MAX];
  if (!file_dialog_join(file_dialog.sel_base, file_dialog.sel_ext, full, sizeof full) ||
      std::strlen(full) > PSTR_MAX_LEN)
    return 0;
  LenString result[PSTR_MAX_LEN + 2];
  c_to_pstr(full, result);
  if (url_scheme_index(result) <= 0) {
    if (!enter_directory(file_dialog.dir)) return 0;
    xlat_from_external(result + 1, result[0]);
  }
  std::memcpy(path, result, result[0] + 1u);
  return 1;
}

int run(LenString *path, int *type, const LenString *title) {
  if (menu_bar_widget == nullptr || !check_current_dir()) return 0;
  set_cursor_kind(CURSOR_BUSY);
  file_dialog.dir[0] = '\0';
  file_dialog.accepted = file_dialog.done = 0;
  int result = 0;
  if (set_up(path, type, title)) {
    modal_loop();
    if (file_dialog.accepted) {
      if (!file_dialog.open_mode && file_dialog.pattern_count > 0 && type != nullptr)
        *type = file_dialog.selected_type;
      result = hand_back(path);
    }
  }
  file_dialog_take_down();
  return result;
}

void keep_file_types(const LenString *const *descriptions, const LenString *const *patterns,
                     int count) {
  file_dialog.descriptions = descriptions;
  file_dialog.patterns = patterns;
  file_dialog.pattern_count = patterns != nullptr && count > 0 ? count : 0;
}

// A list of file types that ends with all files has its all-files entry.
bool ends_with_all_files(const LenString *const *patterns, int count) {
  const LenString *last = patterns != nullptr && count > 0 ? patterns[count - 1] : nullptr;
  return last != nullptr && last[0] == 1 && last[1] == '*';
}

}  // namespace

int file_dialog_open(LenString *path, const LenString *const *descriptions,
                     const LenString *const *patterns, int count, int *mode,
                     const LenString *title) {
  const int asked = mode != nullptr ? *mode : 0;
  file_dialog.open_mode = 1;
  keep_file_types(descriptions, patterns, count);
  file_dialog.all_files_entry = asked == 1 || asked == 2 || asked == -2;
  if (file_dialog.all_files_entry && !ends_with_all_files(patterns, count))
    file_dialog.pattern_count++;
  file_dialog.action_mode = static_cast<int16_t>(asked);
  const int result = run(path, nullptr, title);
  if (asked == 2 || asked == -2) *mode = file_dialog.selected_action;
  file_dialog.action_mode = 0;
  file_dialog.all_files_entry = 0;
  return result;
}

int file_dialog_run(LenString *path, const LenString *const *descriptions,
                    const LenString *const *patterns, int count, int *type,
                    const LenString *title) {
  file_dialog.open_mode = 0;
  keep_file_types(descriptions, patterns, count);
  file_dialog.all_files_entry = 0;
  file_dialog.action_mode = 0;
  return run(path, type, title);
}
