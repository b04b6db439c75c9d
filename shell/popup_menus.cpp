// The popup menu and its entries, shared by every picker.
#include <Xm/CascadeB.h>
#include <Xm/RowColumn.h>

#include "shell/motif_look.h"
#include "shell/popup_menus_impl.h"
#include "shell/process_start.h"

namespace {

constexpr Dimension PALETTE_ENTRY_SIZE = 36;
constexpr Dimension SHADOW_THICKNESS = 2;

// Unmapping the menu clears popup_running, which ends the event loop in popup_run.
XtCallbackRec unmap_callbacks[] = {{popup_unmapped, nullptr}, {nullptr, nullptr}};

}  // namespace

// The menu comes back unmanaged; popup_run posts it by managing it.
Widget popup_menu_create(const PopupShape &shape) {
  if (app_shell == nullptr) return nullptr;
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNpopupEnabled, False), n++;
  XtSetArg(args[n], XmNwhichButton, 1), n++;
  XtSetArg(args[n], XmNunmapCallback, unmap_callbacks), n++;
  XtSetArg(args[n], XmNshadowThickness, SHADOW_THICKNESS), n++;
  XtSetArg(args[n], XmNnumColumns, shape.columns), n++;
  XtSetArg(args[n], XmNpacking, XmPACK_COLUMN), n++;
  XtSetArg(args[n], XmNorientation, shape.orientation), n++;
  XtSetArg(args[n], XmNentryAlignment, shape.alignment), n++;
  // A menu built for one run is destroyed after it, so Xt is told to release its converted
  // resources with the widget.
  if (!shape.kept) XtSetArg(args[n], XmNinitialResourcesPersistent, False), n++;
  n = add_look_args(args, static_cast<int>(n));
  return XmCreatePopupMenu(app_shell, const_cast<char *>("menuShell"), args, n);
}

// The widget copies `label`, so the caller may free it; `data` and `pixmap` are only referred to
// and must outlive the menu.
Widget popup_entry_create(Widget menu, const char *name, PopupEntryData *data, XmString label,
                          Pixmap pixmap, bool palette) {
  XtCallbackRec activate[] = {{popup_entry_activate, data}, {nullptr, nullptr}};
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNactivateCallback, activate), n++;
  XtSetArg(args[n], XmNshadowThickness, SHADOW_THICKNESS), n++;
  if (label != nullptr) {
    XtSetArg(args[n], XmNlabelString, label), n++;
  } else {
    XtSetArg(args[n], XmNlabelType, XmPIXMAP), n++;
    XtSetArg(args[n], XmNlabelPixmap, pixmap), n++;
  }
  if (palette) {
    XtSetArg(args[n], XmNwidth, PALETTE_ENTRY_SIZE), n++;
    XtSetArg(args[n], XmNheight, PALETTE_ENTRY_SIZE), n++;
    // Otherwise the button would resize itself to fit its label or image.
    XtSetArg(args[n], XmNrecomputeSize, False), n++;
    XtSetArg(args[n], XmNmarginWidth, 0), n++;
    XtSetArg(args[n], XmNmarginHeight, 0), n++;
    if (app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  }
  n = add_look_args(args, static_cast<int>(n));
  Widget entry = XmCreateCascadeButton(menu, const_cast<char *>(name), args, n);
  XtManageChild(entry);
  return entry;
}

// The popup's menu shell goes with it.
void popup_menu_destroy(Widget menu) {
  // XtDestroyWidget defers the destruction while an event is being dispatched; unrealizing first
  // removes the windows at once.
  XtUnrealizeWidget(menu);
  XtDestroyWidget(menu);
}

// A kept menu's entries still hold the pointer of the previous run, so they must be aimed before
// each run or the choice goes there.
void popup_entries_aim(PopupEntryData *entries, int count, int16_t *result) {
  *result = -1;
  for (int i = 0; i < count; i++) entries[i].result = result;
}
