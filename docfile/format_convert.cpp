// Foreign number-format text to native picture text, and the format
// colour table.
#include "docfile/format_convert.h"

#include <cstring>

#include "docfile/ui_default_values.h"
#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/picture.h"

namespace {

// Each name is a length byte and its letters. The literal is split because a hex escape takes
// every hex digit after it: unsplit, the B of BLACK would join \x05.
const LenString kBlack[] =
    "\x05"
    "BLACK";
const LenString kBlue[] =
    "\x04"
    "BLUE";
const LenString kGreen[] =
    "\x05"
    "GREEN";
const LenString kCyan[] =
    "\x04"
    "CYAN";
const LenString kRed[] =
    "\x03"
    "RED";
const LenString kMagenta[] =
    "\x07"
    "MAGENTA";
const LenString kYellow[] =
    "\x06"
    "YELLOW";
const LenString kWhite[] =
    "\x05"
    "WHITE";

// The named colour each table row takes its value from.
const int kPaletteEntry[FORMAT_COLOR_COUNT] = {UI_BLACK, UI_BLUE,    UI_GREEN,  UI_CYAN,
                                               UI_RED,   UI_MAGENTA, UI_YELLOW, UI_WHITE};

// A foreign date or time form and the native token it becomes; longer
// forms of a letter come first.
struct DateForm {
  const char *form;
  uint8_t token;
};

const DateForm kDateForms[] = {
    {"dddd", PIC_WEEKDAY_FULL}, {"ddd", PIC_WEEKDAY_SHORT},
    {"dd", PIC_DAY_2},          {"d", PIC_DAY},
    {"yyyy", PIC_YEAR_4},       {"yy", PIC_YEAR_2},
    {"ss", PIC_SECOND_2},       {"s", PIC_SECOND},
    {"hh", PIC_HOUR12_2},       {"h", PIC_HOUR12},
    {"mmmm", PIC_MONTH_FULL},   {"mmm", PIC_MONTH_SHORT},
    {"mm", PIC_MONTH_2},        {"m", PIC_MONTH},
};

// The native text under construction; `full` once something did not fit.
struct NativeOut {
  LenString text[PSTR_MAX_LEN + 2];
  bool full;
};

// A character beyond PSTR_MAX_LEN is dropped and sets `full`, which ends the walk and makes the
// whole conversion fail instead of giving a shortened text.
void out_char(NativeOut *out, unsigned char c) {
  if (out->text[0] >= PSTR_MAX_LEN) {
    out->full = true;
    return;
  }
  out->text[++out->text[0]] = c;
}

void out_text(NativeOut *out, const char *s) {
  while (*s != '\0') out_char(out, static_cast<unsigned char>(*s++));
}

// The walk over one foreign text.
struct Walk {
  const unsigned char *text;  // the characters, text[0] the first
  int length;
  int pos;
  NativeOut out;
  int section;
  // Set by the first # or 0 of a section and cleared at its end; it decides how later points and
  // date letters are read.
  bool digits;
  bool decimal;
  // Unlike the two flags above, this one survives section ends: after one date token, points in
  // all later sections are literal too.
  bool date;
  ColorSpec colors[2];
  bool color_set[2];
};

bool at_text_end(const Walk *w, int pos) { return pos >= w->length; }

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Length of the foreign form matched at the walk's position, ignoring case;
// 0 when it does not match.
int form_at(const Walk *w, const char *form) {
  // Only the text is folded to lower case, so forms must be given in lower case.
  const int n = static_cast<int>(std::strlen(form));
  if (w->pos + n > w->length) return 0;
  for (int i = 0; i < n; i++) {
    if (lower(w->text[w->pos + i]) != static_cast<unsigned char>(form[i])) return 0;
  }
  return n;
}

// Does not check the remaining length; call it only after form_at has matched the same form here.
bool exact_at(const Walk *w, const char *form) {
  const size_t n = std::strlen(form);
  return std::memcmp(w->text + w->pos, form, n) == 0;
}

void copy_quoted(Walk *w) {
  out_char(&w->out, w->text[w->pos++]);
  while (!at_text_end(w, w->pos)) {
    const unsigned char c = w->text[w->pos++];
    out_char(&w->out, c);
    if (c == '"') return;
  }
}

// A bracketed colour name: its value goes to the section's colour. Other
// bracket text is copied as it stands, up to its closing bracket.
void convert_bracket(Walk *w) {
  // `close` is where the bracket must end for this name: for "[Red]" at position 0, n is 3 and
  // close is 4. A longer or shorter word fails that test and the next name is tried.
  for (int k = 0; k < FORMAT_COLOR_COUNT; k++) {
    const LenString *name = format_colors[k].name;
    const int n = name[0];
    const int close = w->pos + 1 + n;
    if (close >= w->length || w->text[close] != ']') continue;
    if (!picture_token_matches(w->text + w->pos + 1, reinterpret_cast<const char *>(name + 1),
                               w->text + close - 1, 0)) {
      continue;
    }
    // Only the first two sections carry a colour; in later ones the name is still removed from the
    // text.
    if (w->section < 2) {
      w->colors[w->section] = format_colors[k].value;
      w->color_set[w->section] = true;
    }
    w->pos = close + 1;
    return;
  }
  // Copying through the bracket in one go keeps letters inside it, as in "[h]", from becoming date
  // tokens. Without a closing bracket the rest of the text is copied.
  while (!at_text_end(w, w->pos)) {
    const unsigned char c = w->text[w->pos++];
    out_char(&w->out, c);
    if (c == ']') return;
  }
}

// A point is the decimal sign only once per section, after a digit placeholder and with no date
// token so far. With a decimal comma, "0.0.0" becomes 0,0"."0, the second point being quoted as
// plain text.
void convert_point(Walk *w) {
  w->pos++;
  if (!w->digits || w->date) {
    out_char(&w->out, '\\');
    out_char(&w->out, '.');
  } else if (!w->decimal) {
    w->decimal = true;
    out_char(&w->out, intl.decimal_char);
  } else {
    out_text(&w->out, "\".\"");
  }
}

// The separator may be one or two characters long in the foreign text, but the native text gets a
// single semicolon.
void end_section(Walk *w, int separator_length) {
  w->pos += separator_length;
  w->section++;
  w->digits = false;
  w->decimal = false;
  out_char(&w->out, ';');
}

// The position moves by the length of the foreign form, which need not equal that of the native
// token text.
void put_token(Walk *w, int token, int form_length) {
  out_text(&w->out, picture_token_texts[token]);
  w->date = true;
  w->pos += form_length;
}

// A date or time form at the position: converted, true; else false.
bool convert_date_form(Walk *w) {
  // All-lower-case markers get one token and any other casing, such as "Am/Pm", the other. An "a"
  // that starts neither form is left for the caller to copy.
  if (lower(w->text[w->pos]) == 'a') {
    if (form_at(w, "am/pm") != 0) {
      put_token(w, exact_at(w, "am/pm") ? PIC_AMPM_B : PIC_AMPM_D, 5);
      return true;
    }
    if (form_at(w, "a/p") != 0) {
      put_token(w, exact_at(w, "a/p") ? PIC_AMPM_A : PIC_AMPM_C, 3);
      return true;
    }
    return false;
  }
  for (const DateForm &f : kDateForms) {
    const int n = form_at(w, f.form);
    if (n != 0) {
      put_token(w, f.token, n);
      return true;
    }
  }
  return false;
}

bool is_date_letter(unsigned char c) {
  c = lower(c);
  return c == 'd' || c == 'y' || c == 's' || c == 'h' || c == 'm';
}

// The order of the tests matters: quoted, bracketed and escaped text is taken whole before its
// characters could be read as placeholders or date letters. Every branch advances the position, so
// the walk ends.
void convert_step(Walk *w) {
  const unsigned char c = w->text[w->pos];
  const bool has_next = !at_text_end(w, w->pos + 1);
  const unsigned char next = has_next ? w->text[w->pos + 1] : 0;
  if (c == '"') {
    copy_quoted(w);
  } else if (c == ';' && !number_format_sylk_mode) {
    // In SYLK mode a lone semicolon fails both tests and is copied at the bottom as an ordinary
    // character, without starting a section; only a doubled one does.
    end_section(w, 1);
  } else if (c == ';' && next == ';') {
    end_section(w, 2);
  } else if (c == '[') {
    convert_bracket(w);
  } else if (c == '\\') {
    // The escaped character is copied along with its backslash so that the next step cannot
    // convert it; a backslash at the very end goes out alone.
    out_char(&w->out, c);
    if (has_next) out_char(&w->out, next);
    w->pos += has_next ? 2 : 1;
  } else if (c == '_' && next == ')') {
    out_text(&w->out, "\\ ");
    w->pos += 2;
  } else if (c == '.') {
    convert_point(w);
  } else if (c == ',') {
    // With no thousands character set, the comma vanishes from the native text.
    if (intl.thousands_char != 0) out_char(&w->out, intl.thousands_char);
    w->pos++;
  } else if (c == '#' || c == '0') {
    w->digits = true;
    out_char(&w->out, c);
    w->pos++;
  } else if (w->digits && is_date_letter(c)) {
    // After a digit placeholder a date letter is literal text, so "0d" becomes 0\d, while a "d"
    // before any digit becomes a day token.
    out_char(&w->out, '\\');
    out_char(&w->out, c);
    w->pos++;
  } else if (!convert_date_form(w)) {
    out_char(&w->out, c);
    w->pos++;
  }
}

}  // namespace

// Row order is fixed by color_name_text, whose index adds 4 for red, 2 for green and 1 for blue,
// and must match kPaletteEntry. The values stay empty until format_colors_refresh fills them.
FormatColor format_colors[FORMAT_COLOR_COUNT + 1] = {
    {kBlack, {}, 1},   {kBlue, {}, 5},   {kGreen, {}, 4}, {kCyan, {}, 8},   {kRed, {}, 3},
    {kMagenta, {}, 7}, {kYellow, {}, 6}, {kWhite, {}, 2}, {nullptr, {}, 0},
};

bool number_format_sylk_mode = false;

void format_colors_refresh() {
  for (int k = 0; k < FORMAT_COLOR_COUNT; k++)
    format_colors[k].value = ui_named_colors[kPaletteEntry[k]];
}

// Rounds each component to on or off at 128, so any colour gets one of the eight names: red 200,
// green 130, blue 20 gives 4 + 2 = 6, YELLOW.
const LenString *color_name_text(ColorSpec color, int *index) {
  const int k =
      (color.red >= 128 ? 4 : 0) + (color.green >= 128 ? 2 : 0) + (color.blue >= 128 ? 1 : 0);
  *index = k;
  return format_colors[k].name;
}

// Returns the number of foreign characters read, which is the full length, or -1 when the tokens
// cannot be loaded or the result is too long; on -1 no output argument is written.
int convert_number_format(const LenString *foreign, LenString *native, ColorSpec *first_color,
                          ColorSpec *second_color, int *date_flag) {
  if (load_picture_tokens() == 0) return -1;
  format_colors_refresh();
  Walk w{};
  w.text = foreign + 1;
  w.length = foreign[0];
  while (!at_text_end(&w, w.pos) && !w.out.full) convert_step(&w);
  if (w.out.full) return -1;
  // Copies the length byte and the characters, without a terminator.
  std::memcpy(native, w.out.text, w.out.text[0] + 1u);
  // A colour is stored only when its section named one, so the caller's earlier value otherwise
  // stands.
  if (w.color_set[0]) *first_color = w.colors[0];
  if (w.color_set[1]) *second_color = w.colors[1];
  *date_flag = w.date ? 1 : 0;
  return w.pos;
}
