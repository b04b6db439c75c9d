// The file dialog's other callbacks: Cancel, the filter (Apply), and the
// file-type and action entries.
#include <Xm/FileSB.h>
#include <Xm/Text.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "foundation/filesys.h"
#include "foundation/messages.h"
#include "shell/file_dialog_impl.h"
#include "shell/message_box.h"

namespace {

enum : int { MSG_PATH_TOO_LONG = 407 };

int index_of(XtPointer client) { return static_cast<int>(reinterpret_cast<intptr_t>(client)); }

// The text of child `child`, which the caller frees with XtFree.
char *child_text(unsigned char child) {
  char *text = XmTextGetString(XmFileSelectionBoxGetChild(file_dialog.dialog, child));
  return text != nullptr ? text : XtNewString("");
}

// The filter names files: its directory and mask are taken, and opening
// with file types keeps the extension to one of them.
void take_filter_mask(const char *filter) {
  file_dialog_split(filter, true, file_dialog.dir, file_dialog.filter_base, file_dialog.filter_ext);
  if (file_dialog.open_mode && file_dialog.pattern_count > 0 && !file_dialog.all_files_entry &&
      !file_dialog_ext_matches(file_dialog.filter_ext))
    file_dialog_selected_ext(file_dialog.filter_ext);
}

}  // namespace

void file_dialog_cancel(Widget, XtPointer, XtPointer) {
  file_dialog.done = 1;
  XtUnmanageChild(file_dialog.dialog);
  file_dialog_deselect();
}

void file_dialog_filter(Widget, XtPointer, XtPointer) {
  char *filter = child_text(XmDIALOG_FILTER_TEXT);
  struct stat facts;
  if (stat(filter, &facts) == 0 && S_ISDIR(facts.st_mode)) {
    if (std::strlen(filter) < sizeof file_dialog.dir) {
      std::strcpy(file_dialog.dir, filter);
      if (!file_dialog.open_mode) path_canonicalize(file_dialog.dir);
    }
  } else if (std::strlen(filter) < FILE_DIALOG_PART_MAX) {
    take_filter_mask(filter);
  } else {
    file_dialog_message(MSG_PATH_TOO_LONG, false, nullptr, MSGBOX_ERROR);
  }
  XtFree(filter);
  file_dialog_search();
  if (!file_dialog.open_mode) file_dialog_set_selection_text(nullptr);
  file_dialog_deselect();
}

void file_dialog_type_chosen(Widget, XtPointer client, XtPointer) {
  const int index = index_of(client);
  file_dialog.selected_type = static_cast<int16_t>(index);
  if (file_dialog.action_mode == 2) file_dialog.remembered_type = static_cast<int16_t>(index);
  char ignored[FILE_DIALOG_PART_MAX];
  // Saving: the name is read before the search puts the directory in its
  // place.
  if (!file_dialog.open_mode) {
    char *selection = child_text(XmDIALOG_TEXT);
    if (std::strlen(selection) < FILE_DIALOG_PART_MAX)
      file_dialog_split(selection, false, nullptr, file_dialog.sel_base, ignored);
    XtFree(selection);
  }
  char *filter = child_text(XmDIALOG_FILTER_TEXT);
  if (std::strlen(filter) < FILE_DIALOG_PART_MAX)
    file_dialog_split(filter, false, nullptr, file_dialog.filter_base, ignored);
  XtFree(filter);
  // A filter that names no files keeps showing them all.
  if (file_dialog.filter_base[0] == '\0') std::strcpy(file_dialog.filter_base, "*");
  file_dialog_selected_ext(file_dialog.filter_ext);
  file_dialog_search();
  if (file_dialog.open_mode) return;
  // The name takes the chosen type's extension.
  file_dialog_selected_ext(file_dialog.sel_ext);
  file_dialog_set_selection_text(nullptr);
}

void file_dialog_action_chosen(Widget, XtPointer client, XtPointer) {
  const int index = index_of(client);
  XmString label = file_dialog_display_string(msg_cstr(file_dialog_action_message(index)));
  XtVaSetValues(XmFileSelectionBoxGetChild(file_dialog.dialog, XmDIALOG_OK_BUTTON), XmNlabelString,
                label, nullptr);
  XmStringFree(label);
  file_dialog.selected_action = static_cast<int16_t>(index);
}
