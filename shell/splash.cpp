// The splash and about box: its size from its two lines of text, the
// shell and its children, and the first picture load.
#include "shell/splash.h"

#include <X11/Shell.h>
#include <X11/keysym.h>
#include <Xm/DrawingA.h>
#include <Xm/MwmUtil.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "graphics/dialog_font.h"
#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/look_args.h"
#include "shell/motif_look.h"
#include "shell/native_busy.h"
#include "shell/option_words.h"
#include "shell/options_data_files.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/resources.h"
#include "shell/splash_impl.h"
#include "shell/ui_init.h"

namespace {

constexpr int kMinWidth = 360;
constexpr int kTextGap = 10;    // under the lines
constexpr int kButtonGap = 50;  // around the about box's button
// Border, resize handles and title only: the window manager is asked for no menu, minimize or
// maximize button.
constexpr int kDecorations = MWM_DECOR_BORDER | MWM_DECOR_RESIZEH | MWM_DECOR_TITLE;

// Set at the first attempt whether or not it succeeds, so the picture is looked for once per
// process.
bool picture_tried;

bool splash_switched_off() {
  // Either switch is enough, the X resource or the option flag.
  return app_resources.no_splash || (ui_option_flags & OPTION_FLAG_NO_SPLASH) != 0;
}

// The two lines in the display character set, measured in the font.
void take_lines(SplashBox *b) {
  const int numbers[2] = {MSG_SPLASH_LINE1, MSG_SPLASH_LINE2};
  int widths[2];
  for (int i = 0; i < 2; i++) {
    std::strncpy(b->lines[i], msgfile_cstr(numbers[i]), SPLASH_LINE_MAX);
    // strncpy writes no terminator when the text fills the buffer, so a line that is too long is
    // cut here.
    b->lines[i][SPLASH_LINE_MAX] = '\0';
    b->lengths[i] = static_cast<int>(std::strlen(b->lines[i]));
    // Translated in place before measuring, because the width has to be that of the characters
    // actually drawn.
    xlat_to_system(b->lines[i], b->lengths[i], 1);
    widths[i] = XTextWidth(b->font, b->lines[i], b->lengths[i]);
  }
  b->layout = splash_layout(widths[0], widths[1]);
}

// The runtime's own splash file when it names one that exists, else the
// picture beside the data files.
void load_first_picture() {
  picture_tried = true;
  LenString path[PSTR_MAX_LEN + 2];
  const char *file = runtime_value(runtime_descriptor.splash_file);
  // The fallback covers both an empty name and a named file that does not exist.
  if (file[0] == '\0' || !file_exists(c_to_pstr(file, path))) program_data_name("splash.gif", path);
  splash_load_picture(path);
}

// The OK button's label height in the font list.
int button_label_height(XmString label) {
  // Without a font list the label's font is not known here, so the height of a text line stands in
  // for it.
  if (app_font_list == nullptr) return splash_current()->line_height;
  Dimension width = 0, height = 0;
  XmStringExtent(app_font_list, label, &width, &height);
  return height;
}

int box_height(XmString label) {
  const int text_bottom = SPLASH_PICTURE_HEIGHT + 2 * splash_current()->line_height + kTextGap;
  return splash_current()->about ? text_bottom + button_label_height(label) + kButtonGap
                                 : text_bottom;
}

Widget make_shell(Display *display, int x, int y, int width, int height) {
  char title[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(product_display_name, title);
  // Kept in the record, not in a local buffer, because the shell keeps the pointer and parses the
  // text when it is realized, after this function has returned. A box wider than the screen gives
  // a negative x, and "+-20+5" is valid X syntax for a place beyond the left edge.
  std::snprintf(splash_current()->geometry, sizeof splash_current()->geometry, "+%d+%d", x, y);
  Arg args[10 + LOOK_ARG_COUNT];
  int n = 0;
  XtSetArg(args[n], XmNx, x), n++;
  XtSetArg(args[n], XmNy, y), n++;
  XtSetArg(args[n], XmNgeometry, splash_current()->geometry), n++;
  XtSetArg(args[n], XmNwidth, width), n++;
  XtSetArg(args[n], XmNheight, height), n++;
  // Motif must not destroy the shell on the window manager's close request, since the record would
  // go on pointing to it.
  XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING), n++;
  XtSetArg(args[n], XmNmwmDecorations, kDecorations), n++;
  XtSetArg(args[n], XmNtitle, title), n++;
  n = add_look_args(args, n);
  return XtAppCreateShell("abi", version_record.application_class, topLevelShellWidgetClass,
                          display, args, n);
}

Widget make_area(Widget shell, int width, int height) {
  Arg args[6];
  int n = 0;
  XtSetArg(args[n], XmNwidth, width), n++;
  XtSetArg(args[n], XmNheight, height), n++;
  XtSetArg(args[n], XmNmarginWidth, 0), n++;
  XtSetArg(args[n], XmNmarginHeight, 0), n++;
  // With this and the zero margins the area keeps the computed size and leaves its children where
  // they are placed.
  XtSetArg(args[n], XmNresizePolicy, XmRESIZE_NONE), n++;
  Widget area = XmCreateDrawingArea(shell, const_cast<char *>("abid"), args, n);
  XtAddCallback(area, XmNinputCallback, about_info_click, nullptr);
  XtAddEventHandler(area, ExposureMask, False, splash_expose, nullptr);
  XtManageChild(area);
  return area;
}

void close_callback(Widget, XtPointer, XtPointer) { splash_close(); }

// Return, Enter or Escape closes the about box, as its button does.
void about_key(Widget, XtPointer, XEvent *event, Boolean *) {
  if (event->type != KeyPress) return;
  // Index 0 takes the key without its modifiers, so Shift with Return closes the box too.
  const KeySym keysym = XLookupKeysym(&event->xkey, 0);
  if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_Escape) splash_close();
}

// The about box's separator under the text and its OK button.
void add_about_parts(XmString label, int width, int height) {
  const int top = SPLASH_PICTURE_HEIGHT + 2 * splash_current()->line_height + kTextGap;
  Arg args[12];
  int n = 0;
  XtSetArg(args[n], XmNx, 0), n++;
  XtSetArg(args[n], XmNy, top), n++;
  XtSetArg(args[n], XmNwidth, width), n++;
  XtSetArg(args[n], XmNshadowThickness, 2), n++;
  XtManageChild(XmCreateSeparator(splash_current()->area, const_cast<char *>("abs"), args, n));
  // The array can be reused, as the separator took its values when it was created.
  n = 0;
  XtSetArg(args[n], XmNlabelString, label), n++;
  if (app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  XtSetArg(args[n], XmNshowAsDefault, 1), n++;
  XtSetArg(args[n], XmNhighlightThickness, 2), n++;
  XtSetArg(args[n], XmNshadowThickness, 2), n++;
  // The second click of a double click is dropped, so it does not run the close callback again.
  XtSetArg(args[n], XmNmultiClick, XmMULTICLICK_DISCARD), n++;
  Widget button = XmCreatePushButton(splash_current()->area, const_cast<char *>("abb"), args, n);
  XtAddCallback(button, XmNactivateCallback, close_callback, nullptr);
  XtAddEventHandler(button, KeyPressMask, False, about_key, nullptr);
  // The area gets the handler as well as the button, so the keys work whichever of them receives
  // the key press.
  XtAddEventHandler(splash_current()->area, KeyPressMask, False, about_key, nullptr);
  XtManageChild(button);
  // The button chooses its own size from label, font and shadows, so it can be placed only after
  // creation.
  Dimension button_width = 0, button_height = 0;
  XtVaGetValues(button, XmNwidth, &button_width, XmNheight, &button_height, nullptr);
  // Centred across the box and between separator and bottom edge. In a box 360 wide a button of 60
  // by 30 gets x 150; with 64 pixels below the separator it sits 17 below it.
  XtVaSetValues(button, XmNx, (width - button_width) / 2, XmNy,
                top + (height - top - button_height) / 2, nullptr);
}

bool make_record(Display *display, bool about) {
  auto *box = static_cast<SplashBox *>(mem_alloc_zero(sizeof(SplashBox)));
  if (box == nullptr) return false;
  box->about = about;
  box->font = dialog_x_font;
  // own_font is set only for a font loaded here, which tells it apart from the shared dialog font
  // the box merely borrows.
  if (box->font == nullptr) box->font = box->own_font = XLoadQueryFont(display, "fixed");
  if (box->font == nullptr) {
    mem_free_and_null(&box);
    return false;
  }
  box->ascent = box->font->ascent;
  box->line_height = box->font->ascent + box->font->descent;
  XGCValues values{};
  values.foreground = BlackPixel(display, DefaultScreen(display));
  values.background = WhitePixel(display, DefaultScreen(display));
  values.font = box->font->fid;
  // Made on the root window, before the box has a window; X allows its use on any drawable of the
  // same screen and depth.
  box->gc = XCreateGC(display, xdisplay.root, GCForeground | GCBackground | GCFont, &values);
  take_lines(box);
  // Published last, so a failure above leaves no current box. The shell and area are still null
  // and are filled in by show_splash.
  splash_set_current(box);
  return true;
}

// Maps the box and, the first time, measures the window manager with it;
// draws it at once, as start-up runs no event loop yet.
void show_box(Display *display, int x, int y) {
  XtRealizeWidget(splash_current()->shell);
  Window window = XtWindow(splash_current()->shell);
  XMapRaised(display, window);
  splash_measure(display, window, x, y);
  // Waits until the server has handled the map request, so that an Expose it caused is already in
  // the queue for the check below.
  XSync(display, False);
  XEvent exposed;
  // Takes one Expose at most and does not wait for it: if the window manager has not mapped the
  // box yet, drawing is left to later event handling.
  if (XCheckTypedWindowEvent(display, XtWindow(splash_current()->area), Expose, &exposed))
    XtDispatchEvent(&exposed);
}

}  // namespace

SplashLayout splash_layout(int first_width, int second_width) {
  SplashLayout layout{};
  // One pixel is kept free on each side of the wider line. Widths 200 and 500 give a box of 502
  // with offsets 151 and 1; widths 100 and 120 give the minimum 360 with offsets 130 and 120.
  layout.width = std::max({kMinWidth, first_width + 2, second_width + 2});
  layout.offsets[0] = (layout.width - first_width) / 2;
  layout.offsets[1] = (layout.width - second_width) / 2;
  return layout;
}

int show_splash(int about) {
  Display *display = xdisplay.display;
  if (display == nullptr) return 0;
  // A splash that is switched off is still built and mapped, because show_box measures the window
  // manager with it; it is closed again at the end. The about box ignores the switches.
  const bool measure_only = about == 0 && splash_switched_off();
  // There is a single current record, so an open box has to go before make_record replaces it.
  if (splash_current() != nullptr) splash_close();
  if (!make_record(display, about != 0)) return 0;
  SplashBox *box = splash_current();
  // Skipped when only measuring, which leaves picture_tried false, so a later about box still
  // loads the picture.
  if (!picture_tried && !measure_only) load_first_picture();
  XmString label = XmStringCreateLocalized(const_cast<char *>(msgfile_cstr(MSG_ABOUT_OK)));
  const int width = box->layout.width, height = box_height(label);
  const int x = (xdisplay.screen_width - width) / 2, y = (xdisplay.screen_height - height) / 2;
  box->shell = make_shell(display, x, y, width, height);
  box->area = make_area(box->shell, width, height);
  if (box->about) add_about_parts(label, width, height);
  // Both uses are over: box_height has measured the label, and the button keeps its own copy.
  XmStringFree(label);
  native_dialog_busy |= NATIVE_BUSY_SPLASH;
  if (menu_bar_widget != nullptr) XtSetSensitive(menu_bar_widget, False);
  show_box(display, x, y);
  // Tells a mouse tracking in progress that the box came up in the middle of it.
  if (track_state != nullptr && (*track_state & TRACK_ACTIVE_BITS) != 0)
    *track_state |= TRACK_DISTURBED;
  if (measure_only) splash_close();
  // Also returned when the box was only measured; 0 means no display, no memory or no font.
  return 1;
}
