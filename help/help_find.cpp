// Finding a text across a help file: titles scanned in memory, bodies
// streamed from the file through a window of 1,664 bytes, forward from
// the last match or backward from it, case folded through the upper-case
// table. A match shows its topic with the matched text highlighted.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "help/help_impl.h"
#include "help/help_window.h"
#include "shell/window_kinds.h"

namespace {

constexpr int32_t WINDOW_BYTES = 1664;

struct Match {
  int32_t topic;
  bool in_title;
  int32_t offset;  // in the title, or from the body's start
};

struct Search {
  HelpWindow *h;
  StreamRecord *stream;
  const uint8_t *text;  // the search text
  int32_t length;
  uint8_t window[WINDOW_BYTES];
  bool failed;  // a read went wrong
};

bool matches_at(const Search &s, const uint8_t *at) {
  for (int32_t k = 0; k < s.length; k++)
    if (UpperCaseTable[at[k]] != UpperCaseTable[s.text[k]]) return false;
  return true;
}

// Reads [from, from + n) of the file into the search window.
bool fill(Search &s, int32_t from, int32_t n) {
  if (stream_seek(s.stream, from) != IO_OK || stream_read(s.stream, s.window, n) != IO_OK) {
    s.failed = true;
    return false;
  }
  s.window[n] = 0;
  return true;
}

// The first match starting in [from, to - length], or -1.
int32_t body_forward(Search &s, int32_t from, int32_t to) {
  while (to - from >= s.length) {
    const int32_t n = std::min(to - from, WINDOW_BYTES - 1);
    if (!fill(s, from, n)) return -1;
    for (int32_t i = 0; i + s.length <= n; i++)
      if (matches_at(s, s.window + i)) return from + i;
    if (from + n >= to) return -1;
    from += n - s.length + 1;  // the unscanned rest goes on in the next fill
  }
  return -1;
}

// The last match starting in [from, to - length], or -1.
int32_t body_backward(Search &s, int32_t from, int32_t to) {
  while (to - from >= s.length) {
    const int32_t start = std::max(from, to - (WINDOW_BYTES - 1));
    const int32_t n = to - start;
    if (!fill(s, start, n)) return -1;
    for (int32_t i = n - s.length; i >= 0; i--)
      if (matches_at(s, s.window + i)) return start + i;
    if (start == from) return -1;
    to = start + s.length - 1;
  }
  return -1;
}

// A topic's title in the resident block, up to its end byte.
int32_t title_of(const HelpWindow *h, int32_t topic, const uint8_t **text) {
  const int32_t start = h->file.topics[topic].title_offset;
  if (start < 0 || start >= h->file.titles_size) return 0;
  *text = h->file.titles + start;
  const void *end = std::memchr(*text, HELP_TEXT_END, size_t(h->file.titles_size - start));
  return end != nullptr ? int32_t(static_cast<const uint8_t *>(end) - *text)
                        : h->file.titles_size - start;
}

// A topic's body in the file: from its record's offset to the next body.
void body_range(const HelpWindow *h, int32_t topic, int32_t *from, int32_t *to) {
  const HelpFile &f = h->file;
  *from = f.topics[topic].body_offset;
  *to = topic + 1 < f.topic_count ? f.topics[topic + 1].body_offset : f.body_end;
  *to = std::clamp(*to, *from, f.body_end);
}

int32_t title_scan(const Search &s, int32_t topic, int32_t first, int32_t last, int step) {
  const uint8_t *title = nullptr;
  const int32_t length = title_of(s.h, topic, &title);
  last = std::min(last, length - s.length);
  for (int32_t i = step > 0 ? first : last; i >= first && i <= last; i += step)
    if (matches_at(s, title + i)) return i;
  return -1;
}

// From after the match `from` (its topic's title start when none) on.
bool search_forward(Search &s, Match from, Match *found) {
  for (int32_t t = from.topic; t < s.h->file.topic_count && !s.failed; t++) {
    const bool same = t == from.topic && from.offset >= 0;
    if (!same || from.in_title) {
      const int32_t i = title_scan(s, t, same ? from.offset + 1 : 0, INT32_MAX, 1);
      if (i >= 0) {
        *found = Match{t, true, i};
        return true;
      }
    }
    int32_t begin = 0, end = 0;
    body_range(s.h, t, &begin, &end);
    const int32_t start = same && !from.in_title ? begin + from.offset + 1 : begin;
    const int32_t at = body_forward(s, start, end);
    if (at >= 0) {
      *found = Match{t, false, at - begin};
      return true;
    }
  }
  return false;
}

// Before the match `from`, back to the first topic's title.
bool search_backward(Search &s, Match from, Match *found) {
  for (int32_t t = from.topic; t >= 0 && !s.failed; t--) {
    const bool same = t == from.topic;
    int32_t begin = 0, end = 0;
    body_range(s.h, t, &begin, &end);
    if (!same || !from.in_title) {
      const int32_t limit = same ? begin + from.offset - 1 + s.length : end;
      const int32_t at = body_backward(s, begin, std::min(limit, end));
      if (at >= 0) {
        *found = Match{t, false, at - begin};
        return true;
      }
    }
    const int32_t i = title_scan(s, t, 0, same && from.in_title ? from.offset - 1 : INT32_MAX, -1);
    if (i >= 0) {
      *found = Match{t, true, i};
      return true;
    }
  }
  return false;
}

// The body line holding the match's first byte: the last line whose first
// segment starts at or before it.
int16_t line_of_match(const HelpWindow *h, int32_t offset) {
  const uint8_t *at = h->body.text + offset;
  int16_t line = -1;
  for (int32_t n = 0; n < h->line_count; n++) {
    const HelpLine &l = h->lines[n];
    if (l.part != HELP_PART_BODY || l.segment_count == 0) continue;
    if (l.segments[0].text > at) break;
    line = int16_t(n);
  }
  return line;
}

int show_match(WindowRecord *window, HelpWindow *h, const Match &m) {
  help_leave_topic(h);
  help_clear_keyword_state(h);
  help_button_enable(h, HELP_BUTTON_NEXT, true);
  help_button_enable(h, HELP_BUTTON_PREVIOUS, h->find.match_count >= 2);
  h->find.topic = m.topic;
  h->find.match_in_title = m.in_title;
  h->find.match_pos = m.offset;
  h->find.title_pos = m.in_title ? m.offset : -1;
  if (!help_show(window, m.topic, -1, 0, HELP_MODE_FIND)) return 0;
  if (!m.in_title) {
    h->anchor_line = line_of_match(h, m.offset);
    h->first_line = -1;
    h->first_line = help_centred_first_line(h, window);
    help_update_scrollbar(window);
  }
  help_redraw_navigation(window);
  return 1;
}

bool start(HelpFindState &f, const char *text) {
  char *copy = static_cast<char *>(mem_alloc_zero(std::strlen(text) + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text, std::strlen(text));
  help_find_free(&f);
  f.text = copy;
  f.topic = 0;
  f.title_pos = -1;
  f.match_pos = -1;
  f.match_count = 0;
  f.direction = 0;
  return true;
}

}  // namespace

void help_find_free(HelpFindState *find) {
  mem_free_and_null(&find->text);
  *find = HelpFindState{};
}

int help_find(WindowRecord *window, int mode, const char *text) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return 0;
  HelpFindState &f = h->find;
  if (mode != 0 && f.text == nullptr) return 0;
  if (mode == 0 && (text == nullptr || !start(f, text))) return 0;
  f.direction = int16_t(mode == 2 ? -1 : 1);
  StreamRecord stream{};
  if (stream_init(&stream, h->file_name, 0, 0) != IO_OK || stream_open(&stream) != IO_OK) {
    stream_dispose(&stream);
    report_error(ERR_HELP_OPEN);
    return 0;
  }
  Search s{};
  s.h = h;
  s.stream = &stream;
  s.text = reinterpret_cast<const uint8_t *>(f.text);
  s.length = int32_t(std::strlen(f.text));
  Match found{};
  const Match from{f.topic, f.match_in_title != 0 || f.match_pos < 0, f.match_pos};
  const bool hit = s.length > 0 &&
                   (mode == 2 ? search_backward(s, from, &found) : search_forward(s, from, &found));
  stream_dispose(&stream);
  if (!hit) {
    if (mode == 2) f.match_count = 0;
    report_error(s.failed ? ERR_HELP_DAMAGED : ERR_NO_CELL_FOUND);
    return 0;
  }
  f.match_count += mode == 2 ? -1 : 1;
  return show_match(window, h, found);
}
