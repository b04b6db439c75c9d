// The PostScript device's state for one rendering: the growing output
// text, the tracked graphics state that keeps repeated settings out of it,
// and the clip stack. One device exists; the renderer empties the text
// before a document and takes it away at the end.
#ifndef VORLA_PRINT_PS_OUTPUT_H
#define VORLA_PRINT_PS_OUTPUT_H

#include <cstdint>

#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "foundation/rect_point.h"
#include "sheet/color_spec.h"

// The deepest clip stack; a push beyond it is ignored.
constexpr int PS_CLIP_DEPTH = 20;
// The most texts of one run: the array stays far inside any operand stack.
constexpr int PS_RUN_MOST = 64;

// A coordinate written as a step from the last one when the step repeats:
// the rows of a grid and the lines of text go down by one height.
struct PsSteps {
  int16_t last_set;  // a last value was written on this page
  int16_t step_set;  // and a step to it from the one before
  int32_t last;
  int32_t step;
};

// Plain texts on one line, written as strings `(a)(b)...` and then ` y R`
// (`RN` when the line's y steps on as the last did) when their x positions
// are those of the run before (the document's xs), else `[... x2 x1] y RX`
// (`RNX`), which makes them the xs. The strings stay on the operand stack
// until the run ends.
struct PsTextRun {
  int16_t open;
  int16_t writing;  // the run's own writes: they do not close it
  int16_t stepped;  // the y was not written
  int16_t count;
  int32_t y;
  int32_t x[PS_RUN_MOST];
  int16_t shown_count;  // the xs; -1 when the page has none
  int32_t shown_x[PS_RUN_MOST];
  PsSteps lines;
};

// What the device last wrote, so that it is not written again.
struct PsTracker {
  double line_width;
  ColorSpec colour;  // only its RGB bytes count
  int16_t pattern_pending;
  LenString font_name[PSTR_MAX_LEN + 2];
  double font_size;  // port pixels
};

// One level of the clip stack. A level is written (its GS and clip) only
// when something that paints comes while it is open: a cell whose text
// stands inside its clip writes none.
struct PsSavedState {
  Rect clip;
  int32_t clip_box[4];  // the CR waiting with the level's GS, page units
  int16_t clip_waiting;
  double line_width;
  int16_t pattern_pending;
  ColorSpec colour;
  double font_size;
  LenString font_name[PSTR_MAX_LEN + 2];
};

struct PsDevice {
  char *text;  // owned; NUL-terminated after `length` bytes
  int32_t length;
  int32_t capacity;
  int16_t failed;  // the text could not grow: nothing more is written
  PsTracker tracker;
  Rect clip;  // the current port's clip rectangle
  int16_t clip_depth;
  int16_t written_depth;  // levels below it have their GS written
  int16_t holding;        // writes that need no clip: waiting levels wait on
  PsTextRun run;
  // The left, right and height of the horizontal band last written (HR),
  // which H and HN draw again at another top; none after a page start.
  int32_t band[3];
  int16_t band_set;
  PsSteps band_tops;
  PsSavedState saved[PS_CLIP_DEPTH];
  // The last clip level closed: where its GR starts in the text, its clip
  // and what was written inside it, so that reopening it with the same
  // clip right away takes back the GR and GS instead.
  int32_t closed_at;  // -1 when none
  Rect closed_clip;
  PsTracker closed_tracker;
};

// The device's state.
PsDevice *ps_device();

// Output text

// Makes room for an emission of about `n` bytes (with 3,333 spare). 0 when
// the text cannot grow: error 21 is posted once and the text is failed.
int ps_out_reserve(int32_t n);
// Appends the formatted text, growing the block when it does not fit.
void ps_out_args(const char *format, const FormatArg *args, int count);
template <typename... Args>
void ps_out(const char *format, const Args &...args) {
  const FormatArg list[sizeof...(Args) + 1] = {fmt_arg(args)..., FormatArg{}};
  ps_out_args(format, list, static_cast<int>(sizeof...(Args)));
}
// Appends `count` bytes as they are.
void ps_out_bytes(const char *bytes, int32_t count);
// Frees the text and clears the failed mark.
void ps_out_reset();
// Hands the text over (the caller frees it); null when none was written or
// the text failed. The device is left empty.
char *ps_out_take(int32_t *length);

// Writes the GS and CR of the clip levels still waiting, each level then
// giving back the state of this moment at its GR. Every write does this
// first unless it is held.
void ps_clip_write_waiting();

// Holds the waiting clip levels over writes that set state only or paint
// inside the current clip.
struct PsClipHold {
  PsClipHold() { ps_device()->holding++; }
  ~PsClipHold() { ps_device()->holding--; }
  PsClipHold(const PsClipHold &) = delete;
  PsClipHold &operator=(const PsClipHold &) = delete;
};

// Steps

// Whether `value` is the last one plus the step; it becomes the last, and
// the step is learnt when it is not.
bool ps_steps_take(PsSteps *steps, int32_t value);

// Text runs

// Adds the escaped plain text shown from (x, y) to the open run, closing
// it first when it lies on another line, is full, or clip levels waiting
// must be written before the text.
void ps_run_add(int32_t x, int32_t y, const char *escaped);
// Closes the open run; every other write does this first.
void ps_run_close();

// Tracker

// The state of a page start: line width 1, black, no font, no pattern, no
// xs, no band.
void ps_tracker_reset();

#endif
