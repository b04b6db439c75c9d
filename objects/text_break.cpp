// Breaking one line of a text into measured pieces: words, blanks, tabs
// and the line's CR, wrapped at the last blank before the width is passed
// (a word longer than the line is broken between characters), then the
// line's height from its fonts and spacing and its alignment offset.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"

namespace {

constexpr int PIECES_MAX = 256;

struct Breaker {
  TextEditState *text;
  TextPiece pieces[PIECES_MAX];
  int count;
  int32_t x, limit;
  int first_blank;  // index of the line's first blank piece, -1 none
  bool finished, hard;
};

const TextStyle *style_of(const TextEditState *text, int32_t index) {
  return &text->styles[index < 0 || index >= text->style_count ? 0 : index];
}

int32_t chars_width(const TextEditState *text, int32_t at, int32_t count) {
  LenString s[256];
  s[0] = static_cast<LenString>(count);
  std::memcpy(s + 1, text->text + at, static_cast<size_t>(count));
  return dev_ops != nullptr && dev_ops->text_width != nullptr ? dev_ops->text_width(s) : 0;
}

bool joins_word(const TextEditState *text, const TextPiece &before, int32_t style) {
  return before.first_char > 32 &&
         style_metrics_equal(style_of(text, before.style), style_of(text, style));
}

// The width of `count` characters at `at` following pieces [0, k): measured
// together with up to two word pieces of the same word before them, so
// that kerning across a style change is kept.
int32_t word_width(const Breaker &b, int k, int32_t at, int32_t count, int32_t style) {
  if (k > 0 && joins_word(b.text, b.pieces[k - 1], style) && b.pieces[k - 1].count + count <= 255) {
    int32_t from = at - b.pieces[k - 1].count, earlier = b.pieces[k - 1].width;
    if (k > 1 && joins_word(b.text, b.pieces[k - 2], style) &&
        b.pieces[k - 2].count + b.pieces[k - 1].count + count < 256) {
      from -= b.pieces[k - 2].count;
      earlier += b.pieces[k - 2].width;
    }
    return chars_width(b.text, from, at + count - from) - earlier;
  }
  return chars_width(b.text, at, count);
}

void add_blank(Breaker &b, int32_t p, int32_t style) {
  const TextEditState *text = b.text;
  bool join = b.count > 0 && b.pieces[b.count - 1].first_char == ' ' &&
              b.pieces[b.count - 1].style == style && text->sel_start != p && text->sel_end != p;
  if (join) {
    b.pieces[b.count - 1].count++;
  } else {
    b.pieces[b.count++] = TextPiece{style, 1, 0, ' '};
    if (b.first_blank < 0) b.first_blank = b.count - 1;
  }
  TextPiece &piece = b.pieces[b.count - 1];
  int32_t w = text_measure_blank();
  piece.width += w;
  b.x += w;
  if (b.x > b.limit) {
    // Blanks at the limit stay on this line, cut there (never below no
    // width, when the line began beyond a narrow limit).
    int32_t over = std::min(b.x - b.limit, piece.width);
    piece.width -= over;
    b.x -= over;
    if (piece.count >= 2 && (p + 1 >= text->length || text->text[p + 1] != '\r')) b.finished = true;
  }
}

void add_tab(Breaker &b, int32_t style) {
  int32_t step = b.text->tab_width;
  int32_t stop = (b.x + step) / step * step;
  TextPiece piece{style, 1, stop - b.x, '\t'};
  if (stop >= b.limit) {
    b.finished = true;
    piece.width = std::max(0, piece.width - (stop - b.limit));
  } else {
    b.first_blank = -1;
  }
  b.x = stop;
  b.pieces[b.count++] = piece;
}

// The line passed the limit: it ends after the last blank-like piece, or,
// when it is one unbroken word, inside the word.
void overflow(Breaker &b, int32_t piece_at) {
  b.finished = true;
  int j = b.count - 1;
  while (j >= 0 && b.pieces[j].first_char > 32) j--;
  if (j >= 0) {
    b.count = j + 1;
    return;
  }
  TextPiece &last = b.pieces[b.count - 1];
  int32_t before = b.x - last.width;
  while (last.count > 0 && before + last.width > b.limit) {
    last.count--;
    last.width = last.count > 0 ? word_width(b, b.count - 1, piece_at, last.count, last.style) : 0;
  }
  if (last.count == 0) {
    if (b.count > 1) {
      b.count--;
    } else {
      // A line always shows at least one character.
      last.count = 1;
      last.width = chars_width(b.text, piece_at, 1);
    }
  }
}

void break_pieces(Breaker &b, int32_t p, int16_t run) {
  TextEditState *text = b.text;
  const int32_t end = text->length;
  int32_t last_style = -1;
  while (!b.finished && p < end && b.count < PIECES_MAX) {
    while (run + 1 < text->run_count && text->runs[run + 1].start <= p) run++;
    int32_t style = text->runs[run].style;
    if (style != last_style) text_measure_select(style_of(text, style));
    last_style = style;
    LenString word[257];
    int32_t q = p;
    text_next_word(text, &q, end, static_cast<int16_t>(run + 1), word);
    auto c = static_cast<uint8_t>(text->text[p]);
    if (q == p && c == '\r') {
      b.pieces[b.count++] = TextPiece{style, 1, 1, '\r'};
      b.finished = b.hard = true;
      p++;
    } else if (q == p && c == '\t' && text->tab_width > 0) {
      add_tab(b, style);
      p++;
    } else if (q == p && (c == ' ' || c == '\t')) {
      add_blank(b, p, style);
      p++;
    } else {
      int32_t count = q > p ? q - p : 1;
      int32_t width = word_width(b, b.count, p, count, style);
      b.pieces[b.count++] = TextPiece{style, count, width, c};
      b.x += width;
      p += count;
    }
    if (b.x > b.limit) overflow(b, p - b.pieces[b.count - 1].count);
  }
}

// Ascent, descent and leading of the line: its first style's font, raised
// by every piece whose style measures otherwise.
void line_metrics(const Breaker &b, int32_t line_style, bool all, int32_t m[3]) {
  const TextEditState *text = b.text;
  const TextStyle *prev = style_of(text, b.count > 0 ? b.pieces[0].style : line_style);
  text_measure_select(prev);
  m[0] = text_measure_ascent();
  m[1] = text_measure_descent();
  m[2] = text_measure_leading();
  for (int i = 1; all && i < b.count; i++) {
    const TextStyle *style = style_of(text, b.pieces[i].style);
    if (style_metrics_equal(style, prev)) continue;
    text_measure_select(style);
    m[0] = std::max(m[0], text_measure_ascent());
    m[1] = std::max(m[1], text_measure_descent());
    m[2] = std::max(m[2], text_measure_leading());
    prev = style;
  }
}

// The line's height after its spacing mode; returns the baseline offset.
int32_t apply_spacing(const Ruler &ruler, const int32_t m[3], LineRecord *line) {
  int32_t ascent = m[0], height = m[0] + m[1] + m[2], extra = 0;
  text_line_leading = m[2];
  switch (ruler.spacing_mode & 7) {
    case 2:
      extra = height;
      height += extra;
      break;
    case 3:
      extra = height / 2;
      height += extra;
      break;
    case 4: {
      int32_t value = std::max(1, ruler.spacing_value);
      height = value;
      if (m[0] + m[1] < value) {
        text_line_leading = value - m[0] - m[1];
      } else {
        text_line_leading = 0;
        if (ascent >= value) {
          ascent = 0;
          extra = value;
        }
      }
      break;
    }
    case 5:
      extra = ruler.spacing_value;
      height += extra;
      break;
    default:
      break;
  }
  line->height = height;
  return ascent + extra;
}

// Hands the free space of a justified line out over its blank pieces
// after the first, alternating the direction from line to line.
void justify(Breaker &b, int last_word, int32_t space, bool odd) {
  int first = b.first_blank;
  if (first == last_word) {
    b.pieces[first].width += space;
    return;
  }
  int blanks[PIECES_MAX], n = 0;
  for (int i = first; i < last_word; i++) {
    if (b.pieces[i].first_char == ' ') blanks[n++] = i;
  }
  for (int visit = 0; space > 0 && n > 0; visit++) {
    int i = blanks[odd ? visit % n : n - 1 - visit % n];
    int32_t add = std::min(b.pieces[i].count, space);
    b.pieces[i].width += add;
    space -= add;
  }
}

// The offset of the first piece from the left indent.
int32_t align_offset(Breaker &b, const Ruler &ruler, bool para_start, bool wraps, int32_t end,
                     bool odd) {
  const TextEditState *text = b.text;
  int32_t space = text->layout_width - ruler.left_indent - ruler.right_indent - b.x;
  int32_t indent = para_start ? ruler.first_indent : 0;
  int alignment = wraps ? ruler.alignment : 1;
  if (alignment == 2 || alignment == 3) {
    space -= indent;
    for (int i = b.count - 1; i >= 0 && b.pieces[i].first_char <= 32; i--)
      space += b.pieces[i].width;
    return alignment == 2 ? (space + indent) >> 1 : space - 1;
  }
  if (alignment == 0 && !b.hard && end < text->length) {
    space -= indent;
    int last_word = b.count - 1;
    while (last_word >= 0 && b.pieces[last_word].first_char == ' ') {
      space += b.pieces[last_word].width;
      last_word--;
    }
    if (space > 0 && b.first_blank >= 0 && b.first_blank <= last_word) {
      justify(b, last_word, space, odd);
    }
  }
  return indent;
}

void store_pieces(const Breaker &b, ViewLine *view) {
  if (view == nullptr || b.count == 0) return;
  size_t size = sizeof(TextPiece) * static_cast<size_t>(b.count);
  view->pieces = static_cast<TextPiece *>(mem_alloc_raw(size));
  if (view->pieces == nullptr) return;  // the line stays without pieces
  std::memcpy(view->pieces, b.pieces, size);
  view->piece_count = b.count;
}

}  // namespace

void text_next_word(const TextEditState *text, int32_t *pos, int32_t limit, int16_t next_run,
                    LenString *word) {
  int32_t p = *pos, end = limit;
  if (next_run >= 0 && next_run <= text->run_count) end = std::min(end, text->runs[next_run].start);
  if (text->sel_start > p && text->sel_start < limit) {
    end = std::min(end, text->sel_start);
  } else if (text->sel_end > p && text->sel_end < limit) {
    end = std::min(end, text->sel_end);
  }
  end = std::min(end, p + 255);
  int n = 0;
  while (p<end &&static_cast<uint8_t>(text->text[p])> 32) word[++n] = text->text[p++];
  word[0] = static_cast<LenString>(n);
  *pos = p;
}

int32_t text_break_line(TextEditState *text, LineRecord *line, ViewLine *view, bool measure) {
  text_measure_enter();
  if (view != nullptr) {
    mem_free_and_null(&view->pieces);
    view->piece_count = 0;
    view->start = line->start;
  }
  Breaker breaker;  // the pieces are written before they are read
  Breaker *b = &breaker;
  b->text = text;
  b->count = 0;
  b->first_blank = -1;
  b->finished = b->hard = false;
  const int32_t start = line->start;
  int16_t run = text_run_holding(text, start);
  int ruler_index = line->ruler >= 0 && line->ruler < text->ruler_count ? line->ruler : 0;
  const Ruler &ruler = text->rulers[ruler_index];
  const bool wraps = (text->flags & TEXTF_NO_WRAP) == 0;
  const bool para_start = start == 0 || text->text[start - 1] == '\r';
  b->x = ruler.left_indent;
  b->limit = text->layout_width;
  if (wraps) {
    b->limit -= ruler.right_indent;
    if (para_start) b->x += ruler.first_indent;
  }
  int32_t end = start;
  if (!wraps && !measure) {
    const void *cr = start < text->length ? std::memchr(text->text + start, '\r',
                                                        static_cast<size_t>(text->length - start))
                                          : nullptr;
    end = cr != nullptr ? static_cast<int32_t>(static_cast<const char *>(cr) - text->text) + 1
                        : text->length;
    b->hard = true;
  } else {
    break_pieces(*b, start, run);
    b->x = 0;
    for (int i = 0; i < b->count; i++) {
      end += b->pieces[i].count;
      b->x += b->pieces[i].width;
    }
  }
  int32_t m[3];
  line_metrics(*b, text->runs[run].style, wraps || measure, m);
  int32_t baseline = apply_spacing(ruler, m, line);
  // Justification alternates with the line's index in the table.
  auto at = reinterpret_cast<uintptr_t>(line), table = reinterpret_cast<uintptr_t>(text->lines);
  bool odd = at >= table && ((at - table) / sizeof(LineRecord)) % 2 == 1;
  int32_t offset = align_offset(*b, ruler, para_start, wraps, end, odd);
  if (view != nullptr) {
    view->x = offset + ruler.left_indent;
    view->baseline = baseline;
    store_pieces(*b, view);
  }
  text_measure_leave();
  return end;
}
