#include "shell/process_exit.h"

#include <cstdio>
#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "extern/externals.h"
#include "graphics/colormap_plan.h"
#include "graphics/screen_font.h"
#include "graphics/xdisplay.h"
#include "sheet/clip.h"
#include "shell/process_start.h"

namespace {

void (*display_take_back)(Display *display);

void take_back_display_change(Display *display) {
  if (display_take_back != nullptr) display_take_back(display);
}

// Sanitizer builds look for leaks while the display is still open: the
// toolkit keeps tables for the display (Motif's drag-and-drop targets)
// that only Xlib's record of the display points to, and closing it would
// show them as leaks. The check runs once; the exit does not repeat it.
void check_leaks_before_closing() {
#ifdef __SANITIZE_ADDRESS__
  __lsan_do_leak_check();
#endif
}

}  // namespace

void process_exit(int status) {
  Display *display = xdisplay.display;
  if (display != nullptr) {
    clip_release();
    font_free_all();
    take_back_display_change(display);
    colormap_teardown();
    check_leaks_before_closing();
    XCloseDisplay(display);
    xdisplay.display = nullptr;
  }
  shutdown_externals();
  process_free_buffers();
  std::exit(status);
}

void process_exit_fatal() {
  shutdown_externals();
  take_back_display_change(xdisplay.display);
  if (xdisplay.display != nullptr) {
    font_free_all();
    XFlush(xdisplay.display);
  }
  std::exit(1);
}

void process_exit_take_back(void (*take_back)(Display *display)) { display_take_back = take_back; }

void process_exit_with_line(const char *text) {
  shutdown_externals();
  std::fputs(text, stderr);
  std::exit(1);
}
