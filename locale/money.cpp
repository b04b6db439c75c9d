// The money formatter: each conversion's value rounded to its precision,
// grouped, filled to the left precision and laid out with the currency
// symbol and sign as the locale places them.
#include "locale/money.h"

#include <cmath>
#include <cstdio>

#include "locale/charclass.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/money_layout.h"
#include "locale/numspec.h"
#include "locale/os_services.h"
#include "locale/wide_out.h"

namespace {

// Formats amounts of money from a template in which each conversion takes one double.
// gl_wcsfmon_core copies the plain text; for a conversion read_spec parses the options and
// put_conversion builds the field. There rounded_digits produces the digits, put_value_text adds
// fill, separators and decimal point, and put_items sets the value among currency and sign in the
// order layout_of chose. Value and field are built in local buffers, so padding and room are
// settled before the output is touched. gl_strfmon wraps this for multibyte text. Errors go to the
// context and pass up as false, null or -1.
enum { WORK_AREA = 256 };

// Monetary numbers of LocaleInfo, by index.
enum {
  // The order is fixed: each name is used directly as an index into info.monetary_numbers.
  INT_FRAC_DIGITS,
  FRAC_DIGITS,
  P_CS_PRECEDES,
  P_SEP_BY_SPACE,
  N_CS_PRECEDES,
  N_SEP_BY_SPACE,
  P_SIGN_POSN,
  N_SIGN_POSN,
};

// One parsed conversion. After read_spec succeeds, right_precision is between 0 and 255, while
// left_precision may still be -1, which turns off both the fill and the alignment of positive with
// negative amounts.
struct MoneySpec {
  GlWchar fill;
  bool no_grouping;
  bool signs;   // '+'
  bool parens;  // '('
  bool no_currency;
  bool left;
  int32_t width;
  int32_t left_precision;  // -1 none
  int32_t right_precision;
  bool international;
};

// Stands in for absent texts, so they can be measured and written without null tests.
const GlWchar empty_text[1] = {0};

const GlWchar *wide_of(const GlText &text) { return text.wide ? text.wide : empty_text; }

bool fail(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return false;
}

// Decimal digits by the digit class. A code above 255 in a single-byte
// code set stores error 1 and ends the number; a number that does not fit
// the working area is error 14.
bool read_number(LocaleContext *ctx, const GlWchar **p, int32_t *value) {
  int32_t n = 0;
  for (; **p; (*p)++) {
    if (ctx->single_byte && **p > 255) {
      gl_set_error(ctx, GL_ERR_ILLEGAL_CHAR);
      break;
    }
    if (!gl_wc_class_test(ctx, **p, GL_CLASS_DIGIT)) break;
    n = n * 10 + static_cast<int32_t>(**p - '0');
    // Tested after each digit, so `n` never exceeds 2559 and cannot overflow. 255 is the largest
    // number accepted.
    if (n >= WORK_AREA) return fail(ctx, GL_ERR_TOO_SMALL);
  }
  *value = n;
  return true;
}

// Flags, width, precisions and conversion; the place after it, or null.
const GlWchar *read_spec(LocaleContext *ctx, const GlWchar *p, MoneySpec *spec) {
  *spec = MoneySpec{' ', false, false, false, false, false, 0, -1, -1, false};
  for (;; p++) {
    // The test of p[1] keeps a format that ends in '=' from being read past its terminator; that
    // '=' then fails as a conversion. Whatever follows '=' is taken as the fill, even another flag
    // character.
    if (*p == '=' && p[1]) {
      spec->fill = *++p;
    } else if (*p == '^') {
      spec->no_grouping = true;
    } else if (*p == '+' || *p == '(') {
      // Both fields are set together, so the later of '+' and '(' wins and they are never both
      // true.
      spec->signs = *p == '+';
      spec->parens = *p == '(';
    } else if (*p == '!') {
      spec->no_currency = true;
    } else if (*p == '-') {
      spec->left = true;
    } else {
      break;
    }
  }
  if (!read_number(ctx, &p, &spec->width)) return nullptr;
  // The mark is skipped before the digits are read. A '#' or '.' without digits gives 0, not the
  // -1 that means absent.
  if (*p == '#' && !read_number(ctx, &++p, &spec->left_precision)) return nullptr;
  if (*p == '.' && !read_number(ctx, &++p, &spec->right_precision)) return nullptr;
  if (*p != 'i' && *p != 'n') return fail(ctx, GL_ERR_MONEY_CONVERSION), nullptr;
  spec->international = *p == 'i';
  if (spec->right_precision < 0) {
    const int32_t digits =
        ctx->info.monetary_numbers[spec->international ? INT_FRAC_DIGITS : FRAC_DIGITS];
    // A locale value outside 0 to 255 is replaced by 2 decimals.
    spec->right_precision = digits < 0 || digits >= WORK_AREA ? 2 : digits;
  }
  return p + 1;
}

// The digits of |value| rounded to `precision` decimals: integer digits
// then fraction digits. False (error 14) when "%f" exceeds the working
// area.
bool rounded_digits(LocaleContext *ctx, double value, int32_t precision, char *digits,
                    int32_t *integer_count) {
  char text[WORK_AREA + 1];
  // "%f" writes six decimals, and the rounding below works on that text; places beyond the sixth
  // are filled with zeros.
  const int32_t n = snprintf(text, sizeof text, "%f", std::fabs(value));
  // Infinities and NaN have no digits to lay out, so they share the error for a text that is too
  // long.
  if (n < 0 || n > WORK_AREA - 1 || !std::isfinite(value)) return fail(ctx, GL_ERR_TOO_SMALL);
  int32_t point = 0;
  while (text[point] && text[point] != '.') point++;
  int32_t count = 0;
  for (int32_t i = 0; i < point; i++) digits[count++] = text[i];
  *integer_count = count;
  const char *fraction = text[point] ? text + point + 1 : "";
  // Copies one digit more than asked for, to decide the rounding. Once set, `ended` stops
  // `fraction` from being read past its end.
  for (int32_t i = 0, ended = 0; i <= precision; i++) {
    ended = ended || !fraction[i];
    digits[count++] = ended ? '0' : fraction[i];
  }
  const bool up = digits[--count] >= '5';  // the extra digit goes in any case
  // Carries leftwards through nines. For 9.996 at two decimals the digits 999 and the extra 6
  // become 000, then 1000 with two integer digits, which is 10.00. The sign was removed earlier,
  // so halves round away from zero.
  for (int32_t i = count - 1; up && i >= 0; i--) {
    if (digits[i] != '9') {
      digits[i]++;
      break;
    }
    digits[i] = '0';
    if (i == 0) {  // a carry out of the first digit
      for (int32_t k = count; k > 0; k--) digits[k] = digits[k - 1];
      digits[0] = '1';
      count++;
      (*integer_count)++;
    }
  }
  // put_value_text reads the fraction up to this terminator.
  digits[count] = 0;
  return true;
}

int32_t width_of(LocaleContext *ctx, const GlWchar *text) {
  const int32_t w = gl_wcs_width(ctx, text, gl_wcslen(text));
  // If the text has a character without a width, its number of elements serves as the width.
  return w < 0 ? gl_wcslen(text) : w;
}

// The arrangement of one field: `items` is a zero-terminated list of MONEY_ codes in writing
// order. `currency` and `sign` point into the LocaleInfo or at empty_text and are not owned.
struct Layout {
  const uint8_t *items;
  const GlWchar *currency;
  const GlWchar *sign;
};

// Whether the space item before the value is written as a blank-free join.
bool space_dropped(const uint8_t *item, bool value_blank) {
  // A value that starts with a blank, as one filled with spaces does, already has its gap. Looking
  // at item[1] is valid because a nonzero item is followed at least by the final zero.
  return item[1] == MONEY_VALUE && value_blank;
}

// Display columns of the items before (before = true) or after the value.
int32_t side_width(LocaleContext *ctx, const Layout &l, bool before, bool value_blank) {
  int32_t width = 0;
  bool seen_value = false;
  for (const uint8_t *item = l.items; *item; item++) {
    if (*item == MONEY_VALUE) {
      seen_value = true;
      continue;
    }
    // On the before side items count until the value has been seen, on the after side only from
    // then on.
    if (seen_value == before) continue;
    if (*item == MONEY_CURRENCY) width += width_of(ctx, l.currency);
    if (*item == MONEY_SIGN) width += width_of(ctx, l.sign);
    if (*item == MONEY_OPEN || *item == MONEY_CLOSE) width += 1;
    // Must drop the same space as put_items does, or the padding computed from this width would
    // shift the value.
    if (*item == MONEY_SPACE && !(before && space_dropped(item, value_blank))) width += 1;
  }
  return width;
}

bool put_items(GlWideOut *out, const Layout &l, const GlWchar *value, bool value_blank,
               int32_t before_room, int32_t after_room) {
  LocaleContext *ctx = out->ctx;
  const int32_t before = side_width(ctx, l, true, value_blank);
  const int32_t after = side_width(ctx, l, false, value_blank);
  // The padding goes outside the items, so currency and sign stay next to the value.
  if (!wide_out_fill(out, ' ', before_room - before)) return false;
  for (const uint8_t *item = l.items; *item; item++) {
    bool ok = true;
    switch (*item) {
      case MONEY_OPEN:
        ok = wide_out_put(out, '(');
        break;
      case MONEY_CLOSE:
        ok = wide_out_put(out, ')');
        break;
      case MONEY_CURRENCY:
        ok = wide_out_text(out, l.currency, -1);
        break;
      case MONEY_SIGN:
        ok = wide_out_text(out, l.sign, -1);
        break;
      case MONEY_SPACE:
        ok = space_dropped(item, value_blank) || wide_out_put(out, ' ');
        break;
      default:
        ok = wide_out_text(out, value, -1);
    }
    if (!ok) return false;
  }
  // Pads the far side as well, so what follows the field lines up for both signs.
  return wide_out_fill(out, ' ', after_room - after);
}

// The value text: fill, grouped integer digits, decimal point, fraction.
bool put_value_text(GlWideOut *out, const MoneySpec &spec, const char *digits,
                    int32_t integer_count) {
  const LocaleInfo &info = out->ctx->info;
  const GlWchar *separator = wide_of(info.mon_thousands_sep);
  const int32_t sep_length = gl_wcslen(separator);
  int32_t breaks[WORK_AREA * 2];
  // Each break is the number of integer digits to its right; with groups of three, 1234567 has
  // breaks at 3 and 6.
  const int32_t break_count = spec.no_grouping ? 0
                                               : gl_group_breaks(&info.mon_grouping, integer_count,
                                                                 false, breaks, WORK_AREA * 2);
  if (spec.left_precision >= 0) {
    int32_t unused[WORK_AREA];
    // Only the number of breaks matters here: the separators a value of full left precision would
    // hold.
    const int32_t wanted_breaks =
        spec.no_grouping
            ? 0
            : gl_group_breaks(&info.mon_grouping, spec.left_precision, false, unused, WORK_AREA);
    // With left precision 7, groups of three and a one-character separator, 1234 has 5 characters
    // where 7 digits would have 9, so 4 fill characters go in front. A longer number gives no
    // positive fill and is never cut.
    const int32_t fill = spec.left_precision + wanted_breaks * sep_length -
                         (integer_count + break_count * sep_length);
    if (fill > 0 && !wide_out_fill(out, spec.fill, fill)) return false;
  }
  for (int32_t k = 0; k < integer_count; k++) {
    if (!wide_out_put(out, static_cast<unsigned char>(digits[k]))) return false;
    // After digit k, integer_count - k - 1 digits remain. In 1234 three remain after the 1, which
    // matches the break at 3 and puts the separator there.
    for (int32_t b = 0; b < break_count; b++)
      if (breaks[b] == integer_count - k - 1 && !wide_out_text(out, separator, -1)) return false;
  }
  // Without decimals the decimal point is left out too.
  if (spec.right_precision == 0) return true;
  if (!wide_out_text(out, wide_of(info.mon_decimal_point), -1)) return false;
  for (const char *d = digits + integer_count; *d; d++)
    if (!wide_out_put(out, static_cast<unsigned char>(*d))) return false;
  return true;
}

Layout layout_of(const LocaleInfo &info, const MoneySpec &spec, bool negative) {
  const int32_t *n = info.monetary_numbers;
  int32_t position = negative ? n[N_SIGN_POSN] : n[P_SIGN_POSN];
  // Sign position 0 means parentheses; '+' asks for sign texts, so the position becomes 1.
  if (spec.signs && position == 0) position = 1;
  // '(' puts only negative amounts in parentheses; positive ones keep the locale's position.
  if (spec.parens && negative) position = 0;
  const GlWchar *currency =
      spec.no_currency ? empty_text
                       : wide_of(spec.international ? info.int_curr_symbol : info.currency_symbol);
  // A positive amount shows the locale's sign only under '+', a negative one always takes its text
  // from the locale.
  const GlWchar *sign = negative     ? wide_of(info.negative_sign)
                        : spec.signs ? wide_of(info.positive_sign)
                                     : empty_text;
  return Layout{money_layout(negative ? n[N_CS_PRECEDES] : n[P_CS_PRECEDES], position,
                             negative ? n[N_SEP_BY_SPACE] : n[P_SEP_BY_SPACE]),
                currency, sign};
}

// One conversion into `out`, within `room` characters.
bool put_conversion(GlWideOut *out, const MoneySpec &spec, double value) {
  LocaleContext *ctx = out->ctx;
  // Large enough for the worst case: 248 integer digits, 255 decimals, the rounding digit and the
  // terminator make 505 of 516.
  char digits[WORK_AREA * 2 + 4];
  int32_t integer_count = 0;
  if (!rounded_digits(ctx, value, spec.right_precision, digits, &integer_count)) return false;
  GlWchar value_text[WORK_AREA * 4];
  GlWideOut value_out{ctx, value_text, WORK_AREA * 4, 0};
  if (!put_value_text(&value_out, spec, digits, integer_count)) return false;
  // The value must be ended here, because put_items writes it with length -1.
  wide_out_end(&value_out);
  const bool value_blank = value_text[0] && gl_wc_class_test(ctx, value_text[0], GL_CLASS_BLANK);
  // The sign comes from the unrounded value: -0.001 at two decimals is laid out as a negative
  // 0.00. A negative zero does not compare below 0 and counts as positive.
  const bool negative = value < 0;
  const Layout mine = layout_of(ctx->info, spec, negative);
  int32_t before_room = 0;
  int32_t after_room = 0;
  // Both signs get the wider of the two layouts on each side, so their values line up. If the
  // positive form has 1 column before the value and the negative form 2, a positive amount gets
  // one extra space.
  if (spec.left_precision >= 0) {
    const Layout other = layout_of(ctx->info, spec, !negative);
    const int32_t b1 = side_width(ctx, mine, true, value_blank);
    const int32_t b2 = side_width(ctx, other, true, value_blank);
    const int32_t a1 = side_width(ctx, mine, false, value_blank);
    const int32_t a2 = side_width(ctx, other, false, value_blank);
    before_room = b1 > b2 ? b1 : b2;
    after_room = a1 > a2 ? a1 : a2;
  }
  GlWchar field[WORK_AREA * 8];
  GlWideOut field_out{ctx, field, WORK_AREA * 8, 0};
  // An empty item list leaves the field empty, without even the value, and only the width padding
  // remains.
  if (mine.items[0] &&
      !put_items(&field_out, mine, value_text, value_blank, before_room, after_room))
    return false;
  const int32_t pad = spec.width > field_out.count ? spec.width - field_out.count : 0;
  // Checked for padding and field together before either is written; one element stays reserved
  // for the terminator.
  if (out->count + field_out.count + pad > out->size - 1) return fail(ctx, GL_ERR_TOO_SMALL);
  // The padding goes in front by default and behind the field under the '-' flag.
  return (spec.left || wide_out_fill(out, ' ', pad)) &&
         wide_out_text(out, field, field_out.count) && (!spec.left || wide_out_fill(out, ' ', pad));
}

}  // namespace

int32_t gl_wcsfmon_core(LocaleContext *ctx, GlWchar *output, int32_t maximum, const GlWchar *format,
                        va_list *args) {
  // The output must hold `maximum` characters and the terminator.
  GlWideOut out{ctx, output, maximum + 1, 0};
  for (const GlWchar *p = format; *p;) {
    if (*p != '%' || p[1] == '%') {
      // A plain character is accepted only if one more place would remain after it: with a maximum
      // of 5, the fifth is refused.
      if (out.count + 2 > maximum) {
        gl_set_error(ctx, GL_ERR_TOO_SMALL);
        return -1;
      }
      out.text[out.count++] = *p;
      // Both percent signs are consumed, although only one was written.
      p += *p == '%' ? 2 : 1;
      continue;
    }
    MoneySpec spec;
    p = read_spec(ctx, p + 1, &spec);
    // The argument is taken only after the conversion parsed. On failure the output may hold
    // earlier parts without a terminator.
    if (!p || !put_conversion(&out, spec, va_arg(*args, double))) return -1;
  }
  out.text[out.count] = 0;
  return out.count;
}

int32_t gl_strfmon(LocaleContext *ctx, char *output, int32_t maximum, const char *format, ...) {
  // A negative maximum returns before anything is allocated and leaves the error word alone.
  if (maximum < 0) return -1;
  GlWchar *wide = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * (maximum + 1)));
  // A null format is treated as empty, and nothing is widened if the first allocation failed.
  GlWchar *wide_format = wide ? wide_out_widen(ctx, format ? format : "") : nullptr;
  int32_t result = -1;
  if (!wide) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
  } else if (wide_format) {
    va_list args;
    va_start(args, format);
    const int32_t n = gl_wcsfmon_core(ctx, wide, maximum, wide_format, &args);
    va_end(args);
    // `output` is first passed on here, so a failed conversion leaves it unwritten.
    if (n >= 0) result = wide_out_deliver(ctx, output, maximum, wide);
  }
  // Success and failure both come through here, so neither buffer outlives the call.
  gl_free(wide);
  gl_free(wide_format);
  return result;
}
