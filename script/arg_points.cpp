// Points, rectangles and colour clauses.
#include "script/args.h"

// Decodes points and colour clauses, each led by a byte that says how the rest is read; the last
// point read in full is kept here as the base for the next relative one.
ArgPoint arg_previous_point = {0, 0};

namespace {

constexpr int PALETTE_LAST = 38;

enum ColorSubKind { COLOR_FIRST = 0, COLOR_SECOND = 1, COLOR_PALETTE = 2 };

}  // namespace

int arg_as_point(const uint8_t **cursor, ArgPoint *out) {
  const uint8_t relative = arg_raw_byte(cursor);
  int32_t horizontal, vertical;
  if (!arg_as_integer(cursor, &horizontal) || !arg_as_integer(cursor, &vertical)) {
    *out = relative ? arg_previous_point : ArgPoint{0, 0};
    return 0;
  }
  if (relative) {
    // Wraps as the 32-bit sums of the stored points do, without overflow.
    horizontal = static_cast<int32_t>(static_cast<uint32_t>(arg_previous_point.horizontal) +
                                      static_cast<uint32_t>(horizontal));
    vertical = static_cast<int32_t>(static_cast<uint32_t>(arg_previous_point.vertical) +
                                    static_cast<uint32_t>(vertical));
  }
  // A failed read returns before this line and so leaves the base unchanged.
  arg_previous_point = {vertical, horizontal};
  *out = arg_previous_point;
  return 1;
}

int arg_as_rect(const uint8_t **cursor, ArgRect *out) {
  // The first corner becomes the base for a relative second one: horizontal 10, then a relative
  // 30, gives 40.
  return arg_as_point(cursor, &out->top_left) && arg_as_point(cursor, &out->bottom_right);
}

int arg_as_color(const uint8_t **cursor, ColorClause *out) {
  switch (arg_raw_byte(cursor)) {
    case COLOR_FIRST:
      return arg_as_rgb(cursor, &out->first);
    case COLOR_SECOND:
      return arg_as_rgb(cursor, &out->second);
    case COLOR_PALETTE: {
      uint8_t index;
      const int ok = arg_as_byte(cursor, &index);
      // An index above 38 becomes 1 and still counts as read; a failed read also gives 1 but
      // returns 0.
      out->palette_index = !ok || index > PALETTE_LAST ? 1 : index;
      return ok;
    }
    default:
      return 0;
  }
}
