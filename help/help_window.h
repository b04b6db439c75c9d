// Help windows: a strip of six picture buttons over the current topic of
// one compiled help file, laid out into display lines and painted, with
// navigation by topic order, by keyword reference and by find result.
#ifndef VORLA_HELP_HELP_WINDOW_H
#define VORLA_HELP_HELP_WINDOW_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "help/help_file.h"
#include "objects/control_list.h"

struct ControlRecord;
struct WindowRecord;

// The buttons, in strip order.
enum HelpButtonIndex {
  HELP_BUTTON_CONTENTS = 0,
  HELP_BUTTON_INDEX = 1,
  HELP_BUTTON_PREVIOUS = 2,
  HELP_BUTTON_NEXT = 3,
  HELP_BUTTON_FIND = 4,
  HELP_BUTTON_RELATED = 5,
  HELP_BUTTONS = 6,
};

// How Previous and Next step.
enum : int16_t { HELP_MODE_TOPICS = 1, HELP_MODE_KEYWORD = 2, HELP_MODE_FIND = 3 };
// The parts of a topic a line belongs to.
enum : int32_t { HELP_PART_TITLE = 0, HELP_PART_BODY = 1 };

// The font a stretch of text is drawn in: as a run gives it, an anchor
// that is not the one referenced in black.
struct HelpFont {
  uint8_t colour[4];  // red, green, blue, kind
  int16_t size;       // points
  uint8_t font;       // index into the file's font names
  uint8_t style;
};

// A stretch of one line in one font.
struct HelpSegment {
  const uint8_t *text;  // into the loaded title or body
  uint8_t length;
  uint8_t column;  // a table row's column; 0 elsewhere
  int32_t x;       // 0: goes on after the segment before; else where it starts
  int32_t limit;   // a table cell's right edge; 0 elsewhere
  HelpFont font;
};

struct HelpLine {
  int16_t segment_count;
  uint8_t columns;  // 1, or 2 to 4 for the lines of a table row
  int32_t height, ascent;
  int32_t part;  // HELP_PART_*
  HelpSegment *segments;
  int16_t capacity;
};

struct HelpButton {
  ControlRecord *control;  // owned
  int32_t rect[4];         // window pixels; all -1 when absent
};

// What a find keeps between its steps.
struct HelpFindState {
  char *text;           // the search text (owned), null before any search
  int32_t topic;        // the topic being searched
  int32_t search_pos;   // file offset the scan has reached in the bodies
  int32_t read_pos;     // where the next fill of the window starts (forward) or ends
  int32_t title_pos;    // the title scan's place, -1 while in a body
  int32_t match_pos;    // the last match's offset in its title or body
  int32_t body_start;   // file offset of the body the scan is in; 0 unknown
  int32_t match_count;  // steps from the first match
  int16_t direction;    // of the last search: 0 new, 1 forward, -1 backward
  int16_t match_in_title;
};

struct HelpWindow {
  WindowRecord *window;
  HelpButton buttons[HELP_BUTTONS];
  ControlList list;  // the buttons' press state
  int16_t first_line, last_line, anchor_line;
  HelpLine *lines;
  int32_t line_count, line_capacity;
  int32_t topic;  // the topic shown, -1 none
  HelpTopicText title, body;
  HelpRelatedList related;
  int32_t text_width;
  int16_t mode;            // HELP_MODE_*
  int16_t pending_scroll;  // the thumb's value while it is dragged; -1 none
  // Keywords each followed by their sub-keywords, the one chosen, and the
  // reference shown (null outside keyword mode).
  const HelpKeywordEntry **flat_keywords;
  int32_t flat_count;
  int32_t selected_entry;
  const HelpKeywordRef *current_ref;
  HelpFile file;
  LenString *file_name;  // as opened
  int32_t chosen_topic, chosen_keyword;
  HelpFindState find;
};

// Opening and closing

// Opens a help window on the file; `initial_topic` sets Previous and Next
// only (topic 0 is shown when the window opens). 1 with the window in
// *out; 0 with message 300 or 301 posted and nothing left built.
int help_open_window(WindowRecord **out, const LenString *path, int32_t initial_topic);
// Leaves the topic and frees everything of the window, the record too. The
// window must no longer be registered.
void help_free_window(WindowRecord *window);
// The help state of a help window, or null for any other window.
HelpWindow *help_window_of(const WindowRecord *window);
// The active help window, or null.
WindowRecord *help_active_window();

// Topics

// Makes the topic current and lays it out (`anchor` a keyword reference's
// position, -1 none). 1; 0 with message 314 for a window that is not a
// help window, else 300 or 301, and the window closed.
int help_render_topic(int32_t topic, int32_t anchor, WindowRecord *window);
// Gives back the shown topic's loaded texts, runs and related names.
void help_leave_topic(HelpWindow *help);
// Builds the lines of the current topic, keeping the text at the top on a
// relayout. 1; 0 when memory runs out (no lines are left).
int help_layout(WindowRecord *window, int32_t anchor);
void help_free_lines(HelpWindow *help);
// Shows the topic from its first line (`first_line` 0) or centred on its
// anchor line (-1), in `mode`; Previous and Next are the caller's. 1 or 0.
int help_show(WindowRecord *window, int32_t topic, int32_t anchor, int16_t first_line,
              int16_t mode);

// Painting

// Window handler slot 1.
void help_paint(WindowRecord *window, int top, int left, int bottom, int right);
// Draws one line at the baseline, from x on (a one-column line's own x
// when it has one).
void help_draw_line(WindowRecord *window, const HelpLine *line, int32_t baseline, int32_t x);
// Draws the lines from the first visible one that meet the text-area band
// [top, bottom] (text-area coordinates), clipped to it.
void help_draw_text(WindowRecord *window, int32_t top, int32_t bottom);
// The text area's top below the button strip, in window pixels.
int32_t help_text_top(const WindowRecord *window);
// Baseline of line `n` (n >= first visible line) in text-area pixels.
int32_t help_baseline_of(const HelpWindow *help, int32_t n);
// Invalidates Previous, Next and the text area.
void help_redraw_navigation(WindowRecord *window);
// Sets the scroll bar from the first visible line.
void help_update_scrollbar(WindowRecord *window);

// Buttons

// Registers the buttons' pictures and masks, read on first use from the
// icons in `directory`. 0 when memory runs out.
int help_register_pictures(const char *directory);
// Creates the six buttons (the Index button absent without keywords) and
// lays them out. 1, or 0 when a control cannot be made.
int help_buttons_create(HelpWindow *help);
void help_buttons_layout(HelpWindow *help);
void help_buttons_free(HelpWindow *help);
void help_buttons_draw(HelpWindow *help, const int32_t area[4]);
// Enables or disables a button, redrawing it when its state changed.
void help_button_enable(HelpWindow *help, int button, bool on);
bool help_button_enabled(const HelpWindow *help, int button);
// Repaints the button where it stands.
void help_button_redraw(HelpWindow *help, int button);
// Previous and Next for topic order at `topic`.
void help_set_topic_buttons(HelpWindow *help, int32_t topic);
// Forgets the keyword reference shown.
void help_clear_keyword_state(HelpWindow *help);
// Window handler slots 8 to 10.
void help_pointer_moved(WindowRecord *window, int v, int h, int flags);
void help_pointer_pressed(WindowRecord *window, int v, int h, int flags);
void help_pointer_released(WindowRecord *window, int v, int h, int flags);

// Window handler slots 2 to 7 and 14.
void help_scroll_step(WindowRecord *window, int code, int unused);
void help_scroll_to(WindowRecord *window, int horizontal, int final, int value);
void help_resize(WindowRecord *window, int height, int width);
void help_move(WindowRecord *window, int v, int h);
void help_set_state(WindowRecord *window, int state);
int help_close_request(WindowRecord *window);
void help_opened(WindowRecord *window);

// Find

// Mode 0 starts a search for `text` from the first topic, 1 finds the
// next match, 2 the previous one. 1 when a match was found and shown;
// 0 with message 1273 when there is none, 300 when the file cannot be
// opened, and quietly before any search for modes 1 and 2.
int help_find(WindowRecord *window, int mode, const char *text);
void help_find_free(HelpFindState *find);

#endif
