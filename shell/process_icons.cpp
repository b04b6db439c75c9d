/*
 * Turns compiled-in XPM pictures or icon files into server pixmaps. process_choose_icon tries its
 * sources in order and takes the first that yields a pixmap. A file goes through load_icon_file,
 * which looks the name up, and read_found, which gives an XPM or bitmap reader a path it can open.
 * The pixmaps are created against xdisplay.root, so that must be set before any of the readers
 * runs. A finished pixmap is not freed here; it passes to the caller.
 */
#include "shell/process_icons.h"

#include <X11/Xutil.h>
#include <X11/xpm.h>

#include <cstring>

#include "foundation/filesys.h"
#include "foundation/stream.h"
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

// The header means 16 by 16 pixels, 3 colours and 1 character per pixel, so three colour lines
// must follow and then 16 rows of 16 characters. The two pictures below keep to the same layout.
const char *const standard_icon[] = {"16 16 3 1", ".\tc #FFFFFF", "#\tc #000080", "o\tc #008000",
                                     ICON_ROWS};
const char *const edition_icon[] = {"16 16 3 1", ".\tc #FFFFFF", "#\tc #800000", "o\tc #C08000",
                                    ICON_ROWS};
const char *const runtime_icon[] = {"16 16 3 1", ".\tc #FFFFFF", "#\tc #404040", "o\tc #0000C0",
                                    ICON_ROWS};

#undef ICON_ROWS

// libXpm reads only the fields whose bits are in valuemask, so closeness would have no effect
// without XpmCloseness.
XpmAttributes closeness_attributes() {
  XpmAttributes attributes{};
  attributes.valuemask = XpmCloseness;
  attributes.closeness = kCloseness;
  return attributes;
}

Pixmap from_data(Display *display, const char *const *data) {
  XpmAttributes attributes = closeness_attributes();
  Pixmap pixmap = 0;
  if (XpmCreatePixmapFromData(display, xdisplay.root, const_cast<char **>(data), &pixmap, nullptr,
                              &attributes) != XpmSuccess)
    return 0;
  XpmFreeAttributes(&attributes);
  return pixmap;
}

typedef bool (*IconReader)(Display *display, const char *path, Pixmap *out);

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

// Copies the stream `from` into the new temporary file `to`, which is
// left closed; false on a read or write failure.
bool copy_to_temp(StreamRecord *from, StreamRecord *to) {
  if (stream_init(to, nullptr, STREAM_KIND_TEMP, STREAM_MODE_UPDATE) != IO_OK) return false;
  if (stream_create(to) != IO_OK) return false;
  char block[1024];
  int status = IO_OK;
  while (status == IO_OK) {
    // A read that returns IO_END may still have delivered bytes, so the block is written before
    // the loop condition looks at the status and ends the copy.
    status = stream_read(from, block, sizeof block);
    if (status != IO_OK && status != IO_END) return false;
    if (stream_write(to, block, static_cast<int32_t>(stream_byte_count)) != IO_OK) return false;
  }
  return stream_close(to) == IO_OK;
}

// Reads the icon file the file finder finds for `name` with `read`: a
// plain file by its path; an entry of an open runtime bundle through a
// temporary copy, since Xlib reads files by name only.
bool read_found(Display *display, const LenString *name, IconReader read, Pixmap *out) {
  LenString found[PSTR_MAX_LEN + 2];
  char path[PSTR_MAX_LEN + 2];
  const int where = find_file(name, found);
  if (where == 1) return read(display, pstr_to_c_buf(found, path), out);
  if (where == 0) return false;
  StreamRecord entry{}, copy{};
  // Each step runs only if the ones before it succeeded. copy_to_temp closes the copy before it
  // reports success, so the reader below opens a finished file by its path.
  bool made = stream_init(&entry, name, 0, STREAM_MODE_READ) == IO_OK &&
              stream_open(&entry) == IO_OK && copy_to_temp(&entry, &copy);
  stream_dispose(&entry);
  made = made && read(display, pstr_to_c_buf(copy.full_path, path), out);
  stream_close(&copy);
  // The record starts zeroed, so a null full_path means the copy was never given a file and there
  // is nothing to delete.
  if (copy.full_path != nullptr) stream_delete_file(&copy);
  stream_dispose(&copy);
  return made;
}

bool read_xpm_or_bitmap(Display *display, const char *path, Pixmap *out) {
  return read_xpm(display, path, out) || read_bitmap(display, path, out);
}

}  // namespace

// The sizes start at 0 so that a failed geometry request leaves 0 by 0, which make_icon_window
// checks for.
void drawable_size(Display *display, Drawable drawable, unsigned *width, unsigned *height) {
  Window root;
  int x, y;
  unsigned border, depth;
  *width = *height = 0;
  XGetGeometry(display, drawable, &root, &x, &y, width, height, &border, &depth);
}

bool load_icon_file(Display *display, const LenString *name, Pixmap *out) {
  LenString found[PSTR_MAX_LEN + 2];
  if (find_file(name, found) != 0) return read_found(display, name, read_xpm_or_bitmap, out);
  size_t length = name[0];
  // The length is in name[0] and the text starts at name[1]; the length test keeps the comparison
  // from starting before the text.
  if (length < 4 || std::memcmp(name + 1 + length - 4, ".xpm", 4) != 0) return false;
  LenString bitmap_name[PSTR_MAX_LEN + 2];
  std::memcpy(bitmap_name, name, length + 1);
  // With "x.xpm" the length is 5, so index 4 holds the 'p' and the name becomes "x.xbm".
  bitmap_name[length - 1] = 'b';
  return read_found(display, bitmap_name, read_bitmap, out);
}

// In the edition the runtime file is looked at only if the edition's picture fails. An empty
// runtime_file skips the file but still gets the runtime picture.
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
