#include "shell/process_exit.h"

#include <cstdio>
#include <cstdlib>

#include "extern/externals.h"
#include "graphics/colormap_plan.h"
#include "graphics/screen_font.h"
#include "graphics/xdisplay.h"
#include "shell/clip.h"
#include "shell/process_start.h"
#include "shell/ui_init_modifiers.h"

void process_exit(int status) {
  Display *display = xdisplay.display;
  if (display != nullptr) {
    clip_release();
    font_free_all();
    restore_modifier_map(display);
    colormap_teardown();
    XCloseDisplay(display);
    xdisplay.display = nullptr;
  }
  shutdown_externals();
  process_free_buffers();
  std::exit(status);
}

void process_exit_fatal() {
  shutdown_externals();
  restore_modifier_map(xdisplay.display);
  if (xdisplay.display != nullptr) {
    font_free_all();
    XFlush(xdisplay.display);
  }
  std::exit(1);
}

void process_exit_with_line(const char *text) {
  shutdown_externals();
  std::fputs(text, stderr);
  std::exit(1);
}
