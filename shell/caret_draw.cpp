// Drawing the caret over pixels it saves first, and putting them back.
#include <X11/Xutil.h>

#include <algorithm>

#include "docfile/ui_default_values.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "shell/caret.h"
#include "shell/update_region.h"
#include "shell/window_registry.h"

namespace {

// The pixels under the drawn caret and where they came from.
struct SavedCaret {
  WindowRecord *window;  // the window the caret was last drawn in
  XImage *image;         // null: nothing saved
  int x, y;
  int phase;  // 0: black next, 1: white next
};
SavedCaret saved;

WindowRecord *current_window_of_port() {
  return current_port != nullptr ? current_port->owner : nullptr;
}

void free_image() {
  if (saved.image != nullptr) XDestroyImage(saved.image);
  saved.image = nullptr;
}

// Writes the saved pixels back into the window they came from.
void put_back() {
  if (saved.image == nullptr || saved.window == nullptr) return free_image();
  Display *display = xdisplay.display;
  Drawable drawable = win_port(saved.window)->drawable;
  if (display != nullptr && drawable != 0) {
    GC gc = XCreateGC(display, drawable, 0, nullptr);
    XPutImage(display, drawable, gc, saved.image, 0, 0, saved.x, saved.y,
              static_cast<unsigned>(saved.image->width),
              static_cast<unsigned>(saved.image->height));
    XFreeGC(display, gc);
  }
  free_image();
}

// The part of the rectangle that lies on the screen; false when none.
bool on_screen(Display *display, Drawable drawable, XRectangle *r) {
  int root_x, root_y;
  Window child;
  if (!XTranslateCoordinates(display, drawable, xdisplay.root, r->x, r->y, &root_x, &root_y,
                             &child))
    return false;
  int x1 = r->x, y1 = r->y, x2 = r->x + r->width, y2 = r->y + r->height;
  if (root_x < 0) x1 -= root_x;
  if (root_y < 0) y1 -= root_y;
  x2 = std::min(x2, r->x + xdisplay.screen_width - root_x);
  y2 = std::min(y2, r->y + xdisplay.screen_height - root_y);
  if (x2 <= x1 || y2 <= y1) return false;
  *r = XRectangle{static_cast<short>(x1), static_cast<short>(y1),
                  static_cast<unsigned short>(x2 - x1), static_cast<unsigned short>(y2 - y1)};
  return true;
}

// Saves the pixels under the caret; false when the window is not
// viewable or the caret is off the screen.
bool save_under(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Display *display = xdisplay.display;
  Drawable drawable = current_port->drawable;
  XWindowAttributes attributes;
  if (display == nullptr || drawable == 0 ||
      !XGetWindowAttributes(display, drawable, &attributes) || attributes.map_state != IsViewable)
    return false;
  XRectangle r = upd_port_xrect(current_port, top, left, bottom, right);
  if (!on_screen(display, drawable, &r)) return false;
  saved.image = XGetImage(display, drawable, r.x, r.y, r.width, r.height, AllPlanes, XYPixmap);
  if (saved.image == nullptr) return false;
  saved.x = r.x;
  saved.y = r.y;
  saved.phase = 0;
  return true;
}

}  // namespace

void caret_draw(int32_t top, int32_t left, int32_t bottom, int32_t right, int mode) {
  WindowRecord *window = current_window_of_port();
  if (saved.window != window || mode == 0) put_back();
  saved.window = window;
  if (mode != 1 || window == nullptr || dev_ops == nullptr) return;
  if (saved.image == nullptr && !save_under(top, left, bottom, right)) return;
  uint32_t colour = color_spec_rgb(ui_named_colors[saved.phase == 1 ? UI_WHITE : UI_BLACK]);
  saved.phase ^= 1;
  gfx_set_fill_color(colour);
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

void caret_forget_image(WindowRecord *window) { caret_forget_port(win_port(window)); }

void caret_forget_port(const Port *port) {
  if (saved.window == nullptr || win_port(saved.window) != port) return;
  free_image();
  saved.window = nullptr;
}
