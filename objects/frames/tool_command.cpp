// Command texts of the drawing tools. Positions are written as a range
// reference followed by four fraction bytes, each after the list
// separator, so the object command reads back exactly the anchor drawn.
#include "objects/frames/tool_command.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "objects/frames/objtrack.h"
#include "objects/frames/tool_feedback.h"
#include "script/namedset.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "sheet/current_window.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/selection.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_events.h"

namespace {

// The window event that follows a change of the object selection.
constexpr int OBJECT_SELECTION_EVENT = 27;

// The selection's first cell range, open ends clipped to the used range.
bool first_cell_range(RangeRef *range) {
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    // Selected objects may stand among the items; the first cell item in list order is used and
    // further ranges are ignored.
    if (item->kind != SEL_ITEM_CELLS) continue;
    *range = RangeRef{
        item->first_row, item->last_row, item->first_column, item->last_column, nullptr, -1, -1};
    range_clip_to_used(nullptr, range);
    return true;
  }
  return false;
}

// Appends message 1114 with the chart's data range; 0 with error 1120
// when no cell range is selected.
int append_chart_data(ToolText *text) {
  RangeRef range{};
  // Returning 0 makes the caller drop the whole command, so no chart is created without data.
  if (!first_cell_range(&range)) {
    report_error(ERR_TOOL_CHART_NEEDS_RANGE);
    return 0;
  }
  LenString reference[REF_TEXT_SIZE];
  range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, range.first_row, range.last_row,
                 range.first_column, range.last_column, 0, -1);
  char line[2 * REF_TEXT_SIZE];
  format_text(line, sizeof line, msg_cstr(MSG_TOOL_CHART_DATA), reference);
  return tool_text_append(text, line);
}

void fire_selection_event() {
  script_fire_window_event(OBJECT_SELECTION_EVENT, current_sheet_window, nullptr, nullptr, nullptr,
                           nullptr);
}

}  // namespace

int tool_text_append(ToolText *text, const char *more) {
  const size_t n = std::strlen(more);
  // The length leaves out the terminating zero, hence the extra byte. Room starts at 256 and
  // doubles: 300 characters in an empty text give 512.
  if (text->length + n + 1 > text->room) {
    size_t room = text->room < 256 ? 256 : text->room;
    while (room < text->length + n + 1) room *= 2;
    // On failure length and room keep their old values and the caller gets 0; it still has to call
    // tool_text_free.
    if (!mem_resize(&text->text, text->room, room)) return 0;
    text->room = room;
  }
  // Copying n + 1 bytes brings the terminator along, so the text is a valid C string after each
  // append.
  std::memcpy(text->text + text->length, more, n + 1);
  text->length += n;
  return 1;
}

void tool_text_free(ToolText *text) {
  mem_free_and_null(&text->text);
  // Clearing the counts with the pointer makes the record an empty text again, ready for another
  // append.
  text->length = text->room = 0;
}

// Counts cells from 1 and puts the fraction in the thousandths: index 4 with fraction 128 gives
// 5.128. The largest byte, 255, gives .255, so the whole part remains the cell.
double anchor_real(int index, int fraction) { return index + 1 + fraction / 1000.0; }

void anchor_reals(const AnchorCells &anchor, double out[4]) {
  // The order is top, left, bottom, right, unlike the fractions array and anchor_result_rect,
  // which keep top, bottom, left, right.
  out[0] = anchor_real(anchor.top_row, anchor.fractions[ANCHOR_TOP]);
  out[1] = anchor_real(anchor.left_column, anchor.fractions[ANCHOR_LEFT]);
  out[2] = anchor_real(anchor.bottom_row, anchor.fractions[ANCHOR_BOTTOM]);
  out[3] = anchor_real(anchor.right_column, anchor.fractions[ANCHOR_RIGHT]);
}

void anchor_result_rect(const AnchorCells &anchor, int16_t out[4]) {
  // These stay counted from 0, while the reals count from 1.
  out[0] = anchor.top_row;
  out[1] = anchor.bottom_row;
  out[2] = anchor.left_column;
  out[3] = anchor.right_column;
}

int anchor_position_append(ToolText *text, const AnchorCells &anchor) {
  LenString reference[REF_TEXT_SIZE];
  range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, anchor.top_row, anchor.bottom_row,
                 anchor.left_column, anchor.right_column, 0, -1);
  // Taken from the current international settings and written before each fraction, not as a fixed
  // comma.
  const int separator = intl.list_separator;
  char line[2 * REF_TEXT_SIZE];
  // POSREF takes the column fractions first, as a position reference
  // keeps them: left, right, top, bottom.
  format_text(line, sizeof line, msg_cstr(MSG_OBJECT_POSITION), reference, separator,
              int{anchor.fractions[ANCHOR_LEFT]}, separator, int{anchor.fractions[ANCHOR_RIGHT]},
              separator, int{anchor.fractions[ANCHOR_TOP]}, separator,
              int{anchor.fractions[ANCHOR_BOTTOM]});
  return tool_text_append(text, line);
}

int object_create_command_text(ToolText *text, int32_t top, int32_t left, int32_t bottom,
                               int32_t right, double reals[4], AnchorCells *anchor) {
  // A band without height or width is widened by one pixel before the conversion, so cells, reals
  // and text all describe the same rectangle: top and bottom 40 become 40 and 41.
  if (bottom == top) bottom = top + 1;
  if (right == left) right = left + 1;
  AnchorCells cells{};
  rect_to_anchor(top, left, bottom, right, &cells);
  // Both outputs may be null. They are filled before any text is appended, so they are set even
  // when the function returns 0.
  if (reals != nullptr) anchor_reals(cells, reals);
  if (anchor != nullptr) *anchor = cells;
  char keyword[PSTR_MAX_LEN + 2], line[PSTR_MAX_LEN + 2];
  // A tool's keyword is the message at its number past MSG_TOOL_DESELECT, so these messages must
  // keep the order of the TOOL_ values.
  msg_copy_cstr(MSG_TOOL_DESELECT + objtrack_tool(), keyword);
  format_text(line, sizeof line, msg_cstr(MSG_TOOL_CREATE), keyword);
  // The text is the deselect command, a carriage return, then the create command with its
  // position. The chain stops at the first failed append, leaving a partial text that the caller
  // must free without running.
  return tool_text_append(text, msg_cstr(MSG_TOOL_DESELECT)) && tool_text_append(text, "\r") &&
         tool_text_append(text, line) && anchor_position_append(text, cells);
}

void object_place_command(const AnchorCells &anchor, int kind) {
  ToolText text{};
  // Kind 0 takes the resize message and 1 the one after it. The command runs only when complete,
  // but the text is freed either way.
  if (tool_text_append(&text, msg_cstr(MSG_OBJECT_PLACE + kind)) &&
      anchor_position_append(&text, anchor))
    run_script_text(text.text);
  tool_text_free(&text);
}

void tool_finish(const ToolText &text, const double *reals, int rows, int shape,
                 const AnchorCells &anchor, const int32_t feedback[4]) {
  int16_t rect[4];
  anchor_result_rect(anchor, rect);
  // The result is set before the script or command runs and cleared afterwards, as the reals
  // belong to the caller and may not outlive its call.
  tool_result_set(reals, rows, 4, shape, rect);
  if (objtrack_tool_scripted() != 0) {
    // With a script of its own the tool's command text is not run, so the creation mark is lowered
    // before the script's event fires.
    objtrack()->tool_creation_pending = 0;
    namedset_fire_event();
    objtrack_repaint(feedback);
  } else {
    run_script_text(text.text);
  }
  tool_result_set(nullptr, 0, 0, 0, nullptr);
}

void objtool_report_rectangle() {
  // No object type belongs to the tools past the point tool: their band
  // makes nothing unless the tool's own script takes it.
  if (objtrack_tool() > TOOL_POINT && objtrack_tool_scripted() == 0) return;
  int32_t band[4];
  const RubberRect &rubber = objtrack()->band;
  for (int i = 0; i < 4; i++) band[i] = rubber.rect[i];
  int32_t area[4];
  objtrack_object_area(area);
  // A band reaching outside the object area makes nothing; one that just touches its edge passes,
  // the comparisons being strict.
  if (band[0] < area[0] || band[1] < area[1] || band[2] > area[2] || band[3] > area[3]) return;
  ToolText text{};
  double reals[4];
  AnchorCells anchor{};
  int made = object_create_command_text(&text, band[0], band[1], band[2], band[3], reals, &anchor);
  // The chart's data goes after the position, so it is added only once the create text is
  // complete. A missing cell range sets made to 0 and skips everything but the freeing.
  if (made != 0 && objtrack_tool() == TOOL_CHART) made = append_chart_data(&text);
  if (made != 0) {
    int16_t rect[4];
    anchor_result_rect(anchor, rect);
    tool_result_set(reals, 1, 4, 0, rect);
    if (objtrack_tool_scripted() != 0) {
      sheetwin_move_cell_pointer(current_sheet_window, MOVE_CLEAR_OBJECTS | MOVE_NO_SCROLL, 0, 0, 0,
                                 0, 0);
      // The text that starts with the deselect command is not run in this branch, so that command
      // is recorded by itself before the script's event.
      recorder_append(msg_cstr(MSG_TOOL_DESELECT), 0);
      namedset_fire_event();
      sheetwin_move_cell_pointer(current_sheet_window, MOVE_CLEAR_CELLS, 0, 0, 0, 0, 0);
    } else {
      run_script_text(text.text);
    }
    // Cleared ahead of the selection event, so its handlers do not find the finished tool's
    // result.
    tool_result_set(nullptr, 0, 0, 0, nullptr);
    fire_selection_event();
  }
  // Reached on success and failure alike once the text exists; the earlier returns come before
  // anything is allocated.
  tool_text_free(&text);
}
