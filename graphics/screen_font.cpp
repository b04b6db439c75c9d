// Font selection of the screen device (slot 10) and the X font choice.
#include "graphics/screen_font.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "graphics/afm.h"
#include "graphics/colour_alloc.h"
#include "graphics/dialog_font.h"
#include "graphics/font_list.h"
#include "graphics/glyph_cache.h"
#include "graphics/outline_engine.h"
#include "graphics/outline_text.h"
#include "graphics/pairlist.h"
#include "graphics/port.h"
#include "graphics/postscript_hooks.h"
#include "graphics/xdev_gc.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_font.h"
#include "script/arg_attributes.h"
#include "script/event_window_hooks.h"

XFontSize *xfont_loaded[XFONT_LOADED_MAX];

namespace {

const LenString kHelvetica[] = "\x09Helvetica";
// The worksheet layout bit of a port's layout flags: the window lays out
// in units of its own, where X font sizes mean nothing.
constexpr uint16_t kLayoutOwnUnits = 0x4;

const LenString kCourier[] =
    "\x07"
    "Courier";

// Effective size in hundredths of a point of a request on the port.
int32_t effective_size(const FontRequest *request, const Port *port) {
  int64_t size = std::abs(static_cast<int32_t>(request->size));
  int64_t zoom = port->zoom_percent;
  int64_t s;
  if (screen_text.size_fraction != 0) {
    s = size * 100 + screen_text.size_fraction;
    screen_text.size_fraction = 0;
    if (request->size >= 0) s = s * zoom / 100;
  } else {
    s = request->size >= 0 ? size * zoom : size * 100;
  }
  return static_cast<int32_t>(s > INT32_MAX ? INT32_MAX : s);
}

bool same_name(const LenString *a, const LenString *b) { return pstr_compare_nocase(a, b) == 0; }

void copy_name(LenString *dst, const LenString *src) { memcpy(dst, src, src[0] + 1u); }

// The first substitution that applies gives the name and may change the
// style.
void substitute(LenString *name, uint8_t *style) {
  for (const FontSubstitution *entry = font_substitutions; entry != nullptr; entry = entry->next) {
    if (!same_name(entry->font_name, name)) continue;
    uint8_t wanted = (entry->condition_style | entry->condition_mask) & 3;
    if (entry->has_condition && (*style & 3) != wanted) continue;
    copy_name(name, entry->replacement);
    if (entry->has_result) *style = (*style & entry->result_mask) | entry->result_style;
    return;
  }
}

// A font property's value, or `fallback` when the font has none.
long font_property(const XFontStruct *font, Atom atom, long fallback) {
  for (int i = 0; i < font->n_properties; i++)
    if (font->properties[i].name == atom) return static_cast<long>(font->properties[i].card32);
  return fallback;
}

// The text context's font, sent only when it changes.
void set_text_context_font(const XFontStruct *font) {
  if (xdev.gc[GC_TEXT] == nullptr) return;
  XGCValues values;
  values.font = font->fid;
  xdev_gc_send(GC_TEXT, &values, GCFont);
}

// The X font's point size for `s` hundredths of a point. X fonts are
// listed in points at the display's resolution; a port whose screen
// pixels stand for another resolution takes the listed size nearest the
// pixels it wants, so that its text is as large as its metrics say.
int x_points(const Port *port, const LenString *face, int32_t s) {
  const int32_t dpi = port_screen_dpi_x(port);
  if (dpi == xdisplay.dpi_x || xdisplay.dpi_x <= 0) return static_cast<int>(s / 100.0 + 0.5);
  return xfont_nearest_size(face, s / 100.0 * dpi / xdisplay.dpi_x);
}

// Drawing with X fonts: the X font and the metrics of the port in screen pixels.
void select_x_font(Port *port, const LenString *face, int32_t s, uint8_t style) {
  xfont_select(face, x_points(port, face, s));
  const XFontStruct *font = screen_text.x_font;
  if (font == nullptr) return;
  set_text_context_font(font);
  int points = screen_text.points;
  bool outline = (style & FONT_STYLE_OUTLINE) != 0;
  int adjust = outline ? 1 : 0;
  screen_text.outline_adjust = static_cast<int16_t>(adjust);
  if (style & FONT_STYLE_UNDERLINE) {
    int descent = font->max_bounds.descent;
    int fallback = points > 17    ? descent - 3
                   : points >= 12 ? descent - (outline ? 1 : 2)
                                  : descent - (outline ? 0 : 1);
    screen_text.underline_thickness = static_cast<int16_t>(
        font_property(font, XA_UNDERLINE_THICKNESS, outline ? 1 : (points + 5) / 10));
    screen_text.underline_position =
        static_cast<int16_t>(font_property(font, XA_UNDERLINE_POSITION, fallback));
  }
  int shadow = 0;
  if (style & FONT_STYLE_SHADOW) shadow = std::max(1, static_cast<int>(points * 0.1 + 0.5));
  screen_text.shadow_offset = static_cast<int16_t>(shadow);
  int extra = shadow + adjust;
  port->font_max_width = static_cast<int16_t>(font->max_bounds.width + extra);
  port->font_ascent = static_cast<int16_t>(font->max_bounds.ascent + extra);
  port->font_body_height = static_cast<int16_t>(points * 0.8 + 0.5);
  port->font_line_height =
      static_cast<int16_t>(port->font_ascent + font->max_bounds.descent + extra);
  port->font_leading = static_cast<int16_t>((points + 5) / 10);
}

OutlineFontRecord *find_outline_font(const LenString *face) {
  for (OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next)
    if (same_name(r->name, face)) return r;
  for (OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next)
    if (same_name(r->name, kHelvetica)) return r;
  return outline_fonts;
}

// Outline fonts: the outline font record of the face, loaded; when the port
// draws with it, the engine set up at the size. 0 when either fails.
int select_outline_font(Port *port, const LenString *face, int32_t s, uint8_t style) {
  OutlineFontRecord *record = find_outline_font(face);
  if (record == nullptr || (record->font == nullptr && !type1_open_font_file(record))) return 0;
  port->outline_font = record;
  // Measuring with outline metrics leaves the X drawing state alone.
  if (port->font_kind != FONT_KIND_OUTLINE) return 1;
  int32_t resolution =
      screen_text.outline_at_screen_resolution ? xdisplay.dpi_x : port->resolution_x;
  double scale = s / 100.0 * resolution / 72.0;
  const double matrix[6] = {scale, 0, 0, scale, 0, 0};
  bool outline = (style & FONT_STYLE_OUTLINE) != 0;
  if (!type1_render_glyph(outline ? OUTLINE_MODE_EDGES : OUTLINE_MODE_FILL, matrix, record))
    return 0;
  glyph_font = {record, s, outline};
  screen_text.points = static_cast<int16_t>(scale + 0.5);
  screen_text.underline_thickness = static_cast<int16_t>(
      outline ? 1 : font_metric_scale(record->underline_thickness, port->resolution_x));
  screen_text.underline_position =
      static_cast<int16_t>(font_metric_scale(record->underline_position, port->resolution_x));
  screen_text.shadow_offset = (style & FONT_STYLE_SHADOW) ? 100 : 0;
  screen_text.outline_adjust = outline ? 1 : 0;
  return 1;
}

// A table slot for a font about to load: the first empty one, else the
// least-loaded of slots 1 to 49, whose font is freed.
int loaded_slot() {
  for (int i = 0; i < XFONT_LOADED_MAX; i++)
    if (xfont_loaded[i] == nullptr) return i;
  int slot = 1;
  for (int i = 2; i < XFONT_LOADED_MAX; i++)
    if (xfont_loaded[i]->load_count < xfont_loaded[slot]->load_count) slot = i;
  XFontSize *evicted = xfont_loaded[slot];
  if (screen_text.x_font == evicted->x_font) screen_text.x_font = nullptr;
  xl_free_font(evicted->x_font);
  evicted->x_font = nullptr;
  xfont_loaded[slot] = nullptr;
  return slot;
}

// The width of one display character in the font, as the X library
// measures it: a missing character takes the default character's width.
int16_t x_char_width(const XFontStruct *font, unsigned c) {
  auto metric = [font](unsigned code) -> const XCharStruct * {
    if (font->min_byte1 != 0 || code < font->min_char_or_byte2 || code > font->max_char_or_byte2)
      return nullptr;
    if (font->per_char == nullptr) return &font->max_bounds;
    const XCharStruct *cs = &font->per_char[code - font->min_char_or_byte2];
    bool empty = cs->width == 0 && cs->ascent == 0 && cs->descent == 0 && cs->lbearing == 0 &&
                 cs->rbearing == 0;
    return empty ? nullptr : cs;
  };
  const XCharStruct *cs = metric(c);
  if (cs == nullptr) cs = metric(font->default_char);
  return cs != nullptr ? cs->width : 0;
}

}  // namespace

int xdev_set_font(const FontRequest *request) {
  Port *port = current_port;
  // An open port has its font-name buffer.
  if (port == nullptr || request == nullptr || port->font_name == nullptr) return 0;
  if (port->cached_font == -1 ||
      color_spec_rgb(port->text_color) != color_spec_rgb(request->text_color)) {
    port->text_color = request->text_color;
    screen_text.text_pixel = color_pixel(color_spec_rgb(request->text_color));
  }
  int32_t s = effective_size(request, port);
  const LenString *asked = request->name != nullptr ? request->name : attr_default_font_name;
  uint8_t style = request->style;
  if (screen_text.outline_last == (port->font_kind == FONT_KIND_OUTLINE) &&
      s == port->cached_font && style == port->font_style && same_name(asked, port->font_name))
    return 1;

  LenString name[PSTR_MAX_LEN + 2];
  copy_name(name, asked);
  substitute(name, &style);
  if (pstr_compare_nocase_n(name, kCourier, 7) == 0 && name[0] >= 7) style &= ~FONT_STYLE_OUTLINE;
  copy_name(port->font_name, name);
  port->font_style = style;
  port->font_size = request->size;
  port->cached_font = s;

  LenString face[PSTR_MAX_LEN + 2];
  copy_name(face, name);
  postscript_hooks.font_face_name(face, style);
  screen_text.outline_last = port->font_kind == FONT_KIND_OUTLINE;
  if (port->font_kind == FONT_KIND_X) select_x_font(port, face, s, style);
  if (port->font_kind == FONT_KIND_OUTLINE || port->metric_source == METRIC_SOURCE_OUTLINE)
    return select_outline_font(port, face, s, style);
  return 1;
}

void xfont_select(const LenString *face, int points) {
  XFontSize *node = xfont_find(face, points);
  if (node == nullptr) node = xfont_find(attr_default_font_name, points);
  if (node == nullptr) node = xfont_find(kHelvetica, points);
  if (node == nullptr) return;
  if (node->x_font == nullptr) {
    int slot = loaded_slot();
    node->load_count++;
    node->x_font = xl_load_query_font(node->x_name);
    if (node->x_font == nullptr) return;
    xfont_loaded[slot] = node;
  }
  screen_text.points = node->points;
  if (screen_text.x_font != node->x_font) {
    screen_text.x_font = node->x_font;
    for (int c = 0; c < 256; c++)
      screen_text.char_widths[c] = x_char_width(node->x_font, InternalToDisplayTable[c]);
  }
  if (dialog_x_font == nullptr) dialog_x_font = node->x_font;
}

namespace {

// The family of `name` through the X font file's pairs, or null.
const XFontFamily *x_family_of(const LenString *name) {
  const LenString *x_family = name;
  for (const NamePair *pair = xfont_name_pairs; pair != nullptr; pair = pair->next) {
    if (same_name(pair->name, name)) {
      x_family = pair->value;
      break;
    }
  }
  const XFontFamily *family = xfont_families;
  while (family != nullptr && pstr_compare(family->x_family, x_family) != 0) family = family->next;
  return family;
}

}  // namespace

int xfont_nearest_size(const LenString *name, double points) {
  const XFontFamily *family = x_family_of(name);
  int best = static_cast<int>(points + 0.5);
  double distance = -1.0;
  for (const XFontSize *size = family != nullptr ? family->sizes : nullptr; size != nullptr;
       size = size->next) {
    const double d = std::fabs(size->points - points);
    if (distance < 0.0 || d < distance || (d == distance && size->points < best)) {
      best = size->points;
      distance = d;
    }
  }
  return best;
}

XFontSize *xfont_find(const LenString *name, int points) {
  const XFontFamily *family = x_family_of(name);
  if (family == nullptr) return nullptr;
  if (points == -1) return family->sizes;
  XFontSize *below = nullptr;
  for (XFontSize *size = family->sizes; size != nullptr; size = size->next) {
    if (size->points == points) return size;
    if (size->points < points) below = size;
  }
  return below != nullptr ? below : family->sizes;
}

int16_t *xfont_sizes(const LenString *name, int32_t *count) {
  // The active window is the port while the sizes are read: its layout
  // decides whether sizes mean anything.
  Port *saved = current_port;
  if (WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_ACTIVE)) device_set_port(window);
  bool own_units = current_port != nullptr && (current_port->layout_flags & kLayoutOwnUnits);
  const XFontSize *first = xfont_find(name, -1);
  int16_t *sizes = nullptr;
  *count = first == nullptr ? -1 : own_units ? 1 : 0;
  for (const XFontSize *s = own_units ? nullptr : first; s != nullptr; s = s->next) (*count)++;
  if (*count > 0) {
    sizes = static_cast<int16_t *>(mem_alloc_zero(sizeof(int16_t) * *count));
    int i = 0;
    for (const XFontSize *s = own_units ? nullptr : first; sizes != nullptr && s != nullptr;
         s = s->next)
      sizes[i++] = s->points;
    if (sizes == nullptr) *count = 0;
  }
  if (current_port != saved && saved != nullptr && dev_ops != nullptr &&
      dev_ops->set_port != nullptr)
    dev_ops->set_port(saved);
  current_port = saved;
  return sizes;
}

int font_allowed_styles(const LenString *name) {
  return name[0] >= 7 && pstr_compare_nocase_n(name, kCourier, 7) == 0 ? 23 : 31;
}

void font_free_all() {
  for (XFontSize *&node : xfont_loaded) {
    if (node == nullptr) continue;
    xl_free_font(node->x_font);
    node->x_font = nullptr;
    node = nullptr;
  }
  screen_text.x_font = nullptr;
  dialog_x_font = nullptr;
  stipple_scratch_free();
}
