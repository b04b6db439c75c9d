/*
 * Runs the screen device for tests on a private Xvfb, one server and one cached connection per
 * colour depth. Starting loads the messages and font paths, takes down a device running on another
 * depth, then connects and starts the device; a repeat start on the same depth only selects the
 * screen table again. Stopping frees the device's X resources and resets the shared globals, while
 * the connection stays cached. Test ports reach the server through those globals, so they have to
 * be destroyed before the device is stopped.
 */
#include "graphics/tests/device_fixture.h"

#include <X11/Intrinsic.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <initializer_list>
#include <map>

#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/screen_device_hooks.h"
#include "graphics/screen_font.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_port.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "shell/display_facts.h"
#include "testsupport/xvfb_fixture.h"

namespace {

// Zero means no device is started. It is set only after a start has fully succeeded, so a failed
// start is tried again from the beginning.
int started_depth = 0;

void free_port_resources(Port *port) {
  for (_XRegion **r : {&port->clip_region, &port->update_region, &port->scratch_region}) {
    if (*r != nullptr) XDestroyRegion(*r);
    *r = nullptr;
  }
  mem_free_and_null(&port->font_name);
}

// Everything is released while the connection and the handles are still in the globals; the resets
// come last because the frees above them read those same structs. Resetting also keeps a later
// stop from freeing an old handle twice.
void take_device_down() {
  Display *d = xdisplay.display;
  for (GC gc : xdev.gc)
    if (gc != nullptr) XFreeGC(d, gc);
  for (GC gc : {xdev.scratch_gc, xdev.scratch_stipple_gc})
    if (gc != nullptr) XFreeGC(d, gc);
  for (Region r : xdev.clip_stack)
    if (r != nullptr) XDestroyRegion(r);
  for (Region r : xdev.work_regions)
    if (r != nullptr) XDestroyRegion(r);
  if (xdev.scratch_pixmap != 0) XFreePixmap(d, xdev.scratch_pixmap);
  mem_free_and_null(&xdev.polygon_points);
  mem_free_and_null(&xdev.polygon_pen_flags);
  free_port_resources(&xdev_screen_port);
  font_free_all();  // on the display the fonts were loaded on
  colormap_teardown();
  xdev = XDeviceState{};
  xdisplay = XDisplayFacts{};
  xdev_screen_port = Port{};
  current_port = nullptr;
  dev_ops = nullptr;
  screen_device_hooks = screen_device_quiet_hooks;
}

}  // namespace

Display *test_display(int depth) {
  static std::map<int, Display *> displays;
  // A new depth is inserted as null and filled through the reference, so a failed open leaves null
  // behind and the next call tries again.
  Display *&display = displays[depth];
  if (display != nullptr) return display;
  const char *name = xvfb_display(depth);
  if (name != nullptr) display = XOpenDisplay(name);
  if (display != nullptr) {
    // The static initialiser runs once, toolkit first and then the context, so displays of
    // different depths share one application context.
    static XtAppContext context = (XtToolkitInitialize(), XtCreateApplicationContext());
    int argc = 0;
    XtDisplayInitialize(context, display, "vorlaPro", "VorlaPro", nullptr, 0, &argc, nullptr);
  }
  return display;
}

void test_messages_load() {
  static bool loaded = false;
  if (loaded) return;
  LenString name[PSTR_MAX_LEN + 1];
  c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name);
  loaded = load_message_file(name) == 1;
}

void test_font_files_use() {
  // The final 0 keeps a font directory already set in the environment.
  setenv("VORLA_FONTDIR", "/usr/share/fonts/type1/urw-base35", 0);
  if (startup_globals.search_dir == nullptr || startup_globals.search_dir[0] == '\0')
    startup_globals.search_dir = const_cast<char *>(VORLA_BUILD_DATA_DIR);
}

void test_device_stop() {
  if (xdisplay.display != nullptr) take_device_down();
  started_depth = 0;
}

bool test_device_start(int depth) {
  test_messages_load();
  test_font_files_use();
  if (started_depth == depth) {
    // The case reset puts back the device table a case found.
    dev_select(DEVICE_SCREEN);
    return true;
  }
  // This also clears the recorded depth, so a failure in the steps below cannot leave the old
  // depth looking started.
  test_device_stop();
  if (!xvfb_use(depth)) return false;
  Display *display = test_display(depth);
  if (display == nullptr) return false;
  DisplayOptions options{0, 0, false, 9999};
  if (!start_display_device(display, &options)) return false;
  started_depth = depth;
  return true;
}

TestPort::TestPort(int width, int height, bool pixmap) : is_pixmap(pixmap) {
  Display *d = xdisplay.display;
  if (pixmap) {
    port.drawable = XCreatePixmap(d, xdisplay.root, width, height, xdisplay.depth);
    port.window_type = 3;
  } else {
    port.drawable = XCreateSimpleWindow(d, xdisplay.root, 0, 0, width, height, 0,
                                        xdisplay.black_pixel, xdisplay.white_pixel);
  }
  drawable = port.drawable;
  port.width = static_cast<int16_t>(width);
  port.height = static_cast<int16_t>(height);
}

TestPort::~TestPort() {
  // The port is closed while its drawable still exists, and the drawable is destroyed afterwards.
  dev_ops->close_port(&port);
  if (is_pixmap)
    XFreePixmap(xdisplay.display, drawable);
  else
    XDestroyWindow(xdisplay.display, drawable);
}

void TestPort::open() { dev_ops->open_port(&port); }

unsigned long test_pixel(Drawable drawable, int x, int y) {
  XImage *image = XGetImage(xdisplay.display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
  // A failed read gives all ones, which no 8-bit or 24-bit pixel value can equal.
  if (image == nullptr) return ~0ul;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}
