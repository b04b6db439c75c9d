// A compiled picture of the current document's format table listed back
// as foreign number-format text, with the colour prefix of its second
// section.
#include <cstring>

#include "docfile/format_convert.h"
#include "foundation/picture.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

// The foreign texts of the date and time tokens 2..19.
const char *const kDateTexts[] = {"s",    "ss", "m",    "mm", "h",  "hh",  "d",    "dd",  "ddd",
                                  "dddd", "yy", "yyyy", "m",  "mm", "mmm", "mmmm", "a/p", "am/pm"};

// The text under construction in the caller's buffer.
struct TextOut {
  // The caller's buffer, borrowed and never freed here. No terminating null is added, so the end
  // position is the only mark of where the text stops.
  char *dest;
  size_t capacity;
  size_t length;
  // Set once a character found no room and never cleared, so a single test at the end covers the
  // whole listing.
  bool full;
};

// A character that does not fit is dropped and remembered in `full`, so callers can go on writing
// without testing each call.
void put_char(TextOut *out, char c) {
  if (out->length >= out->capacity) {
    out->full = true;
    return;
  }
  out->dest[out->length++] = c;
}

void put_text(TextOut *out, const char *s) {
  while (*s != '\0') put_char(out, *s++);
}

// The position after the token at `i` of the picture's bytes `p` (`n` of
// them): the operand bytes and quoted text belong to their token.
int token_end(const uint8_t *p, int n, int i) {
  // An operand cut off by the end of the picture gives `n` rather than `n` + 1, so a walk over the
  // tokens never steps past the bytes.
  if (p[i] == PIC_LITERAL || p[i] == PIC_FILL) return i + 2 <= n ? i + 2 : n;
  if (p[i] != PIC_QUOTED) return i + 1;
  for (int j = i + 1; j < n; j++) {
    if (p[j] == '"') return j + 1;
  }
  // Quoted text without its closing quote takes up the rest of the picture.
  return n;
}

// Section separators before the first text placeholder.
int separators_before_text(const uint8_t *p, int n) {
  int count = 0;
  // Stepping by whole tokens keeps an operand or quoted byte that happens to equal PIC_TEXT or
  // PIC_SECTION from being taken for a token. Without a text placeholder, the separators of the
  // whole picture are counted.
  for (int i = 0; i < n && p[i] != PIC_TEXT; i = token_end(p, n, i)) {
    if (p[i] == PIC_SECTION) count++;
  }
  return count;
}

// Null when there is no current document or the index lies outside 0 to format_count - 1.
const FormatEntry *format_entry(int format_index) {
  const WorksheetDocument *doc = current_document;
  if (doc == nullptr || format_index < 0 || format_index >= doc->format_count) return nullptr;
  return &doc->formats[format_index];
}

// The mask leaves out the top byte, so 0x01FF0000 and 0x00FF0000 count as the same colour.
bool same_rgb(uint32_t a, uint32_t b) { return ((a ^ b) & 0xffffffu) == 0; }

// Renders the token at `i`; `fills` counts the fill characters written.
void render_token(TextOut *out, const uint8_t *p, int n, int i, int *fills) {
  const uint8_t t = p[i];
  const bool has_operand = i + 1 < n;
  if ((t == PIC_LITERAL || t == PIC_FILL) && !has_operand) return;  // operand cut off
  const char operand = static_cast<char>(has_operand ? p[i + 1] : 0);
  if (t == PIC_LITERAL) {
    put_char(out, '\\');
    put_char(out, operand);
  } else if (t >= PIC_SECOND && t <= PIC_AMPM_B) {
    // The table starts at token 2, so token 6 reads index 4, "h", and token 19 reads index 17,
    // "am/pm".
    put_text(out, kDateTexts[t - PIC_SECOND]);
  } else if (t == PIC_AMPM_C || t == PIC_AMPM_D) {
    put_text(out, t == PIC_AMPM_C ? "A/P" : "AM/PM");
  } else if (t == PIC_QUOTED) {
    put_char(out, '"');
    // The closing quote is written even if the picture ends without one, so the listed text is
    // always balanced.
    for (int j = i + 1; j < n && p[j] != '"'; j++) put_char(out, static_cast<char>(p[j]));
    put_char(out, '"');
  } else if (t == PIC_SECTION) {
    put_text(out, number_format_sylk_mode ? ";;" : ";");
  } else if (t == PIC_DECIMAL || t == PIC_THOUSANDS) {
    put_char(out, t == PIC_DECIMAL ? '.' : ',');
  } else if (t == PIC_FILL) {
    // Only the first fill is listed as a real one. With the operand '-', the first gives "*-" and
    // each later one "\*\-", two escaped literal characters.
    put_text(out, (*fills)++ == 0 ? "*" : "\\*\\");
    put_char(out, operand);
  } else if (t == 40) {
    // Token 40 is quoted in both modes, which is why the escape test below passes over it.
    put_char(out, '"');
    put_text(out, picture_token_texts[t]);
    put_char(out, '"');
  } else if (t < PICTURE_TOKEN_TEXTS) {
    const bool escaped = t == 38 || t == 39 || (t >= 41 && t <= PIC_LITERAL_LAST);
    if (escaped && number_format_sylk_mode) put_char(out, '\\');
    put_text(out, picture_token_texts[t]);
  }
}

}  // namespace

int format_color_prefix(char *destination, size_t capacity, int *length, int format_index) {
  const FormatEntry *entry = format_entry(format_index);
  if (entry == nullptr || *length < 0) return 1;
  const uint32_t first = entry->text_color;
  // The text colour is left out when it equals the entry's second colour or that of entry 0, the
  // document's default; nothing is written then and the answer is still success.
  if (same_rgb(entry->background_color, first) ||
      same_rgb(current_document->formats[0].text_color, first)) {
    return 1;
  }
  int index = 0;
  const LenString *name = color_name_text(color_spec(first, 0), &index);
  // name[0] is the length byte, and the 2 stands for the brackets: "RED" needs 5 bytes.
  const size_t need = name[0] + 2u;
  // Tested before the first byte is stored, so a refusal leaves both the buffer and `*length` as
  // they were. At position 10, "[RED]" fits a capacity of 15 but not 14.
  if (static_cast<size_t>(*length) + need > capacity) return 0;
  char *at = destination + *length;
  at[0] = '[';
  std::memcpy(at + 1, name + 1, name[0]);
  at[need - 1] = ']';
  *length += static_cast<int>(need);
  return 1;
}

int format_to_text(char *destination, size_t capacity, int format_index, int *length,
                   int *single_separator) {
  *length = 0;
  *single_separator = 0;
  // The token texts must be loaded before the loop, because render_token reads them without a
  // check.
  if (load_picture_tokens() == 0) return FORMAT_TEXT_NO_TOKENS;
  const FormatEntry *entry = format_entry(format_index);
  if (entry == nullptr) return FORMAT_TEXT_NO_FORMAT;
  TextOut out{destination, capacity, number_format_sylk_mode ? 3u : 0u, false};
  // Without this test an empty picture in SYLK mode would report length 3 for a buffer smaller
  // than that.
  if (out.length > capacity) return FORMAT_TEXT_NO_ROOM;
  // The first byte of a picture is its length. A null picture is listed as an empty text and still
  // counts as done.
  const uint8_t *p = entry->picture != nullptr ? entry->picture + 1 : nullptr;
  const int n = p != nullptr ? entry->picture[0] : 0;
  // Worked out ahead of the loop because the choice at the first separator depends on what follows
  // it.
  const bool single = separators_before_text(p, n) == 1;
  int separators = 0;
  int fills = 0;
  for (int i = 0; i < n && !out.full; i = token_end(p, n, i)) {
    render_token(&out, p, n, i, &fills);
    if (p[i] != PIC_SECTION) continue;
    const int next = token_end(p, n, i);
    const bool doubled = next < n && p[next] == PIC_SECTION;
    // The colour opens the second section, unless that section is empty or `single` holds. In
    // Excel mode "0;0;0" can become "0;[RED]0;0", while "0;0" has one separator in all and gets no
    // colour.
    if (++separators == 1 && !doubled && !single) {
      int at = static_cast<int>(out.length);
      if (format_color_prefix(destination, capacity, &at, format_index) == 0) out.full = true;
      out.length = static_cast<size_t>(at);
    }
  }
  // Part of the text may already be in the buffer here, while `*length` is still 0 from the start.
  if (out.full) return FORMAT_TEXT_NO_ROOM;
  *length = static_cast<int>(out.length);
  *single_separator = single ? 1 : 0;
  return FORMAT_TEXT_DONE;
}
