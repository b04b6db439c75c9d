// Breaking a topic's title and body into display lines: word wrap at
// spaces, a new font where a run begins, list items with hanging indents
// and table rows of two to four columns, all measured on the window's
// port in the fonts the runs name.
#include <algorithm>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "help/help_impl.h"
#include "help/help_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t GAP = 10;  // between table columns, and before the first
constexpr int32_t SEGMENT_MAX = 255;

struct Columns {
  int count;
  int32_t x[4], w[4];
};

// A table code's columns for the text width `w`; count 0: not a table.
Columns table_columns(const uint8_t *code, int32_t w) {
  Columns c{};
  const int32_t room = w - GAP;
  auto pair = [&](int32_t a, int32_t b, int32_t left) {
    c.count = 2;
    c.w[0] = a;
    c.w[1] = b;
    c.x[0] = left;
  };
  if (std::memcmp(code, "2EQ", 3) == 0 || std::memcmp(code, "FOR", 3) == 0) {
    pair(room / 2, room / 2, GAP);
  } else if (std::memcmp(code, "2WN", 3) == 0) {
    pair(2 * room / 3, room / 3, GAP);
  } else if (std::memcmp(code, "2NW", 3) == 0) {
    pair(room / 3, 2 * room / 3, GAP);
  } else if (std::memcmp(code, "2NN", 3) == 0) {
    pair(room / 6, room / 6, GAP + (room - 2 * (room / 6)) / 2);
  } else if (std::memcmp(code, "3EQ", 3) == 0) {
    c.count = 3;
    c.w[0] = c.w[1] = c.w[2] = (w - 2 * GAP) / 3;
    c.x[0] = GAP;
  } else if (std::memcmp(code, "4EQ", 3) == 0) {
    c.count = 4;
    c.w[0] = c.w[1] = c.w[2] = c.w[3] = (w - 3 * GAP) / 4;
    c.x[0] = GAP;
  }
  for (int k = 1; k < c.count; k++) c.x[k] = c.x[k - 1] + c.w[k - 1] + GAP;
  return c;
}

// The segment being built: where it started and how it is placed.
struct OpenSegment {
  int32_t line;
  int32_t start;
  int32_t x, limit;
  uint8_t column;
  HelpFont font;
};

struct Scan {
  HelpWindow *help;
  const uint8_t *text;
  int32_t end;  // the end byte 0x7F, never laid out
  const HelpRun *runs;
  int32_t run_count;
  int32_t part;
  int32_t anchor;
  int32_t r;  // the current run
  HelpFont font;
  OpenSegment seg;
  int32_t line_start;  // the first byte laid out on the line (or the cell's line)
  int32_t word_start;
  int32_t w;       // the line's width so far
  int32_t indent;  // a list item's continuation lines start here; 0 none
  bool ok;
};

HelpLine &line_at(Scan &s, int32_t n) { return s.help->lines[n]; }

void raise_line(Scan &s, int32_t n) {
  if (dev_ops == nullptr || n < 0 || n >= s.help->line_count) return;
  HelpLine &l = line_at(s, n);
  l.height = std::max(l.height, dev_ops->font_height());
  l.ascent = std::max(l.ascent, dev_ops->font_ascent());
}

// Appends a line in the current font; its index, -1 when memory ran out.
int32_t new_line(Scan &s, int columns) {
  HelpWindow *h = s.help;
  if (h->line_count >= INT16_MAX) {
    s.ok = false;  // the first line is kept in 16 bits
    return -1;
  }
  // Doubling keeps a long topic's layout linear.
  if (h->line_count == h->line_capacity) {
    const int32_t more = std::min<int32_t>(INT16_MAX, std::max(16, h->line_capacity * 2));
    if (!mem_resize(&h->lines, sizeof(HelpLine) * size_t(h->line_capacity),
                    sizeof(HelpLine) * size_t(more))) {
      s.ok = false;
      return -1;
    }
    h->line_capacity = more;
  }
  HelpLine &l = h->lines[h->line_count++];
  l = HelpLine{};
  l.columns = uint8_t(columns);
  l.part = s.part;
  raise_line(s, h->line_count - 1);
  return h->line_count - 1;
}

bool add_segment(Scan &s, const HelpSegment &segment) {
  HelpLine &l = line_at(s, s.seg.line);
  if (l.segment_count == INT16_MAX) return false;
  if (l.segment_count == l.capacity) {
    const int16_t more = int16_t(std::min<int32_t>(INT16_MAX, l.capacity * 2 + 4));
    if (!mem_resize(&l.segments, sizeof(HelpSegment) * size_t(l.capacity),
                    sizeof(HelpSegment) * size_t(more)))
      return false;
    l.capacity = more;
  }
  l.segments[l.segment_count++] = segment;
  return true;
}

// Ends the open segment before `end`; pieces of at most 255 bytes, the
// later ones going on after the first.
void close_segment(Scan &s, int32_t end) {
  if (!s.ok || s.seg.line < 0) return;
  int32_t from = s.seg.start;
  int32_t x = s.seg.x;
  while (from < end) {
    const int32_t n = std::min(end - from, SEGMENT_MAX);
    HelpSegment piece{s.text + from, uint8_t(n), s.seg.column, x, s.seg.limit, s.seg.font};
    if (!add_segment(s, piece)) {
      s.ok = false;
      return;
    }
    from += n;
    if (s.seg.limit == 0) x = 0;  // a cell's pieces keep their column's x
  }
  s.seg.start = end;
}

void open_segment(Scan &s, int32_t line, int32_t start, int32_t x) {
  s.seg.line = line;
  s.seg.start = start;
  s.seg.x = x;
  s.seg.font = s.font;
}

// A run's font; an anchor keeps its white only at the referenced position,
// and the line it begins on becomes the anchor line.
HelpFont font_of_run(Scan &s) {
  const HelpRun &run = s.runs[s.r];
  HelpFont f{{run.colour[0], run.colour[1], run.colour[2], run.colour[3]},
             int16_t(run.size),
             run.font,
             run.style};
  if (help_is_anchor_colour(f.colour)) {
    if (run.start == s.anchor) {
      s.help->anchor_line = int16_t(s.seg.line);
    } else {
      f.colour[0] = f.colour[1] = f.colour[2] = 0;
    }
  }
  return f;
}

void select_run(Scan &s) {
  s.font = font_of_run(s);
  help_select_font(s.help, s.font);
}

int32_t run_end(const HelpRun &run) { return run.start + run.length; }

// Takes in the runs that begin at or before `next`. Outside tables a run
// that starts inside a word takes the whole word; inside a cell the new
// font starts at `next`. A byte between two runs belongs to neither and
// is left out of the segment that ends there.
void switch_runs(Scan &s, int32_t next, bool in_cell) {
  while (s.r + 1 < s.run_count && s.runs[s.r + 1].start <= next) {
    const int32_t old_end = run_end(s.runs[s.r]);
    s.r++;
    select_run(s);
    const int32_t split = in_cell ? next : s.word_start;
    const int32_t end = std::min(split, old_end);
    if (end > s.seg.start) {
      close_segment(s, end);
      open_segment(s, s.seg.line, split, s.seg.limit != 0 ? s.seg.x : 0);
    } else {
      s.seg.start = std::max(s.seg.start, split);
      s.seg.font = s.font;
    }
    raise_line(s, s.seg.line);
  }
}

// Opens the next line for wrapped text, at the hanging indent.
bool wrap_to_new_line(Scan &s, int32_t start) {
  const int32_t n = new_line(s, 1);
  if (n < 0) return false;
  open_segment(s, n, start, s.indent);
  s.line_start = start;
  return true;
}

int32_t indent_width(const Scan &s) { return s.indent != 0 ? s.indent - HELP_TEXT_LEFT : 0; }

// A space that is a break point: the word up to it fits on the line, or
// the line breaks before it (or after it, when it is the line's first).
void break_point(Scan &s, int32_t i) {
  const int32_t width = help_measure(s.text + s.word_start, i + 1 - s.word_start);
  s.w += width;
  const int32_t limit = s.help->text_width;
  if (s.w > limit) {
    if (s.word_start <= s.line_start) {
      close_segment(s, i + 1);
      if (!wrap_to_new_line(s, i + 1)) return;
      s.w = indent_width(s);
    } else {
      close_segment(s, s.word_start);
      if (!wrap_to_new_line(s, s.word_start)) return;
      s.w = indent_width(s) + width;
    }
  }
  s.word_start = i + 1;
}

// A paragraph end: the next paragraph starts on a new line at the margin.
void paragraph_end(Scan &s, int32_t i) {
  close_segment(s, i);
  s.indent = 0;
  if (!wrap_to_new_line(s, i + 1)) return;
  s.w = 0;
  s.word_start = i + 1;
}

// ESC "BUL" or "NUM" at i: the bullet alone in a larger size, or the
// number text; continuation lines hang. Gives the last byte taken.
int32_t list_item(Scan &s, int32_t i) {
  const bool bullet = s.text[i + 1] == 'B';
  int32_t at = i + 4;
  s.seg.start = at;
  if (bullet) {
    s.indent = HELP_BULLET_INDENT;
    if (at < s.end && s.text[at] == HELP_BULLET) {
      s.seg.font.size = HELP_BULLET_SIZE;
      help_select_font(s.help, s.seg.font);
      raise_line(s, s.seg.line);
      close_segment(s, at + 1);
      help_select_font(s.help, s.font);
      at++;
    }
    if (at < s.end && s.text[at] == '\t') at++;
    open_segment(s, s.seg.line, at, s.indent);
    s.w = indent_width(s);
  } else {
    s.indent = HELP_NUMBER_INDENT;
  }
  s.line_start = s.word_start = at;
  return at - 1;
}

// One cell from `pos`, in column k of the row starting at line `row`:
// wrapped in the column's width; the lines of the row it reached in
// *depth. Gives the byte that ended it (a tab or the zero byte).
int32_t lay_cell(Scan &s, const Columns &c, int k, int32_t row, int32_t pos, int32_t *depth) {
  int32_t line = row;
  s.seg = OpenSegment{row, pos, c.x[k], c.x[k] + c.w[k], uint8_t(k), s.font};
  s.line_start = s.word_start = pos;
  s.w = 0;
  switch_runs(s, pos, true);
  int32_t p = pos;
  for (; p < s.end && s.ok; p++) {
    const uint8_t b = s.text[p];
    if ((b == '\t' && k < c.count - 1) || b == 0) break;
    if (b == ' ' && !(p + 1 < s.end && s.text[p + 1] == ' ')) {
      const int32_t width = help_measure(s.text + s.word_start, p + 1 - s.word_start);
      s.w += width;
      if (s.w > c.w[k]) {
        const bool first = s.word_start <= s.line_start;
        const int32_t cut = first ? p + 1 : s.word_start;
        close_segment(s, cut);
        line++;
        if (line >= s.help->line_count && new_line(s, c.count) < 0) break;
        s.seg = OpenSegment{line, cut, c.x[k], c.x[k] + c.w[k], uint8_t(k), s.font};
        s.line_start = cut;
        s.w = first ? 0 : width;
      }
      s.word_start = p + 1;
    }
    switch_runs(s, p + 1, true);
  }
  close_segment(s, p);
  *depth = std::max(*depth, line - row + 1);
  return p;
}

// ESC and a table code at i: rows while the byte after each row's end is
// a tab. Gives the last byte taken; the scan goes on after it on a new
// ordinary line.
int32_t lay_table(Scan &s, int32_t i, const Columns &c) {
  int32_t j = i + 4;
  s.seg.start = j;
  int32_t row = s.seg.line;
  while (s.ok && j < s.end && s.text[j] == '\t') {
    line_at(s, row).columns = uint8_t(c.count);
    int32_t depth = 1, pos = j + 1, end = j;
    for (int k = 0; k < c.count && s.ok; k++) {
      end = lay_cell(s, c, k, row, pos, &depth);
      if (end >= s.end || s.text[end] == 0) break;
      pos = end + 1;
    }
    if (!s.ok) return s.end;
    // Below the row's deepest line; the next row starts past its tab.
    const int32_t next = new_line(s, c.count);
    if (next < 0) return s.end;
    row = next;
    j = end + 1;
    open_segment(s, row, j + 1, 0);
  }
  line_at(s, row).columns = 1;
  open_segment(s, row, j, 0);
  s.line_start = s.word_start = j;
  s.w = 0;
  s.indent = 0;
  return j - 1;
}

// ESC at i: a list item, a table, or a code this viewer does not know,
// whose paragraph shows from after the three letters.
int32_t layout_code(Scan &s, int32_t i) {
  if (i + 3 >= s.end) return i;
  const uint8_t *code = s.text + i + 1;
  if (std::memcmp(code, "BUL", 3) == 0 || std::memcmp(code, "NUM", 3) == 0) return list_item(s, i);
  const Columns c = table_columns(code, s.help->text_width);
  if (c.count > 0) return lay_table(s, i, c);
  s.seg.start = s.line_start = s.word_start = i + 4;
  return i + 3;
}

// Lays out one part from the current line on.
void lay_part(Scan &s) {
  s.r = 0;
  select_run(s);
  HelpLine &l = line_at(s, s.seg.line);
  l.part = s.part;
  l.columns = 1;
  l.height = l.ascent = 0;  // the line the title's end opened is the body's
  raise_line(s, s.seg.line);
  open_segment(s, s.seg.line, 0, 0);
  s.line_start = s.word_start = 0;
  s.w = 0;
  s.indent = 0;
  for (int32_t i = 0; i < s.end && s.ok; i++) {
    const uint8_t b = s.text[i];
    if (b == ' ') {
      if (!(i + 1 < s.end && s.text[i + 1] == ' ')) break_point(s, i);
    } else if (b == 0) {
      paragraph_end(s, i);
    } else if (b == HELP_ESC && s.part == HELP_PART_BODY) {
      i = layout_code(s, i);
    }
    switch_runs(s, i + 1, false);
  }
  close_segment(s, s.end);
}

bool lay_text(Scan &s, const HelpTopicText &text, int32_t part) {
  if (text.text == nullptr || text.length < 1 || text.run_count < 1) return true;
  s.text = text.text;
  s.end = text.length - 1;
  s.runs = text.runs;
  s.run_count = text.run_count;
  s.part = part;
  lay_part(s);
  return s.ok;
}

void free_line(HelpLine &line) { mem_free_and_null(&line.segments); }

// The body's closing one-space paragraph and the empty line after it.
void drop_closing_lines(HelpWindow *h) {
  for (int n = 0; n < 2 && h->line_count > 1 && h->lines[h->line_count - 1].part == HELP_PART_BODY;
       n++)
    free_line(h->lines[--h->line_count]);
}

}  // namespace

int16_t help_centred_first_line(const HelpWindow *h, const WindowRecord *window) {
  int32_t i = h->anchor_line;
  if (i < 0 || i >= h->line_count) return 0;
  int32_t b = help_text_height(window) / 2;
  while (b > 0 && i != 0) {
    b -= h->lines[i].height;
    i--;
  }
  return int16_t(i != 0 && i + 2 < h->anchor_line ? i + 2 : 0);
}

namespace {

// The first line of `part` whose first segment starts at or after `text`.
int16_t line_from_text(const HelpWindow *h, int32_t part, const uint8_t *text) {
  for (int32_t n = 0; n < h->line_count; n++) {
    const HelpLine &l = h->lines[n];
    if (l.part == part && l.segment_count > 0 && l.segments[0].text >= text) return int16_t(n);
  }
  return 0;
}

}  // namespace

void help_free_lines(HelpWindow *help) {
  for (int32_t n = 0; n < help->line_count; n++) free_line(help->lines[n]);
  mem_free_and_null(&help->lines);
  help->line_count = 0;
  help->line_capacity = 0;
}

int help_layout(WindowRecord *window, int32_t anchor) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return 0;
  device_set_port(window);
  int32_t width = window->port.view_width;
  if (width > 20) width -= 20;
  h->text_width = width;
  // A relayout keeps the text at the top of the view.
  const uint8_t *top_text = nullptr;
  int32_t top_part = HELP_PART_TITLE;
  const bool relayout = h->line_count > 0;
  if (relayout && h->first_line >= 0 && h->first_line < h->line_count) {
    const HelpLine &l = h->lines[h->first_line];
    if (l.segment_count > 0) top_text = l.segments[0].text;
    top_part = l.part;
  }
  help_free_lines(h);
  h->anchor_line = -1;
  Scan s{};
  s.help = h;
  s.anchor = anchor;
  s.ok = true;
  s.seg.line = new_line(s, 1);
  const bool ok =
      s.ok && lay_text(s, h->title, HELP_PART_TITLE) && lay_text(s, h->body, HELP_PART_BODY);
  if (!ok) {
    help_free_lines(h);
    mem_report_out_of_memory();
    return 0;
  }
  drop_closing_lines(h);
  if (h->first_line == -1) h->first_line = help_centred_first_line(h, window);
  if (relayout) h->first_line = top_text != nullptr ? line_from_text(h, top_part, top_text) : 0;
  h->first_line = int16_t(std::clamp<int32_t>(h->first_line, 0, std::max(0, h->line_count - 1)));
  help_update_scrollbar(window);
  return 1;
}
