// Making the file selection dialog and its option menus, and setting them
// up for a run: the program's look on every widget, the labels, the
// file-type and action entries.
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/colormap_plan.h"
#include "shell/box_owner.h"
#include "shell/event_loop.h"
#include "shell/file_dialog_impl.h"
#include "shell/look_args.h"
#include "shell/motif_look.h"
#include "shell/resources.h"

namespace {

// Makes the Motif file selection box and its two option menus, and refits them for each run. The
// box, form, menus and entries are kept in file_dialog and reused; file_dialog_take_down only
// hides them. The calls build on one another: the box must exist before its title and form, the
// form before the actions and type entries, and the entries before the option menu that shows one
// of them. Entries are remade only when more types are needed or the action mode changes. Each
// entry gadget carries its index to the callback as the choice made.
enum : int {
  MSG_APPLY_LABEL = 409,  // then cancel, filter, list and selection labels
  MSG_SAVE_TYPE_LABEL = 403,
  MSG_OPEN_TYPE_LABEL = 414,
  MSG_ACTION_LABEL = 415,
  MSG_ALL_FILES = 1708,  // core
};

// The children that take the look, and those labelled from 409 on.
const unsigned char kLookChildren[] = {XmDIALOG_APPLY_BUTTON,
                                       XmDIALOG_CANCEL_BUTTON,
                                       XmDIALOG_DEFAULT_BUTTON,
                                       XmDIALOG_DIR_LIST,
                                       XmDIALOG_DIR_LIST_LABEL,
                                       XmDIALOG_FILTER_LABEL,
                                       XmDIALOG_FILTER_TEXT,
                                       XmDIALOG_LIST,
                                       XmDIALOG_LIST_LABEL,
                                       XmDIALOG_SELECTION_LABEL,
                                       XmDIALOG_TEXT};
// The order follows the message numbers: apply takes 409, cancel 410, filter 411, list 412 and
// selection 413. An entry added or moved here shifts the labels after it.
const unsigned char kLabelledChildren[] = {XmDIALOG_APPLY_BUTTON, XmDIALOG_CANCEL_BUTTON,
                                           XmDIALOG_FILTER_LABEL, XmDIALOG_LIST_LABEL,
                                           XmDIALOG_SELECTION_LABEL};

// The ui or core message in the display's character set.
XmString message_string(int number, bool core) {
  return file_dialog_display_string(core ? msg_cstr(number) : msgfile_cstr(number));
}

// Takes over `label`: the widget copies the string, so it is freed here and must not be used
// afterwards.
void set_label(Widget w, XmString label) {
  XtVaSetValues(w, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

// The arm colour and the font lists.
void set_look(Widget w) {
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XmNarmColor, ui_colors.arm.pixel), n++;
  // Without a font list the widgets keep their own fonts. Xt ignores resources that a widget class
  // lacks, so one list serves them all.
  if (app_font_list != nullptr) {
    XtSetArg(args[n], XmNfontList, app_font_list), n++;
    XtSetArg(args[n], XmNtextFontList, app_font_list), n++;
    XtSetArg(args[n], XmNbuttonFontList, app_font_list), n++;
    XtSetArg(args[n], XmNlabelFontList, app_font_list), n++;
  }
  XtSetValues(w, args, n);
}

// Every widget of the dialog's window tree, as the server knows it.
void set_look_on_tree(Display *display, Window window) {
  // A window without a widget is passed over, but its children are still visited. Gadgets have no
  // window and are not found this way; file_dialog_make_dialog reaches the box's own through
  // kLookChildren.
  Widget w = XtWindowToWidget(display, window);
  if (w != nullptr) set_look(w);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; i++) set_look_on_tree(display, children[i]);
  if (children != nullptr) XFree(children);
}

// Home and End move the caret in the selection text, as in any text field:
// the selection box binds them to the first and last entry of the file
// list, so that with an empty list they did nothing and with files they
// replaced the typed name. Up and Down keep walking the list.
const char kSelectionKeys[] =
    "Shift<Key>osfBeginLine: beginning-of-line(extend)\n"
    "Shift<Key>osfEndLine: end-of-line(extend)\n"
    ":<Key>osfBeginLine: beginning-of-line()\n"
    ":<Key>osfEndLine: end-of-line()";

// The application shell the menu bar lives in.
Widget application_shell() {
  Widget w = menu_bar_widget;
  while (XtParent(w) != nullptr) w = XtParent(w);
  return w;
}

// Frees `label` on success and on failure alike. The index travels in the client-data pointer
// itself, so nothing has to be allocated or freed for the callback.
Widget make_gadget(Widget parent, const char *name, XmString label, XtCallbackProc callback,
                   int index) {
  Arg args[3];
  Cardinal n = 0;
  XtSetArg(args[n], XmNlabelString, label), n++;
  if (app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  Widget w = XmCreatePushButtonGadget(parent, const_cast<char *>(name), args, n);
  XmStringFree(label);
  if (w == nullptr) return nullptr;
  XtAddCallback(w, XmNactivateCallback, callback,
                reinterpret_cast<XtPointer>(static_cast<intptr_t>(index)));
  XtManageChild(w);
  return w;
}

// An option menu in the form between positions `left` and `right`.
Widget make_option_menu(const char *name, Widget pulldown, int left, int right) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNsubMenuId, pulldown), n++;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_SELF), n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_SELF), n++;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_POSITION), n++;
  // Positions count in the form's XmNfractionBase of 3: the action menu runs from 0 to 1, the left
  // third, and the type menu from 2 to 3, the right third.
  XtSetArg(args[n], XmNleftPosition, left), n++;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_POSITION), n++;
  XtSetArg(args[n], XmNrightPosition, right), n++;
  if (app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  n = static_cast<Cardinal>(add_look_args(args, static_cast<int>(n)));
  return XmCreateOptionMenu(file_dialog.form, const_cast<char *>(name), args, n);
}

// The label and cascade gadgets of an option menu take the font list.
void option_menu_look(Widget menu) {
  if (app_font_list == nullptr) return;
  XtVaSetValues(XmOptionLabelGadget(menu), XmNfontList, app_font_list, nullptr);
  XtVaSetValues(XmOptionButtonGadget(menu), XmNfontList, app_font_list, nullptr);
}

void destroy_type_entries() {
  for (int i = 0; i < file_dialog.type_entry_count; i++)
    XtDestroyWidget(file_dialog.type_entries[i]);
  mem_free_and_null(&file_dialog.type_entries);
  file_dialog.type_entry_count = 0;
}

bool make_new_type_entries(int count) {
  destroy_type_entries();
  auto *entries =
      static_cast<Widget *>(mem_alloc_zero(sizeof(Widget) * static_cast<size_t>(count)));
  if (entries == nullptr) return false;
  file_dialog.type_entries = entries;
  for (int i = 0; i < count; i++) {
    // The label stays empty for now: file_dialog_make_type_entries sets it for each run, as the
    // types may differ from run to run.
    entries[i] =
        make_gadget(file_dialog.ext_pulldown, "ext",
                    XmStringCreateLocalized(const_cast<char *>("")), file_dialog_type_chosen, i);
    if (entries[i] == nullptr) return false;
    // Raised after each success, so that when a later gadget fails, destroy_type_entries finds
    // just those that exist.
    file_dialog.type_entry_count = i + 1;
  }
  return true;
}

// "description (*.ext)", or "*.ext" without descriptions.
XmString type_label(int index) {
  LenString ext[PSTR_MAX_LEN + 2];
  file_dialog_pattern_ext(index, ext);
  // Room for both strings at full length: the format adds four characters and the terminator, and
  // the array leaves eight.
  char e[PSTR_MAX_LEN + 1], text[2 * PSTR_MAX_LEN + 8];
  pstr_to_c(ext, e);
  const LenString *description = file_dialog_description(index);
  if (description != nullptr) {
    char d[PSTR_MAX_LEN + 1];
    std::snprintf(text, sizeof text, "%s (*%s)", pstr_to_c(description, d), e);
  } else {
    std::snprintf(text, sizeof text, "*%s", e);
  }
  return file_dialog_display_string(text);
}

}  // namespace

// Converts a copy, since xlat_to_system works in place and `text` may be a stored message. A text
// too long for the buffer is cut off. The caller frees the returned string.
XmString file_dialog_display_string(const char *text) {
  char display[2 * PSTR_MAX_LEN + 8];
  std::strncpy(display, text, sizeof display - 1);
  display[sizeof display - 1] = '\0';
  xlat_to_system(display, static_cast<long>(std::strlen(display)), 1);
  return XmStringCreateLocalized(display);
}

bool file_dialog_make_dialog() {
  if (menu_bar_widget == nullptr) return false;
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL), n++;
  XtSetArg(args[n], XmNarmColor, ui_colors.arm.pixel), n++;
  // Placed on the screen's middle when shown, not over the menu bar.
  XtSetArg(args[n], XmNdefaultPosition, False), n++;
  n = static_cast<Cardinal>(add_look_args(args, static_cast<int>(n)));
  if (app_font_list != nullptr) {
    XtSetArg(args[n], XmNfontList, app_font_list), n++;
    XtSetArg(args[n], XmNtextFontList, app_font_list), n++;
    XtSetArg(args[n], XmNbuttonFontList, app_font_list), n++;
    XtSetArg(args[n], XmNlabelFontList, app_font_list), n++;
  }
  Widget dialog =
      XmCreateFileSelectionDialog(application_shell(), const_cast<char *>("sb"), args, n);
  if (dialog == nullptr) return false;
  XtAddCallback(dialog, XmNokCallback, file_dialog_ok, nullptr);
  XtAddCallback(dialog, XmNcancelCallback, file_dialog_cancel, nullptr);
  // Unmapping is handled as cancelling, so closing the box from the window manager, which only
  // unmaps it, takes the same path as the Cancel button.
  XtAddCallback(dialog, XmNunmapCallback, file_dialog_cancel, nullptr);
  XtAddCallback(dialog, XmNapplyCallback, file_dialog_filter, nullptr);
  XtUnmanageChild(XmFileSelectionBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
  // Overriding merges the four bindings into the text's own table, and its other keys stay as they
  // were.
  XtOverrideTranslations(XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT),
                         XtParseTranslationTable(kSelectionKeys));
  // set_look_on_tree walks server windows, which do not exist before the shell is realized.
  XtRealizeWidget(XtParent(dialog));
  set_look_on_tree(XtDisplay(dialog), XtWindow(XtParent(dialog)));
  for (unsigned char child : kLookChildren) set_look(XmFileSelectionBoxGetChild(dialog, child));
  for (size_t i = 0; i < sizeof kLabelledChildren; i++)
    set_label(XmFileSelectionBoxGetChild(dialog, kLabelledChildren[i]),
              message_string(MSG_APPLY_LABEL + static_cast<int>(i), false));
  if (!caret_blink_enabled)
    for (unsigned char child : {XmDIALOG_FILTER_TEXT, XmDIALOG_TEXT})
      XtVaSetValues(XmFileSelectionBoxGetChild(dialog, child), XmNblinkRate, 0, nullptr);
  // The box must outlive a close from the window manager, since file_dialog.dialog is used again
  // by the next run.
  XtVaSetValues(XtParent(dialog), XmNdeleteResponse, XmUNMAP, nullptr);
  file_dialog.dialog = dialog;
  return true;
}

void file_dialog_set_title(const char *text) {
  // One string serves button and title; both widgets copy it, so a single free is enough.
  XmString title = file_dialog_display_string(text);
  XtVaSetValues(XmFileSelectionBoxGetChild(file_dialog.dialog, XmDIALOG_OK_BUTTON), XmNlabelString,
                title, nullptr);
  XtVaSetValues(file_dialog.dialog, XmNdialogTitle, title, nullptr);
  XmStringFree(title);
}

bool file_dialog_make_form() {
  if (file_dialog.form == nullptr) {
    Arg args[LOOK_ARG_COUNT + 1];
    Cardinal n = 0;
    XtSetArg(args[n], XmNfractionBase, 3), n++;
    n = static_cast<Cardinal>(add_look_args(args, static_cast<int>(n)));
    file_dialog.form =
        XmCreateForm(file_dialog.dialog, const_cast<char *>("pulldown_form"), args, n);
    if (file_dialog.form == nullptr) return false;
  }
  if (file_dialog.ext_pulldown == nullptr)
    file_dialog.ext_pulldown =
        XmCreatePulldownMenu(file_dialog.form, const_cast<char *>("ext_pulldown"), nullptr, 0);
  // Made at the first run that has actions. A failure does not show in this function's result;
  // file_dialog_make_actions finds the null pulldown and returns false.
  if (file_dialog.action_pulldown == nullptr &&
      (file_dialog.action_mode == 2 || file_dialog.action_mode == -2))
    file_dialog.action_pulldown =
        XmCreatePulldownMenu(file_dialog.form, const_cast<char *>("action_pulldown"), nullptr, 0);
  return file_dialog.ext_pulldown != nullptr;
}

bool file_dialog_make_actions() {
  const int mode = file_dialog.action_mode;
  // Other modes have no action menu; file_dialog_take_down has hidden the one of an earlier run.
  if (mode != 2 && mode != -2) return true;
  if (file_dialog.action_pulldown == nullptr) return false;
  // Switching between 2 and -2 replaces the entries, two against four; the same mode again reuses
  // them.
  if (mode != file_dialog.action_mode_built) {
    for (int i = 0; i < file_dialog.action_count; i++)
      XtDestroyWidget(file_dialog.action_entries[i]);
    file_dialog.action_count = 0;
    const int count = mode == 2 ? 2 : 4;
    for (int i = 0; i < count; i++) {
      Widget entry = make_gadget(file_dialog.action_pulldown, "action",
                                 message_string(file_dialog_action_message(i), true),
                                 file_dialog_action_chosen, i);
      if (entry == nullptr) return false;
      file_dialog.action_entries[file_dialog.action_count++] = entry;
    }
    file_dialog.action_mode_built = mode;
  }
  // Each run starts on entry 0, and XmNmenuHistory below makes the menu show the same one.
  file_dialog.selected_action = 0;
  if (file_dialog.action_menu == nullptr) {
    file_dialog.action_menu = make_option_menu("actionmenu", file_dialog.action_pulldown, 0, 1);
    if (file_dialog.action_menu == nullptr) return false;
    option_menu_look(file_dialog.action_menu);
  }
  XtVaSetValues(file_dialog.action_menu, XmNmenuHistory, file_dialog.action_entries[0], nullptr);
  set_label(file_dialog.action_menu, message_string(MSG_ACTION_LABEL, false));
  XtManageChild(file_dialog.action_menu);
  return true;
}

bool file_dialog_make_type_entries(int preselected) {
  const int count = file_dialog.pattern_count;
  // The list only grows. After a run with five types, one with three relabels entries 0 to 2 and
  // hides 3 and 4, while one with seven destroys all five and makes seven.
  if (count > file_dialog.type_entry_count && !make_new_type_entries(count)) return false;
  for (int i = 0; i < file_dialog.type_entry_count; i++) {
    if (i >= count) {
      XtUnmanageChild(file_dialog.type_entries[i]);
      continue;
    }
    set_label(file_dialog.type_entries[i], type_label(i));
    XtManageChild(file_dialog.type_entries[i]);
  }
  if (count == 0) return true;
  if (file_dialog.option_menu == nullptr) {
    file_dialog.option_menu = make_option_menu("optionmenu", file_dialog.ext_pulldown, 2, 3);
    if (file_dialog.option_menu == nullptr) return false;
    option_menu_look(file_dialog.option_menu);
  }
  // The entries may be new since the last run, so the menu must be pointed at one that exists now;
  // `preselected` has to be below `count`.
  XtVaSetValues(file_dialog.option_menu, XmNmenuHistory, file_dialog.type_entries[preselected],
                nullptr);
  set_label(
      file_dialog.option_menu,
      message_string(file_dialog.open_mode ? MSG_OPEN_TYPE_LABEL : MSG_SAVE_TYPE_LABEL, false));
  XtManageChild(file_dialog.option_menu);
  return true;
}

const LenString *file_dialog_description(int index) {
  // Asked first because the all-files entry may lie past the caller's arrays: three types plus an
  // added entry make pattern_count 4, and index 3 has no description to read.
  if (file_dialog.all_files_entry && index == file_dialog.pattern_count - 1)
    return msg_lookup(MSG_ALL_FILES);
  return file_dialog.descriptions != nullptr ? file_dialog.descriptions[index] : nullptr;
}

// Runs also after a set-up that failed half-way, so the widgets are tested before use. Type
// entries are hidden too, and the next run shows just the ones it needs.
void file_dialog_take_down() {
  for (Widget menu : {file_dialog.action_menu, file_dialog.option_menu})
    if (menu != nullptr) XtUnmanageChild(menu);
  for (int i = 0; i < file_dialog.type_entry_count; i++)
    XtUnmanageChild(file_dialog.type_entries[i]);
  if (file_dialog.form != nullptr) XtUnmanageChild(file_dialog.form);
  if (file_dialog.dialog == nullptr) return;
  XtUnmanageChild(file_dialog.dialog);
  box_release_owner(XtParent(file_dialog.dialog));
}
