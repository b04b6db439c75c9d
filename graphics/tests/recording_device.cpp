/*
 * Fills operation tables with small functions that append their call to one global list and return
 * a fixed answer. The functions capture nothing, so they can serve as plain function pointers, and
 * their shared state has to be global. Arguments pass through as_int into 64-bit integers, and
 * record adds the port's unit, the mapping switch and the current table as they stand at that
 * moment. A test installs a table, clears the list, runs the code under test and then compares the
 * rows.
 */
#include "graphics/tests/recording_device.h"

#include <type_traits>

#include "graphics/port.h"
#include "graphics/zoom_pending.h"

std::vector<RecordedCall> recorded_calls;
int32_t recording_metric_value = 1;

namespace {

// Packs red into the lowest byte, then green, blue and flag: 1, 2, 3 and flag 4 give 0x04030201.
// The flag is widened first, so shifting it by 24 can't overflow an int. As a non-template, this
// overload wins for ColorSpec arguments.
int64_t as_int(ColorSpec c) {
  return c.red | (c.green << 8) | (c.blue << 16) | (static_cast<int64_t>(c.flag) << 24);
}
template <typename T>
int64_t as_int(T value) {
  // The branch is chosen at compile time because neither cast compiles for the other kind of type.
  if constexpr (std::is_pointer_v<T>)
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
  else
    return static_cast<int64_t>(value);
}

template <typename... Args>
int record(int slot, Args... args) {
  // Without a current port the unit is recorded as -1, so calls made before set_port can be
  // recorded too.
  int16_t unit = current_port != nullptr ? current_port->metric_unit : -1;
  recorded_calls.push_back(RecordedCall{slot, {as_int(args)...}, unit, gfx_mapping_on, dev_ops});
  return 1;
}

// Records like the other slots, but drops record's 1 and answers the settable metric value.
template <typename... Args>
int32_t metric(int slot, Args... args) {
  record(slot, args...);
  return recording_metric_value;
}

}  // namespace

// Empties the list only; a changed recording_metric_value stays until a test sets it back.
void recording_clear() { recorded_calls.clear(); }

void recording_device_install(DeviceOps *t) {
  *t = DeviceOps{};
  // Assigned after the table is reset, so a slot not named here is null and keeps nothing from its
  // former contents.
  t->offset_origin = [](int32_t dv, int32_t dh) { return record(0, dv, dh); };
  t->open_port = [](Port *p) { return record(1, p); };
  t->set_port = [](Port *p) {
    // The port is switched before recording, so the row carries the new port's unit, or -1 for a
    // null port.
    current_port = p;
    return record(2, p);
  };
  t->close_port = [](Port *p) { return record(3, p); };
  t->set_pen = [](ColorSpec c, ColorSpec b, int32_t w) { return record(4, c, b, w); };
  t->set_fill = [](ColorSpec c, ColorSpec b) { return record(5, c, b); };
  t->hv_line = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t v) {
    return record(6, a, b, c, d, v);
  };
  t->line_to = [](int32_t v, int32_t h) { return record(7, v, h); };
  t->move_pen = [](int32_t v, int32_t h) { return record(8, v, h); };
  t->arc = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t s, int32_t w) {
    return record(9, a, b, c, d, s, w);
  };
  // Reads the request at once and keeps only size and style; the font name isn't recorded.
  t->set_font = [](const FontRequest *r) { return record(10, r->size, r->style); };
  t->text_aligned = [](int32_t v, int32_t h, const LenString *s, int f) {
    return record(11, v, h, s, f);
  };
  t->text_rotated = [](const TurnedText *s) { return record(12, s); };
  t->text_vertical = [](int32_t v, int32_t h, const LenString *s, int f) {
    return record(13, v, h, s, f);
  };
  t->text_width = [](const LenString *s) { return metric(14, s); };
  t->font_ascent = [] { return metric(15); };
  t->font_descent = [] { return metric(16); };
  t->font_leading = [] { return metric(17); };
  t->font_height = [] { return metric(18); };
  t->font_max_width = [] { return metric(19); };
  t->char_width = [](int c) { return metric(20, c); };
  t->font_body_height = [] { return metric(21); };
  t->text_at = [](int32_t v, int32_t h, const char *s, int16_t n) {
    return record(22, v, h, s, n);
  };
  t->pstring_at = [](int32_t v, int32_t h, const LenString *s) { return record(23, v, h, s); };
  t->pstring = [](const LenString *s) { return record(24, s); };
  t->push_clip = [] { return record(25); };
  t->clip_rect = [](int32_t a, int32_t b, int32_t c, int32_t d) { return record(26, a, b, c, d); };
  t->exclude_rect = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(27, a, b, c, d);
  };
  t->exclude_round_rect = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(28, a, b, c, d);
  };
  t->pop_clip = [] { return record(29); };
  t->picture = [](const PictRecord *p, const PictRecord *m, int32_t a, int32_t b, int32_t c,
                  int32_t d) { return record(30, p, m, a, b, c, d); };
  t->rect = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t f, int16_t r) {
    return record(31, a, b, c, d, f, r);
  };
  t->round_rect = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t f, int16_t r) {
    return record(32, a, b, c, d, f, r);
  };
  t->polygon = [](int16_t f, int16_t r) { return record(33, f, r); };
  t->begin_polygon = [] { return record(34); };
  t->end_polygon = [] { return record(35); };
  t->wedge = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t s, int32_t w, int16_t f,
                int16_t r) { return record(36, a, b, c, d, s, w, f, r); };
  t->oval = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t f, int16_t r) {
    return record(37, a, b, c, d, f, r);
  };
  // The rectangle is neither recorded nor written, so the caller's insets keep their values.
  t->border_insets = [](const BorderStyle *s, Rect *) { return record(40, s); };
  t->styled_frame = [](const BorderStyle *s, int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(41, s, a, b, c, d);
  };
  t->pattern_origin = [](int32_t v, int32_t h) { return record(42, v, h); };
  t->text = [](const char *s, int32_t n) { return record(44, s, n); };
  t->text_to_bitmap = [](GlyphBitmap *b, const LenString *s) { return record(45, b, s); };
  t->draw_bitmap = [](const GlyphBitmap *b, const Point *p) { return record(46, b, p); };
  // The two doubles are left out of the row, since it holds integers only.
  t->text_transformed = [](const char *s, Point p, double, double, int32_t a, int32_t sl) {
    return record(47, s, p.v, p.h, a, sl);
  };
  t->can_transform_text = [] { return record(48); };
  t->corner_size = [](const Rect *r) { return record(49, r); };
}

// Overwrites five slots without resetting the rest of the table.
void recording_update_install(UpdateRegionOps *t) {
  t->invalidate = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(RECORDED_UPDATE_SLOT + 0, a, b, c, d);
  };
  t->needs_paint = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(RECORDED_UPDATE_SLOT + 1, a, b, c, d);
  };
  t->clip_to_update = [](Rect *r) {
    // Recorded before the cut: a bottom of 50 appears in the row as 50, while the caller gets 49
    // back.
    record(RECORDED_UPDATE_SLOT + 2, r->top, r->left, r->bottom, r->right);
    r->bottom -= 1;  // the update region cuts the rectangle's last row
    return 1;
  };
  t->map_point_out = [](Port *p, Point *pt) {
    record(RECORDED_UPDATE_SLOT + 3, p, pt->v, pt->h);
    return pt;
  };
  t->map_point_in = [](Port *p, Point *pt) {
    record(RECORDED_UPDATE_SLOT + 4, p, pt->v, pt->h);
    return pt;
  };
}
