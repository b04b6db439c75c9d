#include "foundation/picture_format.h"

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/picture.h"

PictureFillMark picture_fill_marks[PICTURE_FILL_MARKS_MAX];
int16_t picture_fill_count;

namespace {

// Built-in pictures, as token bytes without the length byte.
const unsigned char kGeneralPicture[] = {PIC_GENERAL};
// The general layouts: one zero digit, the decimal character and fourteen
// optional decimals; the exponent one adds a marker and one zero digit.
const unsigned char kGeneralFixed[] = {PIC_ZERO_DIGIT, PIC_DECIMAL,   PIC_OPT_DIGIT, PIC_OPT_DIGIT,
                                       PIC_OPT_DIGIT,  PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT,
                                       PIC_OPT_DIGIT,  PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT,
                                       PIC_OPT_DIGIT,  PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT};
const unsigned char kGeneralExponent[] = {
    PIC_ZERO_DIGIT, PIC_DECIMAL,   PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT,  PIC_OPT_DIGIT,
    PIC_OPT_DIGIT,  PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT,  PIC_OPT_DIGIT,
    PIC_OPT_DIGIT,  PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_OPT_DIGIT, PIC_EXP_SIGN_B, PIC_ZERO_DIGIT};
static_assert(sizeof kGeneralFixed == 2 + 14 && sizeof kGeneralExponent == 2 + 14 + 2);

// The digits that stand for an infinite value.
const char kInfiniteDigits[] = "17976931348623158";
constexpr int kInfiniteExponent = 309;

// The general layout shows at most this many decimals.
constexpr int kGeneralDecimals = 14;
// General shows this many significant digits.
constexpr int kGeneralDigits = 10;

enum SectionKind { SECTION_NUMBER, SECTION_DATE_TIME, SECTION_TEXT };

struct Section {
  const unsigned char *begin, *end;
};

// Everything one call works with: the analysis counters of the chosen
// section, the digits, and the output.
struct PictureJob {
  SectionKind kind;
  double x;               // the number, scaled by percent and thousands
  const LenString *text;  // the text value, or null
  // Analysis: I mandatory integer positions (zero digits before the
  // decimal character and optional ones after the first of them), H leading
  // optional integer positions, DH optional and DZ zero-digit decimals, EZ
  // zero-digit exponent positions, E the decimal exponent of the digits
  // (the value is 0.D1D2...Dn x 10^E).
  int I, H, DH, DZ, EZ, E;
  bool time, date, exponent, grouping, general, negative_section, optional_exponent,
      date_time_token, general_token;
  // Digits.
  char digits[DIGIT_BUFFER_SIZE];
  int n, next;
  bool negative;
  // Output.
  LenString *out;
  bool exponent_layout, general_active, decimal_written, in_exponent;
  int exponent_digits_left;
  int decimal_pos;  // output length where the decimal character went
  int flags;
};

// The byte after the token at p: skips the operand of a literal or a fill
// and the characters of a quoted literal. Never beyond `end`.
const unsigned char *next_token(const unsigned char *p, const unsigned char *end) {
  switch (*p) {
    case PIC_LITERAL:
    case PIC_FILL:
      return end - p > 2 ? p + 2 : end;
    case PIC_QUOTED:
      for (p++; p < end; p++)
        if (*p == '"') return p + 1;
      return end;
    default:
      return p + 1;
  }
}

const unsigned char *section_end(const unsigned char *p, const unsigned char *end) {
  while (p < end && *p != PIC_SECTION) p = next_token(p, end);
  return p;
}

bool is_digit_position(unsigned char b) { return b == PIC_OPT_DIGIT || b == PIC_ZERO_DIGIT; }

bool is_time_token(unsigned char t) {
  return (t >= PIC_SECOND && t <= PIC_HOUR12_2) || t == PIC_HOUR || t == PIC_HOUR_2;
}

bool is_date_token(unsigned char t) { return t >= PIC_DAY && t <= PIC_MONTH_FULL; }

bool is_ampm_token(unsigned char t) {
  return t == PIC_AMPM_A || t == PIC_AMPM_B || t == PIC_AMPM_C || t == PIC_AMPM_D;
}

bool is_exponent_token(unsigned char t) {
  return t == PIC_EXP_SIGN_A || t == PIC_EXP_SIGN_B || t == PIC_EXP_NEG_A || t == PIC_EXP_NEG_B;
}

// ---------------------------------------------------------------------------
// Output primitives: everything stops at PICTURE_OUTPUT_MAX characters.

bool out_full(const PictureJob *job) { return job->out[0] >= PICTURE_OUTPUT_MAX; }

void put(PictureJob *job, unsigned char c) {
  if (!out_full(job)) job->out[++job->out[0]] = c;
}

void put_cstr(PictureJob *job, const char *s, size_t n) {
  for (size_t i = 0; i < n; i++) put(job, static_cast<unsigned char>(s[i]));
}

void put_pstr(PictureJob *job, const LenString *s) {
  if (s) put_cstr(job, reinterpret_cast<const char *>(s + 1), s[0]);
}

// A non-negative number; with `two_digits` one below 10 gets a leading
// zero.
void put_number(PictureJob *job, int value, bool two_digits) {
  if (value < 0) value = 0;
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  if (two_digits && len == 1) put(job, '0');
  while (len) put(job, static_cast<unsigned char>(buf[--len]));
}

// The next generated digit; "0" beyond the n generated.
unsigned char next_digit(PictureJob *job) {
  int i = job->next++;
  return i < job->n ? static_cast<unsigned char>(job->digits[i]) : '0';
}

void put_next_digit(PictureJob *job) { put(job, next_digit(job)); }

// ---------------------------------------------------------------------------
// Analysis and digits

// Counts the digit positions of the section and notes what it holds; the
// value is scaled by percent and by thousands characters that do not group.
void analyse_section(PictureJob *job, Section s) {
  bool decimal_seen = false;
  for (const unsigned char *p = s.begin; p < s.end; p = next_token(p, s.end)) {
    unsigned char t = *p;
    if (is_time_token(t)) {
      job->time = job->date_time_token = true;
    } else if (is_ampm_token(t)) {
      job->time = true;
    } else if (is_date_token(t)) {
      job->date = job->date_time_token = true;
    } else if (is_exponent_token(t)) {
      job->I += job->H;
      job->H = 0;
      job->DH += job->I;
      job->exponent = true;
    } else {
      switch (t) {
        case PIC_GENERAL:
          job->general_token = true;
          job->general = true;
          break;
        case PIC_TEXT:
          job->general = true;
          break;
        case PIC_PERCENT:
          if (!job->general) job->x *= 100;
          break;
        case PIC_OPT_DIGIT:
          if (job->exponent)
            job->optional_exponent = true;
          else if (decimal_seen)
            job->DH++;
          else if (job->I == 0)
            job->H++;
          else
            job->I++;
          break;
        case PIC_ZERO_DIGIT:
          if (job->exponent)
            job->EZ++;
          else if (decimal_seen)
            job->DZ++;
          else
            job->I++;
          break;
        case PIC_DECIMAL:
          decimal_seen = true;
          break;
        case PIC_THOUSANDS:
          if (job->time || job->date) break;
          if (!decimal_seen && p > s.begin && p + 1 < s.end && is_digit_position(p[-1]) &&
              is_digit_position(p[1]))
            job->grouping = true;
          else
            job->x /= 1000;
          break;
        default:
          break;
      }
    }
  }
}

// Generates the digits of a number section and fits the counters to them.
void generate_digits(PictureJob *job) {
  job->DH += job->DZ;
  int16_t count = static_cast<int16_t>(job->general ? kGeneralDigits : job->DH);
  int16_t mode = (job->exponent || job->general) ? DIGITS_SIGNIFICANT : DIGITS_FIXED;
  int16_t exponent = 0, negative = 0;
  job->n = real_to_digits(&job->x, count, mode, &exponent, &negative, job->digits);
  job->E = exponent;
  job->negative = negative != 0;
  if (job->n == 0) {
    job->E = 0;
    job->negative = false;  // what rounds to nothing has no sign
  } else if (job->n < 0) {
    job->n = static_cast<int>(sizeof kInfiniteDigits) - 1;
    std::memcpy(job->digits, kInfiniteDigits, job->n);
    job->E = kInfiniteExponent;
  }

  int &n = job->n;
  auto trailing_zero = [job] { return job->digits[job->n - 1] == '0'; };
  if (job->general) {
    int keep = (job->E > -15 && job->E <= 15) ? job->E : 0;
    while (n > keep && n > 0 && trailing_zero()) n--;
  } else if (job->exponent) {
    if (n > 0) job->E -= job->I;
    if (job->EZ == 0 && job->optional_exponent) job->EZ = 1;
    while (n > job->I + job->DZ && trailing_zero()) n--;
    if (n > job->I + job->DZ) job->DZ = n - job->I;
  } else {
    while (n > job->E + job->DZ && n > 0 && trailing_zero()) {
      n--;
      if (job->DH > 0) job->DH--;
    }
    if (job->E >= 0 && n - job->E > job->DZ) job->DZ = n - job->E;
    if (n > 0 && job->E < 0) job->DZ = job->DH;
  }
}

// ---------------------------------------------------------------------------
// Output of tokens

void emit_tokens(PictureJob *job, const unsigned char *p, const unsigned char *end);

// The exponent digit at `position` (1 = units).
unsigned char exponent_digit(int e, int position) {
  while (--position > 0) e /= 10;
  return static_cast<unsigned char>('0' + e % 10);
}

// A digit position (27 or 28) of a number section.
void emit_digit_position(PictureJob *job) {
  if (job->in_exponent) {
    if (job->EZ == 0) return;
    if (job->EZ > job->exponent_digits_left) {
      put(job, '0');
      job->EZ--;
      return;
    }
    for (int pos = job->exponent_digits_left; pos >= job->EZ; pos--)
      put(job, exponent_digit(job->E, pos));
    job->EZ--;
    job->exponent_digits_left = job->EZ;
  } else if (job->exponent_layout) {
    if (job->decimal_written) {
      if (job->DZ == 0) return;
      job->DZ--;
    } else {
      job->I--;
    }
    put_next_digit(job);
  } else if (job->decimal_written) {
    if (job->DZ == 0) return;
    job->DZ--;
    if (job->next < job->n && job->E >= 0) {
      put_next_digit(job);
    } else {
      put(job, '0');  // the zeros after the point of a value below 0.1
      job->E++;
    }
  } else if (job->H > 0) {
    // A leading optional position takes every digit that no later
    // position has room for.
    job->H--;
    while (job->E > job->H + job->I && !out_full(job)) {
      put_next_digit(job);
      job->E--;
    }
  } else if (job->E < job->I) {
    put(job, '0');
    job->I--;
  } else {
    while (job->E > job->I && !out_full(job)) {
      put_next_digit(job);
      job->E--;
    }
    put_next_digit(job);
    job->I--;
    job->E--;
  }
}

void emit_decimal(PictureJob *job) {
  if (job->kind != SECTION_NUMBER) {
    if (intl.decimal_char) put(job, intl.decimal_char);
    return;
  }
  if (!job->exponent_layout && !job->general_active) {
    while (job->E > 0 && !out_full(job)) {
      job->E--;
      put_next_digit(job);
    }
  }
  job->decimal_pos = job->out[0];
  job->decimal_written = true;
  if (!(job->general_active && job->DZ == 0) && intl.decimal_char) put(job, intl.decimal_char);
}

void emit_exponent_marker(PictureJob *job, unsigned char t) {
  bool upper = t == PIC_EXP_SIGN_A || t == PIC_EXP_NEG_A;
  const char *marker = picture_token_texts[upper ? PIC_EXP_SIGN_A : PIC_EXP_SIGN_B];
  if (marker[0]) put(job, static_cast<unsigned char>(marker[0]));
  if (job->E < 0) {
    put(job, '-');
    job->E = -job->E;
  } else if (t == PIC_EXP_SIGN_A || t == PIC_EXP_SIGN_B) {
    put(job, '+');
  }
  job->exponent_digits_left = job->E < 10 ? 1 : job->E < 100 ? 2 : 3;
  job->in_exponent = true;
}

// General (or a text placeholder) met by a number: the number in the
// general layout, at most 10 significant digits. The fixed layout is kept
// only while every digit fits in its 14 decimals, so no digit is lost.
void emit_general_number(PictureJob *job) {
  int e0 = job->E;
  bool saved_layout = job->exponent_layout;
  job->next = 0;
  job->I = 1;
  job->general_active = true;
  if (e0 >= -15 && e0 <= 15 && job->n - e0 <= kGeneralDecimals) {
    job->DZ = job->n > e0 ? job->n - e0 : 0;
    job->exponent_layout = false;
    emit_tokens(job, kGeneralFixed, kGeneralFixed + sizeof kGeneralFixed);
  } else {
    job->DZ = job->n - 1;
    job->EZ = 1;
    job->E = e0 - 1;
    job->exponent_layout = true;
    emit_tokens(job, kGeneralExponent, kGeneralExponent + sizeof kGeneralExponent);
  }
  job->general_active = false;
  job->general = false;
  job->exponent_layout = saved_layout;
}

void emit_ampm(PictureJob *job, unsigned char t) {
  const char *text = picture_token_texts[t];
  const char *slash = std::strchr(text, '/');
  if (!slash) {
    put_cstr(job, text, std::strlen(text));
  } else if (date_fields.hour < 12) {
    put_cstr(job, text, static_cast<size_t>(slash - text));
  } else {
    put_cstr(job, slash + 1, std::strlen(slash + 1));
  }
}

void emit_date_time(PictureJob *job, unsigned char t) {
  const DateTimeFields &f = date_fields;
  switch (t) {
    case PIC_SECOND:
    case PIC_SECOND_2:
      put_number(job, f.second, t == PIC_SECOND_2);
      break;
    case PIC_MINUTE:
    case PIC_MINUTE_2:
      put_number(job, f.minute, t == PIC_MINUTE_2);
      break;
    case PIC_HOUR12:
    case PIC_HOUR12_2: {
      int h = f.hour % 12;
      put_number(job, h == 0 ? 12 : h, t == PIC_HOUR12_2);
      break;
    }
    case PIC_HOUR:
    case PIC_HOUR_2:
      put_number(job, f.hour, t == PIC_HOUR_2);
      break;
    case PIC_DAY:
    case PIC_DAY_2:
      put_number(job, f.day, t == PIC_DAY_2);
      break;
    case PIC_MONTH:
    case PIC_MONTH_2:
      put_number(job, f.month, t == PIC_MONTH_2);
      break;
    case PIC_YEAR_2:
      put_number(job, f.year % 100, true);
      break;
    case PIC_YEAR_4: {
      int y = f.year < 0 ? 0 : f.year;
      put(job, static_cast<unsigned char>('0' + y / 1000 % 10));
      put(job, static_cast<unsigned char>('0' + y / 100 % 10));
      put_number(job, y % 100, true);
      break;
    }
    case PIC_WEEKDAY_SHORT:
    case PIC_WEEKDAY_FULL: {
      int32_t serial = date_fields_to_serial();
      while (serial < 1) serial += 28000;  // whole weeks: the weekday stays
      int day = (serial - 1) % 7;
      put_pstr(job, t == PIC_WEEKDAY_SHORT ? date_weekday_abbrevs[day] : date_weekday_names[day]);
      break;
    }
    case PIC_MONTH_SHORT:
    case PIC_MONTH_FULL: {
      int m = (f.month < 1 || f.month > 12) ? 12 : f.month;
      put_pstr(job, t == PIC_MONTH_SHORT ? date_month_abbrevs[m] : date_month_names[m]);
      break;
    }
    default:
      emit_ampm(job, t);
      break;
  }
}

void emit_tokens(PictureJob *job, const unsigned char *p, const unsigned char *end) {
  for (; p < end && !out_full(job); p = next_token(p, end)) {
    unsigned char t = *p;
    if (is_time_token(t) || is_date_token(t) || is_ampm_token(t)) {
      if (job->kind == SECTION_DATE_TIME) emit_date_time(job, t);
      continue;
    }
    if (is_exponent_token(t)) {
      if (job->kind == SECTION_NUMBER) emit_exponent_marker(job, t);
      continue;
    }
    switch (t) {
      case PIC_LITERAL:
        if (p + 1 < end) put(job, p[1]);
        break;
      case PIC_QUOTED:
        for (const unsigned char *q = p + 1; q < end && *q != '"'; q++) put(job, *q);
        break;
      case PIC_FILL:
        if (p + 1 < end && picture_fill_count < PICTURE_FILL_MARKS_MAX) {
          PictureFillMark &mark = picture_fill_marks[picture_fill_count++];
          mark.fill = p[1];
          mark.offset = job->out[0];
        }
        job->flags |= PICTURE_RESULT_FILL;
        break;
      case PIC_GENERAL:
      case PIC_TEXT:
        if (job->text)
          put_pstr(job, job->text);
        else if (job->kind == SECTION_NUMBER)
          emit_general_number(job);
        break;
      case PIC_OPT_DIGIT:
      case PIC_ZERO_DIGIT:
        if (job->kind == SECTION_NUMBER) emit_digit_position(job);
        break;
      case PIC_DECIMAL:
        emit_decimal(job);
        break;
      case PIC_THOUSANDS:
        // Grouping of a number section is done last.
        if (job->kind != SECTION_NUMBER && intl.thousands_char) put(job, intl.thousands_char);
        break;
      default:
        if (t == PIC_PERCENT || (t >= PIC_LITERAL_FIRST && t <= PIC_LITERAL_LAST)) {
          const char *text = picture_token_texts[t];
          put_cstr(job, text, std::strlen(text));
        } else {
          put(job, t);
        }
        break;
    }
  }
}

// Puts a thousands character before every third digit left of the decimal
// position (never before the leftmost digit); the text stays cut at
// PICTURE_OUTPUT_MAX and the fill marks move with the text after them.
void group_digits(PictureJob *job) {
  LenString *out = job->out;
  int len = out[0];
  int int_end = job->decimal_written ? job->decimal_pos : len;
  int count = 0;
  for (int i = 1; i <= int_end; i++)
    if (CharClassTable[out[i]] & CC_DIGIT) count++;
  if (count < 4) return;

  uint16_t marked_at[PICTURE_FILL_MARKS_MAX];
  for (int m = 0; m < picture_fill_count; m++) marked_at[m] = picture_fill_marks[m].offset;
  unsigned char grouped[PSTR_MAX_LEN + 1];
  int glen = 0;
  int seen = 0;
  for (int i = 1; i <= len; i++) {
    if (i <= int_end && (CharClassTable[out[i]] & CC_DIGIT)) {
      int rank = count - seen++;
      if (rank % 3 == 0 && rank != count) {
        if (glen < PICTURE_OUTPUT_MAX) grouped[++glen] = intl.thousands_char;
        for (int m = 0; m < picture_fill_count; m++)
          if (marked_at[m] >= i - 1) picture_fill_marks[m].offset++;
      }
    }
    if (glen < PICTURE_OUTPUT_MAX) grouped[++glen] = out[i];
  }
  std::memcpy(out + 1, grouped + 1, glen);
  out[0] = static_cast<unsigned char>(glen);
}

// Chooses the section for a number: the negative one for a value below
// zero and the zero one for zero, where the picture has them.
Section choose_number_section(PictureJob *job, const Section *sections, int separators,
                              bool text_section, double value) {
  if (value < 0) {
    job->flags |= PICTURE_RESULT_NEGATIVE;
    if (separators >= 2 || (separators == 1 && !text_section)) {
      job->negative_section = true;
      return sections[1];
    }
  } else if (value == 0) {
    if (separators == 3 || (separators == 2 && !text_section)) return sections[2];
  }
  return sections[0];
}

}  // namespace

int format_value_by_picture(const void *value, int16_t is_text, const FormatPicture *picture,
                            LenString *out) {
  out[0] = 0;
  out[1] = 0;
  picture_fill_count = 0;
  if (!load_picture_tokens()) return 0;

  // The sections.
  const unsigned char *begin = picture + 1;
  const unsigned char *end = begin + picture[0];
  Section sections[4];
  int separators = 0;
  bool text_placeholder = false;
  sections[0].begin = begin;
  for (const unsigned char *p = begin; p < end; p = next_token(p, end)) {
    if (*p == PIC_SECTION && separators < 3)
      sections[++separators].begin = p + 1;
    else if (*p == PIC_TEXT)
      text_placeholder = true;
  }
  for (int i = 0; i <= separators; i++) sections[i].end = section_end(sections[i].begin, end);
  bool text_section = separators == 3 || text_placeholder;

  PictureJob job{};
  job.out = out;

  if (is_text) {
    // A text: unchanged without a text section, else by the last one.
    const LenString *text = static_cast<const LenString *>(value);
    if (!text_section) {
      int n = text[0] < int{PICTURE_OUTPUT_MAX} ? text[0] : int{PICTURE_OUTPUT_MAX};
      std::memcpy(out + 1, text + 1, n);
      out[0] = static_cast<unsigned char>(n);
      out[n + 1] = 0;
      return 0;
    }
    job.kind = SECTION_TEXT;
    job.text = text;
    job.flags = PICTURE_RESULT_SHOWN;
    Section s = sections[separators];
    emit_tokens(&job, s.begin, s.end);
  } else {
    // The section; a number with only a text section is
    // written as General.
    job.x = *static_cast<const double *>(value);
    job.flags = PICTURE_RESULT_SHOWN;
    Section s = choose_number_section(&job, sections, separators, text_section, job.x);
    if (text_section && separators == 0)
      s = Section{kGeneralPicture, kGeneralPicture + sizeof kGeneralPicture};

    // Analysis, then the digits or the date and time fields.
    analyse_section(&job, s);
    if (job.date_time_token)
      job.flags = 0;
    else if (job.general_token)
      job.flags |= PICTURE_RESULT_GENERAL;
    if (job.time || job.date) {
      job.kind = SECTION_DATE_TIME;
      if (job.date) serial_to_date_fields(&job.x);
      if (job.time) serial_to_time_fields(&job.x);
    } else {
      job.kind = SECTION_NUMBER;
      generate_digits(&job);
    }

    // Output, grouping last.
    job.exponent_layout = job.exponent && !job.general;
    if (job.negative && !job.negative_section && s.begin < s.end) put(&job, '-');
    emit_tokens(&job, s.begin, s.end);
    if (job.grouping && job.kind == SECTION_NUMBER && intl.thousands_char) group_digits(&job);
  }

  // The text ends with a NUL; fill marks stay within it.
  for (int m = 0; m < picture_fill_count; m++)
    if (picture_fill_marks[m].offset > out[0]) picture_fill_marks[m].offset = out[0];
  out[out[0] + 1] = 0;
  return job.flags;
}
