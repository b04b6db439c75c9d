// The window-manager icons of windows: the kind's icon picture shown in a
// small window of its own, passed to the shell as its "iconWindow".
#include "shell/window_icon.h"

#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <cstring>

#include "foundation/product_record.h"
#include "graphics/xdisplay.h"
#include "shell/process_icons.h"
#include "shell/process_version.h"
#include "shell/window_toolkit_impl.h"

namespace {

enum { ICON_WINDOW_SIDE = 48, NAMED_ICON_COUNT = 10 };
// The widest tolerance Xpm takes, so on a full colormap a near colour is used rather than the read
// failing.
constexpr unsigned kCloseness = 65535;

// The edition's icon of script editor windows (the others show the
// program's own).
const char *const edition_script_icon[] = {
    "16 16 3 1",        ".\tc #FFFFFF",     "#\tc #800000",     "o\tc #C08000",
    "................", ".############...", ".#..........##..", ".#.oooooo...#.#.",
    ".#..........####", ".#.oooo.ooo....#", ".#.............#", ".#..oooooo.....#",
    ".#.............#", ".#..ooo.oooo...#", ".#.............#", ".#.oooooo......#",
    ".#.............#", ".#.............#", ".###############", "................"};
Pixmap edition_pixmaps[2];  // script editor, other kinds; made once

// Icon pixmaps read once by name (0 after a failed read, then not retried).
struct NamedIcon {
  // Both the search key and the file name without its ".xpm" ending.
  const char *name;
  Pixmap pixmap;
  bool tried;
};
NamedIcon named_icons[NAMED_ICON_COUNT] = {
    {"ssi", 0, false},   {"dgi", 0, false},   {"mni", 0, false}, {"pfi", 0, false},
    {"hpi", 0, false},   {"sci", 0, false},   {"dbi", 0, false}, {"vpfrm", 0, false},
    {"vprpt", 0, false}, {"vpapp", 0, false},
};

// Works through a reference into edition_pixmaps, so each assignment to pixmap also fills the
// cache. A 0 left by a failure counts as not made, and the next call tries again, unlike the named
// icons.
Pixmap edition_pixmap(bool script) {
  Pixmap &pixmap = edition_pixmaps[script ? 0 : 1];
  if (pixmap != 0) return pixmap;
  if (!script) return pixmap = process_choose_icon(xdisplay.display, nullptr);
  XpmAttributes attributes{};
  attributes.valuemask = XpmCloseness;
  attributes.closeness = kCloseness;
  if (XpmCreatePixmapFromData(xdisplay.display, xdisplay.root,
                              const_cast<char **>(edition_script_icon), &pixmap, nullptr,
                              &attributes) != XpmSuccess)
    pixmap = 0;
  // Frees what Xpm stored in the attributes, after success and failure alike; the pixmap itself
  // stays cached.
  XpmFreeAttributes(&attributes);
  return pixmap;
}

// The name of a kind's icon picture, or null for none.
const char *sub_kind_icon(int sub_kind) {
  // Code 0, a window made for no named item, has a picture too; codes not listed have none.
  switch (sub_kind) {
    case 0:
      return "ssi";
    case -4:
      return "dgi";
    case -5:
      return "mni";
    case -6:
      return "pfi";
    case -7:
      return "hpi";
    default:
      return nullptr;
  }
}

// Finds the table entry and reads its file at the first request only. A name outside the table
// gives 0 without touching a file.
Pixmap named_icon_pixmap(const char *name) {
  for (NamedIcon &icon : named_icons) {
    if (std::strcmp(icon.name, name) != 0) continue;
    if (!icon.tried) {
      // Set before the read, so a missing or broken file costs one attempt and later calls return
      // the stored 0.
      icon.tried = true;
      LenString file[PSTR_MAX_LEN + 2];
      char text[PSTR_MAX_LEN + 1];
      std::strcpy(text, name);
      std::strcat(text, ".xpm");
      if (!load_icon_file(xdisplay.display, c_to_pstr(text, file), &icon.pixmap)) icon.pixmap = 0;
    }
    return icon.pixmap;
  }
  return 0;
}

}  // namespace

const char *win_icon_name(int kind, int sub_kind) {
  // Only the high byte chooses the icon set: a mode word of 0x0102 gives 1, and 0x0002 gives 0.
  int mode_high = product_record.mode_word >> 8;
  if (mode_high == 1) {
    switch (kind) {
      case 9:
        return "vpfrm";
      case 10:
        return "vprpt";
      case 16:
        return "vpapp";
      default:
        return nullptr;
    }
  }
  // High bytes other than 0 and 1 have no icons.
  if (mode_high != 0) return nullptr;
  switch (kind) {
    case 0:
      // The named-item code matters only in full mode; in the other modes kind 0 gets one picture.
      return product_mode() == PRODUCT_MODE_FULL ? sub_kind_icon(sub_kind) : "ssi";
    case 4:
      return "hpi";
    case 7:
      return "sci";
    case 14:
      return "dbi";
    default:
      return nullptr;
  }
}

Window win_icon_window(Pixmap pixmap) {
  Display *display = xdisplay.display;
  unsigned long black = BlackPixel(display, xdisplay.screen);
  // Starts at a fixed size because X refuses windows of zero width or height. The resize below is
  // skipped for the same reason when the pixmap's size can't be read.
  Window window = XCreateSimpleWindow(display, xdisplay.root, 0, 0, ICON_WINDOW_SIDE,
                                      ICON_WINDOW_SIDE, 0, black, black);
  unsigned width = 0, height = 0;
  drawable_size(display, pixmap, &width, &height);
  if (width > 0 && height > 0) XResizeWindow(display, window, width, height);
  // As a background the picture is painted by the X server, so no expose handler is needed. The
  // pixmap must have the window's depth.
  XSetWindowBackgroundPixmap(display, window, pixmap);
  return window;
}

void win_add_icon_window(int kind, int sub_kind) {
  if (xdisplay_ready() == nullptr) return;
  Pixmap pixmap = 0;
  // An edition replaces the whole table of named icons, and then sub_kind plays no part.
  if (version_record.edition != 0) {
    pixmap = edition_pixmap(kind == 7);
  } else if (const char *name = win_icon_name(kind, sub_kind)) {
    pixmap = named_icon_pixmap(name);
  }
  // Each call makes a new X window, while the pixmap behind it is cached and shared.
  if (pixmap != 0) win_args_add(XmNiconWindow, static_cast<XtArgVal>(win_icon_window(pixmap)));
}
