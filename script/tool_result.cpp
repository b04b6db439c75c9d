/*
 * Answers two script functions from the one shared result in tool_sets. One gives the points as a
 * two-dimensional array, the other the shape number or the text of a cell range. tool_result_set
 * replaces that result, and reading it does not use it up. Both opcodes share one handler, which
 * picks the form by opcode.
 */
#include "script/tool_result.h"

#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "script/namedset.h"
#include "sheet/reference_text.h"

namespace {

constexpr int FN_TOOL_POINTS = 53;
constexpr int FN_TOOL_REF = 142;
// The error value while no gesture has a result.
constexpr int NO_TOOL_RESULT = 89;

void points_value(const ToolResult &r, ValueRecord *v) {
  const uint16_t extents[2] = {static_cast<uint16_t>(r.rows), static_cast<uint16_t>(r.columns)};
  if (!val_make_array(v, 2, extents)) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  for (int row = 0; row < r.rows; row++) {
    for (int column = 0; column < r.columns; column++) {
      const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
      // Points lie row by row: with 3 rows of 2 columns, row 2, column 1 is points[5].
      double number = r.points[row * r.columns + column];
      val_array_set_number(v, subs, &number);
    }
  }
}

void ref_value(const ToolResult &r, ValueRecord *v) {
  // A nonzero shape wins over the rectangle; only shape 0 gives reference text.
  if (r.shape != 0) {
    val_set_int(v, r.shape);
    return;
  }
  LenString text[REF_TEXT_SIZE];
  range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, r.rect[0], r.rect[1], r.rect[2],
                 r.rect[3], 0, REF_TEXT_DOCUMENT_STYLE);
  val_set_string(v, text);
}

ValueRecord *tool_result_function(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  const ToolResult &r = tool_sets.result;
  // Null points mean no result for either function, so a shape or rectangle counts only together
  // with points.
  if (r.points == nullptr) {
    val_set_error(v, NO_TOOL_RESULT);
  } else if (opcode == OP_PAGE239_BASE + FN_TOOL_POINTS) {
    points_value(r, v);
  } else {
    ref_value(r, v);
  }
  return v;
}

const FunctionEntry rows[] = {
    {OP_PAGE239_BASE + FN_TOOL_POINTS, tool_result_function},
    {OP_PAGE239_BASE + FN_TOOL_REF, tool_result_function},
};

}  // namespace

const FunctionList tool_result_function_list = {rows, std::size(rows)};

void tool_result_set(const double *points, int rows, int columns, int shape, const int16_t *rect) {
  ToolResult &r = tool_sets.result;
  // Clearing first keeps the last gesture's shape and rectangle from surviving into this one.
  r = ToolResult{};
  if (points == nullptr) return;
  // Only the pointer is kept, so the array must outlive the result.
  r.points = points;
  r.rows = static_cast<int16_t>(rows);
  r.columns = static_cast<int16_t>(columns);
  r.shape = static_cast<int16_t>(shape);
  if (rect != nullptr) {
    for (int i = 0; i < 4; i++) r.rect[i] = rect[i];
  }
}
