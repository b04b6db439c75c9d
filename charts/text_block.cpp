/*
 * Measures and draws a block of text lines taken from a cell or literal reference, with an
 * optional frame and margins, upright or rotated. Both entry points check the block first, then
 * read one line at a time and set its font on the device before asking for metrics, because those
 * depend on the current font. Measuring works in pixels with the mapping switched off and converts
 * the result at the end. Drawing first finds the inner rectangle, which also paints the frame, and
 * then moves a pen from line to line. The device, the port and the mapping flag are shared
 * globals, and the last line's font stays set.
 */
#include "charts/text_block.h"

#include <algorithm>
#include <cstring>

#include "charts/chart_dataref.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "sheet/border_style.h"

namespace {

constexpr uint8_t kHidden = 5;
constexpr int32_t kFixedMargin = 20;  // twips
constexpr int32_t kTwipsPerPoint = 20;
// The alignment is a two-bit field. Of its four values, 0x2000 centres and 0x3000 aligns to the
// end; 0 and 0x1000 both count as the start.
constexpr int16_t kAlignMask = 0x3000;
constexpr int16_t kAlignCentred = 0x2000;
constexpr int16_t kAlignRight = 0x3000;
enum { kAtStart = 0, kCentred = 1, kAtEnd = 2 };

// style_of copies one type over the other byte by byte, which needs equal sizes.
static_assert(sizeof(BorderStyle) == sizeof(HostBackdrop));

BorderStyle style_of(const HostBackdrop &backdrop) {
  BorderStyle style;
  std::memcpy(&style, &backdrop, sizeof style);
  return style;
}

// A frame when the fill brush's pattern byte or the frame style byte is set.
bool has_frame(const HostBackdrop &backdrop) {
  uint8_t bytes[sizeof backdrop];
  std::memcpy(bytes, &backdrop, sizeof bytes);
  return bytes[3] != 0 || bytes[7] != 0;
}

Rect frame_insets(const HostBackdrop &backdrop) {
  Rect insets{};
  // A device without this operation gives zero insets, so a frame takes no room there.
  if (dev_ops->border_insets == nullptr) return insets;
  const BorderStyle style = style_of(backdrop);
  dev_ops->border_insets(&style, &insets);
  return insets;
}

// The helpers below use dev_ops and current_port without checking them, so both entry points must
// pass this test first.
bool usable(const TitleRecord *block) {
  return block != nullptr && dev_ops != nullptr && current_port != nullptr &&
         chart_dataref_is_set(&block->lines) && block->placement != kHidden;
}

// The lines may lie along a row or down a column; the larger count covers both, so 1 by 5 and 5 by
// 1 each give five lines.
int32_t line_count(const DataRef &lines) {
  return std::max(chart_dataref_row_count(&lines), chart_dataref_col_count(&lines));
}

struct Line {
  LenString text[PSTR_MAX_LEN + 1];
  HostFont font;
  int16_t align;
};

// Line n; false when it has no text (or cannot be read).
bool read_line(const DataRef &lines, int n, Line *line) {
  // Callers reuse one Line for the whole block, so it is reset here; otherwise an item that cannot
  // be read would keep the text, font or alignment of the line before.
  line->text[0] = 0;
  line->align = 0;
  line->font = HostFont{};
  return chart_dataref_item(&lines, n, line->text, &line->font, &line->align) && line->text[0] > 0;
}

void set_font(const HostFont &font) {
  const ColorSpec colour{font.colour[0], font.colour[1], font.colour[2], font.colour_kind};
  const FontRequest request{colour, font.size, 0, font.style, font.name};
  dev_ops->set_font(&request);
}

int align_flags(int16_t align) {
  if ((align & kAlignMask) == kAlignRight) return kAtEnd;
  if ((align & kAlignMask) == kAlignCentred) return kCentred;
  return kAtStart;
}

// Stacks the lines' heights and takes the widest: height and width of
// the text alone; the largest font size seen.
int16_t measure_lines(const DataRef &lines, int32_t *height, int32_t *width) {
  const int32_t count = line_count(lines);
  // Zero also means that no line has been counted yet. If every font has size 0 it stays zero, and
  // text_block_measure then reports no room.
  int16_t largest = 0;
  Line line;
  for (int32_t i = 0; i < count; i++) {
    if (!read_line(lines, i, &line)) {
      // An empty line takes the leading and height of the font set last. Before the first counted
      // line it takes nothing.
      if (largest != 0) *height += dev_ops->font_leading() + dev_ops->font_height();
      continue;
    }
    if (largest == 0) {
      set_font(line.font);
      *width = dev_ops->text_width(line.text);
      *height = dev_ops->font_ascent();
    } else {
      *height += dev_ops->font_descent();
      // The descent added just above belongs to the previous line, so it has to be read before the
      // font changes. With ascent 10, descent 3 and leading 2, two lines measure 10 + 3 + 2 + 10 =
      // 25; the last descent is not counted.
      set_font(line.font);
      *height += dev_ops->font_leading() + dev_ops->font_ascent();
      *width = std::max(*width, dev_ops->text_width(line.text));
    }
    largest = std::max(largest, line.font.size);
  }
  return largest;
}

// One side's margin: a fixed 20 twips, or `twips` (the largest font size
// in twips) over the divisor; in port units unless `mapped`.
int32_t margin(int32_t resolution, int divisor, int32_t twips, bool mapped) {
  if (divisor == 0) twips = kFixedMargin;
  // The conversion comes before the division, and both work in whole numbers. At 96 pixels an
  // inch, 200 twips become 13 pixels, and a divisor of 3 leaves 4.
  const int32_t length = mapped ? twips : twips_to_pixels(resolution, twips);
  return divisor == 0 ? length : length / divisor;
}

void add_frame_and_margins(const TitleRecord &block, int16_t largest, int32_t *height,
                           int32_t *width) {
  const int divisor = block.margin_divisor;
  // The fixed margin counts once in each dimension, the font's twice.
  const int sides = divisor == 0 ? 1 : 2;
  // A 12-point font gives 240 twips, or 16 pixels at 96 an inch. With divisor 4 that is 4 on each
  // side, so both dimensions grow by 8.
  const int32_t twips = largest * kTwipsPerPoint;
  *width += sides * margin(current_port->zoomed_resolution_x, divisor, twips, false);
  *height += sides * margin(current_port->zoomed_resolution_y, divisor, twips, false);
  if (!has_frame(block.backdrop)) return;
  const Rect insets = frame_insets(block.backdrop);
  *width += insets.left + insets.right;
  *height += insets.top + insets.bottom;
}

// Drawing needs the largest font before it can place the first line, since the margins depend on
// it, so the lines are read once here and again when drawn.
int16_t largest_size(const DataRef &lines) {
  const int32_t count = line_count(lines);
  int16_t largest = 0;
  Line line;
  for (int32_t i = 0; i < count; i++)
    if (read_line(lines, i, &line)) largest = std::max(largest, line.font.size);
  return largest;
}

// The inner rectangle: the frame drawn and its insets taken, then the
// margins.
Rect inner_rect(const TitleRecord &block, bool mapped) {
  // The rectangle is stored as top, left, bottom, right. The frame is painted at its full size,
  // and only the space for the text shrinks.
  Rect r{block.rectangle[0], block.rectangle[1], block.rectangle[2], block.rectangle[3]};
  if (has_frame(block.backdrop)) {
    const BorderStyle style = style_of(block.backdrop);
    if (dev_ops->styled_frame != nullptr)
      dev_ops->styled_frame(&style, r.top, r.left, r.bottom, r.right);
    const Rect insets = frame_insets(block.backdrop);
    r = Rect{r.top + insets.top, r.left + insets.left, r.bottom - insets.bottom,
             r.right - insets.right};
  }
  const int divisor = block.margin_divisor;
  const auto twips = static_cast<int16_t>(largest_size(block.lines) * kTwipsPerPoint);
  const int32_t across = margin(current_port->zoomed_resolution_x, divisor, twips, mapped);
  const int32_t down = margin(current_port->zoomed_resolution_y, divisor, twips, mapped);
  return Rect{r.top + down, r.left + across, r.bottom - down, r.right - across};
}

// Carries the place of the last line to the next. It counts as started only once a line with text
// is drawn, so empty lines at the beginning do not move it.
struct Pen {
  bool started = false;
  int32_t position = 0;  // the baseline (horizontal) or cross position (vertical)
};

void draw_horizontal(const Line &line, const Rect &r, bool mapped, Pen *pen) {
  // With the mapping on, the lines start from r.bottom and the position falls from line to line;
  // otherwise they start from r.top and it rises.
  const int32_t down = mapped ? -1 : 1;
  if (pen->started) {
    pen->position += down * (dev_ops->font_leading() + dev_ops->font_ascent());
  } else {
    pen->position = mapped ? r.bottom - dev_ops->font_ascent() : r.top + dev_ops->font_ascent();
    pen->started = true;
  }
  const int flags = align_flags(line.align);
  const int32_t anchor = flags == kAtEnd     ? r.right
                         : flags == kCentred ? (r.left + r.right) / 2
                                             : r.left;
  dev_ops->text_aligned(pen->position, anchor, line.text, flags);
  // Stops at this line's descent, so that the next line can add the leading and ascent of its own
  // font.
  pen->position += down * dev_ops->font_descent();
}

void draw_vertical(const Line &line, const Rect &r, bool mapped, Pen *pen) {
  if (pen->started) {
    pen->position += dev_ops->font_leading() + dev_ops->font_ascent();
  } else {
    pen->position = r.left + dev_ops->font_ascent();
    pen->started = true;
  }
  const int flags = align_flags(line.align);
  // Only the edge where the text starts depends on the mapping. The lines themselves step from
  // left to right in both cases.
  const int32_t start = mapped ? r.top : r.bottom;
  const int32_t end = mapped ? r.bottom : r.top;
  const int32_t anchor = flags == kAtEnd ? end : flags == kCentred ? (r.top + r.bottom) / 2 : start;
  dev_ops->text_vertical(anchor, pen->position, line.text, flags);
  pen->position += dev_ops->font_descent();
}

}  // namespace

int text_block_measure(const TitleRecord *block, int32_t size[2]) {
  // The sizes, height first, are written even when the block cannot be used, so size must always
  // point to two values.
  size[0] = size[1] = 0;
  if (!usable(block)) return 0;
  const bool mapped = gfx_mapping_on != 0;
  // The metrics have to come in pixels here, because the margins are added in pixels and the sum
  // is converted only once, below.
  gfx_mapping_on = 0;
  int32_t height = 0, width = 0;
  const int16_t largest = measure_lines(block->lines, &height, &width);
  if (largest != 0) {
    // The swap comes before the frame and margins are added, because those belong to the sides of
    // the block and not to the direction of the text.
    if (block->rotation != 0) std::swap(height, width);
    add_frame_and_margins(*block, largest, &height, &width);
    if (mapped) {
      height = pixels_to_twips(current_port->zoomed_resolution_y, height);
      width = pixels_to_twips(current_port->zoomed_resolution_x, width);
    }
  }
  // Back as the kernel's set-mapping rule has it: on while a world mapping exists.
  if (mapped) gfx_mapping_on = gfx_local_mapping != nullptr ? 1 : 0;
  size[0] = height;
  size[1] = width;
  return largest != 0 ? 1 : 0;
}

int text_block_draw(const TitleRecord *block) {
  if (!usable(block)) return 0;
  // A copy, so the clipping cannot change the block's own rectangle. Without an update table the
  // block is drawn in full.
  Rect visible{block->rectangle[0], block->rectangle[1], block->rectangle[2], block->rectangle[3]};
  if (update_ops != nullptr && update_ops->clip_to_update != nullptr &&
      !update_ops->clip_to_update(&visible))
    return 0;
  const bool mapped = gfx_mapping_on != 0;
  // This call also paints the frame, so it must come after the clip test and before any text, and
  // only once.
  const Rect r = inner_rect(*block, mapped);
  const int32_t count = line_count(block->lines);
  Pen pen;
  Line line;
  for (int32_t i = 0; i < count; i++) {
    if (!read_line(block->lines, i, &line)) {
      if (!pen.started) continue;
      const int32_t step = dev_ops->font_leading() + dev_ops->font_height();
      // The step follows the direction of the lines: it is negative only for upright text with the
      // mapping on. Its size comes from the font of the last line drawn.
      pen.position += block->rotation == 0 && mapped ? -step : step;
      continue;
    }
    set_font(line.font);
    if (block->rotation == 0)
      draw_horizontal(line, r, mapped, &pen);
    else
      draw_vertical(line, r, mapped, &pen);
  }
  // Reports 1 even when no line had text, since the block passed both tests and its frame may have
  // been painted.
  return 1;
}
