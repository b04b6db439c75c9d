#include "shell/process_icons.h"

#include <X11/Xutil.h>
#include <X11/xpm.h>

#include <cstring>

#include "foundation/filesys.h"
#include "graphics/xdisplay.h"
#include "shell/process_version.h"

namespace {

// Any colour may be approximated.
constexpr unsigned kCloseness = 65535;

// A sheet with a grid, in the product's colours; the edition and the
// runtime differ only in their colours.
#define ICON_ROWS                                                                     \
  "................", ".##############.", ".#............#.", ".#.ooo.ooo.oo.#.",     \
      ".#............#.", ".#.o.o.o.o.o..#.", ".#............#.", ".#.ooo.ooo.oo.#.", \
      ".#............#.", ".#.o.o.o.o.o..#.", ".#............#.", ".#.ooo.ooo.oo.#.", \
      ".#............#.", ".#............#.", ".##############.", "................"

const char *standard_icon[] = {"16 16 3 1", ".\tc #FFFFFF", "#\tc #000080", "o\tc #008000",
                               ICON_ROWS};
const char *edition_icon[] = {"16 16 3 1", ".\tc #FFFFFF", "#\tc #800000", "o\tc #C08000",
                              ICON_ROWS};
const char *runtime_icon[] = {"16 16 3 1", ".\tc #FFFFFF", "#\tc #404040", "o\tc #0000C0",
                              ICON_ROWS};

#undef ICON_ROWS

XpmAttributes closeness_attributes() {
  XpmAttributes attributes{};
  attributes.valuemask = XpmCloseness;
  attributes.closeness = kCloseness;
  return attributes;
}

Pixmap from_data(Display *display, const char **data) {
  XpmAttributes attributes = closeness_attributes();
  Pixmap pixmap = 0;
  if (XpmCreatePixmapFromData(display, xdisplay.root, const_cast<char **>(data), &pixmap, nullptr,
                              &attributes) != XpmSuccess)
    return 0;
  XpmFreeAttributes(&attributes);
  return pixmap;
}

bool read_bitmap(Display *display, const char *path, Pixmap *out) {
  unsigned width, height;
  int hot_x, hot_y;
  return XReadBitmapFile(display, xdisplay.root, path, &width, &height, out, &hot_x, &hot_y) ==
         BitmapSuccess;
}

bool read_xpm(Display *display, const char *path, Pixmap *out) {
  XpmAttributes attributes = closeness_attributes();
  if (XpmReadFileToPixmap(display, xdisplay.root, path, out, nullptr, &attributes) != XpmSuccess)
    return false;
  XpmFreeAttributes(&attributes);
  return true;
}

// The file's path when it is a plain file (an entry of a runtime bundle
// cannot be handed to Xlib by name).
bool found_path(const LenString *name, char *path) {
  LenString found[PSTR_MAX_LEN + 2];
  if (find_file(name, found) != 1) return false;
  pstr_to_c_buf(found, path);
  return true;
}

}  // namespace

void drawable_size(Display *display, Drawable drawable, unsigned *width, unsigned *height) {
  Window root;
  int x, y;
  unsigned border, depth;
  *width = *height = 0;
  XGetGeometry(display, drawable, &root, &x, &y, width, height, &border, &depth);
}

bool load_icon_file(Display *display, const LenString *name, Pixmap *out) {
  char path[PSTR_MAX_LEN + 2];
  if (found_path(name, path))
    return read_xpm(display, path, out) || read_bitmap(display, path, out);
  size_t length = name[0];
  if (length < 4 || std::memcmp(name + 1 + length - 4, ".xpm", 4) != 0) return false;
  LenString bitmap_name[PSTR_MAX_LEN + 2];
  std::memcpy(bitmap_name, name, length + 1);
  bitmap_name[length - 1] = 'b';
  return found_path(bitmap_name, path) && read_bitmap(display, path, out);
}

Pixmap process_choose_icon(Display *display, const char *runtime_file) {
  if (version_record.edition) {
    if (Pixmap pixmap = from_data(display, edition_icon)) return pixmap;
  }
  if (runtime_file != nullptr) {
    LenString name[PSTR_MAX_LEN + 1];
    Pixmap pixmap = 0;
    if (runtime_file[0] != '\0' && load_icon_file(display, c_to_pstr(runtime_file, name), &pixmap))
      return pixmap;
    if ((pixmap = from_data(display, runtime_icon))) return pixmap;
  }
  return from_data(display, standard_icon);
}
