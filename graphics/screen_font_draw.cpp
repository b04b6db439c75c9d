// Text in X fonts with the program's own style effects: underline,
// outline (the text drawn around its place in the foreground, then in the
// background on it) and shadow (a stippled black copy offset right, the
// text itself moved up).
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "graphics/colormap_plan.h"
#include "graphics/outline_text.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/screen_font_impl.h"
#include "graphics/xdev_gc.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_draw.h"
#include "graphics/xl_font.h"

namespace {

// The stipple of shadows.
constexpr int kShadowStipple = 4;
// Texts this long are translated on the stack.
constexpr int kStackText = 1024;

// One drawing of the string in one colour pair. A shadowed text takes two, which differ in
// position, foreground, stipple and the shadow_pass flag.
struct TextPass {
  Drawable drawable;
  GC gc;
  int x, y;  // the final drawing point
  const char *text;
  int length;
  int width;  // text width + outline adjustment
  unsigned long foreground, background;
  Pixmap stipple;  // the shadow pass's, else 0
  bool outline, underline, shadow_pass;
};

// The baseline comes separately from p.y because the glyphs are drawn one pixel below it, while
// the underline is measured from the baseline itself.
void draw_pass(const TextPass &p, int baseline) {
  text_prepare_gc(p.gc, p.foreground, p.background, p.stipple);
  if (p.outline) {
    static const int kAround[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                      {1, 1},   {1, 0},  {1, -1}, {0, -1}};
    // Eight copies, each one pixel off, build a rim; the centre copy drawn after them in the
    // background colour hollows it out.
    for (const auto &d : kAround)
      xl_draw_string(p.drawable, p.gc, p.x + d[0], p.y + d[1], p.text, p.length);
    // The shadow pass keeps its centre in the foreground.
    if (!p.shadow_pass) text_prepare_gc(p.gc, p.background, p.foreground, p.stipple);
  }
  xl_draw_string(p.drawable, p.gc, p.x, p.y, p.text, p.length);
  // text_draw_underline draws its first bars with whatever colours the context holds, so the
  // foreground has to be back before it runs.
  if (p.outline && !p.shadow_pass) text_prepare_gc(p.gc, p.foreground, p.background, p.stipple);
  // Taking the outline adjustment off again starts the underline at the run's own x, and p.width
  // already includes that extra.
  if (p.underline)
    text_draw_underline(p.drawable, p.gc, p.x - screen_text.outline_adjust,
                        baseline + screen_text.underline_position, p.width, p.foreground,
                        p.background, p.stipple, p.outline);
}

}  // namespace

void text_prepare_gc(GC gc, unsigned long foreground, unsigned long background, Pixmap stipple) {
  XGCValues values;
  values.foreground = foreground;
  values.background = background;
  values.fill_style = stipple != 0 ? FillStippled : FillSolid;
  values.stipple = stipple;
  // GCStipple is set only with a real pixmap: 0 is no valid stipple to send, and a solid fill does
  // not read one.
  unsigned long mask = GCForeground | GCBackground | GCFillStyle | (stipple != 0 ? GCStipple : 0);
  // A cached device context is changed by its index through xdev_gc_send; a context not found in
  // the table is changed directly.
  for (int i = 0; i < GC_CLIPPED_COUNT; i++) {
    if (xdev.gc[i] == gc) {
      xdev_gc_send(i, &values, mask);
      return;
    }
  }
  xl_change_gc(gc, mask, &values);
}

void text_draw_underline(Drawable drawable, GC gc, int left, int top, int width,
                         unsigned long foreground, unsigned long background, Pixmap stipple,
                         bool outline) {
  int thickness = screen_text.underline_thickness > 0 ? screen_text.underline_thickness : 1;
  if (!outline) {
    xl_fill_rectangle(drawable, gc, left, top, width, thickness);
    return;
  }
  // With top 60 and thickness 2 the foreground lines fall on rows 59 and 62, and the background
  // bar fills rows 60 and 61.
  xl_fill_rectangle(drawable, gc, left, top - 1, width, 1);
  xl_fill_rectangle(drawable, gc, left, top + thickness, width, 1);
  text_prepare_gc(gc, background, foreground, stipple);
  xl_fill_rectangle(drawable, gc, left, top, width, thickness);
  text_prepare_gc(gc, foreground, background, stipple);
}

void xdev_draw_text_run(Drawable drawable, GC gc, int y, int x, const char *text, int length,
                        unsigned long foreground, unsigned long background) {
  Port *port = current_port;
  if (port != nullptr && port->font_kind == FONT_KIND_OUTLINE) {
    xdev_draw_text_outline(drawable, gc, y, x, text, length, foreground, background);
    return;
  }
  if (length <= 0 || text == nullptr) return;
  char stack_copy[kStackText];
  // Exactly 1024 bytes still fit the stack. The copy has no terminating zero, as its length
  // travels with it; if the allocation fails, nothing is drawn and the pen stays.
  char *shown = length <= kStackText ? stack_copy : static_cast<char *>(mem_alloc_raw(length));
  if (shown == nullptr) return;
  int text_width = 0;
  for (int i = 0; i < length; i++) {
    // Bytes from 0x80 up must index as 128 to 255, not as negative numbers. The glyph is drawn by
    // its display code, but its width is looked up by the internal code.
    auto c = static_cast<unsigned char>(text[i]);
    shown[i] = static_cast<char>(InternalToDisplayTable[c]);
    text_width += screen_text.char_widths[c];
  }
  uint8_t style = port != nullptr ? port->font_style : 0;
  int adjust = screen_text.outline_adjust;
  int shadow = screen_text.shadow_offset;
  TextPass pass{drawable,
                gc,
                x + adjust,
                y + 1,
                shown,
                length,
                text_width + adjust,
                foreground,
                background,
                0,
                (style & FONT_STYLE_OUTLINE) != 0,
                (style & FONT_STYLE_UNDERLINE) != 0,
                false};
  if (shadow > 0) {
    // The shadow goes first so that the text covers it. With x 10, y 50, adjustment 1 and shadow
    // offset 2, the shadow is drawn at (13, 51) and the text at (11, 49).
    TextPass dark = pass;
    dark.x += shadow;
    dark.foreground = xdisplay.black_pixel;
    dark.stipple = pattern_bitmap(kShadowStipple);
    dark.shadow_pass = true;
    draw_pass(dark, y);
    pass.y -= shadow;
    draw_pass(pass, y - shadow);
  } else {
    draw_pass(pass, y);
  }
  if (port != nullptr) port->pen_h += text_width + adjust;
  if (shown != stack_copy) mem_free_and_null(&shown);
}
