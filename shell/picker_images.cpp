// The images of the pattern, colour and line-width pickers.
#include "shell/picker_images.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "docfile/ui_default_values.h"
#include "foundation/format_text.h"
#include "foundation/precondition.h"
#include "graphics/colour_alloc.h"
#include "graphics/dialog_font.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"

// Static storage starts at 0, which make_table reads as "not made yet".
Pixmap pattern_images[PICKER_PATTERN_COUNT];
Pixmap colour_images[PICKER_COLOUR_COUNT];

namespace {

// The palette's colours by index, as the core's colour names list them;
// the current colour's place has none.
constexpr int PALETTE_NAMED[PICKER_COLOUR_COUNT] = {UI_RED,   UI_GREEN, UI_BLUE,    UI_BLACK, -1,
                                                    UI_WHITE, UI_CYAN,  UI_MAGENTA, UI_YELLOW};
// The rings of the centre image, outermost first: one pixel each.
constexpr int RING_OFFSET = 2, RING_SIZE = 28;
// Line-width images: label inset, gap between label and line, the
// margin added to the height.
constexpr int LABEL_INSET = 2, LINE_GAP = 6, HEIGHT_MARGIN = 4;
constexpr int LABEL_SIZE = 32;

// The contents of a new pixmap are undefined, so callers must paint all of it before it is shown.
Pixmap new_image(int width, int height) {
  return XCreatePixmap(xdisplay.display, xdisplay.root, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), static_cast<unsigned>(xdisplay.depth));
}

// Creates only the entries still 0, so repeated calls reuse the pixmaps. After a failure the ones
// already made stay in the table and a later call carries on from there.
bool make_table(Pixmap *table, int count) {
  for (int i = 0; i < count; i++)
    if (table[i] == 0 && (table[i] = new_image(PICKER_IMAGE_SIZE, PICKER_IMAGE_SIZE)) == 0)
      return false;
  return true;
}

void fill_image(GC gc, Pixmap image, uint32_t rgb) {
  XSetForeground(xdisplay.display, gc, color_pixel(rgb));
  XFillRectangle(xdisplay.display, image, gc, 0, 0, PICKER_IMAGE_SIZE, PICKER_IMAGE_SIZE);
}

// Paints ever smaller discs over one another, so each leaves a one-pixel ring of the disc before
// it. Offsets run from 2 to 9 and sizes from 28 to 14, which keeps them centred in the 32-pixel
// image; the last colour remains a full disc.
void draw_rings(GC gc, Pixmap image) {
  int ring = 0;
  for (int i = 0; i < PICKER_COLOUR_COUNT; i++) {
    // The current colour has no palette entry, and skipping it must not advance `ring`, or a gap
    // would open between the rings.
    if (i == PICKER_COLOUR_CURRENT) continue;
    XSetForeground(xdisplay.display, gc, color_pixel(picker_colour_rgb(i)));
    const int offset = RING_OFFSET + ring, size = RING_SIZE - 2 * ring;
    // X measures arc angles in 1/64 degree, so this is the full circle.
    XFillArc(xdisplay.display, image, gc, offset, offset, static_cast<unsigned>(size),
             static_cast<unsigned>(size), 0, 360 * 64);
    ring++;
  }
}

// The font the labels are drawn in: the dialog font, else the server's
// default font of the context (freed with XFreeFontInfo).
struct LabelFont {
  XFontStruct *font;
  bool queried;
};

LabelFont label_font(GC gc) {
  if (dialog_x_font != nullptr) {
    XSetFont(xdisplay.display, gc, dialog_x_font->fid);
    return {dialog_x_font, false};
  }
  // Can be null when the query fails; make_line_width_images checks for that.
  return {XQueryFont(xdisplay.display, XGContextFromGC(gc)), true};
}

// A point is 20 twips, so 30 twips give "1.50". Returns the text's length.
int label_of(const PopupWidth &width, char text[LABEL_SIZE]) {
  format_text(text, LABEL_SIZE, "%.2f", width.twips / 20.0);
  return static_cast<int>(std::strlen(text));
}

// The length of the sample line follows the zoom of the current port when there is one, else the
// screen's resolution.
int one_inch_pixels() {
  if (current_port != nullptr && current_port->zoomed_resolution_x > 0)
    return current_port->zoomed_resolution_x;
  return xdisplay.dpi_x;
}

// The image of one width: the label, then the line through the middle.
Pixmap draw_width(GC gc, const XFontStruct *font, const PopupWidth &width, int image_width,
                  int widest) {
  const int font_height = font->ascent + font->descent;
  // Tall enough for the label or the line, whichever is larger: a 13-pixel font and a 2-pixel line
  // give 17, and the label then starts 2 pixels down.
  const int height = std::max(font_height, static_cast<int>(width.pixels)) + HEIGHT_MARGIN;
  Pixmap image = new_image(image_width, height);
  if (image == 0) return 0;
  Display *display = xdisplay.display;
  XSetForeground(display, gc, xdisplay.white_pixel);
  XFillRectangle(display, image, gc, 0, 0, static_cast<unsigned>(image_width),
                 static_cast<unsigned>(height));
  XSetForeground(display, gc, xdisplay.black_pixel);
  char text[LABEL_SIZE];
  const int length = label_of(width, text);
  XDrawString(display, image, gc, LABEL_INSET, (height - font_height) / 2 + font->ascent, text,
              length);
  // A width of zero shows its label only. It needs this test because X draws a line of width 0 as
  // a thin visible line.
  if (width.twips != 0) {
    XSetLineAttributes(display, gc, static_cast<unsigned>(std::max(width.pixels, 0)), LineSolid,
                       CapButt, JoinMiter);
    // Starts after the widest label rather than this one, so the lines of all the images begin in
    // the same column.
    const int from = LABEL_INSET + widest + LINE_GAP;
    XDrawLine(display, image, gc, from, height / 2, from + one_inch_pixels(), height / 2);
  }
  return image;
}

}  // namespace

uint32_t picker_colour_rgb(int index) {
  // The range test must come first, since it guards the table lookup after it; the last test keeps
  // the -1 entry from being used as an index.
  PRECONDITION(index >= 0 && index < PICKER_COLOUR_COUNT && PALETTE_NAMED[index] >= 0, 0);
  return color_spec_rgb(ui_named_colors[PALETTE_NAMED[index]]);
}

bool make_pattern_images() {
  if (xdisplay.display == nullptr || !make_table(pattern_images, PICKER_PATTERN_COUNT))
    return false;
  XGCValues values;
  values.function = GXcopy;
  // Opaque stippling paints the clear bits in the background colour too, so each fill covers the
  // whole image and drawing again leaves nothing old behind.
  values.fill_style = FillOpaqueStippled;
  values.foreground = xdisplay.black_pixel;
  values.background = xdisplay.white_pixel;
  GC gc = XCreateGC(xdisplay.display, xdisplay.root,
                    GCFunction | GCFillStyle | GCForeground | GCBackground, &values);
  bool complete = true;
  for (int i = 0; i < PICKER_PATTERN_COUNT; i++) {
    const Pixmap stipple = pattern_bitmap(i);
    if (stipple == 0) {
      complete = false;
      // Leaves the loop instead of returning, so that the graphics context is still freed.
      break;
    }
    XSetStipple(xdisplay.display, gc, stipple);
    XFillRectangle(xdisplay.display, pattern_images[i], gc, 0, 0, PICKER_IMAGE_SIZE,
                   PICKER_IMAGE_SIZE);
  }
  XFreeGC(xdisplay.display, gc);
  return complete;
}

bool make_colour_images(uint32_t current) {
  if (xdisplay.display == nullptr || !make_table(colour_images, PICKER_COLOUR_COUNT)) return false;
  GC gc = XCreateGC(xdisplay.display, xdisplay.root, 0, nullptr);
  // The centre image needs its plain fill before the rings are drawn on top.
  for (int i = 0; i < PICKER_COLOUR_COUNT; i++)
    fill_image(gc, colour_images[i], i == PICKER_COLOUR_CURRENT ? current : picker_colour_rgb(i));
  draw_rings(gc, colour_images[PICKER_COLOUR_CURRENT]);
  XFreeGC(xdisplay.display, gc);
  return true;
}

Pixmap *make_line_width_images(const PopupWidth *widths, int count) {
  PRECONDITION(count > 0, nullptr);
  if (xdisplay.display == nullptr) return nullptr;
  // The trailing parentheses zero the array, which lets free_line_width_images tell the images
  // made from those never reached.
  auto *images = new (std::nothrow) Pixmap[count]();
  if (images == nullptr) return nullptr;
  XGCValues values;
  values.function = GXcopy;
  GC gc = XCreateGC(xdisplay.display, xdisplay.root, GCFunction, &values);
  LabelFont font = label_font(gc);
  // The label of the largest width is the widest.
  const PopupWidth *largest =
      std::max_element(widths, widths + count,
                       [](const PopupWidth &a, const PopupWidth &b) { return a.twips < b.twips; });
  char text[LABEL_SIZE];
  // label_of fills `text` while the arguments are evaluated, and XTextWidth reads it only
  // afterwards, so the order of evaluation does not matter.
  const int widest =
      font.font != nullptr ? XTextWidth(font.font, text, label_of(*largest, text)) : 0;
  const int image_width = LABEL_INSET + widest + LINE_GAP + one_inch_pixels();
  bool complete = font.font != nullptr;
  for (int i = 0; i < count && complete; i++)
    complete = (images[i] = draw_width(gc, font.font, widths[i], image_width, widest)) != 0;
  // The queried description belongs to the context's font, which was not loaded here, so only the
  // description is freed and no font is unloaded.
  if (font.queried && font.font != nullptr) XFreeFontInfo(nullptr, font.font, 1);
  XFreeGC(xdisplay.display, gc);
  if (!complete) {
    free_line_width_images(images, count);
    return nullptr;
  }
  return images;
}

// `count` must be the number given to make_line_width_images.
void free_line_width_images(Pixmap *images, int count) {
  if (images == nullptr) return;
  for (int i = 0; i < count; i++)
    if (images[i] != 0) XFreePixmap(xdisplay.display, images[i]);
  delete[] images;
}
