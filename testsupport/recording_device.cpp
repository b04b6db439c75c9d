/*
 * Builds device and update-region tables whose entries append one DeviceCall each to a shared log.
 * They go through record, which adds the drawing state at the moment of the call; the text-metric
 * entries reach it through metric, so that a test can choose their answer.
 * recording_device_install puts a device table in place and selects it, after which drawing
 * through the current table ends up in recorded_calls. Nothing here empties that log, so a test
 * clears it before the calls it wants to look at.
 */
#include "testsupport/recording_device.h"

#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"

std::vector<DeviceCall> recorded_calls;
int32_t recording_metric = 10;
int32_t recording_char_width = 0;

namespace {

// Args and text are kept by value, but the pointer only as an address: the record behind it may
// have changed or gone when a test looks, so compare it rather than read through it. The fixed
// answer 1 is what lets a table entry log and report success in one return.
int record(int slot, std::vector<int64_t> args, std::string text = {},
           const void *pointer = nullptr) {
  int16_t unit = current_port != nullptr ? current_port->metric_unit : -1;
  recorded_calls.push_back(
      DeviceCall{slot, std::move(args), std::move(text), pointer, dev_ops, unit, gfx_mapping_on});
  return 1;
}

// The first element holds the length and the characters follow it directly, without a terminator
// to rely on. Null and a zero length both give an empty text, so the log can't tell them apart.
std::string text_of(const LenString *s) {
  return s != nullptr ? std::string(reinterpret_cast<const char *>(s + 1), s[0]) : std::string();
}

// Replaces record's 1 with recording_metric, so by default ascent, descent, height and the other
// metrics are all 10. It is read at each call, so a test may change it between calls.
int32_t metric(int slot, std::vector<int64_t> args = {}, std::string text = {}) {
  record(slot, std::move(args), std::move(text));
  return recording_metric;
}

}  // namespace

DeviceOps recording_device_ops() {
  // Starting from a zeroed table leaves the entries not assigned below null. The number handed to
  // record is written by hand and is what tests compare, so it must stay with its entry when these
  // lines are moved.
  DeviceOps t{};
  t.offset_origin = [](int32_t dv, int32_t dh) { return record(0, {dv, dh}); };
  t.open_port = [](Port *p) { return record(1, {}, {}, p); };
  t.set_port = [](Port *p) { return record(2, {}, {}, p); };
  t.close_port = [](Port *p) { return record(3, {}, {}, p); };
  t.set_pen = [](ColorSpec c, ColorSpec b, int32_t w) {
    return record(4, {color_spec_word(c), color_spec_word(b), w});
  };
  t.set_fill = [](ColorSpec c, ColorSpec b) {
    return record(5, {color_spec_word(c), color_spec_word(b)});
  };
  t.hv_line = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t v) {
    return record(6, {a, b, c, d, v});
  };
  t.line_to = [](int32_t v, int32_t h) { return record(7, {v, h}); };
  t.move_pen = [](int32_t v, int32_t h) { return record(8, {v, h}); };
  t.arc = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t s, int32_t w) {
    return record(9, {a, b, c, d, s, w});
  };
  // Values are taken out of the request instead of its address, so the log stays readable after
  // the caller's request is gone.
  t.set_font = [](const FontRequest *r) {
    return record(10, {color_spec_word(r->text_color), r->size, r->style}, text_of(r->name));
  };
  t.text_aligned = [](int32_t v, int32_t h, const LenString *s, int f) {
    return record(11, {v, h, f}, text_of(s));
  };
  t.text_rotated = [](const TurnedText *p) { return record(12, {}, {}, p); };
  t.text_vertical = [](int32_t v, int32_t h, const LenString *s, int f) {
    return record(13, {v, h, f}, text_of(s));
  };
  // The call is logged through metric whichever answer is given. With recording_char_width at 7, a
  // text of 3 characters answers 21; with 0, or for a null text, the answer is recording_metric.
  t.text_width = [](const LenString *s) {
    const int32_t width = metric(14, {}, text_of(s));
    return recording_char_width != 0 && s != nullptr ? s[0] * recording_char_width : width;
  };
  t.font_ascent = [] { return metric(15); };
  t.font_descent = [] { return metric(16); };
  t.font_leading = [] { return metric(17); };
  t.font_height = [] { return metric(18); };
  t.font_max_width = [] { return metric(19); };
  t.char_width = [](int c) { return metric(20, {c}); };
  t.font_body_height = [] { return metric(21); };
  // The text is bounded by n, not by a terminator. A null text or an n of 0 or less logs an empty
  // string, while args still show the n that was passed.
  t.text_at = [](int32_t v, int32_t h, const char *s, int16_t n) {
    return record(22, {v, h, n}, s != nullptr && n > 0 ? std::string(s, n) : std::string());
  };
  t.pstring_at = [](int32_t v, int32_t h, const LenString *s) {
    return record(23, {v, h}, text_of(s));
  };
  t.pstring = [](const LenString *s) { return record(24, {}, text_of(s)); };
  t.push_clip = [] { return record(25, {}); };
  t.clip_rect = [](int32_t a, int32_t b, int32_t c, int32_t d) { return record(26, {a, b, c, d}); };
  t.exclude_rect = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(27, {a, b, c, d});
  };
  t.exclude_round_rect = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(28, {a, b, c, d});
  };
  t.pop_clip = [] { return record(29, {}); };
  t.picture = [](const PictRecord *p, const PictRecord *, int32_t a, int32_t b, int32_t c,
                 int32_t d) {
    return record(30, {a, b, c, d}, {}, p);
  };
  t.rect = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t f, int16_t r) {
    return record(31, {a, b, c, d, f, r});
  };
  t.round_rect = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t f, int16_t r) {
    return record(32, {a, b, c, d, f, r});
  };
  t.polygon = [](int16_t f, int16_t r) { return record(33, {f, r}); };
  t.begin_polygon = [] { return record(34, {}); };
  t.end_polygon = [] { return record(35, {}); };
  t.wedge = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t s, int32_t w, int16_t f,
               int16_t r) {
    return record(36, {a, b, c, d, s, w, f, r});
  };
  t.oval = [](int32_t a, int32_t b, int32_t c, int32_t d, int16_t f, int16_t r) {
    return record(37, {a, b, c, d, f, r});
  };
  // The insets are an output, so they are set to zero here; otherwise the caller would go on with
  // whatever its rectangle held.
  t.border_insets = [](const BorderStyle *s, Rect *insets) {
    *insets = Rect{0, 0, 0, 0};
    return record(40, {}, {}, s);
  };
  t.styled_frame = [](const BorderStyle *s, int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(41, {a, b, c, d}, {}, s);
  };
  t.pattern_origin = [](int32_t v, int32_t h) { return record(42, {v, h}); };
  t.text = [](const char *s, int32_t n) {
    return record(44, {n}, s != nullptr && n > 0 ? std::string(s, n) : std::string());
  };
  t.text_to_bitmap = [](GlyphBitmap *b, const LenString *s) {
    return record(45, {}, text_of(s), b);
  };
  t.draw_bitmap = [](const GlyphBitmap *b, const Point *p) {
    return record(46, {p->v, p->h}, {}, b);
  };
  // The scales are logged as whole thousandths, cut off toward zero, because args holds integers:
  // 1.5 becomes 1500. Here the text is read up to its terminator, there being no count.
  t.text_transformed = [](const char *s, Point at, double sh, double sv, int32_t angle,
                          int32_t slant) {
    return record(47,
                  {at.v, at.h, static_cast<int64_t>(sh * 1000), static_cast<int64_t>(sv * 1000),
                   angle, slant},
                  s != nullptr ? s : "");
  };
  t.can_transform_text = [] { return record(48, {}); };
  t.corner_size = [](const Rect *r) { return record(49, {r->top, r->left, r->bottom, r->right}); };
  return t;
}

// The previous table at n is overwritten and not kept, and n is not checked, so it must be a valid
// index of device_tables.
void recording_device_install(int n) {
  device_tables[n] = recording_device_ops();
  dev_select(n);
}

// Order and repeats are kept: two rect calls and then an hv_line give 31, 31, 6.
std::vector<int> recorded_slots() {
  std::vector<int> slots;
  for (const DeviceCall &c : recorded_calls) slots.push_back(c.slot);
  return slots;
}

UpdateRegionOps recording_update_ops() {
  UpdateRegionOps t{};
  t.invalidate = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(RECORDED_UPDATE_SLOT + 0, {a, b, c, d});
  };
  t.needs_paint = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    return record(RECORDED_UPDATE_SLOT + 1, {a, b, c, d});
  };
  // The rectangle is logged before it is cut: a bottom of 10 appears as 10 in the log and goes
  // back to the caller as 9, which shows whether the caller goes on with the clipped rectangle.
  t.clip_to_update = [](Rect *r) {
    record(RECORDED_UPDATE_SLOT + 2, {r->top, r->left, r->bottom, r->right});
    r->bottom -= 1;
    return 1;
  };
  t.map_point_out = [](Port *p, Point *pt) {
    record(RECORDED_UPDATE_SLOT + 3, {pt->v, pt->h}, {}, p);
    return pt;
  };
  t.map_point_in = [](Port *p, Point *pt) {
    record(RECORDED_UPDATE_SLOT + 4, {pt->v, pt->h}, {}, p);
    return pt;
  };
  return t;
}
