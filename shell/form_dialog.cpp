// Form dialogs: a bulletin board of labels and fields at fixed places,
// made for one run and destroyed after it.
#include "shell/form_dialog.h"

#include <Xm/BulletinB.h>
#include <Xm/ComboBox.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "foundation/messages.h"
#include "shell/event_loop.h"
#include "shell/motif_box_impl.h"
#include "shell/motif_look.h"
#include "shell/native_busy.h"
#include "shell/option_words.h"
#include "shell/ui_init.h"

namespace {

// Shared by the callbacks and form_dialog_run, on whose stack it lives. `done` is what the modal
// loop is given to watch; `ok` tells afterwards how the run ended.
struct FormRun {
  int16_t done;
  bool ok;
};

void ok_pressed(Widget, XtPointer client, XtPointer) {
  auto *run = static_cast<FormRun *>(client);
  run->ok = true;
  run->done = 1;
}

// Serves the Cancel button and the unmapping of the box alike. It leaves `ok` untouched, so an
// unmap that follows OK does not turn the answer into a cancel.
void cancel_pressed(Widget, XtPointer client, XtPointer) {
  static_cast<FormRun *>(client)->done = 1;
}

Cardinal font_args(Arg *args, Cardinal n) {
  if (app_font_list == nullptr) return n;
  XtSetArg(args[n], XmNfontList, app_font_list), n++;
  return n;
}

// A width of 0 leaves the width to the widget, and a null label sets none, as for text fields.
// `args` must have room for the arguments here and those that font_args and add_look_args append.
Widget place(WidgetClass type, const char *name, Widget parent, int x, int y, int width,
             XmString label) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNx, x), n++;
  XtSetArg(args[n], XmNy, y), n++;
  if (width > 0) XtSetArg(args[n], XmNwidth, width), n++;
  XtSetArg(args[n], XmNheight, kFormLayout.row_height), n++;
  if (label != nullptr) XtSetArg(args[n], XmNlabelString, label), n++;
  n = font_args(args, n);
  n = add_look_args(args, n);
  return XtCreateManagedWidget(name, type, parent, args, n);
}

Widget labelled(WidgetClass type, const char *name, Widget parent, int x, int y, int width,
                const char *text) {
  XmString label = XmStringCreateLocalized(const_cast<char *>(text));
  Widget w = place(type, name, parent, x, y, width, label);
  // The widget keeps its own copy of the label, so this one is freed at once.
  XmStringFree(label);
  return w;
}

Widget make_choice(Widget parent, const FormField &field, int y) {
  XmString items[64];
  // The array on the stack bounds the list: of 70 choices the first 64 are shown.
  const int count = field.choice_count < 64 ? field.choice_count : 64;
  for (int i = 0; i < count; i++)
    items[i] = XmStringCreateLocalized(const_cast<char *>(field.choices[i]));
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNx, kFormLayout.field_x), n++;
  XtSetArg(args[n], XmNy, y), n++;
  XtSetArg(args[n], XmNwidth, kFormLayout.field_width), n++;
  XtSetArg(args[n], XmNcomboBoxType, XmDROP_DOWN_LIST), n++;
  XtSetArg(args[n], XmNitems, items), n++;
  XtSetArg(args[n], XmNitemCount, count), n++;
  XtSetArg(args[n], XmNvisibleItemCount, count < 8 ? count : 8), n++;
  // Any other `chosen` would index outside `items`, so no selection is passed for it.
  if (field.chosen >= 0 && field.chosen < count)
    XtSetArg(args[n], XmNselectedItem, items[field.chosen]), n++;
  n = font_args(args, n);
  n = add_look_args(args, n);
  Widget w = XmCreateComboBox(parent, const_cast<char *>("choice"), args, n);
  XtManageChild(w);
  for (int i = 0; i < count; i++) XmStringFree(items[i]);
  return w;
}

// Returns the widget that read_answer later reads by the same `kind`, so the two switches must
// agree on the widget type for each kind.
Widget make_field(Widget parent, const FormField &field, int y) {
  switch (field.kind) {
    case FORM_TEXT: {
      Widget w = place(xmTextFieldWidgetClass, "text", parent, kFormLayout.field_x, y,
                       kFormLayout.field_width, nullptr);
      XmTextFieldSetString(w, const_cast<char *>(field.text));
      return w;
    }
    case FORM_CHOICE:
      return make_choice(parent, field, y);
    case FORM_TOGGLE: {
      // The toggle has an empty label of its own because form_dialog_run puts the field's label in
      // the left column.
      Widget w =
          labelled(xmToggleButtonWidgetClass, "toggle", parent, kFormLayout.field_x, y, 0, "");
      XmToggleButtonSetState(w, field.on ? True : False, False);
      return w;
    }
  }
  return nullptr;
}

// Finds the index by comparing texts, so of two equal choices the first is reported. With no
// selection or no match the field keeps its earlier `chosen`.
int chosen_item(Widget combo, const FormField &field) {
  // The combo box hands out a copy of its selected item.
  XmString selected = nullptr;
  XtVaGetValues(combo, XmNselectedItem, &selected, nullptr);
  int chosen = field.chosen;
  for (int i = 0; selected != nullptr && i < field.choice_count; i++) {
    XmString item = XmStringCreateLocalized(const_cast<char *>(field.choices[i]));
    const bool same = XmStringCompare(item, selected);
    XmStringFree(item);
    if (same) {
      chosen = i;
      break;
    }
  }
  if (selected != nullptr) XmStringFree(selected);
  return chosen;
}

void read_answer(Widget w, FormField *field) {
  switch (field->kind) {
    case FORM_TEXT: {
      char *text = XmTextFieldGetString(w);
      // Cuts the answer to the field's buffer: at most 255 bytes and the terminator. The string
      // from the widget is the caller's to free.
      std::snprintf(field->text, sizeof field->text, "%s", text != nullptr ? text : "");
      XtFree(text);
      return;
    }
    case FORM_CHOICE:
      field->chosen = chosen_item(w, *field);
      return;
    case FORM_TOGGLE:
      field->on = XmToggleButtonGetState(w) != 0;
      return;
  }
}

// The keyboard goes to the box once it shows, whichever window had it
// before (the menu bar's, after a menu choice).
void focus_on_map(Widget shell, XtPointer, XEvent *event, Boolean *) {
  // The mask also brings other structure events, such as moves and resizes. Setting the focus on a
  // window that is not viewable is an X error, hence the wait for the map; the handler then
  // removes itself, so it acts once.
  if (event->type != MapNotify) return;
  XtRemoveEventHandler(shell, StructureNotifyMask, False, focus_on_map, nullptr);
  XSetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
}

// To a window that is still shown.
void give_focus_back(Display *display, Window focus) {
  XWindowAttributes attributes;
  // These two values name no window, so there are no attributes to ask for.
  if (focus == None || focus == PointerRoot) return;
  if (XGetWindowAttributes(display, focus, &attributes) == 0 || attributes.map_state != IsViewable)
    return;
  XSetInputFocus(display, focus, RevertToParent, CurrentTime);
}

Widget make_box(const FormDialog &form, FormRun *run) {
  const FormLayout &l = kFormLayout;
  // Half a row is left between the last field and the buttons. With 3 fields: 12 + 3 * 38 + 19 =
  // 145, which makes the box 145 + 30 + 12 = 187 high.
  const int buttons_y = l.first_row_y + form.count * l.row_step + l.row_step / 2;
  XmString title = motif_box_title(form.title);
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNdialogTitle, title), n++;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL), n++;
  // Without this the bulletin board would take itself down when a button is pressed; here the end
  // of the run is left to `done`.
  XtSetArg(args[n], XmNautoUnmanage, False), n++;
  XtSetArg(args[n], XmNnoResize, True), n++;
  XtSetArg(args[n], XmNresizePolicy, XmRESIZE_NONE), n++;
  XtSetArg(args[n], XmNdefaultPosition, False), n++;
  XtSetArg(args[n], XmNwidth, l.field_x + l.field_width + l.label_x), n++;
  XtSetArg(args[n], XmNheight, buttons_y + l.row_height + l.first_row_y), n++;
  n = add_look_args(args, n);
  Widget box = XmCreateBulletinBoardDialog(menu_bar_widget, const_cast<char *>(form.name), args, n);
  XmStringFree(title);
  Widget ok = labelled(xmPushButtonWidgetClass, "ok", box, l.field_x, buttons_y, l.button_width,
                       msgfile_cstr(1));
  Widget cancel =
      labelled(xmPushButtonWidgetClass, "cancel", box, l.field_x + l.button_width + l.label_x,
               buttons_y, l.button_width, msgfile_cstr(2));
  XtAddCallback(ok, XmNactivateCallback, ok_pressed, run);
  XtAddCallback(cancel, XmNactivateCallback, cancel_pressed, run);
  // Catches the ways of closing that press neither button, such as the window manager's close;
  // otherwise the modal loop would not learn that the box is gone.
  XtAddCallback(box, XmNunmapCallback, cancel_pressed, run);
  XtVaSetValues(box, XmNdefaultButton, ok, XmNcancelButton, cancel, nullptr);
  // The box's parent is its dialog shell, the window that gets mapped on the screen.
  XtAddEventHandler(XtParent(box), StructureNotifyMask, False, focus_on_map, nullptr);
  return box;
}

}  // namespace

bool form_dialog_run(FormDialog *form) {
  const bool batch = (ui_option_flags & OPTION_FLAG_BATCH) != 0;
  // The field count is checked here because `fields` below has exactly FORM_FIELDS_MAX places.
  if (menu_bar_widget == nullptr || batch || form->count > FORM_FIELDS_MAX) return false;
  FormRun run{0, false};
  Widget box = make_box(*form, &run);
  Widget fields[FORM_FIELDS_MAX] = {};
  for (int i = 0; i < form->count; i++) {
    const int y = kFormLayout.first_row_y + i * kFormLayout.row_step;
    labelled(xmLabelWidgetClass, "label", box, kFormLayout.label_x, y, 0, form->fields[i].label);
    fields[i] = make_field(box, form->fields[i], y);
  }
  if (form->focus >= 0 && form->focus < form->count)
    XtVaSetValues(box, XmNinitialFocus, fields[form->focus], nullptr);
  motif_box_centre(box);
  // The keyboard goes back where it was.
  Display *display = XtDisplay(box);
  Window focus = None;
  int revert = 0;
  // Asked before the box is shown, since focus_on_map moves the focus as soon as it appears.
  XGetInputFocus(display, &focus, &revert);
  motif_box_run_modal(box, &run.done, NATIVE_BUSY_FORM);
  give_focus_back(display, focus);
  // The answers must be read while the widgets still exist, so before the shell is destroyed.
  // After a cancel the caller's fields are not written.
  if (run.ok)
    for (int i = 0; i < form->count; i++) read_answer(fields[i], &form->fields[i]);
  XtDestroyWidget(XtParent(box));
  return run.ok;
}
