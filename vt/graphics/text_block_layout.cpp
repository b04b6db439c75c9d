// Measuring, placing and drawing a text block's lines.
#include <cstdint>
#include <cstring>

#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/graphics/device_driver.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/data_grid.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// The terminating zero counts as a line end, so the copying loop in Next halts at the end of the
// text without a length test.
bool ends_line(char c) { return c == 0 || c == '\r' || c == '\n'; }

}  // namespace

// Cuts a text into lines: at CR, LF or CR LF, and with word wrap at the
// last blank before a line would pass the room it has. Texts of up to 127
// characters use a buffer on the stack.
class VtTextBlock::Lines {
 public:
  // The font must already be selected on the driver, as the line height is read once here. A
  // failed allocation is only recorded in status; Next then answers null at once, so callers must
  // look at status after their loop.
  Lines(VtTextBlock &block, VtDeviceDriver &driver, const char *source)
      : block(block), driver(driver), text(source) {
    const size_t length = std::strlen(source);
    // The buffer takes the whole text, which no single line can exceed: 127 characters and the
    // terminator just fill the 128 bytes, and 128 characters go to the heap.
    if (length >= sizeof local) {
      heap = static_cast<char *>(mem_alloc_raw(length + 1));
      if (heap == nullptr) status = VT_NO_MEMORY;
    }
    const VtRect2i &room = block.textRect;
    // The room along a line: the width for horizontal text, the height for turned and stacked
    // text, whose lines run vertically.
    avail =
        block.placement.orientation == VtTextPlacement::kHorizontal ? room.Width() : room.Height();
    // With automatic placement the rectangle is derived from the measured text, so there is no
    // given room to wrap to.
    wrap = block.placement.wordWrap != 0 && block.autoPlacement == 0;
    lineHeight = driver.GetFontMetrics()->lineHeight;
  }
  ~Lines() { mem_free_and_null(&heap); }
  Lines(const Lines &) = delete;
  Lines &operator=(const Lines &) = delete;

  // The next line, or null at the end of the text.
  const char *Next();
  // The size along the line of `line` of `n` characters.
  int Measure(const char *line, int n) const;
  int LineLength() const { return length; }

  int status = VT_OK;
  float lineHeight;

 private:
  char *Buffer() { return heap != nullptr ? heap : local; }
  // Without wrap a blank is an ordinary character, and a line is copied in one run up to its end.
  bool Stops(char c) const { return ends_line(c) || (wrap && is_blank(c)); }

  VtTextBlock &block;
  VtDeviceDriver &driver;
  const char *text;
  int position = 0;
  int length = 0;
  int avail = 0;
  bool wrap = false;
  char local[128];
  char *heap = nullptr;
};

// Stacked text needs only the count: 5 characters at a line height of 12.5 give 62. Otherwise the
// driver measures the whole string and n is not used, so the line must be cut with a zero before
// the call.
int VtTextBlock::Lines::Measure(const char *line, int n) const {
  if (block.placement.orientation == VtTextPlacement::kStacked) {
    return static_cast<int>(static_cast<float>(n) * lineHeight);
  }
  return static_cast<int>(driver.MeasureText(line, 0, block.measureOption));
}

// The answer points into the one buffer that the next call overwrites, so a line must be used
// before asking for another. An empty line between two breaks is answered as an empty string, not
// as null.
const char *VtTextBlock::Lines::Next() {
  if (status != VT_OK || text[position] == 0) return nullptr;
  char *line = Buffer();
  int p = position;
  int n = 0;
  int keptBlank = -1;  // in the line; one at the line's start does not count
  int keptBlankAt = 0;
  // Each pass adds one word and measures the line so far. With room for "one two" only, "one two
  // three" keeps the blank at 3, then the one at 7, and finds the third word too wide; the line is
  // cut at 7 and the next one starts at 8.
  for (;;) {
    while (!Stops(text[p])) line[n++] = text[p++];
    line[n] = 0;
    if (Measure(line, n) > avail) {
      if (keptBlank > 0) {
        line[keptBlank] = 0;
        length = keptBlank;
        position = keptBlankAt + 1;
        return line;
      }
      break;  // a word longer than the room stays whole
    }
    if (!is_blank(text[p])) break;
    if (n > 0) {
      // In a run of blanks the last one that still fits is kept, so the earlier ones stay at the
      // end of the cut line.
      keptBlank = n;
      keptBlankAt = p;
    }
    line[n++] = text[p++];
  }
  length = n;
  // CR LF is one break: p moves to the LF and position goes past it. At the terminating zero
  // position stays put, which makes the next call answer null; a break that ends the text
  // therefore adds no empty line.
  if (text[p] == '\r' && text[p + 1] == '\n') p++;
  position = text[p] != 0 ? p + 1 : p;
  return line;
}

// A font that is not taken leaves sizeValid at 0 although the answer is VT_OK; Layout relies on
// that flag to report VT_NOT_DRAWN.
int VtTextBlock::MeasureSize(VtDeviceDriver &driver) {
  textSize = VtPoint2i();
  layoutValid = 0;
  if (text.Get() == nullptr || font.HasNoName()) {
    sizeValid = 1;
    return VT_OK;
  }
  sizeValid = driver.SetFont(font) == VT_OK ? 1 : 0;
  if (sizeValid == 0) return VT_OK;
  // Wrapping reads textRect for its room, so the rectangle must be placed before the lines are
  // cut. That is possible here because a fixed frame determines it without textSize.
  if (placement.wordWrap != 0 && autoPlacement == 0) {
    PlaceText(driver);
    layoutValid = -1;
  }
  const VtFontMetrics m = *driver.GetFontMetrics();
  const bool stacked = placement.orientation == VtTextPlacement::kStacked;
  Lines lines(*this, driver, text->GetText());
  int count = 0;
  for (const char *line; (line = lines.Next()) != nullptr; count++) {
    const int size = lines.Measure(line, lines.LineLength());
    if (stacked && size > textSize.y) textSize.y = size;
    if (!stacked && size > textSize.x) textSize.x = size;
  }
  if (lines.status != VT_OK) return lines.status;
  // An empty text yields no lines but still takes the space of one.
  const int n = count > 1 ? count : 1;
  if (stacked) {
    const float m_width = driver.MeasureText("M", 0, measureOption);
    textSize.x = static_cast<int>(m_width * static_cast<float>(n) * 1.5f);
  } else if (n == 1) {
    textSize.y = static_cast<int>(m.lineHeight);
  } else {
    // Leading lies only between lines: 3 lines of height 12 with leading 2 give 36 + 4 = 40.
    textSize.y = static_cast<int>(static_cast<float>(n) * m.lineHeight +
                                  static_cast<float>(n - 1) * m.leading);
  }
  return VT_OK;
}

// A fixed frame determines the text rectangle; with automatic placement the measured size does,
// and the frame's max is moved to fit around it. The second case needs a current textSize.
void VtTextBlock::PlaceText(VtDeviceDriver &) {
  VtRect2i insets;
  if (backdrop.Get() != nullptr && !backdrop->IsEmpty()) {
    insets = backdrop->GetFrameInsets();
    const VtPoint2i more(margin, margin);
    insets.min += more;
    insets.max += more;
  }
  if (autoPlacement == 0) {
    textRect = VtRect2i(frame.min + insets.min, frame.max - insets.max);
    return;
  }
  // textSize.x runs along the line, so a turned text of 200 by 40 takes 40 across and 200 down. A
  // stacked size is already in page terms.
  const bool turned = placement.orientation == VtTextPlacement::kTurnedLeft ||
                      placement.orientation == VtTextPlacement::kTurnedRight;
  const VtPoint2i s = turned ? VtPoint2i(textSize.y, textSize.x) : textSize;
  textRect.min = frame.min + insets.min;
  textRect.max = textRect.min + s;
  frame.max = textRect.max + insets.max;
}

int VtTextBlock::Layout(VtDeviceDriver &driver) {
  // The linked cells' font is fetched before sizeValid is tested, so that a measurement made below
  // uses it.
  if (font.IsManual() == 0 && IsLinked()) {
    VtFont cellFont(font);
    linkedGrid->GetRangeFont(linkedRange, &cellFont);
    SetFont(cellFont);
  }
  if (sizeValid == 0) {
    const int status = MeasureSize(driver);
    if (status != VT_OK) return status;
  }
  if (layoutValid == 0 && sizeValid != 0) {
    PlaceText(driver);
    layoutValid = -1;
  }
  // The layout can still be invalid here only if the font could not be selected.
  return layoutValid != 0 ? VT_OK : VT_NOT_DRAWN;
}

// The backdrop goes first so that the text lies over it. A valid layout is reused as it is.
int VtTextBlock::Draw(VtDeviceDriver &driver) {
  int status = layoutValid == 0 ? Layout(driver) : VT_OK;
  if (status == VT_OK && backdrop.Get() != nullptr) status = backdrop->Draw(driver, frame);
  if (status == VT_OK) status = RenderText(driver);
  return status;
}

int VtTextBlock::RenderText(VtDeviceDriver &driver) {
  if (text.Get() == nullptr || font.HasNoName()) return VT_OK;
  // Layout may have been skipped, so the driver need not have this font selected.
  const int status = driver.SetFont(font);
  if (status != VT_OK) return status;
  const VtFontMetrics m = *driver.GetFontMetrics();
  if (placement.orientation == VtTextPlacement::kStacked) return RenderStacked(driver, m);
  return RenderLines(driver, m);
}

// Each line becomes a column, and the columns run from left to right. They are counted first
// because centred and right-justified text needs their total width.
int VtTextBlock::RenderStacked(VtDeviceDriver &driver, const VtFontMetrics &m) {
  const int lh = static_cast<int>(m.lineHeight);
  const float w = driver.MeasureText("M", 0, measureOption) * 1.5f;
  const int colW = static_cast<int>(w);
  const int half = static_cast<int>(w / 2);
  int n = 0;
  const int counted = CountLines(driver, &n);
  if (counted != VT_OK) return counted;
  // x is the middle of a column. In a room from 0 to 100, two centred columns of 15 start at 7 +
  // (100 - 30) / 2 = 42, and the second is at 57.
  int x = placement.justification == VtTextPlacement::kCentre
              ? textRect.min.x + half + (textRect.Width() - n * colW) / 2
          : placement.justification == VtTextPlacement::kRight ? textRect.max.x - n * colW + half
                                                               : textRect.min.x + half;
  Lines lines(*this, driver, text->GetText());
  for (const char *line; (line = lines.Next()) != nullptr; x += colW) {
    const int colH = lines.LineLength() * lh;
    // y is the lower edge of a character's cell. Three characters of height 12 centred between 0
    // and 100 get 56, 44 and 32.
    int y = placement.anchor == VtTextPlacement::kMiddle
                ? textRect.max.y - (textRect.Height() - colH) / 2 - lh
            : placement.anchor == VtTextPlacement::kBottom ? textRect.min.y + colH - lh
                                                           : textRect.max.y - lh;
    for (int i = 0; i < lines.LineLength(); i++, y -= lh) {
      const char one[2] = {line[i], 0};
      if (driver.DrawText(one, VtPoint2i(x, y), 1, 0) == 0) return VT_NOT_DRAWN;
    }
  }
  return lines.status;
}

// Adds to *n, so the caller must start it at 0.
int VtTextBlock::CountLines(VtDeviceDriver &driver, int *n) {
  Lines counting(*this, driver, text->GetText());
  while (counting.Next() != nullptr) ++*n;
  return counting.status;
}

// With y up each line goes one step below the one before. With y down
// (display drivers) the lines are read top down too: the first one is
// placed highest, the last one on the descent above the lower edge.
int VtTextBlock::RenderLines(VtDeviceDriver &driver, const VtFontMetrics &m) {
  const bool display = driver.IsDisplay() != 0;
  const float step = m.lineHeight + m.leading;
  int n = 0;
  // On a display the first line's height depends on how many lines lie below it.
  if (display) {
    const int counted = CountLines(driver, &n);
    if (counted != VT_OK) return counted;
  }
  // d is the baseline's distance from the text's lower edge. With height 40, cap height 9 and step
  // 14 the lines get 31, 17 and 3.
  int d = textSize.y - static_cast<int>(m.capHeight);
  Lines lines(*this, driver, text->GetText());
  for (const char *line; (line = lines.Next()) != nullptr;) {
    if (display) d = static_cast<int>(m.descent + static_cast<float>(--n) * step);
    VtPoint2i point;
    int align = 0;
    int angle = 0;
    LinePosition(d, display, &point, &align, &angle);
    if (driver.DrawText(line, point, align, angle) == 0) return VT_NOT_DRAWN;
    if (!display) d = static_cast<int>(static_cast<float>(d) - step);
  }
  return lines.status;
}

// Finds the text's lower edge from the anchor, then moves d from it towards the text's top. For
// height 40 centred between 0 and 100 with d = 31, y is 50 - 20 + 31 = 61 with y up and 50 + 20 -
// 31 = 39 on a display.
void VtTextBlock::LinePosition(int d, bool display, VtPoint2i *point, int *align,
                               int *angle) const {
  // Summed wide and saturated: a rectangle read from a file may reach the
  // ends of the int range.
  const VtRect2i &r = textRect;
  const int64_t cx = (int64_t{r.min.x} + r.max.x) / 2;
  const int64_t cy = (int64_t{r.min.y} + r.max.y) / 2;
  const int64_t hh = textSize.y / 2;
  const int64_t H = textSize.y;
  const int j = placement.justification;
  const int a = placement.anchor;
  *align = j == VtTextPlacement::kRight ? 2 : j == VtTextPlacement::kCentre ? 1 : 0;
  // Along the line: the justified end; across it: the anchored edge.
  const auto along = [j](int64_t centre, int64_t right, int64_t left) {
    return vt_truncate_to_int(static_cast<double>(j == VtTextPlacement::kCentre  ? centre
                                                  : j == VtTextPlacement::kRight ? right
                                                                                 : left));
  };
  const auto across = [a](int64_t middle, int64_t bottom, int64_t top, int64_t shift) {
    return vt_truncate_to_int(static_cast<double>((a == VtTextPlacement::kMiddle   ? middle
                                                   : a == VtTextPlacement::kBottom ? bottom
                                                                                   : top) +
                                                  shift));
  };
  switch (placement.orientation) {
    case VtTextPlacement::kTurnedLeft:
      *angle = 90;
      // The text's lower edge faces right, so d counts leftwards. Left-justified lines start at
      // the visually lower end, which is max.y on a display.
      point->x = across(cx + hh, r.max.x, r.min.x + H, -int64_t{d});
      point->y = display ? along(cy, r.min.y, r.max.y) : along(cy, r.max.y, r.min.y);
      return;
    case VtTextPlacement::kTurnedRight:
      *angle = -90;
      // The mirror case: the lower edge faces left, d counts rightwards, and left-justified lines
      // start at the upper end.
      point->x = across(cx - hh, r.min.x, r.max.x - H, d);
      point->y = display ? along(cy, r.max.y, r.min.y) : along(cy, r.min.y, r.max.y);
      return;
    default:  // other orientations are drawn as horizontal
      *angle = 0;
      point->x = along(cx, r.max.x, r.min.x);
      point->y = display ? across(cy + hh, r.max.y, r.min.y + H, -int64_t{d})
                         : across(cy - hh, r.min.y, r.max.y - H, d);
  }
}
