// The command texts that turn what the mouse drew into script lines:
// creating an object over a pixel rectangle, placing the selected objects
// in a cell range, and handing a tool's shape to the tool's own script.
// The texts are run as script lines, so they are recorded and repeatable.
#ifndef VORLA_OBJECTS_FRAMES_TOOL_COMMAND_H
#define VORLA_OBJECTS_FRAMES_TOOL_COMMAND_H

#include <cstddef>
#include <cstdint>

#include "objects/frames/anchor.h"

// A heap text that grows as it is written.
struct ToolText {
  char *text;  // owned, NUL-terminated; null while empty
  size_t length;
  size_t room;
};

// Appends a C string; 0 (the text left as it was) when it cannot grow.
int tool_text_append(ToolText *text, const char *more);
void tool_text_free(ToolText *text);

// A position as scripts read it: the 1-based row or column plus the
// fraction byte in thousandths.
double anchor_real(int index, int fraction);
// The reals of an anchor, {top, left, bottom, right}.
void anchor_reals(const AnchorCells &anchor, double out[4]);
// The anchor range as the tool result publishes it: first row, last row,
// first column, last column.
void anchor_result_rect(const AnchorCells &anchor, int16_t out[4]);

// A range with its four fractions (top, bottom, left, right), each after
// the list separator, appended to `text`.
int anchor_position_append(ToolText *text, const AnchorCells &anchor);

// The creation text of the current tool over the rectangle (a zero height
// or width widened by one pixel): the deselection line, then the tool's
// creation command with the anchor. `reals` (top, left, bottom, right) and
// `anchor` receive the anchor when not null. 0 when the text cannot grow.
int object_create_command_text(ToolText *text, int32_t top, int32_t left, int32_t bottom,
                               int32_t right, double reals[4], AnchorCells *anchor);
// Runs the command that places the selected objects in the anchor: kind 0
// resizes, kind 1 moves.
void object_place_command(const AnchorCells &anchor, int kind);

// Ends a tool run with `text`: with a scripted tool the shape goes to the
// tool's script and `feedback` (the area the run drew over) is repainted;
// otherwise the text runs while `reals` (rows x 4) are published with the
// shape code and the anchor.
void tool_finish(const ToolText &text, const double *reals, int rows, int shape,
                 const AnchorCells &anchor, const int32_t feedback[4]);

// The release of a rectangle tool: makes the object over the band when
// the band lies within the object area. The chart tool charts the first
// selected cell range (error 1120 without one).
void objtool_report_rectangle();

#endif
