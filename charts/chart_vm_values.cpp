// Chart data as script values: colours, ratios, reals, cell ranges, texts
// and the parts of pens and brushes.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "charts/chart_vm.h"
#include "formula/arg_fetch.h"
#include "formula/value_ref.h"
#include "sheet/reference.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_text.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/grid_range.h"

namespace {

// The numbers are the selectors scripts pass, so they must not be renumbered.
enum PenPart : int {
  PEN_COLOR = 0,
  PEN_BACK_COLOR = 1,
  PEN_FLAG = 2,
  PEN_WIDTH = 3,
  PEN_STYLE = 4,
  PEN_JOIN_BITS = 5,
  PEN_END_BITS = 6,
};

enum BrushPart : int { BRUSH_FOREGROUND = 0, BRUSH_BACKGROUND = 1, BRUSH_PATTERN = 2 };

// What is taken off a ratio x 100 before truncating: the representation
// error of a decimal fraction, never a real part of a percent. The
// settings are floats, whose error grows with the value (0.29 is stored
// as 0.2899999917), so one float step of the result is allowed as well.
constexpr double kPercentSlack = 1e-7;
// Multiplied by the scaled value, this makes the allowance grow with the result, as a float's own
// error does.
constexpr double kFloatStep = FLT_EPSILON;

// Red lands in the low byte: red 255, green 128, blue 0 gives 255 + 128 x 256 = 33023. The casts
// widen the bytes to unsigned 32 bits before the shifts.
uint32_t rgb_word(const uint8_t rgb[3]) {
  return rgb[0] | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]) << 16;
}

}  // namespace

void chart_glue_color_to_value(ValueRecord *value, const VtColor &color) {
  uint8_t rgb[3];
  color.ToHostRgb(rgb);
  val_set_uint24(value, rgb_word(rgb));
}

// The slack is given the sign of the value, so it pushes away from zero on both sides. For a float
// 0.29 the scaled value is about 28.9999992 and the slack about 0.0000036; the sum passes 29 and
// truncates to 29, and -0.29 likewise gives -29.
void chart_glue_percent_to_value(ValueRecord *value, double ratio) {
  const double scaled = ratio * 100.0;
  const double slack = kPercentSlack + std::fabs(scaled) * kFloatStep;
  val_set_int16(value, static_cast<int16_t>(std::trunc(scaled + std::copysign(slack, scaled))));
}

// The bits are copied unchanged as two 32-bit halves in memory order, so nothing is rounded.
void chart_glue_real_to_value(ValueRecord *value, double x) {
  uint32_t halves[2];
  static_assert(sizeof halves == sizeof x);
  std::memcpy(halves, &x, sizeof x);
  val_set_real_bits(value, halves[0], halves[1]);
}

void chart_glue_range_record_to_value(ValueRecord *value, const GridRangeRecord &range,
                                      WorksheetDocument *document) {
  // The sheet is given twice, as both ends of the sheet span, so the reference covers a single
  // sheet.
  const RangeRef ref{range.firstRow, range.lastRow, range.firstCol, range.lastCol,
                     document,       range.sheet,   range.sheet};
  val_set_reference(value, &ref);
}

void chart_glue_range_to_value(ValueRecord *value, const VtGridRange &range,
                               WorksheetDocument *document) {
  // The record starts zeroed, so a field GetRange does not write is 0 and not garbage.
  GridRangeRecord record{};
  range.GetRange(&record);
  chart_glue_range_record_to_value(value, record, document);
}

// Builds a length-prefixed copy: a text of 300 characters is cut to 255, and a null text gives an
// empty string. The length comes from GetLength, not from a closing NUL.
void chart_glue_string_to_value(ValueRecord *value, const VtString *text) {
  LenString buffer[PSTR_MAX_LEN + 2] = {0};
  if (text != nullptr && text->GetText() != nullptr) {
    const size_t length = std::min<size_t>(static_cast<size_t>(text->GetLength()), PSTR_MAX_LEN);
    buffer[0] = static_cast<LenString>(length);
    std::memcpy(buffer + 1, text->GetText(), length);
  }
  val_set_string(value, buffer);
}

// A valid link wins over any text the block holds. An empty text gives the number 0, not an empty
// string.
void chart_glue_block_value(const VtTextBlock &block, ValueRecord *value,
                            WorksheetDocument *document) {
  const VtGridRange *link = block.GetTextLink();
  if (link != nullptr && link->IsValid()) return chart_glue_range_to_value(value, *link, document);
  const VtString *text = block.GetText();
  if (text != nullptr && text->GetLength() > 0) return chart_glue_string_to_value(value, text);
  val_set_int16(value, 0);
}

void chart_glue_text_value(VtChartText *section, ValueRecord *value, WorksheetDocument *document) {
  if (section == nullptr) return val_set_int16(value, 0);
  chart_glue_block_value(section->GetTextBlock(), value, document);
}

// Colours, the flag and the style bits come from the host form of the pen, but the width is read
// from the pen itself. The style byte holds three parts: 0x93 gives style 3 from the low four
// bits, 1 from bits 4 and 5, and 2 from bits 6 and 7.
int chart_glue_pen_part(ValueRecord *value, const VtPen &pen, int selector) {
  HostPen host;
  pen.ToHostPen(&host);
  switch (selector) {
    case PEN_COLOR:
      val_set_uint24(value, rgb_word(host.colour));
      return 0;
    case PEN_BACK_COLOR:
      val_set_uint24(value, rgb_word(host.back_colour));
      return 0;
    case PEN_FLAG:
      val_set_int16(value, host.pattern);
      return 0;
    case PEN_WIDTH:
      val_set_int(value, static_cast<int32_t>(pen.width));
      return 0;
    case PEN_STYLE:
      val_set_int16(value, host.style_bits & 0x0f);
      return 0;
    case PEN_JOIN_BITS:
      val_set_int16(value, (host.style_bits >> 4) & 3);
      return 0;
    case PEN_END_BITS:
      val_set_int16(value, (host.style_bits >> 6) & 3);
      return 0;
    default:
      // The value is left untouched here, so a caller must check the result before using it.
      return CHART_ERR_SELECTOR;
  }
}

int chart_glue_brush_part(ValueRecord *value, const VtBrush &brush, int selector) {
  HostBrush host;
  brush.ToHostBrush(&host);
  switch (selector) {
    case BRUSH_FOREGROUND:
      val_set_uint24(value, rgb_word(host.foreground));
      return 0;
    case BRUSH_BACKGROUND:
      val_set_uint24(value, rgb_word(host.background));
      return 0;
    case BRUSH_PATTERN:
      val_set_int16(value, host.pattern);
      return 0;
    default:
      return CHART_ERR_SELECTOR;
  }
}

// Null when there is no chart, or when the chart has no data grid to ask.
WorksheetDocument *chart_glue_chart_document(const VtChart *chart) {
  const VtDataGrid *grid = chart != nullptr ? chart->GetDataGrid() : nullptr;
  return grid != nullptr ? grid->GetDocument() : nullptr;
}
