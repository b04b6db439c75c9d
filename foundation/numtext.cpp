#include "foundation/numtext.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/picture_format.h"

namespace {

// Exact powers of ten 10^0 .. 10^22 (every one is a double exactly).
const double kExact10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Powers of ten 10^-18 .. 10^20 for thresholds, indexed by exponent + 18.
const double kPow10[39] = {1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
                           1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
                           1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,
                           1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20};

double pow10_of(int k) {
  assert(k >= -18 && k <= 20);
  return kPow10[k + 18];
}

// R(k): added before truncating a value with k integer digits. Half up,
// biased by 5 x 10^(k-16) so that decimal fractions stored a little below
// their true value (2.675) still round up; no bias from 14 digits on.
const double kRoundBias[17] = {0.5000000000000006,
                               0.500000000000005,
                               0.50000000000005,
                               0.5000000000005,
                               0.500000000005,
                               0.50000000005,
                               0.5000000005,
                               0.500000005,
                               0.50000005,
                               0.5000005,
                               0.500005,
                               0.50005,
                               0.5005,
                               0.505,
                               0.5,
                               0.5,
                               0.5};

// Any text this module writes stays within one LenString buffer of 256
// bytes with its trailing NUL.
constexpr int kMaxText = PSTR_MAX_LEN - 1;

bool is_digit(unsigned char c) { return (CharClassTable[c] & CC_DIGIT) && c >= '0' && c <= '9'; }

// Multiplies or divides by exact powers of ten: x x 10^s.
double scale_by_pow10(double x, int s) {
  while (s > 22) {
    x *= kExact10[22];
    s -= 22;
  }
  while (s < -22) {
    x /= kExact10[22];
    s += 22;
  }
  return s >= 0 ? x * kExact10[s] : x / kExact10[-s];
}

// Writes the decimal digits of n (no leading zeros; nothing for 0) into
// `digits` and returns their count.
int write_uint_digits(uint64_t n, char *digits) {
  char tmp[20];
  int count = 0;
  while (n != 0) {
    tmp[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  for (int i = 0; i < count; i++) digits[i] = tmp[count - 1 - i];
  return count;
}

// The significant mode: q (0..15) digits, E counted from q.
int significant_digits(double x, int q, int *exponent, char *digits) {
  // A whole number of at most q digits is its own digits with zeros after
  // them: the scaling below comes to the same without its cost.
  if (q > 0 && x < kExact10[q] && x == std::floor(x)) {
    const int n = write_uint_digits(static_cast<uint64_t>(x), digits);
    std::memset(digits + n, '0', static_cast<size_t>(q - n));
    *exponent = n;
    return q;
  }
  int e2;
  std::frexp(x, &e2);
  // floor(log10(x)) estimated from the base-2 exponent (1233/4096 ~ log10 2).
  int magnitude = ((e2 - 1) * 1233) >> 12;
  int shift = q - 1 - magnitude;
  x = scale_by_pow10(x, shift);
  int e = q - shift;
  const double top = kExact10[q];
  const double bottom = q > 0 ? kExact10[q - 1] : 0.1;
  while (x >= top) {
    x /= 10;
    e++;
  }
  while (x < bottom) {
    x *= 10;
    e--;
  }
  x += kRoundBias[q];
  if (x >= top) {
    x /= 10;
    e++;
  }
  *exponent = e;
  return write_uint_digits(static_cast<uint64_t>(x), digits);
}

// Appends characters to a LenString, clipping at kMaxText.
struct TextOut {
  LenString *text;
  int len;

  void put(int c) {
    if (len < kMaxText) text[1 + len++] = static_cast<unsigned char>(c);
  }
  // A separator character that may be none (0).
  void put_optional(unsigned char c) {
    if (c != 0) put(c);
  }
  void put_repeat(int c, int count) {
    for (int i = 0; i < count; i++) put(c);
  }
  void put_chars(const char *s, int count) {
    const int n = count < kMaxText - len ? count : kMaxText - len;
    if (n <= 0) return;
    std::memcpy(text + 1 + len, s, static_cast<size_t>(n));
    len += n;
  }
  void put_pstr(const LenString *s) {
    for (int i = 1; i <= s[0]; i++) put(s[i]);
  }
  void finish() {
    text[0] = static_cast<unsigned char>(len);
    text[1 + len] = 0;
  }
};

// Copies a LenString produced by another formatter into `out`, clipped to
// kMaxText characters and NUL-terminated.
void copy_clipped(LenString *out, const LenString *text) {
  TextOut w{out, 0};
  w.put_pstr(text);
  w.finish();
}

// The scientific layout of n digits with exponent e: d digits in all.
void write_scientific(TextOut &w, const char *digits, int n, int e, int d, bool general) {
  int keep = general ? 3 : d;
  while (n > keep && n > 1 && digits[n - 1] == '0') n--;
  w.put(digits[0]);
  int shown = d < n ? d : n;
  if (shown > 1) {
    w.put_optional(intl.decimal_char);
    w.put_chars(digits + 1, shown - 1);
  }
  w.put('E');
  int exp = e - 1;
  w.put(exp >= 0 ? '+' : '-');
  if (exp < 0) exp = -exp;
  if (exp > 99) w.put('0' + exp / 100);
  w.put('0' + exp / 10 % 10);
  w.put('0' + exp % 10);
}

// The fixed layout of n digits with exponent e.
void write_fixed(TextOut &w, const char *digits, int n, int e, bool grouping, bool no_decimals) {
  if (e <= 0) {
    w.put('0');
    if (!no_decimals) {
      w.put_optional(intl.decimal_char);
      w.put_repeat('0', -e);
      w.put_chars(digits, n);
    }
    return;
  }
  for (int i = 0; i < e; i++) {
    if (grouping && i > 0 && (e - i) % 3 == 0) w.put(intl.thousands_char);
    w.put(i < n ? digits[i] : '0');
  }
  if (n > e && !no_decimals) {
    w.put_optional(intl.decimal_char);
    w.put_chars(digits + e, n - e);
  }
}

// Date and time kinds: the value as a serial, by the picture of its kind.
void format_date_kind(double serial, int kind, LenString *out) {
  serial_to_time_fields(&serial);
  serial_to_date_fields(&serial);
  static const LenString kNoPicture[1] = {0};
  const LenString *picture = intl_picture_for_kind(kind);
  LenString text[PSTR_MAX_LEN + 2];
  format_date_picture(text, picture ? picture : kNoPicture);
  copy_clipped(out, text);
}

// Decimal text gathered by text_to_real: the significant digits and the
// power of ten they are scaled by. A decimal halfway between two doubles
// has at most 767 significant digits, so 768 digits and one nonzero digit
// standing for all dropped nonzero ones round as the whole text would.
constexpr int kKeptDigits = 768;
// Exponents are exact well past the range of doubles; larger ones saturate.
constexpr int64_t kExponentCap = 100000000;
// Up to 15 digits are an exact double, and so is every power of ten up to
// 1E22: one product or quotient of the two is then correctly rounded.
constexpr int kExactDigits = 15;
constexpr double kExactPowers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int64_t kExactPowerMost = 22;

struct DecimalText {
  char digits[kKeptDigits + 32];
  int count = 0;
  int64_t exponent = 0;
  bool dropped_nonzero = false;

  void add_digit(char c, bool fraction) {
    if (count == 0 && c == '0') {
      if (fraction) exponent--;
      return;
    }
    if (count < kKeptDigits) {
      digits[count++] = c;
      if (fraction) exponent--;
      return;
    }
    if (!fraction) exponent++;
    if (c != '0') dropped_nonzero = true;
  }

  // Correctly rounded, as from_chars reads it; beyond the range of doubles
  // an infinity, below it zero.
  double to_double() {
    if (count == 0) return 0;
    if (!dropped_nonzero && count <= kExactDigits && exponent >= -kExactPowerMost &&
        exponent <= kExactPowerMost) {
      uint64_t whole = 0;
      for (int i = 0; i < count; i++) whole = whole * 10 + static_cast<uint64_t>(digits[i] - '0');
      const double m = static_cast<double>(whole);
      return exponent < 0 ? m / kExactPowers[-exponent] : m * kExactPowers[exponent];
    }
    int n = count;
    if (dropped_nonzero) digits[n++] = '1';
    int64_t scale = exponent - (n - count);
    digits[n++] = 'e';
    char *end = std::to_chars(digits + n, digits + sizeof digits, scale).ptr;
    double value = 0;
    if (std::from_chars(digits, end, value).ec == std::errc()) return value;
    // Out of range: too large when the value is at least 1, that is when
    // its leading digit stands at or above the units.
    return count + exponent > 0 ? HUGE_VAL : 0;
  }
};

}  // namespace

// Reading

const char *text_to_real(const char **cursor, double *out) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(*cursor);
  const unsigned char decimal = intl.decimal_char;
  *out = 0;

  // Sign, then leading zeros (consumed at once).
  bool negative = false;
  if (*p == '+') {
    p++;
  } else if (*p == '-') {
    p++;
    negative = true;
  }
  if (*p == '0') {
    while (*p == '0') p++;
    *cursor = reinterpret_cast<const char *>(p);
  }

  // Something that can start a number must follow.
  if (!is_digit(*p) && !(decimal != 0 && *p == decimal) && UpperCaseTable[*p] != 'E')
    return *cursor;

  // Mantissa: every digit is kept for the conversion.
  DecimalText number;
  bool seen_decimal = false;
  for (;; p++) {
    if (decimal != 0 && *p == decimal && !seen_decimal) {
      seen_decimal = true;
      continue;
    }
    if (!is_digit(*p)) break;
    number.add_digit(static_cast<char>(*p), seen_decimal);
  }
  *cursor = reinterpret_cast<const char *>(p);

  // Exponent: the cursor moves only over digits read.
  if (UpperCaseTable[*p] == 'E') {
    const unsigned char *q = p + 1;
    bool exp_negative = false;
    if (*q == '-' || *q == '+') {
      exp_negative = *q == '-';
      q++;
    }
    if (is_digit(*q)) {
      int64_t exp = 0;
      for (; is_digit(*q); q++) {
        if (exp < kExponentCap) exp = exp * 10 + (*q - '0');
      }
      number.exponent += exp_negative ? -exp : exp;
      *cursor = reinterpret_cast<const char *>(q);
    }
  }

  // The correctly rounded double, then the sign.
  double value = number.to_double();
  *out = negative ? -value : value;
  return *cursor;
}

int text_read_digits_int16(const char **cursor, int16_t *out) {
  const unsigned char *start = reinterpret_cast<const unsigned char *>(*cursor);
  const unsigned char *end = start;
  while (CharClassTable[*end] & CC_DIGIT) end++;
  // From the last digit backwards, wrapping in 32 bits; the low 16 are kept.
  uint32_t value = 0;
  uint32_t place = 1;
  for (const unsigned char *p = end; p > start;) {
    p--;
    if (*p < '0' || *p > '9') return 0;
    value += place * static_cast<uint32_t>(*p - '0');
    place *= 10;
  }
  *out = static_cast<int16_t>(value & 0xFFFF);
  *cursor = reinterpret_cast<const char *>(end);
  return 1;
}

int pstr_to_int16(const LenString *text, int16_t *out) {
  uint32_t value = 0;
  uint32_t place = 1;
  bool negative = false;
  for (int i = text[0]; i >= 1; i--) {
    unsigned char c = text[i];
    if (c == ' ' || c == '+') continue;
    if (c == '-') {
      negative = true;
      continue;
    }
    if (!is_digit(c)) return 0;
    value += place * static_cast<uint32_t>(c - '0');
    place *= 10;
  }
  if (negative) value = 0u - value;
  *out = static_cast<int16_t>(value & 0xFFFF);
  return 1;
}

// Writing integers

LenString *int_to_pstr(int32_t value, LenString *out) { return int64_to_pstr(value, out); }

LenString *int64_to_pstr(int64_t value, LenString *out) {
  TextOut w{out, 0};
  // Unsigned magnitude, so the most negative value is written in full.
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    w.put('-');
    magnitude = 0u - magnitude;
  }
  char digits[20];
  int n = write_uint_digits(magnitude, digits);
  if (n == 0) w.put('0');
  w.put_chars(digits, n);
  w.finish();
  return out;
}

LenString *int16_to_pstr(int16_t value, LenString *out) { return int_to_pstr(value, out); }

// Text helpers

LenString *pstr_squeeze_blanks(LenString *text) {
  int len = text[0];
  int w = 0;
  for (int r = 1; r <= len; r++) {
    unsigned char c = text[r];
    // A blank is kept only after a non-blank and before another non-blank.
    if (c == ' ' && (w == 0 || text[w] == ' ')) continue;
    text[++w] = c;
  }
  if (w > 0 && text[w] == ' ') w--;
  text[0] = static_cast<unsigned char>(w);
  return text;
}

// Formatting reals

int real_to_digits(const double *value, int16_t count, int16_t mode, int16_t *exponent,
                   int16_t *negative, char *digits) {
  double x = *value;
  // Zero, infinite and NaN values.
  if (x == 0) return 0;
  if (!std::isfinite(x)) {
    *negative = std::signbit(x) ? 1 : 0;
    return -1;
  }
  *negative = x < 0 ? 1 : 0;
  x = std::fabs(x);

  // A negative count rounds to units of 10^-count.
  const int q0 = count;
  int q = q0 < 15 ? q0 : 15;
  if (q < 0) {
    if (q < -18) q = -18;
    x *= pow10_of(q);
    if (x < 0.49) return 0;
    q = 0;
    mode = DIGITS_FIXED;
  }

  int e = 0;
  int n;
  if (mode == DIGITS_FIXED && x < pow10_of(16 - q)) {
    // Fixed mode with q decimals.
    if (x <= pow10_of(-q - 1)) return 0;
    double y = x * kExact10[q];
    int e2;
    std::frexp(y, &e2);
    int k = 3 * e2 / 10;
    if (k < 0) k = 0;
    if (k > 16) k = 16;
    y += kRoundBias[k];
    n = write_uint_digits(static_cast<uint64_t>(y), digits);
    if (n == 0) return 0;
    e = n - q;
  } else {
    // Significant mode (also fixed values too large for q decimals).
    n = significant_digits(x, mode == DIGITS_FIXED ? 15 : q, &e, digits);
    if (n == 0) return 0;
  }

  // Zeros wanted after the digits of a large value.
  if (q0 > 1 && e > 0) {
    int p = q0 - n + e;
    if (p > 15) p = 1;
    if (p > DIGIT_BUFFER_SIZE - n) p = DIGIT_BUFFER_SIZE - n;
    for (; p > 0; p--) digits[n++] = '0';
  }
  *exponent = static_cast<int16_t>(e);
  return n;
}

int format_number(const double *value, LenString *out, uint16_t code,
                  const FormatPicture *picture) {
  // Digit count, kind and result flags.
  const int kind = (code & NUMFMT_KIND_MASK) >> 4;
  int d = code & NUMFMT_DIGITS_MASK;
  if (code & NUMFMT_NEGATIVE_DIGITS) d = -d;
  const bool grouping = (code & NUMFMT_GROUPING) && intl.thousands_char != 0;
  const bool general = kind == NUMFMT_GENERAL;
  const bool scientific = kind == NUMFMT_SCIENTIFIC;
  int flags = NUMFMT_RESULT_NUMBER;
  double x = *value;

  switch (kind) {
    case NUMFMT_GENERAL:
      if (d < 0) d = -d;
      flags = NUMFMT_RESULT_NUMBER | NUMFMT_RESULT_GENERAL;
      break;
    case NUMFMT_FIXED:
    case NUMFMT_CURRENCY:
      break;
    case NUMFMT_PERCENT:
      x *= 100;
      break;
    case NUMFMT_SCIENTIFIC:
      if (d >= 0) d++;
      break;
    case NUMFMT_PICTURE:
      assert(picture != nullptr);
      if (picture == nullptr) {
        out[0] = 0;
        out[1] = 0;
        return 0;
      }
      return format_value_by_picture(value, 0, picture, out);
    default:
      format_date_kind(x, kind, out);
      return 0;
  }

  // Digits.
  char digits[DIGIT_BUFFER_SIZE];
  int16_t e16 = 0;
  int16_t neg16 = 0;
  int n = real_to_digits(&x, static_cast<int16_t>(d),
                         general || scientific ? DIGITS_SIGNIFICANT : DIGITS_FIXED, &e16, &neg16,
                         digits);
  int e = e16;
  bool negative = neg16 != 0;
  TextOut w{out, 0};

  // Nothing left after rounding.
  if (n == 0) {
    if (code & NUMFMT_BLANK_ZERO) {
      w.finish();
      return flags;
    }
    if (scientific) {
      n = d > 1 ? d : 1;
      memset(digits, '0', n);
      e = 1;
      negative = false;
    }
  }

  // Sign and currency prefix.
  const bool parens = n != 0 && negative && (code & NUMFMT_PARENS);
  if (n != 0 && negative) {
    flags |= NUMFMT_RESULT_NEGATIVE;
    w.put(parens ? '(' : '-');
  }
  if (kind == NUMFMT_CURRENCY) w.put_pstr(intl_currency_prefix());

  if (n == 0) {
    // Zero.
    w.put('0');
    if (d > 0 && !general) {
      w.put_optional(intl.decimal_char);
      w.put_repeat('0', d);
    }
  } else if (n < 0) {
    // Infinite or not a number.
    w.put_chars("1.7e+308", 8);
  } else {
    // The general kind shows no trailing zeros.
    bool use_scientific = false;
    if (general) {
      while (n > e && n > 1 && digits[n - 1] == '0') n--;
      if (e < 0 && n - e > 15) use_scientific = true;
    }
    // The layout.
    if (scientific || e > 15 || (general && (e < -15 || d < e))) use_scientific = true;
    if (use_scientific) {
      int sd = d;
      if (kind == NUMFMT_FIXED || kind == NUMFMT_PERCENT || kind == NUMFMT_CURRENCY) sd++;
      write_scientific(w, digits, n, e, sd, general);
    } else {
      write_fixed(w, digits, n, e, grouping, (code & NUMFMT_NEGATIVE_DIGITS) != 0);
    }
  }

  // Percent, currency suffix, closing parenthesis.
  if (kind == NUMFMT_PERCENT) w.put('%');
  if (kind == NUMFMT_CURRENCY) w.put_pstr(intl_currency_suffix());
  if (parens) w.put(')');
  w.finish();
  return flags;
}

namespace {

// Writes x as at least two exponent digits after its sign, as display does.
void put_exponent(TextOut &w, int x) {
  w.put('E');
  w.put(x < 0 ? '-' : '+');
  char text[16];
  char *end = std::to_chars(text, text + sizeof text, x < 0 ? -x : x).ptr;
  if (end - text < 2) w.put('0');
  w.put_chars(text, static_cast<int>(end - text));
}

// The n digits d1 d2 ... as d1.d2... x 10^x, laid out plainly between
// 1E-7 and 1E+15 and in the scientific layout beyond.
void put_shortest(TextOut &w, const char *digits, int n, int x, bool plain) {
  const unsigned char decimal = intl.decimal_char;
  if (plain) {
    if (x < 0) {
      w.put('0');
      w.put(decimal);
      w.put_repeat('0', -x - 1);
      w.put_chars(digits, n);
      return;
    }
    for (int i = 0; i <= x; i++) w.put(i < n ? digits[i] : '0');
    if (n > x + 1) {
      w.put(decimal);
      w.put_chars(digits + x + 1, n - x - 1);
    }
    return;
  }
  w.put(digits[0]);
  if (n > 1) {
    w.put(decimal);
    w.put_chars(digits + 1, n - 1);
  }
  put_exponent(w, x);
}

// Powers of ten that a double holds exactly.
constexpr double kExactTens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
constexpr int kShortDecimalsMost = 6;
// Below 2^52 a scaled value is within half a unit of one integer alone.
constexpr double kShortScaledBelow = 4503599627370496.0;
// Values from 1E+15 on are written in the scientific layout.
constexpr double kPlainBelow = 1e15;

// Below 1E+9 the six-decimal scaling of a value with k decimals lands within
// a tenth of their integer times 10^(6-k) (half an ulp of the value times
// 1E+6, plus the product's rounding), so one scaling tells whether some
// k <= 6 reads back: the fewest are then the six decimals without their
// trailing zeros.
constexpr double kScaledOnceBelow = 1e9;

// Digits m and decimals k (at most six) such that m / 10^k reads back as
// the magnitude, m / 10^k being then the value as reading the digits gives
// it; the fewest decimals once trailing zeros go. False when there are
// none or too many digits.
bool short_decimal_scaled(double magnitude, uint64_t *digits, int *decimals) {
  if (magnitude < kScaledOnceBelow) {
    const double scaled = std::nearbyint(magnitude * kExactTens[kShortDecimalsMost]);
    if (scaled / kExactTens[kShortDecimalsMost] != magnitude) return false;
    *digits = static_cast<uint64_t>(scaled);
    *decimals = kShortDecimalsMost;
    return true;
  }
  if (magnitude >= kPlainBelow) return false;
  for (int k = 0; k <= kShortDecimalsMost; k++) {
    const double scaled = std::nearbyint(magnitude * kExactTens[k]);
    if (scaled >= kShortScaledBelow) return false;
    if (scaled / kExactTens[k] != magnitude) continue;
    *digits = static_cast<uint64_t>(scaled);
    *decimals = k;
    return true;
  }
  return false;
}

// The shortest digits of a value with at most six decimals, found by
// scaling: the fewest decimals k whose digits m read back as the value
// are what to_chars would write, without its general search. False when
// the value has more decimals or too many digits.
bool put_short_decimal(TextOut &w, double value) {
  uint64_t scaled = 0;
  int k = 0;
  if (!short_decimal_scaled(std::fabs(value), &scaled, &k)) return false;
  static constexpr uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  char text[48];
  char *p = text;
  if (std::signbit(value)) *p++ = '-';
  const uint64_t whole = scaled / kTens[k];
  uint64_t fraction = scaled - whole * kTens[k];
  p = std::to_chars(p, text + sizeof text, whole).ptr;
  if (fraction != 0) {
    for (; fraction % 10 == 0; fraction /= 10) k--;
    *p++ = static_cast<char>(intl.decimal_char);
    for (int i = k - 1; i >= 0; i--, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
    p += k;
  }
  w.put_chars(text, static_cast<int>(p - text));
  return true;
}

}  // namespace

LenString *real_to_exact_pstr(LenString *out, double value) {
  if (!std::isfinite(value)) {
    format_number(&value, out, NUMFMT_GENERAL << 4 | 15, nullptr);
    return out;
  }
  if (intl.decimal_char != 0) {
    TextOut fast{out, 0};
    if (put_short_decimal(fast, value)) {
      fast.finish();
      return out;
    }
  }
  // The shortest digits that read back, from to_chars: [-]d.ddde[+-]xx.
  char text[64];
  char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  char digits[32];
  int n = 0;
  const char *c = text;
  TextOut w{out, 0};
  if (*c == '-') w.put(*c++);
  for (; *c != 'e'; c++) {
    if (*c != '.') digits[n++] = *c;
  }
  int x = 0;
  std::from_chars(c + 1 + (c[1] == '+'), end, x);
  bool plain = x >= -7 && x <= 14;
  bool needs_decimal = plain ? x < 0 || n > x + 1 : n > 1;
  if (intl.decimal_char == 0 && needs_decimal) {
    // No decimal character: the digits as an integer and its exponent.
    w.put_chars(digits, n);
    put_exponent(w, x - (n - 1));
  } else {
    put_shortest(w, digits, n, x, plain);
  }
  w.finish();
  return out;
}
