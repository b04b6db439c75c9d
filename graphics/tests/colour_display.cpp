#include "graphics/tests/colour_display.h"

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <map>

#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

namespace {

Display *display_of_depth(int depth) {
  static std::map<int, Display *> displays;
  Display *&display = displays[depth];
  if (display == nullptr) {
    const char *name = xvfb_display(depth);
    if (name != nullptr) display = XOpenDisplay(name);
    // The toolkit's colour calculation needs the display known to Xt, as
    // the program's start-up makes it.
    if (display != nullptr) {
      static XtAppContext context = (XtToolkitInitialize(), XtCreateApplicationContext());
      int argc = 0;
      XtDisplayInitialize(context, display, "vorlaPro", "VorlaPro", nullptr, 0, &argc, nullptr);
    }
  }
  return display;
}

}  // namespace

bool colour_display_use(int depth) {
  Display *d = display_of_depth(depth);
  if (d == nullptr) return false;
  int s = DefaultScreen(d);
  XDisplayFacts &f = xdisplay;
  f = XDisplayFacts{};
  f.display = d;
  f.screen = s;
  f.root = RootWindow(d, s);
  f.visual = DefaultVisual(d, s);
  f.visual_class = f.visual->c_class;
  f.depth = DefaultDepth(d, s);
  f.colormap = DefaultColormap(d, s);
  f.map_entries = f.visual->map_entries;
  f.black_pixel = BlackPixel(d, s);
  f.white_pixel = WhitePixel(d, s);
  f.bitmap_unit = BitmapUnit(d);
  f.byte_order = ImageByteOrder(d);
  f.bitmap_bit_order = BitmapBitOrder(d);
  f.bitmap_pad = BitmapPad(d);
  f.grayscale = f.visual_class == StaticGray || f.visual_class == GrayScale;
  f.screen_width = DisplayWidth(d, s);
  f.screen_height = DisplayHeight(d, s);
  f.dpi_x = f.dpi_y = 96;
  return true;
}

void colour_messages_load() {
  static bool loaded = false;
  if (loaded) return;
  unsigned char name[PSTR_MAX_LEN + 2];
  loaded = load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)) == 1;
}
