// Text layout: lines broken at CRs and, when wrapping, at blanks where a
// line would pass the available width, measured in twips at 100 % zoom so
// that a text breaks alike at every zoom; the visible lines are cut into
// measured pieces for drawing and hit-testing.
#ifndef VORLA_OBJECTS_TEXT_LAYOUT_H
#define VORLA_OBJECTS_TEXT_LAYOUT_H

#include "objects/text_edit.h"

// Measuring mode: while entered, the current port answers widths and
// metrics in twips at 100 % zoom. Nests.
void text_measure_enter();
void text_measure_leave();
// Selects the style's font unless the selected one measures alike.
void text_measure_select(const TextStyle *style);
// The metrics of the selected font (cached while measuring).
int32_t text_measure_ascent();
int32_t text_measure_descent();
int32_t text_measure_leading();
int32_t text_measure_blank();
// The leading of the last line broken.
extern int32_t text_line_leading;

// Collects into `word` the characters above 32 from *pos, stopping at run
// `next_run`'s start, at a selection end inside (*pos, limit), at `limit`
// and after 255 characters. May take none.
void text_next_word(const TextEditState *text, int32_t *pos, int32_t limit, int16_t next_run,
                    LenString *word);
// Breaks the line that starts at `line`'s start into `view` (measured
// pieces when measuring or wrapping); sets the line's height and returns
// the start of the next line.
int32_t text_break_line(TextEditState *text, LineRecord *line, ViewLine *view, bool measure);
// Breaks the whole text again: the line table and the view cache. A text
// that needs more than TEXT_LINE_LIMIT lines is cut there for good and
// text_truncation_mark is set to the length kept.
void text_layout_all(TextEditState *text);
// Breaks again from the line before `from` until the line starts agree
// with the table again past `to` (the table already shifted for the edit
// of [from, to)): the layout text_layout_all gives, the view kept at its
// first line. Unwrapped lines out of view break at their CR only, so the
// lines after the change keep their breaks. The caller knows the table
// held the text before the edit. Returns the line count, or -1 with the
// table as it was when the text would need more than TEXT_LINE_LIMIT lines.
int32_t text_layout_from(TextEditState *text, int32_t from, int32_t to);
// The lines the text needs, counted up to `limit` + 1 without keeping
// them; the layout is left as it was.
int32_t text_count_lines(TextEditState *text, int32_t limit);
// Fills the view cache from line `first` (all its lines broken again with
// force).
void text_build_view(TextEditState *text, int32_t first, bool force);
// The tops of the cached lines and the sentinel's baseline.
void text_place_view_lines(TextEditState *text);
// Activates (1) or deactivates (0) and lays out again when the width or
// the port changed.
void textbox_relayout(TextEditState *text, int activate, TextRedraw redraw);
// Modes 0-3 alignment (justified, left, centre, right), 4 no wrap, 5 wrap,
// 6 numbered lines, 7 no numbered lines.
int textbox_set_wrap_mode(TextEditState *text, int mode, TextRedraw redraw);

// The last line whose start is at or before `pos` (0 without lines).
int16_t text_line_at(const TextEditState *text, int32_t pos);

// The available width in twips (32767 when lines do not wrap).
int32_t text_available_width(const TextEditState *text);
// The current port's font modes: a layout made for another is stale.
int16_t text_port_signature();
// Frees the pieces of view entries [from, to).
void text_free_view_pieces(TextEditState *text, int from, int to);

#endif
