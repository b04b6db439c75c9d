/*
 * Turns font requests and text calls into PostScript. ps_set_font settles size, face and metrics,
 * leaves underline, shadow and outline in the shared `extras`, and writes a selection only when
 * the face or size differs from what the tracker holds. The drawing functions work out a device
 * position and go through show_text_at, or through show_text under a matrix of their own; both end
 * in emit_show, which reads `extras`. A font must therefore be selected before text is drawn.
 */
#include "print/ps_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "foundation/chartables.h"
#include "foundation/fixed_trig.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "graphics/afm.h"
#include "graphics/device.h"
#include "graphics/font_list.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "print/font_face_name.h"
#include "print/ps_device.h"
#include "print/ps_output.h"
#include "print/ps_text_lists.h"

namespace {

const LenString kHelvetica[] = "\x09Helvetica";
const LenString kSymbol[] = "\x06Symbol";
// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the C
// of Courier would become part of the length byte.
const LenString kCourier[] =
    "\x07"
    "Courier";

enum { kExtrasShadow = 2, kExtrasOutline = 4 };

// What the last font selection says about the texts that follow.
struct TextExtras {
  int16_t underline, outline, shadow, code;
  double shadow_offset;
  double underline_position;
  int32_t underline_thickness;
  double size;  // port pixels
  // The metrics are the face's own, not a stand-in's: its ink boxes hold.
  bool own_metrics;
};

TextExtras extras;

void copy_name(LenString *dst, const LenString *src) { std::memcpy(dst, src, src[0] + 1u); }

// Effective size of a request in hundredths of a point, kept within range.
int32_t request_size(const FontRequest *request, const Port *port) {
  const int64_t s = std::abs(int32_t{request->size});
  int64_t n;
  // The fraction serves one request and is then cleared. Size 12 with fraction 50 at 150 percent
  // gives 1250 * 150 / 100 = 1875, or 18.75 points; negative sizes skip the zoom.
  if (screen_text.size_fraction != 0) {
    n = s * 100 + screen_text.size_fraction;
    if (request->size >= 0) n = n * port->zoom_percent / 100;
    screen_text.size_fraction = 0;
  } else {
    n = request->size >= 0 ? s * port->zoom_percent : s * 100;
  }
  return int32_t(n > PS_FONT_SIZE_MAX ? PS_FONT_SIZE_MAX : n);
}

// The first entry that matches both name and condition wins, and its replacement is not looked up
// again, so entries cannot chain or loop. Name and style change in place.
void substitute(LenString *name, uint8_t *style) {
  for (const FontSubstitution *e = font_substitutions; e != nullptr; e = e->next) {
    if (pstr_compare_nocase(e->font_name, name) != 0) continue;
    const uint8_t wanted = (e->condition_style | e->condition_mask) & 3;
    if (e->has_condition && (*style & 3) != wanted) continue;
    copy_name(name, e->replacement);
    if (e->has_result) *style = uint8_t((*style & e->result_mask) | e->result_style);
    return;
  }
}

// An exact match wins wherever it stands in the list; otherwise Helvetica, otherwise the first
// record. Null comes back only from an empty list.
const OutlineFontRecord *metrics_of(const LenString *face) {
  const OutlineFontRecord *helvetica = nullptr;
  for (const OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next) {
    if (pstr_compare_nocase(r->name, face) == 0) return r;
    if (helvetica == nullptr && pstr_compare_nocase(r->name, kHelvetica) == 0) helvetica = r;
  }
  return helvetica != nullptr ? helvetica : outline_fonts;
}

// Needs extras.size already set. It may rename `face` to its outline copy, so it runs before
// reencode_font, which builds on the resulting name.
void apply_text_extras(LenString *face, int style) {
  extras.underline = extras.outline = extras.shadow = extras.code = 0;
  if (style & FONT_STYLE_UNDERLINE) extras.underline = 1;
  // The shadow's room comes out of the glyph size: 50 pixels become 47.5 with an offset of 2.5. At
  // 2 pixels or less the shadow is dropped.
  if ((style & FONT_STYLE_SHADOW) && extras.size > 2.0) {
    extras.shadow_offset = extras.size * 0.05;
    extras.size -= extras.shadow_offset;
    extras.shadow = 1;
    extras.code += kExtrasShadow;
  }
  if (style & FONT_STYLE_OUTLINE) {
    extras.outline = 1;
    extras.code += kExtrasOutline;
    LenString outline[PSTR_MAX_LEN + 2];
    format_pstr(outline, "%p-%s", face, "Outline");
    // The copy is defined once a page. The PostScript hands MOF the source's UniqueID plus one, or
    // 1 when it has none, since interpreters may share cached glyphs between fonts of equal
    // UniqueID.
    if (ps_page_font_first_use(PS_PAGE_OUTLINES, outline))
      ps_out(
          "/%p /%p 1000 72 div /%p findfont dup /UniqueID known {/UniqueID get 1 add} "
          "{pop 1} ifelse MOF\n",
          face, outline, face);
    copy_name(face, outline);
  }
}

void reencode_font(LenString *face) {
  LenString suffixed[PSTR_MAX_LEN + 2];
  format_pstr(suffixed, "%p%s", face, "-Vorla");
  if (ps_page_font_first_use(PS_PAGE_REENCODED, suffixed)) ps_out("/%p /%p RE\n", face, suffixed);
  copy_name(face, suffixed);
}

// Returns 1 on every path. Order matters: substitution precedes the face name, metrics are looked
// up under that name, and only then do the outline and re-encoding suffixes go on.
int ps_set_font(const FontRequest *request) {
  const PsClipHold hold;
  Port *port = current_port;
  PsTracker &t = ps_device()->tracker;
  // Done before the early return, so a request that differs only in colour still takes effect.
  if (port->cached_font < 0 ||
      color_spec_rgb(request->text_color) != color_spec_rgb(port->text_color))
    port->text_color = request->text_color;
  const int32_t n = request_size(request, port);
  LenString family[PSTR_MAX_LEN + 2];
  copy_name(family, request->name != nullptr ? request->name : kHelvetica);
  uint8_t style = request->style;
  // An empty tracker name means no font is known to be selected in the output, so even an
  // unchanged request must go on to write SF.
  if (style == port->font_style && n == port->cached_font && port->font_name != nullptr &&
      pstr_compare_nocase(family, port->font_name) == 0 && t.font_name[0] != 0)
    return 1;
  substitute(family, &style);
  if (port->font_name != nullptr) copy_name(port->font_name, family);
  port->font_style = style;
  port->font_size = request->size;
  port->cached_font = n;
  // Hundredths of a point become pixels: 1200 at 300 dots an inch gives 12 * 300 / 72 = 50.
  extras.size = n / 100.0 * port->resolution_x / 72.0;
  // Only the first seven letters count, so every family whose name starts with Courier loses the
  // outline.
  if (pstr_compare_nocase_n(family, kCourier, 7) == 0) style &= uint8_t(~FONT_STYLE_OUTLINE);
  LenString face[PSTR_MAX_LEN + 2];
  copy_name(face, family);
  printer_font_face_name(face, style);
  const OutlineFontRecord *metrics = metrics_of(face);
  extras.own_metrics = metrics != nullptr && pstr_compare_nocase(metrics->name, face) == 0;
  port->outline_font = const_cast<OutlineFontRecord *>(metrics);
  port->metric_source = METRIC_SOURCE_OUTLINE;
  extras.underline_thickness = 0;
  extras.underline_position = 0;
  if (metrics != nullptr) {
    port->font_ascent = int16_t(font_metric_scale(metrics->ascent, port->resolution_x));
    port->font_line_height =
        int16_t(font_metric_scale(metrics->ascent + metrics->descent, port->resolution_x));
    port->font_body_height = int16_t(font_metric_scale(
        metrics->cap_height != 0 ? metrics->cap_height : metrics->ascent, port->resolution_x));
    extras.underline_thickness =
        font_metric_scale(metrics->underline_thickness, port->resolution_x);
    extras.underline_position = font_metric_scale(metrics->underline_position, port->resolution_x);
  }
  apply_text_extras(face, style);
  reencode_font(face);
  // Metrics and `extras` are already up to date here, so an underline change that leaves face and
  // size alone takes effect without another SF.
  if (t.font_name[0] != 0 && t.font_size == extras.size &&
      pstr_compare_nocase(t.font_name, face) == 0)
    return 1;
  copy_name(t.font_name, face);
  t.font_size = extras.size;
  ps_out_reserve(100);
  ps_out("/%p %.3z SF\n", face, extras.size);
  return 1;
}

// Writes one piece of text as a show line, with underline and shadow; a
// plain piece given its place joins the text run of its line.
void emit_show(const unsigned char *text, int32_t count, const unsigned char *map,
               const Point *at = nullptr) {
  // Each byte can grow to a backslash and three octal digits, plus the closing NUL. When memory
  // runs out the piece is dropped.
  char *escaped = static_cast<char *>(mem_alloc_raw(size_t(count) * 4 + 1));
  if (escaped == nullptr) return;
  ps_escape_text(text, count, map, escaped);
  ps_out_reserve(count * 4 + 100);
  if (extras.shadow)
    ps_out("(%s) %d %.3z %.3z %.3z %d %d SD\n", escaped, extras.underline_thickness,
           extras.shadow_offset, extras.underline_position, extras.size, extras.underline,
           extras.code);
  else if (extras.underline)
    ps_out("(%s) %d %.3z %.3z %d %d ST\n", escaped, extras.underline_thickness,
           extras.underline_position, extras.size, extras.underline, extras.code);
  else if (at != nullptr)
    ps_run_add(at->h, at->v, escaped);
  else
    ps_out("(%s) SH\n", escaped);
  mem_free_and_null(&escaped);
}

// The table entry does double duty: nonzero marks a symbol character, and show_text also uses it
// as the code to write in the Symbol face.
bool is_symbol(unsigned char c) { return PostScriptFlagTable[c] != 0; }

// Shows the text, switching to the Symbol face for its symbol characters
// when the printer has one.
void show_text(const unsigned char *text, int32_t count) {
  if (printer_font_lookup(kSymbol) == nullptr) {
    emit_show(text, count, PostScriptCodeTable);
    return;
  }
  // Two letters, one symbol and a letter become three pieces. None is given a place of its own:
  // each continues where the piece before ended.
  int32_t at = 0;
  while (at < count) {
    int32_t run = at;
    while (run < count && !is_symbol(text[run])) run++;
    if (run > at) emit_show(text + at, run - at, PostScriptCodeTable);
    if (run == count) return;
    int32_t end = run;
    while (end < count && is_symbol(text[end])) end++;
    Port *port = current_port;
    LenString earlier[PSTR_MAX_LEN + 2];
    // Saved by copy, since selecting Symbol overwrites the port's font name, size and style.
    copy_name(earlier, port->font_name != nullptr ? port->font_name : kHelvetica);
    const int16_t size = port->font_size;
    const uint8_t style = port->font_style;
    FontRequest symbol{port->text_color, size, 0, style, kSymbol};
    ps_set_font(&symbol);
    emit_show(text + run, end - run, PostScriptFlagTable);
    FontRequest back{port->text_color, size, 0, style, earlier};
    ps_set_font(&back);
    at = end;
  }
}

void text_colour() {
  ps_set_colour(color_spec(color_spec_rgb(current_port->text_color), 1), ColorSpec{});
}

// Text shown in one piece without underline or shadow.
bool plain_text(const unsigned char *text, int32_t count) {
  if (extras.underline || extras.shadow) return false;
  if (printer_font_lookup(kSymbol) == nullptr) return true;
  for (int32_t i = 0; i < count; i++)
    if (is_symbol(text[i])) return false;
  return true;
}

// Whether the ink of plain text shown from (x, y) stands inside the clip
// by half a pixel at 72 dots an inch, so that its clip changes no pixel.
bool ink_inside_clip(int32_t x, int32_t y, const unsigned char *text, int32_t count) {
  const PsDevice *d = ps_device();
  const Port *port = current_port;
  const OutlineFontRecord *font = port->outline_font;
  // With no clip level waiting there is nothing to save. The boxes must also be the face's own,
  // and they do not cover the ink of an outline, underline or shadow.
  if (d->written_depth >= d->clip_depth || port->cached_font < 0 || font == nullptr ||
      !font->has_boxes || !extras.own_metrics || extras.outline || !plain_text(text, count))
    return false;
  // Widths and boxes are in thousandths of the font size: at 50 pixels a width of 500 advances the
  // pen by 25.
  const double scale = extras.size / 1000.0;
  double pen = x, left = x, right = x, top = 0, bottom = 0;
  for (int32_t i = 0; i < count; i++) {
    const GlyphBox &b = font->boxes[text[i]];
    left = std::min(left, pen + b.left * scale);
    right = std::max(right, pen + b.right * scale);
    top = std::max(top, double(b.top));
    bottom = std::min(bottom, double(b.bottom));
    pen += font->widths[text[i]] * scale;
  }
  const double margin = port->resolution_x / 144.0;
  const Rect &c = d->clip;
  // The clip is in port coordinates with its last row and column included, hence the origin and
  // the + 1. Here y grows downward while box heights grow upward, so the top is subtracted.
  return left - margin >= c.left + port->origin_h &&
         right + margin <= c.right + 1 + port->origin_h &&
         y - top * scale - margin >= c.top + port->origin_v &&
         y - bottom * scale + margin <= c.bottom + 1 + port->origin_v;
}

// Moves to (x, y) and shows the text; a clip level waiting stays unwritten
// when the ink stands inside it.
void show_text_at(int32_t x, int32_t y, const unsigned char *text, int32_t count) {
  text_colour();
  std::optional<PsClipHold> hold;
  if (ink_inside_clip(x, y, text, count)) hold.emplace();
  if (!plain_text(text, count)) {
    ps_out_reserve(500);
    ps_out("%d %d MT\n", x, y);
    show_text(text, count);
    return;
  }
  const Point at{y, x};
  emit_show(text, count, PostScriptCodeTable, &at);
}

// Draws at the port's pen, moved by its origin, without advancing the pen. Empty text counts as
// success here, whereas ps_draw_text_at answers 0 for it.
int ps_draw_text(const char *text, int32_t length) {
  if (length <= 0) return 1;
  const Port *port = current_port;
  show_text_at(port->pen_h + port->origin_h, port->pen_v + port->origin_v,
               reinterpret_cast<const unsigned char *>(text), length);
  return 1;
}

int ps_draw_text_at(int32_t v, int32_t h, const char *text, int16_t length) {
  if (text == nullptr || length <= 0) return 0;
  Point p{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &p);
  current_port->pen_v = p.v;
  current_port->pen_h = p.h;
  return ps_draw_text(text, length);
}

int ps_draw_pstring_at(int32_t v, int32_t h, const LenString *text) {
  Point p{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &p);
  current_port->pen_v = p.v;
  current_port->pen_h = p.h;
  return ps_draw_text(reinterpret_cast<const char *>(text + 1), text[0]);
}

int ps_draw_pstring(const LenString *text) {
  return ps_draw_text(reinterpret_cast<const char *>(text + 1), text[0]);
}

// The flags say which part of the text lies on the point. With width 41 at x 100, flag 2 starts
// the text at 59 and flag 1 at 80; 2 wins over 1, and 8 over 4 over 32.
int ps_draw_text_aligned(int32_t v, int32_t h, const LenString *text, int flags) {
  if (text == nullptr || text[0] == 0) return 1;
  Port *port = current_port;
  const Point p = ps_map_point(v, h);
  const int16_t mapping = gfx_mapping_on;
  const int16_t unit = port->metric_unit;
  // The point is already mapped, so the measures added to it must come in plain port pixels; both
  // settings are put back right after.
  gfx_mapping_on = 0;
  port->metric_unit = METRIC_UNIT_PORT;
  const int32_t w = dev_ops->text_width(text);
  const int32_t a = dev_ops->font_ascent();
  const int32_t x_height = dev_ops->font_height();
  gfx_mapping_on = mapping;
  port->metric_unit = unit;
  int32_t x = p.h, y = p.v;
  if (flags & 2)
    x -= w;
  else if (flags & 1)
    x -= w / 2;
  if (flags & 8)
    y += a;
  else if (flags & 4)
    y += a / 2;
  else if (flags & 32)
    y += a - x_height / 2;
  show_text_at(x, y, text + 1, text[0]);
  return 1;
}

int ps_draw_text_transformed(const char *text, Point at, double sx, double sy, int32_t angle1,
                             int32_t angle2) {
  if (text == nullptr || text[0] == '\0') return 1;
  const double c1 = fixed_cos(angle1) / 65536.0, s1 = fixed_sin(angle1) / 65536.0;
  const double c2 = fixed_cos(angle2) / 65536.0, s2 = fixed_sin(angle2) / 65536.0;
  const Port *port = current_port;
  text_colour();
  ps_out_reserve(500);
  ps_out("GS\n%d %d MT\n", at.h + port->origin_h, at.v + port->origin_v);
  // The last two products are sy * sin(angle1 + angle2) and sy * cos(angle1 + angle2): angle1
  // turns the baseline, and angle2 leans the uprights further. With both angles zero, sx 2 and sy
  // 1, the matrix is [2 0 0 1 0 0].
  ps_out("[%.3z %.3z %.3z %.3z 0 0] CN\n", sx * c1, -sx * s1, sy * (c1 * s2 + s1 * c2),
         sy * (c1 * c2 - s1 * s2));
  show_text(reinterpret_cast<const unsigned char *>(text), int32_t(std::strlen(text)));
  ps_out_reserve(50);
  ps_out("GR\n");
  return 1;
}

}  // namespace

int32_t ps_escape_text(const unsigned char *text, int32_t count, const unsigned char *map,
                       char *out) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; i++) {
    const unsigned char c = map != nullptr ? map[text[i]] : text[i];
    if (c >= 32 && c <= 126 && c != '%' && c != '(' && c != ')' && c != '\\') {
      out[n++] = char(c);
    } else {
      // Always three octal digits, since a shorter escape would take in a digit that follows it:
      // '(' is 40 and becomes \050, and 233 becomes \351.
      out[n++] = '\\';
      out[n++] = char('0' + (c >> 6));
      out[n++] = char('0' + ((c >> 3) & 7));
      out[n++] = char('0' + (c & 7));
    }
  }
  out[n] = '\0';
  return n;
}

void ps_text_page_end() { ps_page_fonts_clear(); }

void ps_install_text(DeviceOps *ops) {
  ops->set_font = ps_set_font;
  ops->text_aligned = ps_draw_text_aligned;
  ops->text_at = ps_draw_text_at;
  ops->pstring_at = ps_draw_pstring_at;
  ops->pstring = ps_draw_pstring;
  ops->text = ps_draw_text;
  ops->text_transformed = ps_draw_text_transformed;
}
