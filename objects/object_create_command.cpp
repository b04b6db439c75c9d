// The create sub-command of the object statement: lines between two cell
// positions, quarter arcs, polygons through a list of positions, charts of
// a range, and the kinds made from their template alone.
#include <algorithm>
#include <cstdint>

#include "charts/chart_object.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/frames/anchor.h"
#include "objects/object_command.h"
#include "objects/object_copy.h"
#include "objects/object_templates.h"
#include "script/args.h"
#include "sheet/draw_object.h"
#include "sheetwin/axis.h"
#include "vt/lib/grid_range.h"

namespace {

constexpr int kMostPoints = 101;

// A position on one axis: the cell, then the fraction inside it.
struct AxisPosition {
  int16_t index;
  uint8_t fraction;
};

bool before(AxisPosition a, AxisPosition b) {
  return a.index < b.index || (a.index == b.index && a.fraction < b.fraction);
}

AxisPosition top_of(const AnchoredRange &r) {
  return {r.bounds.first_row, r.fractions[FRACTION_FIRST_ROW]};
}
AxisPosition left_of(const AnchoredRange &r) {
  return {r.bounds.first_column, r.fractions[FRACTION_FIRST_COLUMN]};
}

// The range spanning both positions on each axis.
AnchoredRange span(AxisPosition top, AxisPosition bottom, AxisPosition left, AxisPosition right) {
  AnchoredRange r{};
  r.bounds = {top.index, bottom.index, left.index, right.index};
  r.fractions[FRACTION_FIRST_ROW] = top.fraction;
  r.fractions[FRACTION_LAST_ROW] = bottom.fraction;
  r.fractions[FRACTION_FIRST_COLUMN] = left.fraction;
  r.fractions[FRACTION_LAST_COLUMN] = right.fraction;
  return r;
}

DrawObject *make(AnchoredRange range, int type, DrawObject *source) {
  const int16_t rows[2] = {range.bounds.first_row, range.bounds.last_row};
  const int16_t columns[2] = {range.bounds.first_column, range.bounds.last_column};
  return create_object_from_template(rows, columns, range.fractions, type, source, 0);
}

// A line runs from the first position to the second: its frame spans
// both, and the flags say which corners its ends are.
DrawObject *create_line(const uint8_t *cursor) {
  AnchoredRange from{}, to{};
  if (!arg_as_range_ref(&cursor, &from) || !arg_as_range_ref(&cursor, &to)) return nullptr;
  const AxisPosition v[2] = {top_of(from), top_of(to)};
  const AxisPosition h[2] = {left_of(from), left_of(to)};
  const bool up = before(v[1], v[0]), leftward = before(h[1], h[0]);
  AnchoredRange frame =
      span(v[up ? 1 : 0], v[up ? 0 : 1], h[leftward ? 1 : 0], h[leftward ? 0 : 1]);
  if (!range_ref_check_extent(&frame)) return nullptr;
  DrawObject source{};
  source.words[1] =
      static_cast<int16_t>((leftward ? LINE_SWAP_HORIZONTAL : 0) | (up ? LINE_SWAP_VERTICAL : 0));
  return make(frame, OBJECT_LINE, &source);
}

// Quadrant 1 to 4: the upper-right, upper-left, lower-left or lower-right
// quarter of the ellipse, each from its centre at a corner of the frame.
DrawObject *create_arc(const uint8_t *cursor) {
  AnchoredRange frame{};
  int32_t quadrant = 0;
  if (!arg_as_range_ref(&cursor, &frame) || !arg_as_integer(&cursor, &quadrant)) return nullptr;
  if (quadrant < 1 || quadrant > 4) return nullptr;
  static const RecPoint centres[4] = {
      {FRAME_UNITS, 0}, {FRAME_UNITS, FRAME_UNITS}, {0, FRAME_UNITS}, {0, 0}};
  DrawObject source{};
  source.words[0] = static_cast<int16_t>(900 * (quadrant - 1));
  source.words[1] = 900;
  source.arc_point = centres[quadrant - 1];
  return make(frame, OBJECT_ARC, &source);
}

// The positions of a polygon, in twips on the sheet, with the smallest
// range holding them all.
struct PolygonPoints {
  int32_t twips[kMostPoints][2];  // vertical, horizontal
  int count;
  AxisPosition top, bottom, left, right;
  int32_t least[2], most[2];  // twips
};

void widen(PolygonPoints *p, AxisPosition v, AxisPosition h, const int32_t at[2]) {
  if (p->count == 0) {
    p->top = p->bottom = v;
    p->left = p->right = h;
    p->least[0] = p->most[0] = at[0];
    p->least[1] = p->most[1] = at[1];
    return;
  }
  if (before(v, p->top)) p->top = v;
  if (before(p->bottom, v)) p->bottom = v;
  if (before(h, p->left)) p->left = h;
  if (before(p->right, h)) p->right = h;
  for (int axis = 0; axis < 2; axis++) {
    if (at[axis] < p->least[axis]) p->least[axis] = at[axis];
    if (at[axis] > p->most[axis]) p->most[axis] = at[axis];
  }
}

// 0 with the error posted when the list cannot be read or holds too many
// or too few points.
int read_points(const uint8_t **cursor, PolygonPoints *p) {
  ArgIterator it{};
  arg_iter_begin(cursor, &it, 1);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    AnchoredRange r{};
    if (!arg_iter_range_ref(&it, &r)) {
      ok = 0;
    } else if (p->count == kMostPoints) {
      report_error(ERR_TOO_MANY_POINTS);
      ok = 0;
    } else {
      int32_t *at = p->twips[p->count];
      sheetwin_cell_point_twips(r.bounds.first_row, r.bounds.first_column,
                                r.fractions[FRACTION_FIRST_ROW], r.fractions[FRACTION_FIRST_COLUMN],
                                at);
      widen(p, top_of(r), left_of(r), at);
      p->count++;
    }
  }
  arg_iter_end(&it);
  if (ok && p->count < 2) {
    report_error(ERR_TOO_FEW_POINTS);
    ok = 0;
  }
  return ok;
}

int32_t frame_unit(int32_t at, int32_t least, int32_t most) {
  if (most == least) return 0;
  const int32_t unit = abs_to_rel(at, least, most);
  return unit < 0 ? 0 : (unit > FRAME_UNITS ? FRAME_UNITS : unit);
}

DrawObject *create_polygon(const uint8_t *cursor) {
  DrawObject source{};
  source.words[0] = arg_raw_byte(&cursor);
  auto *p = static_cast<PolygonPoints *>(mem_alloc_zero(sizeof(PolygonPoints)));
  if (p == nullptr) return nullptr;
  DrawObject *made = nullptr;
  AnchoredRange frame{};
  const bool read = read_points(&cursor, p) != 0;
  if (read) frame = span(p->top, p->bottom, p->left, p->right);
  if (read && range_ref_check_extent(&frame)) {
    source.points = static_cast<RecPoint *>(mem_alloc_zero(sizeof(RecPoint) * p->count));
    if (source.points != nullptr) {
      for (int i = 0; i < p->count; i++) {
        source.points[i].a = frame_unit(p->twips[i][0], p->least[0], p->most[0]);
        source.points[i].b = frame_unit(p->twips[i][1], p->least[1], p->most[1]);
      }
      source.words[2] = static_cast<int16_t>(p->count);
      made = make(frame, OBJECT_POLYGON, &source);
    }
  }
  mem_free_and_null(&p);
  return made;
}

DrawObject *create_plain(const uint8_t *cursor, int type) {
  AnchoredRange frame{};
  if (!arg_as_range_ref(&cursor, &frame)) return nullptr;
  return make(frame, type, nullptr);
}

// A chart: the anchor range, then its data, a range of the current
// document on one sheet; the glue makes and selects it.
int create_chart(const uint8_t *cursor) {
  AnchoredRange frame{};
  SheetBounds data{};
  int16_t sheet = 0;
  if (!arg_as_range_ref(&cursor, &frame) || !arg_as_directed_range(&cursor, &data, &sheet))
    return 0;
  const GridRangeRecord range{std::min(data.first_row, data.last_row),
                              std::max(data.first_row, data.last_row),
                              std::min(data.first_column, data.last_column),
                              std::max(data.first_column, data.last_column), sheet};
  const int16_t anchor[4] = {frame.bounds.first_row, frame.bounds.last_row,
                             frame.bounds.first_column, frame.bounds.last_column};
  return chart_glue_create(range, anchor, frame.fractions) != 0;
}

DrawObject *create_by_kind(const uint8_t *cursor, int type) {
  switch (type) {
    case OBJECT_LINE:
      return create_line(cursor);
    case OBJECT_ARC:
      return create_arc(cursor);
    case OBJECT_POLYGON:
      return create_polygon(cursor);
    case OBJECT_PLACEHOLDER:
    case OBJECT_KIND_7:
    case OBJECT_KIND_8:
    case OBJECT_PICTURE:
      return create_plain(cursor, type);
    default:
      // Control hosts are placed by dialogs, groups by grouping.
      return nullptr;
  }
}

}  // namespace

int object_create_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  const int type = arg_raw_byte(&cursor);
  if (type == OBJECT_CHART ? create_chart(cursor) != 0 : create_by_kind(cursor, type) != nullptr)
    return 1;
  report_error(ERR_OUT_OF_MEMORY);
  return 0;
}
