// Painting a help window: the button strip, the separator, and the lines
// of the current topic from the first visible one, table rows column by
// column inside their clips, the referenced anchor inverted and a find
// match highlighted.
#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/hilite.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "help/help_impl.h"
#include "help/help_window.h"
#include "shell/window_registry.h"

namespace {

// Shown and ready to draw.
constexpr uint16_t SHOWN_MASK = 0x4050, SHOWN = 0x4000;

// The part of the topic the segment's text lies in, with its offset.
bool segment_offset(const HelpWindow *h, const HelpSegment &s, int32_t *part, int32_t *offset) {
  // Segments point straight into the topic's text, so the address alone tells the part. The offset
  // counts bytes from the start of that part.
  for (int32_t p : {HELP_PART_TITLE, HELP_PART_BODY}) {
    const HelpTopicText &t = p == HELP_PART_TITLE ? h->title : h->body;
    if (t.text != nullptr && s.text >= t.text && s.text < t.text + t.length) {
      *part = p;
      *offset = int32_t(s.text - t.text);
      return true;
    }
  }
  // Text from elsewhere belongs to neither part, and no match is highlighted in it.
  return false;
}

// The find match's overlap with the segment, XORed in the highlight fill.
void highlight_match(const HelpWindow *h, const HelpSegment &s, int32_t baseline, int32_t x) {
  const HelpFindState &f = h->find;
  if (h->mode != HELP_MODE_FIND || f.text == nullptr) return;
  int32_t part = 0, offset = 0;
  if (!segment_offset(h, s, &part, &offset)) return;
  if (part != (f.match_in_title ? HELP_PART_TITLE : HELP_PART_BODY)) return;
  // Both ranges are in bytes of the same part. A match at 10 of length 6 and a segment at 12 of
  // length 20 overlap from 12 to 16, the segment's first four bytes. A match that runs over
  // several segments is highlighted piece by piece.
  const int32_t from = std::max(f.match_pos, offset);
  const int32_t to =
      std::min<int32_t>(f.match_pos + int32_t(std::strlen(f.text)), offset + s.length);
  if (from >= to) return;
  // help_measure is given no font, so the segment's font must already be selected, as draw_segment
  // does.
  const int32_t left = x + help_measure(s.text, from - offset);
  const int32_t right = x + help_measure(s.text, to - offset);
  const int32_t top = baseline - dev_ops->font_ascent();
  hilite_rect_fill(top, left, top + dev_ops->font_height() - 1, right - 1);
}

// Draws the segment at the pen's x and advances it.
void draw_segment(const HelpWindow *h, const HelpLine &line, const HelpSegment &s, int32_t baseline,
                  int32_t *x) {
  // Comes first, because all the widths below depend on the selected font.
  help_select_font(h, s.font);
  LenString text[PSTR_MAX_LEN + 2];
  // The device takes strings with a leading length byte, so the segment is copied behind one.
  text[0] = s.length;
  std::memcpy(text + 1, s.text, s.length);
  const int32_t width = dev_ops->text_width(text);
  if (help_is_anchor_colour(s.font.colour) && s.length > 0) {
    // White on a black box, the box leaving out one trailing space.
    const int32_t boxed = s.text[s.length - 1] == ' ' ? help_measure(s.text, s.length - 1) : width;
    const int32_t top = baseline - line.ascent;
    dev_ops->set_fill(COLOR_BLACK, COLOR_WHITE);
    dev_ops->rect(top, *x, top + line.height + 1, *x + boxed, 1, 0);
  }
  dev_ops->pstring_at(baseline, *x, text);
  // Comes after the text, because the highlight inverts what is already drawn.
  highlight_match(h, s, baseline, *x);
  *x += width;
}

// A table row's lines, column by column, each column clipped to its cell.
void draw_row_group(const HelpWindow *h, int32_t first, int32_t last, const int32_t *baselines,
                    int32_t origin, int32_t clip_top, int32_t clip_bottom) {
  // All lines of the group have the same number of columns, so the first one speaks for them.
  const int columns = h->lines[first].columns;
  for (int k = 0; k < columns; k++) {
    // -1 means not found yet. The first segment of the column, on whichever line it stands, gives
    // the left edge and the limit for the whole column.
    int32_t left = -1, limit = -1;
    for (int32_t n = first; n <= last && left < 0; n++)
      for (int i = 0; i < h->lines[n].segment_count; i++)
        if (h->lines[n].segments[i].column == k) {
          left = h->lines[n].segments[i].x;
          limit = h->lines[n].segments[i].limit;
          break;
        }
    // A column empty in all the lines is skipped before the clip is pushed, so pushes and pops
    // stay paired.
    if (left < 0) continue;
    dev_ops->push_clip();
    dev_ops->clip_rect(clip_top, left, clip_bottom, limit);
    for (int32_t n = first; n <= last; n++) {
      // Each line starts again at the column's left edge; draw_segment then moves x along.
      int32_t x = left;
      const HelpLine &line = h->lines[n];
      for (int i = 0; i < line.segment_count; i++)
        if (line.segments[i].column == k)
          draw_segment(h, line, line.segments[i], origin + baselines[n - first], &x);
    }
    dev_ops->pop_clip();
  }
}

// Adds the part of line n below its baseline, a gap of 2 pixels and the next line's ascent: height
// 14, ascent 11 and a next ascent of 12 give 3 + 2 + 12 = 17. Line n + 1 has to exist.
int32_t next_baseline(const HelpWindow *h, int32_t n, int32_t baseline) {
  const HelpLine &previous = h->lines[n];
  return baseline + (previous.height - previous.ascent) + 2 + h->lines[n + 1].ascent;
}

}  // namespace

// Measured from the top of the text area, starting at the first visible line. A line above that
// gets the first line's baseline, one past the end the last line's. help_draw_text starts in the
// same way, and the two must agree.
int32_t help_baseline_of(const HelpWindow *help, int32_t n) {
  int32_t line = std::max<int32_t>(help->first_line, 0);
  if (line >= help->line_count) return 0;
  int32_t baseline = help->lines[line].height;
  for (; line < n && line + 1 < help->line_count; line++)
    baseline = next_baseline(help, line, baseline);
  return baseline;
}

void help_draw_line(WindowRecord *window, const HelpLine *line, int32_t baseline, int32_t x) {
  const HelpWindow *h = help_window_of(window);
  if (h == nullptr || dev_ops == nullptr || line->segment_count == 0) return;
  // An x of 0 in a segment means that it has no place of its own and follows the pen.
  if (line->segments[0].x != 0) x = line->segments[0].x;
  for (int i = 0; i < line->segment_count; i++) {
    const HelpSegment &s = line->segments[i];
    if (i > 0 && s.x != 0) x = s.x;  // a list item's text after its bullet
    draw_segment(h, *line, s, baseline, &x);
  }
}

void help_draw_text(WindowRecord *window, int32_t top, int32_t bottom) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || dev_ops == nullptr || h->lines == nullptr) return;
  const int32_t origin = help_text_top(window);
  const int32_t area_bottom = help_text_height(window) - 1;
  // The bounds are relative to the text area. They are cut to it here, and the origin is added
  // only for drawing.
  top = std::max(top, 0);
  bottom = std::min(bottom, area_bottom);
  if (top > bottom) return;
  dev_ops->push_clip();
  dev_ops->clip_rect(origin + top, window->port.view.left, origin + bottom,
                     window->port.view.right);
  int32_t n = std::max<int32_t>(h->first_line, 0);
  int32_t baseline = n < h->line_count ? h->lines[n].height : 0;
  // Set before the loop, so it holds a value even when no line is drawn.
  h->last_line = int16_t(n);
  int32_t baselines[256];
  // Runs to the bottom of the area, not of the strip being repainted, so that last_line comes out
  // the same for a partial repaint.
  while (n < h->line_count && baseline - h->lines[n].ascent <= area_bottom) {
    const HelpLine &line = h->lines[n];
    int32_t last = n;
    if (line.columns > 1) {
      // The consecutive lines of a table row, at most what the array holds.
      baselines[0] = baseline;
      while (last + 1 < h->line_count && h->lines[last + 1].columns == line.columns &&
             last - n + 1 < 256) {
        baselines[last + 1 - n] = next_baseline(h, last, baselines[last - n]);
        last++;
      }
      // Drawn even if outside the strip, where the clip hides it. A row of more than 256 lines
      // goes on as a new group in the next round.
      draw_row_group(h, n, last, baselines, origin, origin + top, origin + bottom);
      // Continues from the group's last line, which next_baseline needs below.
      baseline = baselines[last - n];
    } else if (baseline - line.ascent + line.height >= top && baseline - line.ascent <= bottom) {
      help_draw_line(window, &line, origin + baseline, HELP_TEXT_LEFT);
    }
    h->last_line = int16_t(last);
    // next_baseline reads the following line, so the loop has to end before it on the last one.
    if (last + 1 >= h->line_count) break;
    baseline = next_baseline(h, last, baseline);
    n = last + 1;
  }
  dev_ops->pop_clip();
}

void help_paint(WindowRecord *window, int top, int left, int bottom, int right) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || dev_ops == nullptr || (window->flags & SHOWN_MASK) != SHOWN) return;
  // Comes before any drawing, so that the output goes to this window.
  device_set_port(window);
  // Clears the rectangle first; everything after draws over white.
  dev_ops->set_fill(COLOR_WHITE, COLOR_WHITE);
  dev_ops->rect(top, left, bottom, right, 1, 0);
  const int32_t area[4] = {top, left, bottom, right};
  help_buttons_draw(h, area);
  const int32_t line =
      window->port.view.top + twips_to_pixels(window->port.resolution_y, HELP_SEPARATOR_TWIPS);
  // The separator is drawn only when its row lies in the rectangle being repainted.
  if (line >= top && line <= bottom) {
    gfx_set_pen_color(0x000000);
    gfx_draw_line(line, window->port.view.left, line, window->port.view.right);
  }
  const int32_t origin = help_text_top(window);
  // Turns window coordinates into text coordinates. With the text starting at 40, a repaint from
  // 10 to 100 passes -30 and 60, and help_draw_text raises the top to 0.
  help_draw_text(window, top - origin, bottom - origin);
}
