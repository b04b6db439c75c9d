// The line table and the view cache of a text: breaking the whole text
// again, breaking again only around an edit, filling the cache of visible
// lines with measured pieces, and the cut at the line limit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_undo.h"

namespace {

constexpr int32_t LINE_TABLE_MAX = 32762;
constexpr int32_t SCREEN_DPI = 96;
// From this many lines on, the line table grows by half its size (in
// steps of 6) rather than by 6 entries.
constexpr int32_t LARGE_TABLE = 384;

int32_t pixels_to_twips(int32_t pixels, bool vertical) {
  int32_t dpi = SCREEN_DPI;
  if (current_port != nullptr) {
    int32_t r = vertical ? current_port->resolution_y : current_port->resolution_x;
    if (r > 0) dpi = r;
  }
  return static_cast<int32_t>(int64_t{pixels} * 1440 / dpi);
}

int32_t visible_height(const TextEditState *text) {
  return pixels_to_twips(text->text_rect[2] - text->text_rect[0] + 1, true);
}

bool wraps(const TextEditState *text) { return (text->flags & TEXTF_NO_WRAP) == 0; }

bool ends_paragraph(const TextEditState *text) {
  return text->length == 0 || text->text[text->length - 1] == '\r';
}

// Room for `entries` line records; 0 at the table's limit or out of memory.
int reserve_lines(TextEditState *text, int32_t entries) {
  if (entries <= text->line_capacity) return 1;
  if (entries > LINE_TABLE_MAX) return 0;
  int32_t room = text->line_capacity + 6;
  if (room < entries) room = entries;
  if (text->line_capacity >= LARGE_TABLE) room = std::max(room, text->line_capacity * 3 / 2);
  room = std::min((room + 5) / 6 * 6, LINE_TABLE_MAX);
  size_t size = sizeof(LineRecord);
  if (!mem_resize(&text->lines, size * static_cast<size_t>(text->line_capacity),
                  size * static_cast<size_t>(room))) {
    return 0;
  }
  text->line_capacity = static_cast<int16_t>(room);
  return 1;
}

int reserve_view(TextEditState *text, int32_t entries) {
  if (entries <= text->view_capacity) return 1;
  constexpr int32_t most = TEXT_COUNT_LIMIT / 4 * 4;
  if (entries > most) return 0;
  int32_t room = entries;
  // A view of many thin lines grows by half again, as the line table does:
  // step by step it would be copied once per line.
  if (text->view_capacity >= LARGE_TABLE) room = std::max(room, text->view_capacity * 3 / 2);
  room = std::min((room + 3) / 4 * 4, most);
  size_t size = sizeof(ViewLine);
  if (!mem_resize(&text->view_lines, size * static_cast<size_t>(text->view_capacity),
                  size * static_cast<size_t>(room))) {
    return 0;
  }
  text->view_capacity = static_cast<int16_t>(room);
  return 1;
}

void shrink_tables(TextEditState *text) {
  size_t size = sizeof(LineRecord);
  // A large table shrinks only once half of it is free, or every edit
  // would shrink and grow it again.
  bool large = text->line_capacity >= LARGE_TABLE;
  if (text->line_count + 9 < text->line_capacity &&
      (!large || text->line_count + 9 < text->line_capacity / 2)) {
    int32_t room = (text->line_count + 6) / 6 * 6;
    if (mem_resize(&text->lines, size * static_cast<size_t>(text->line_capacity),
                   size * static_cast<size_t>(room))) {
      text->line_capacity = static_cast<int16_t>(room);
    }
  }
  if (text->view_last + 6 < text->view_capacity) {
    int32_t room = (text->view_last + 4) / 4 * 4;
    text_free_view_pieces(text, text->view_last + 1, text->view_capacity);
    if (mem_resize(&text->view_lines, sizeof(ViewLine) * static_cast<size_t>(text->view_capacity),
                   sizeof(ViewLine) * static_cast<size_t>(room))) {
      text->view_capacity = static_cast<int16_t>(room);
    }
  }
}

// The caret's x on an empty last line, from the last ruler's alignment.
int32_t end_sentinel_x(const TextEditState *text) {
  const Ruler &ruler = text->rulers[text->ruler_count - 1];
  int alignment = wraps(text) ? ruler.alignment : 1;
  bool para = ends_paragraph(text);
  if (alignment == 2) return (text->layout_width - (ruler.right_indent - ruler.left_indent)) / 2;
  if (alignment == 3) {
    return text->layout_width - ruler.right_indent - 1 - (para ? ruler.first_indent : 0);
  }
  return ruler.left_indent + (wraps(text) && para ? ruler.first_indent : 0);
}

// Cuts the text for good at `at`, the start of the line past the limit.
void cut_at_line_limit(TextEditState *text, int32_t at) {
  int32_t room = at + 256;
  if (room < text->capacity) {
    // A refused shrink keeps the larger block; the text is cut either way.
    if (mem_resize(&text->text, static_cast<size_t>(text->capacity), static_cast<size_t>(room)) &&
        (text->masked_text == nullptr ||
         mem_resize(&text->masked_text, static_cast<size_t>(text->capacity),
                    static_cast<size_t>(room)))) {
      text->capacity = room;
    }
  }
  text->length = at;
  text->text[at] = 0;
  if (text->masked_text != nullptr) text->masked_text[at] = 0;
  text->sel_start = std::min(text->sel_start, at);
  text->sel_end = std::min(text->sel_end, at);
  text->anchor = std::min(text->anchor, at);
  for (int i = 0; i < text->run_count; i++) text->runs[i].start = std::min(text->runs[i].start, at);
  text->runs[text->run_count] = StyleRun{at, -1};
  text_normalise_runs(text);
  text_truncation_mark = at;
}

// Whether a line starting at `start` whose break gave `next` is the last.
bool is_last_line(const TextEditState *text, int32_t start, int32_t next) {
  if (start >= text->length) return true;
  return next >= text->length && !ends_paragraph(text);
}

// Measures the lines the view will show while breaking the table: a view
// from `top` fills while the heights stay below the visible height plus a
// line's leading, and the first line that does not fit is measured too.
struct ViewFill {
  int32_t keep;     // first position to show
  int32_t visible;  // twips
  int32_t height;   // summed so far
  int slots;        // lines taken so far (the sentinel included)
  bool full;
};

bool view_wants(const ViewFill &fill, int32_t start) { return !fill.full && start >= fill.keep; }

void view_take(ViewFill &fill, int32_t height) {
  if (fill.slots > 0 && fill.height + height >= fill.visible + text_line_leading) fill.full = true;
  fill.height += height;
  fill.slots++;
}

// Breaks lines again around an edit; defined below.
int32_t relayout_lines(TextEditState *text, int32_t from, int32_t to);

// Whether line `d` lies in the view from `top` whose sentinel is entry
// `last` (the line that did not fit is measured too).
bool in_window(int32_t d, int32_t top, int32_t last) { return d >= top && d <= top + last; }

// Unwrapped lines out of view are broken at their CR only, as a whole
// layout breaks them: lines of [from, to) the view no longer shows lose
// the heights they were measured with.
void unmeasure_hidden(TextEditState *text, int32_t from, int32_t to) {
  to = std::min(to, static_cast<int32_t>(text->line_count));
  for (int32_t d = std::max(from, 0); d < to; d++) {
    if (!in_window(d, text->top_line, text->view_last)) {
      text_break_line(text, &text->lines[d], nullptr, false);
    }
  }
}

}  // namespace

int16_t text_port_signature() {
  if (current_port == nullptr) return 0;
  return static_cast<int16_t>(current_port->font_kind * 256 + current_port->metric_source * 16 +
                              current_port->metric_unit);
}

int32_t text_available_width(const TextEditState *text) {
  if (!wraps(text)) return 32767;
  const int32_t *content = text_content_rect(text);
  int32_t pixels = content[3] - content[1] + 1;
  int32_t width = pixels_to_twips(pixels, false) - text->right_margin - text->left_margin;
  if (text->flags & TEXTF_SCROLLBAR) width -= pixels_to_twips(text->scrollbar_width, false);
  return width;
}

void text_free_view_pieces(TextEditState *text, int from, int to) {
  for (int i = std::max(from, 0); text->view_lines != nullptr && i < to; i++) {
    mem_free_and_null(&text->view_lines[i].pieces);
    text->view_lines[i].piece_count = 0;
  }
}

void text_layout_all(TextEditState *text) {
  text_measure_enter();
  text->flags &= static_cast<uint16_t>(~TEXTF_STALE);
  ViewFill fill{};
  fill.keep = text->top_line >= 0 && text->view_lines != nullptr ? text->view_lines[0].start : 0;
  if (fill.keep > text->length) fill.keep = text->sel_start;
  fill.visible = visible_height(text);
  text->lines[0].start = 0;
  text->line_count = 0;
  text->top_line = -1;
  text->goal_h = -1;
  if (wraps(text)) text->h_scroll = 0;
  text_truncation_mark = 0;
  int32_t d = 0, top = -1;
  for (;;) {
    LineRecord *line = &text->lines[d];
    bool in_view = view_wants(fill, line->start);
    int32_t next = text_break_line(text, line, nullptr, in_view);
    if (next <= line->start && line->start < text->length) next = line->start + 1;
    if (in_view) {
      if (top < 0) top = d;
      view_take(fill, line->height);
    }
    bool last = is_last_line(text, line->start, next);
    d++;
    if (last || !reserve_lines(text, d + 2)) break;
    if (d == TEXT_LINE_LIMIT) {
      cut_at_line_limit(text, next);
      break;
    }
    text->lines[d] = LineRecord{next, 0, text->lines[d - 1].ruler};
  }
  text->line_count = static_cast<int16_t>(d);
  text->lines[d] = LineRecord{text->length, 0, static_cast<int16_t>(text->ruler_count - 1)};
  text_build_view(text, top >= 0 ? top : text->line_count - 2, true);
  shrink_tables(text);
  text_measure_leave();
  text->port_signature = text_port_signature();
}

void text_build_view(TextEditState *text, int32_t first, bool force) {
  (void)force;  // visible lines are always broken again: they are few
  text_measure_enter();
  first = std::clamp(first, 0, std::max(0, text->line_count - 1));
  text_free_view_pieces(text, 0, text->view_capacity);
  text->top_line = static_cast<int16_t>(first);
  ViewFill fill{0, visible_height(text), 0, 0, false};
  int slot = 0;
  for (int32_t d = first; d < text->line_count && !fill.full; d++, slot++) {
    if (!reserve_view(text, slot + 2)) break;
    text_break_line(text, &text->lines[d], &text->view_lines[slot], true);
    view_take(fill, text->lines[d].height);
  }
  if (!fill.full && reserve_view(text, slot + 1)) {
    ViewLine &end = text->view_lines[slot];
    text_free_view_pieces(text, slot, slot + 1);
    end = ViewLine{nullptr, text->length, end_sentinel_x(text), 0, 0, 0};
  } else if (slot > 0) {
    slot--;  // the line that did not fit is the sentinel
  }
  text->view_last = static_cast<int16_t>(slot);
  text_place_view_lines(text);
  text_measure_leave();
}

void text_place_view_lines(TextEditState *text) {
  if (text->view_lines == nullptr) return;
  text->view_lines[0].top = 0;
  for (int s = 1; s <= text->view_last; s++) {
    int32_t d = text->top_line + s - 1;
    int32_t height = d < text->line_count ? text->lines[d].height : 0;
    text->view_lines[s].top = text->view_lines[s - 1].top + height;
  }
  ViewLine &sentinel = text->view_lines[text->view_last];
  if (sentinel.start >= text->length && text->view_last > 0) {
    int16_t style = text->runs[text->run_count - 1].style;
    text_measure_enter();
    text_measure_select(&text->styles[style >= 0 ? style : 0]);
    sentinel.baseline = text_measure_ascent();
    text_measure_leave();
  }
}

int32_t text_count_lines(TextEditState *text, int32_t limit) {
  if (!wraps(text)) {
    int32_t count = 1;
    for (const char *p = text->text, *end = text->text + text->length; count <= limit; count++) {
      p = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      if (p == nullptr) break;
      p++;
    }
    return count;
  }
  LineRecord line{0, 0, 0};
  int32_t count = 0;
  for (;;) {
    int32_t next = text_break_line(text, &line, nullptr, true);
    if (next <= line.start && line.start < text->length) next = line.start + 1;
    count++;
    if (is_last_line(text, line.start, next) || count > limit) return count;
    line.start = next;
  }
}

int32_t text_layout_from(TextEditState *text, int32_t from, int32_t to) {
  if (text->line_count < 1) {
    text_layout_all(text);
    return text->line_count;
  }
  text_measure_enter();
  int32_t count = relayout_lines(text, from, to);
  text_measure_leave();
  return count;
}

namespace {

int32_t relayout_lines(TextEditState *text, int32_t from, int32_t to) {
  // From the line before the one holding the change, since a word may move
  // back to it; lines starting at `from` may be those of a deleted range.
  int32_t d = 0;
  while (d + 1 < text->line_count && text->lines[d + 1].start < from) d++;
  d = std::max(0, d - 1);
  std::vector<LineRecord> fresh;
  int32_t j = d + 1, agree = -1;
  LineRecord line = text->lines[d];
  // Unwrapped lines are measured, and may break inside, only in view.
  const int32_t top = std::max<int32_t>(text->top_line, 0), shown = text->view_last;
  for (;;) {
    int32_t k = d + static_cast<int32_t>(fresh.size());
    bool measure = wraps(text) || in_window(k, top, shown);
    int32_t next = text_break_line(text, &line, nullptr, measure);
    if (next <= line.start && line.start < text->length) next = line.start + 1;
    fresh.push_back(line);
    if (is_last_line(text, line.start, next)) break;
    while (j < text->line_count && text->lines[j].start < next) j++;
    // Lines of a deleted range all start where it was: the last of them
    // carries on the old table.
    while (j + 1 < text->line_count && text->lines[j + 1].start <= next) j++;
    // Agreement counts only past the change (a line starting where it
    // ends may have lost its paragraph start), and never for the empty
    // last line, which takes the last run's style.
    if (next > to && next < text->length && j < text->line_count && text->lines[j].start == next) {
      agree = j;
      break;
    }
    if (d + static_cast<int32_t>(fresh.size()) > TEXT_LINE_LIMIT) return -1;
    line = LineRecord{next, 0, line.ruler};
  }
  int32_t tail = agree >= 0 ? text->line_count - agree : 0;
  int32_t count = d + static_cast<int32_t>(fresh.size()) + tail;
  if (count > TEXT_LINE_LIMIT) return -1;
  if (!reserve_lines(text, count + 1)) {
    text_layout_all(text);
    return text->line_count;
  }
  if (agree >= 0) {
    std::memmove(text->lines + d + fresh.size(), text->lines + agree,
                 sizeof(LineRecord) * static_cast<size_t>(tail + 1));
  }
  std::memcpy(text->lines + d, fresh.data(), sizeof(LineRecord) * fresh.size());
  text->line_count = static_cast<int16_t>(count);
  text->lines[count] = LineRecord{text->length, 0, static_cast<int16_t>(text->ruler_count - 1)};
  text->flags &= static_cast<uint16_t>(~TEXTF_STALE);
  text_build_view(text, text->top_line, true);
  if (!wraps(text)) {
    // The lines the view showed before (the broken ones among them), and
    // those past the change where the edit moved them.
    unmeasure_hidden(text, top, top + shown + 1);
    if (agree >= 0) {
      int32_t moved = d + static_cast<int32_t>(fresh.size()) - agree;
      unmeasure_hidden(text, std::max(top, agree) + moved, top + shown + 1 + moved);
    }
  }
  shrink_tables(text);
  return count;
}

}  // namespace
