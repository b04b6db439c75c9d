// Start-up's steps that open the display: the locale, Xt and the display,
// the input method, the environment of child processes and the server
// quirks.
#include <X11/Shell.h>
#include <X11/Xlocale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/options_table.h"
#include "shell/process_messages.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/signals_fatal.h"
#include "shell/signals_x.h"

// Stays null until process_open_display has opened the display.
Widget init_shell;
XIM input_method;
XIMStyles *input_styles;
bool gc_value_cache_off;

namespace {

// Servers whose GC value caching cannot be trusted.
struct ServerQuirk {
  uint32_t flags;  // bit 0: set the pen's GC values in full
  int release;
  const char *vendor_prefix;
};

// The record with flags 0 ends the table: the search stops there, so a new entry goes before it
// and needs nonzero flags.
constexpr ServerQuirk kServerQuirks[] = {
    {1, 430, "Data General Corporation  Rev 04"},
    {1, 431, "Data General Corporation  Rev 02"},
    {0, 0, nullptr},
};

// Start-up goes on without an input method: when XOpenIM fails, input_method stays null and the
// styles are not asked for.
void open_input_method(Display *display) {
  input_method = XOpenIM(display, nullptr, nullptr, nullptr);
  if (input_method == nullptr) return;
  // XGetIMValues returns null on success, otherwise the name of the first value it could not get.
  if (XGetIMValues(input_method, XNQueryInputStyle, &input_styles, nullptr) != nullptr)
    input_styles = nullptr;
}

}  // namespace

bool process_set_locale() {
  // This comes first because XSupportsLocale and XSetLocaleModifiers work on the C library's
  // current locale. Only LC_CTYPE is set, so the call leaves number formatting as it was.
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    std::fprintf(stderr, "Error: Cannot set locale\n");
    return false;
  }
  if (!XSupportsLocale()) {
    std::fprintf(stderr, "Error: Locale is not supported!\n");
    return false;
  }
  XSetLocaleModifiers("");
  return true;
}

bool process_server_needs_full_gc(const char *vendor, int release) {
  for (const ServerQuirk *q = kServerQuirks; q->flags != 0; q++) {
    // Both tests must hold: release 430 with a vendor string that starts with the Rev 04 text
    // gives true, while release 431 with that same string matches no entry and gives false.
    if (release != q->release) continue;
    if (std::strncmp(vendor, q->vendor_prefix, std::strlen(q->vendor_prefix)) != 0) continue;
    return (q->flags & 1) != 0;
  }
  return false;
}

bool process_open_display() {
  XtToolkitInitialize();
  app_context = XtCreateApplicationContext();
  xt_error_handlers_install(app_context);
  fatal_signals_watch(app_context);
  const char *app_class = version_record.application_class;
  Display *display = XtOpenDisplay(app_context, nullptr, nullptr, app_class, xt_option_table,
                                   xt_option_count, &xt_argc, xt_argv);
  if (display == nullptr) {
    print_startup_message(MSG_START_NO_DISPLAY);
    return false;
  }
  init_shell =
      XtAppCreateShell(nullptr, app_class, applicationShellWidgetClass, display, nullptr, 0);
  open_input_method(display);
  // The display may have been named on the command line; overwriting DISPLAY makes child processes
  // use the same one.
  setenv("DISPLAY", DisplayString(display), 1);
  gc_value_cache_off = process_server_needs_full_gc(ServerVendor(display), VendorRelease(display));
  xdisplay.display = display;
  xdisplay.screen = DefaultScreen(display);
  xdisplay.root = RootWindow(display, xdisplay.screen);
  return true;
}
