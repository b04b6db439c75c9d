/*
 * Binds the fields of ChartAxis to two serializer templates and picks one by document version.
 * Both slot tables expand one macro list, so a field added there reaches both versions. The
 * bindings share the same struct and differ only in their last slot.
 */
#include "docfile/chart_axis_record.h"

#include <cstddef>

namespace {

// The decimals field has no slot here, which is how it stays out of documents.
#define AXIS_COMMON                                                                             \
  REC_FIELD(ChartAxis, minimum), REC_FIELD(ChartAxis, maximum), REC_FIELD(ChartAxis, log_base), \
      REC_FIELD(ChartAxis, title), REC_FIELD(ChartAxis, line_pen),                              \
      REC_FIELD(ChartAxis, major_grid_pen), REC_FIELD(ChartAxis, minor_grid_pen),               \
      REC_FIELD(ChartAxis, label_format), REC_FIELD(ChartAxis, label_height),                   \
      REC_FIELD(ChartAxis, tick_length), REC_FIELD(ChartAxis, major_divisions),                 \
      REC_FIELD(ChartAxis, minor_divisions), REC_FIELD(ChartAxis, axis_side),                   \
      REC_FIELD(ChartAxis, label_position), REC_FIELD(ChartAxis, label_source),                 \
      REC_FIELD(ChartAxis, scale_type), REC_FIELD(ChartAxis, fixed_scale),                      \
      REC_FIELD(ChartAxis, display), REC_FIELD(ChartAxis, tick_style)
// Nineteen slots; the current table has a twentieth, label_option.
constexpr RecSlot axis_old_slots[] = {AXIS_COMMON};
constexpr RecSlot axis_slots[] = {AXIS_COMMON, REC_FIELD(ChartAxis, label_option)};
#undef AXIS_COMMON

}  // namespace

const RecBinding chart_axis_old_binding{"chart-axis-old", axis_old_slots,
                                        sizeof(axis_old_slots) / sizeof(axis_old_slots[0]),
                                        sizeof(ChartAxis)};
const RecBinding chart_axis_current_binding{
    "chart-axis", axis_slots, sizeof(axis_slots) / sizeof(axis_slots[0]), sizeof(ChartAxis)};

// Versions 1 and 2 get the old binding, 3 and later the current one.
const RecBinding *chart_axis_binding(int version) {
  return version <= 2 ? &chart_axis_old_binding : &chart_axis_current_binding;
}
