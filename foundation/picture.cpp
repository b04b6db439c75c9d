/*
 * Turns picture text into token bytes and lists token bytes back as text, both through one shared
 * table of token spellings that is loaded from the core messages on first use. Compiling walks the
 * text from left to right: the decimal character, the thousands character and the double quote are
 * tried first, then the token table, and what matches nothing becomes a literal. Each step appends
 * to a working buffer and updates what the section holds, which decides what may follow. The
 * caller's text is overwritten only after the last character is accepted.
 */
#include "foundation/picture.h"

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/messages.h"

char *picture_token_texts[PICTURE_TOKEN_TEXTS];
int16_t picture_tokens_loaded;

// ---------------------------------------------------------------------------
// Token texts

int load_picture_tokens() {
  if (picture_tokens_loaded) return 1;
  for (int k = 0; k < PICTURE_TOKEN_TEXTS; k++) {
    const LenString *text = msg_lookup(PICTURE_TOKEN_MSG_BASE + k);
    // The extra byte holds the NUL, so an empty message still gets a block and becomes an empty
    // token.
    char *block = static_cast<char *>(mem_alloc_raw(text[0] + 1u));
    if (!block) {
      // Frees the entries stored so far, so a failed load leaves no partly filled table behind.
      unload_picture_tokens();
      return 0;
    }
    std::memcpy(block, text + 1, text[0]);
    block[text[0]] = 0;
    picture_token_texts[k] = block;
  }
  // Set only after every entry is stored, because the flag alone tells later calls that the table
  // can be read.
  picture_tokens_loaded = 1;
  return 1;
}

// Pointers taken from the table earlier are dead after this call; clearing the flag makes the next
// load read the messages again.
void unload_picture_tokens() {
  for (char *&text : picture_token_texts) mem_free_and_null(&text);
  picture_tokens_loaded = 0;
}

int picture_token_matches(const unsigned char *pos, const char *token, const unsigned char *last,
                          int exact_case) {
  // Without this test an empty token would pass the loop untouched and count as a match of no
  // characters.
  if (!token[0]) return 0;
  for (const unsigned char *t = reinterpret_cast<const unsigned char *>(token); *t; t++, pos++) {
    if (pos > last) return 0;
    unsigned char a = *pos, b = *t;
    if (!exact_case) {
      a = UpperCaseTable[a];
      b = UpperCaseTable[b];
    }
    if (a != b) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Compiling

namespace {

// The exponent and AM/PM tokens are matched only in their exact letter case.
bool token_needs_exact_case(int k) {
  // The range test relies on the token numbers 34 to 37 being adjacent: two exponent markers, then
  // two AM/PM markers.
  return k == PIC_EXP_SIGN_A || k == PIC_EXP_SIGN_B || (k >= PIC_EXP_NEG_A && k <= PIC_AMPM_D);
}

// The highest token whose text matches at `pos`, or -1.
int match_token(const unsigned char *pos, const unsigned char *last) {
  // Counting down lets the higher token win when several match. If token 2 were spelled "s" and
  // token 3 "ss", the text "ss" would give token 3, not token 2 twice.
  for (int k = PICTURE_TOKENS - 1; k >= 0; k--)
    if (picture_token_matches(pos, picture_token_texts[k], last, token_needs_exact_case(k)))
      return k;
  return -1;
}

// What the compiler has seen in the current section.
struct SectionSeen {
  int decimals, generals, exponents, date_times, digits, text_placeholder;
};

// Only `seen` and `hour_at` are reset at a section separator; `separators` and `text_anywhere`
// cover the whole picture.
struct PictureCompiler {
  unsigned char out[PSTR_MAX_LEN + 1];  // the working FormatPicture
  int length;
  SectionSeen seen;
  int separators;
  bool text_anywhere;
  int hour_at;  // offset in `out` of the hour awaiting an AM/PM token, or -1
  int minutes_since_hour;
};

// Appends `n` bytes; false when they would not fit in 255.
bool emit(PictureCompiler *pc, const unsigned char *bytes, int n) {
  // Checked before copying, so a token and its operand go in together or not at all.
  if (pc->length + n > PSTR_MAX_LEN) return false;
  std::memcpy(pc->out + 1 + pc->length, bytes, n);
  pc->length += n;
  return true;
}

bool emit1(PictureCompiler *pc, int token) {
  unsigned char b = static_cast<unsigned char>(token);
  return emit(pc, &b, 1);
}

bool emit2(PictureCompiler *pc, int token, unsigned char operand) {
  unsigned char b[2] = {static_cast<unsigned char>(token), operand};
  return emit(pc, b, 2);
}

// Refusal of a date or time token: it cannot share a section with digit
// positions, a text placeholder or General.
bool date_time_refused(const SectionSeen &s) {
  return s.digits || s.text_placeholder || s.generals;
}

// Compiles the matched token `k` whose text starts at `pos`. Returns the
// number of text bytes consumed, or 0 when the token is refused (or its
// compiled form does not fit).
int compile_matched(PictureCompiler *pc, int k, const unsigned char *pos,
                    const unsigned char *last) {
  SectionSeen &s = pc->seen;
  int len = static_cast<int>(std::strlen(picture_token_texts[k]));
  switch (k) {
    case PIC_LITERAL:
    case PIC_FILL:
      // The operand is the character after the token text, so a token that ends the picture is
      // refused. The operand is taken as it stands, even when it is a quote or the decimal
      // character.
      if (pos + len > last) return 0;
      return emit2(pc, k, pos[len]) ? len + 1 : 0;
    case PIC_SECOND:
    case PIC_SECOND_2:
    case PIC_DAY:
    case PIC_DAY_2:
    case PIC_WEEKDAY_SHORT:
    case PIC_WEEKDAY_FULL:
    case PIC_YEAR_2:
    case PIC_YEAR_4:
    case PIC_MONTH_SHORT:
    case PIC_MONTH_FULL:
      if (date_time_refused(s) || !emit1(pc, k)) return 0;
      s.date_times++;
      return len;
    case PIC_MINUTE:
    case PIC_MINUTE_2:
      if (date_time_refused(s) || !emit1(pc, k)) return 0;
      s.date_times++;
      pc->minutes_since_hour++;
      return len;
    case PIC_HOUR12:
    case PIC_HOUR12_2:
    case PIC_HOUR:
    case PIC_HOUR_2: {
      // Both hour spellings are stored as the 0..23 hour at first; an AM/PM token later in the
      // section turns it into the 1..12 form.
      int hour = (k == PIC_HOUR12 || k == PIC_HOUR) ? PIC_HOUR : PIC_HOUR_2;
      if (date_time_refused(s) || !emit1(pc, hour)) return 0;
      s.date_times++;
      pc->hour_at = pc->length - 1;
      pc->minutes_since_hour = 0;
      return len;
    }
    case PIC_MONTH:
    case PIC_MONTH_2: {
      // Right after an hour the month's text means minutes.
      bool minute = pc->hour_at >= 0 && pc->minutes_since_hour == 0;
      // Keeps the one or two digit form: PIC_MONTH_2 gives 15 - 14 + 4 = 5, PIC_MINUTE_2. Literals
      // or seconds after the hour do not end this reading; a minute does.
      int token = minute ? k - PIC_MONTH + PIC_MINUTE : k;
      if (date_time_refused(s) || !emit1(pc, token)) return 0;
      s.date_times++;
      if (minute) pc->minutes_since_hour++;
      return len;
    }
    case PIC_AMPM_A:
    case PIC_AMPM_B:
    case PIC_AMPM_C:
    case PIC_AMPM_D:
      if (s.text_placeholder || !emit1(pc, k)) return 0;
      if (pc->hour_at >= 0) {
        // `hour_at` does not count the length byte, hence the 1. Clearing it afterwards means a
        // second marker changes no hour, and a following month token is a month again.
        unsigned char &hour = pc->out[1 + pc->hour_at];
        hour = hour == PIC_HOUR ? PIC_HOUR12 : PIC_HOUR12_2;
        pc->hour_at = -1;
      }
      return len;
    case PIC_EXP_SIGN_A:
    case PIC_EXP_SIGN_B:
    case PIC_EXP_NEG_A:
    case PIC_EXP_NEG_B:
      // An exponent needs a digit position before it in the same section, and a section takes only
      // one.
      if (!s.digits || s.generals || s.exponents || s.date_times || !emit1(pc, k)) return 0;
      s.exponents++;
      return len;
    case PIC_GENERAL:
      if (s.generals || s.digits || s.decimals || s.date_times || !emit1(pc, k)) return 0;
      s.generals++;
      return len;
    case PIC_SECTION:
      // A text placeholder closes the picture to further separators, so it can stand only in the
      // last section; three separators give the limit of four sections.
      if (pc->text_anywhere || pc->separators == 3 || !emit1(pc, k)) return 0;
      pc->separators++;
      s = SectionSeen{};
      pc->hour_at = -1;
      return len;
    case PIC_TEXT:
      if (s.digits || s.date_times || (pc->text_anywhere && !s.text_placeholder) || !emit1(pc, k))
        return 0;
      s.text_placeholder = 1;
      pc->text_anywhere = true;
      return len;
    case PIC_PERCENT:
      if (s.text_placeholder || !emit1(pc, k)) return 0;
      return len;
    case PIC_OPT_DIGIT:
    case PIC_ZERO_DIGIT:
      // The fourth section is the one the formatter uses for text values, so it takes no digit
      // positions.
      if (s.text_placeholder || s.date_times || s.generals || pc->separators == 3 || !emit1(pc, k))
        return 0;
      s.digits++;
      return len;
    case PIC_QUOTED:
    case PIC_DECIMAL:
    case PIC_THOUSANDS:
      return len;  // never needed: the fixed characters were tried first
    default:
      if (k >= PIC_LITERAL_FIRST && k <= PIC_LITERAL_LAST) return emit1(pc, k) ? len : 0;
      return emit2(pc, PIC_LITERAL, *pos) ? len : 0;  // token text 0
  }
}

// Compiles a quoted literal whose opening quote is at `pos`. Returns the
// bytes consumed, or 0 with *refused_at set to the offending position.
int compile_quoted(PictureCompiler *pc, const unsigned char *pos, const unsigned char *last,
                   const unsigned char **refused_at) {
  const unsigned char *close = pos + 1;
  while (close <= last && *close != '"') close++;
  // An unclosed quote is reported at its opening quote, not at the end of the text.
  if (close > last) {
    *refused_at = pos;
    return 0;
  }
  for (const unsigned char *p = pos; p <= close; p++) {
    // Only the opening quote is replaced, by PIC_QUOTED; the closing one is kept as the end mark.
    // "ab" with its quotes takes four bytes in both forms.
    if (!emit1(pc, p == pos ? int{PIC_QUOTED} : *p)) {
      *refused_at = p;
      return 0;
    }
  }
  return static_cast<int>(close - pos) + 1;
}

}  // namespace

int compile_format_picture(LenString *text) {
  if (!load_picture_tokens()) return 0;
  PictureCompiler pc{};
  // Zero is a valid offset, that of an hour opening the picture, so "none" has to be -1.
  pc.hour_at = -1;
  const unsigned char *first = text + 1;
  const unsigned char *last = text + text[0];
  const unsigned char decimal = intl.decimal_char;
  const unsigned char thousands = intl.thousands_char;

  for (const unsigned char *pos = first; pos <= last;) {
    const unsigned char *refused_at = pos;
    int used;
    if (decimal && *pos == decimal) {
      SectionSeen &s = pc.seen;
      if (s.text_placeholder) {
        used = 0;
      } else if (s.decimals || s.generals || s.date_times) {
        // A further decimal character in a section is plain text. With "." as the decimal
        // character, a second "." becomes PIC_LITERAL and ".", which stays "." when the setting
        // changes, while PIC_DECIMAL follows the setting.
        used = emit2(&pc, PIC_LITERAL, decimal) ? 1 : 0;
      } else {
        used = emit1(&pc, PIC_DECIMAL) ? 1 : 0;
        s.decimals++;
      }
    } else if (thousands && *pos == thousands) {
      // Accepted at any place; whether it groups digits or divides by 1000 is settled when a value
      // is formatted.
      used = emit1(&pc, PIC_THOUSANDS) ? 1 : 0;
    } else if (*pos == '"') {
      used = compile_quoted(&pc, pos, last, &refused_at);
    } else {
      int k = match_token(pos, last);
      used = k < 0 ? (emit2(&pc, PIC_LITERAL, *pos) ? 1 : 0) : compile_matched(&pc, k, pos, last);
    }
    // Adding 1 keeps a refusal at the first character apart from the 0 that means the token texts
    // could not be loaded.
    if (!used) return static_cast<int>(refused_at - first) + 1;
    pos += used;
  }

  pc.out[0] = static_cast<unsigned char>(pc.length);
  std::memcpy(text, pc.out, pc.length + 1u);
  return PICTURE_COMPILED;
}

// ---------------------------------------------------------------------------
// Listing

namespace {

void put_char(LenString *out, unsigned char c) {
  // The length is a single byte, so counting past 255 would wrap it to 0 and lose the text.
  if (out[0] < PSTR_MAX_LEN) out[++out[0]] = c;
}

void put_text(LenString *out, const char *s) {
  for (; *s; s++) put_char(out, static_cast<unsigned char>(*s));
}

}  // namespace

LenString *format_picture_to_text(const FormatPicture *picture, LenString *out) {
  out[0] = 0;
  if (!load_picture_tokens()) return out;
  const unsigned char *p = picture + 1;
  const unsigned char *end = p + picture[0];
  while (p < end) {
    int t = *p++;
    switch (t) {
      case PIC_LITERAL:
      case PIC_FILL:
        put_text(out, picture_token_texts[t]);
        // Operands are consumed here because their bytes may equal token numbers; the test covers
        // a picture that ends right after the token.
        if (p < end) put_char(out, *p++);
        break;
      case PIC_QUOTED:
        put_char(out, '"');
        while (p < end && *p != '"') put_char(out, *p++);
        if (p < end) p++;
        put_char(out, '"');
        break;
      case PIC_DECIMAL:
        // A setting of 0 means there is no such character, and nothing is written for the token.
        if (intl.decimal_char) put_char(out, intl.decimal_char);
        break;
      case PIC_THOUSANDS:
        if (intl.thousands_char) put_char(out, intl.thousands_char);
        break;
      default:
        // Byte 0 and bytes past the table come only from damaged pictures.
        if (t > 0 && t < PICTURE_TOKEN_TEXTS) put_text(out, picture_token_texts[t]);
        break;
    }
  }
  return out;
}
