// Range arguments: ranges with their document, directed ranges, ranges of
// the current sheet and anchored ranges.
#include <utility>

#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "script/args.h"
#include "script/args_impl.h"
#include "sheet/view_hooks.h"

// Turns a range argument, given as reference text or as an expression result, into cell bounds.
// Plain and directed ranges both come from read_range, but only the plain ones then have their
// cells put in order. Anchored ranges come from read_anchored with a fraction for each edge, and
// must pass an extent check. This counter is raised around directed and anchored reads;
// arg_iter_range leaves cells unordered while it is not zero.
int16_t arg_range_order_suspended = 0;

namespace {

// Reads a range argument with its bounds as written (sheets resolved). 0
// (error 23 unless the expression posted one) when none results.
int read_range(const uint8_t **cursor, RangeRef *out) {
  *out = RangeRef{};
  ArgRead item;
  if (!arg_read_item(cursor, &item, false)) return 0;
  int ok = 0;
  if (item.kind == ARG_READ_TEXT) {
    char buf[PSTR_MAX_LEN + 2];
    ok = parse_reference_text(out, pstr_to_c_buf(item.text, buf), 0);
  } else if (item.kind == ARG_READ_RESULT) {
    // The result is held on the value stack while it is converted, and dropped whether or not that
    // succeeds.
    const uint32_t held = arg_hold_result(item.result);
    ok = arg_value_range(vstack_at(held), nullptr, out);
    arg_drop_result(held);
  }
  if (!ok) {
    *out = RangeRef{};
    report_error(ARGERR_NO_RANGE);
    return 0;
  }
  // Sheets are put in order here, but rows and columns keep their written direction, which
  // arg_as_directed_range passes on.
  arg_order_range(out, false);
  return 1;
}

// Puts one axis of an anchored range in order: by bound, then by fraction.
void order_axis(int16_t *first, int16_t *last, uint8_t *first_fraction, uint8_t *last_fraction) {
  // Each fraction moves with its bound: rows 10 to 2 with fractions 255 and 0 become 2 to 10 with
  // 0 and 255.
  if (*first > *last || (*first == *last && *first_fraction > *last_fraction)) {
    std::swap(*first, *last);
    std::swap(*first_fraction, *last_fraction);
  }
}

}  // namespace

int arg_as_range(const uint8_t **cursor, RangeRef *out) {
  if (!read_range(cursor, out)) return 0;
  arg_order_range(out, true);
  return 1;
}

int arg_as_directed_range(const uint8_t **cursor, SheetBounds *out, int16_t *sheet) {
  *out = SheetBounds{};
  *sheet = 0;
  RangeRef range;
  arg_range_order_suspended++;
  int ok = read_range(cursor, &range) && arg_check_current_document(&range, false);
  arg_range_order_suspended--;
  // Past this point the range lies on one sheet of the current document, so first_sheet alone
  // names it.
  if (!ok) return 0;
  *out = {range.first_row, range.last_row, range.first_column, range.last_column};
  *sheet = range.first_sheet;
  return 1;
}

int arg_as_current_sheet_range(const uint8_t **cursor, SheetBounds *out) {
  *out = SheetBounds{};
  RangeRef range;
  if (!arg_as_range(cursor, &range) || !arg_check_current_document(&range, true)) return 0;
  *out = {range.first_row, range.last_row, range.first_column, range.last_column};
  return 1;
}

namespace {

// The anchored range as written.
int read_anchored(const uint8_t **cursor, AnchoredRange *out) {
  *out = AnchoredRange{};
  arg_range_order_suspended++;
  ArgRead item;
  int ok = arg_read_item(cursor, &item, false);
  if (ok) {
    if (item.kind == ARG_READ_TEXT) {
      // The text is wrapped in a value so that both kinds share arg_value_anchored, which takes
      // the characters from item.text when the value has none.
      ValueRecord text_value;
      arg_set_outside_text(&text_value);
      ok = arg_value_anchored(&text_value, item.text, out);
    } else if (item.kind == ARG_READ_RESULT) {
      const uint32_t held = arg_hold_result(item.result);
      ok = arg_value_anchored(vstack_at(held), nullptr, out);
      arg_drop_result(held);
    } else {
      ok = 0;
    }
    if (!ok) report_error(ARGERR_NO_RANGE);
  }
  arg_range_order_suspended--;
  return ok;
}

}  // namespace

int arg_as_range_ref(const uint8_t **cursor, AnchoredRange *out) {
  return read_anchored(cursor, out) && range_ref_check_extent(out);
}

int arg_as_written_range_ref(const uint8_t **cursor, AnchoredRange *out) {
  AnchoredRange ordered{};
  if (!read_anchored(cursor, out)) return 0;
  // The check orders the range it is given, so it gets a copy and the caller keeps the written
  // direction.
  ordered = *out;
  return range_ref_check_extent(&ordered);
}

int range_ref_check_extent(AnchoredRange *range) {
  SheetBounds &b = range->bounds;
  uint8_t *f = range->fractions;
  order_axis(&b.first_row, &b.last_row, &f[FRACTION_FIRST_ROW], &f[FRACTION_LAST_ROW]);
  order_axis(&b.first_column, &b.last_column, &f[FRACTION_FIRST_COLUMN], &f[FRACTION_LAST_COLUMN]);
  // The first bound goes in the low 16 bits and the last in the high ones: 2 and 5 pack to
  // 0x00050002. The uint16_t casts stop a negative bound from spreading its sign into the other
  // half.
  const auto pack = [](int16_t first, int16_t last) {
    return static_cast<uint16_t>(first) | static_cast<uint32_t>(static_cast<uint16_t>(last)) << 16;
  };
  const uint32_t fractions = f[FRACTION_FIRST_ROW] | f[FRACTION_LAST_ROW] << 8 |
                             f[FRACTION_FIRST_COLUMN] << 16 |
                             static_cast<uint32_t>(f[FRACTION_LAST_COLUMN]) << 24;
  int32_t extent[2];  // height, width in twips
  view_hooks.range_extent(extent, pack(b.first_row, b.last_row),
                          pack(b.first_column, b.last_column), fractions);
  if (extent[0] < 0 || extent[1] < 0) {
    report_error(ARGERR_TOO_LARGE);
    return 0;
  }
  return 1;
}
