// Date masks and the DBDATE setting turned into locale-library formats.
#include <langinfo.h>

#include <cctype>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"

namespace {

// Turns date masks and DBDATE settings into the format strings the locale library takes, and
// DBDATE into a mask. A mask is translated in two passes over one code table: the first finds the
// field order, the era style and a buffer size, the second writes the format. The passes must step
// through the mask in the same way, or the size no longer covers the text. The DBDATE mask is kept
// in the value context, where an empty string means it is not computed yet.
enum { FIELD_DAY = 1, FIELD_MONTH = 2, FIELD_YEAR = 3 };

// One mask code: its letters, the field it counts, and whether it is an
// era year.
struct MaskCode {
  const char *letters;
  int field;
  int era;
};

// Longest first, so that yyyy is not read as two yy.
const MaskCode MASK_CODES[] = {
    {"nnnnyy", FIELD_YEAR, 1},
    {"yyyy", FIELD_YEAR, 0},
    {"nyy", FIELD_YEAR, 1},
    {"gyy", FIELD_YEAR, 1},
    {"eyy", FIELD_YEAR, 1},
    {"ddd", FIELD_DAY, 0},
    {"mmm", FIELD_MONTH, 0},
    {"yy", FIELD_YEAR, 0},
    {"dd", FIELD_DAY, 0},
    {"mm", FIELD_MONTH, 0},
    {"ww", 0, 0},
};

// The letters must be lower case, since only the text is folded. A text that ends early fails on
// its terminator, so nothing past it is read.
bool starts_with_folded(const char *text, const char *letters) {
  for (; *letters; ++text, ++letters)
    if (tolower(static_cast<unsigned char>(*text)) != *letters) return false;
  return true;
}

// The first match in table order wins. The result points into the static table and is not to be
// freed.
const MaskCode *mask_code_at(const char *p) {
  for (const MaskCode &code : MASK_CODES)
    if (starts_with_folded(p, code.letters)) return &code;
  return nullptr;
}

// The era suffix when `p` is the mask's last two characters: 2 for c1 and
// j1 (style "Eg"), 1 for j2 (style "EC"); the era flag goes to `flag`.
int era_suffix_at(const char *p, int32_t *flag) {
  if (strlen(p) != 2) return 0;
  const int c = tolower(static_cast<unsigned char>(p[0]));
  // Leaves c1, j1 and j2 in either case; c2 is refused and is then copied as plain characters.
  if ((c != 'c' && c != 'j') || (p[1] != '1' && p[1] != '2') || (c == 'c' && p[1] == '2')) return 0;
  *flag = c == 'c' ? 2 : 1;
  return p[1] == '1' ? 2 : 1;
}

// The format text of a code under the era style.
const char *code_format(const MaskCode *code, int style) {
  // Indexed by the style from era_suffix_at, with 0 for no suffix. Only yyyy and yy depend on it;
  // the codes with an era letter carry their own style.
  static const char *const years4[3] = {"%iY", "%EC%04.4Ey", "%Eg%04.4Ey"};
  static const char *const years2[3] = {"%iy", "%EC%02.2Ey", "%Eg%02.2Ey"};
  const char *l = code->letters;
  if (!strcmp(l, "ddd") || !strcmp(l, "ww")) return "%a";
  if (!strcmp(l, "dd")) return "%d";
  if (!strcmp(l, "mmm")) return "%b";
  if (!strcmp(l, "mm")) return "%m";
  if (!strcmp(l, "eyy") || !strcmp(l, "nnnnyy")) return "%EC%02.2Ey";
  if (!strcmp(l, "gyy") || !strcmp(l, "nyy")) return "%Eg%02.2Ey";
  if (!strcmp(l, "yyyy")) return years4[style];
  return years2[style];
}

// First pass: the field order, era flag and style, and the format's size.
size_t scan_mask(const char *mask, int32_t *era_flag, int32_t order[3], int *style) {
  int counted = 0;
  // Starts at 1 for the terminator. "mm/dd/yyyyj2" gives 1 + 3 * 11 + 2 = 36, an upper bound on
  // what the second pass writes.
  size_t size = 1;
  for (const char *p = mask; *p;) {
    if (const int suffix_style = era_suffix_at(p, era_flag)) {
      *style = suffix_style;
      break;
    }
    const MaskCode *code = mask_code_at(p);
    if (!code) {
      ++size, ++p;
      continue;
    }
    if (code->era) *era_flag = 1;
    // Fields after the third do not change the order. A repeated one takes a slot, so dd/dd/yyyy
    // gives 1, 1, 3 and fails order_complete.
    if (code->field && counted < 3) order[counted++] = code->field;
    size += 11;  // the longest format a code gives
    p += strlen(code->letters);
  }
  return size;
}

bool order_complete(const int32_t order[3]) {
  int seen = 0;
  // One bit per field: 2, 1, 3 sets 4, 2 and 8, which is 14. An unfilled slot is 0 and sets bit 0,
  // so a short order can never match.
  for (int i = 0; i < 3; ++i) seen |= 1 << order[i];
  return seen == (1 << FIELD_DAY | 1 << FIELD_MONTH | 1 << FIELD_YEAR);
}

}  // namespace

int sqlval_mask_to_format(const char *mask, char **format, int32_t *era_flag, int32_t order[3],
                          int check) {
  *format = nullptr;
  *era_flag = 0;
  order[0] = order[1] = order[2] = 0;
  int style = 0;
  // The suffix stands at the end of the mask but decides how the years before it are written, so
  // the style must be known before any output. "mm/dd/yyyyj2" becomes "%m/%d/%EC%04.4Ey" with era
  // flag 1.
  const size_t size = scan_mask(mask, era_flag, order, &style);
  char *out = static_cast<char *>(mem_alloc_zero_quiet(size));
  if (!out) return -1211;
  char *w = out;
  int32_t ignored = 0;
  for (const char *p = mask; *p;) {
    if (era_suffix_at(p, &ignored)) break;
    const MaskCode *code = mask_code_at(p);
    if (!code) {
      *w++ = *p++;
      continue;
    }
    const char *text = code_format(code, style);
    memcpy(w, text, strlen(text));
    w += strlen(text);
    p += strlen(code->letters);
  }
  *w = '\0';
  // On this failure the caller's pointer is still null, so there is nothing for it to free.
  if (check && !order_complete(order)) {
    mem_free_and_null(&out);
    return -1212;
  }
  *format = out;
  return 0;
}

char sqlval_dbdate_separator(char c) {
  if (c == ' ' || c == '-' || c == '.' || c == '/') return c;
  return c == '0' ? '\0' : '/';
}

int sqlval_dbdate_to_mask(char *out, size_t size) {
  const ValueContext *vc = sqlval_context();
  const char *dbdate = vc && vc->dbdate ? vc->dbdate : "MDY4/";
  // Ten characters and the terminator make up a mask such as mm/dd/yyyy. The minimum of 4
  // characters also keeps the look at dbdate[i + 1] within the string.
  if (strlen(dbdate) < 4 || size < 11) return -1212;
  const char separator = strlen(dbdate) > 4 ? sqlval_dbdate_separator(dbdate[4]) : '/';
  int days = 0, months = 0, years = 0;
  char *w = out;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(toupper(static_cast<unsigned char>(dbdate[i])));
    // The digit was already used by the Y before it. "Y4MD-" gives yyyy at Y, skips the 4, then
    // adds -mm and -dd.
    if (c == '2' || c == '4') continue;
    if (w != out && separator) *w++ = separator;
    if (c == 'D')
      ++days, memcpy(w, "dd", 2), w += 2;
    else if (c == 'M')
      ++months, memcpy(w, "mm", 2), w += 2;
    else if (c == 'Y' && (dbdate[i + 1] == '2' || dbdate[i + 1] == '4')) {
      ++years;
      memcpy(w, "yyyy", dbdate[i + 1] == '4' ? 4 : 2);
      w += dbdate[i + 1] == '4' ? 4 : 2;
    } else {
      return -1212;
    }
  }
  *w = '\0';
  // Order is free, but each field must occur exactly once.
  return days == 1 && months == 1 && years == 1 ? 0 : -1212;
}

int sqlval_dbdate_mask(const char **mask) {
  ValueContext *vc = sqlval_context();
  if (!vc) return SQLVAL_NO_CONTEXT;
  if (!vc->dbdate_mask[0]) {
    const int error = sqlval_dbdate_to_mask(vc->dbdate_mask, sizeof vc->dbdate_mask);
    if (error) {
      // A failed attempt may leave part of a mask behind, which the next call would take for a
      // computed one.
      vc->dbdate_mask[0] = '\0';
      return error;
    }
  }
  *mask = vc->dbdate_mask;
  return 0;
}

int sqlval_locale_date_order(char *out) {
  const char *format = nl_langinfo(D_FMT);
  const size_t length = strlen(format);
  size_t n = 0;
  // Drops the percent sign and the separator, taken from positions 0 and 2: "%m/%d/%Y" leaves M,
  // D, Y and gives "MDY4/". The 4 is set whether the format has y or Y.
  for (size_t i = 0; i < length && n < 3; ++i)
    if (format[i] != format[0] && format[i] != format[2])
      out[n++] = static_cast<char>(toupper(static_cast<unsigned char>(format[i])));
  if (n < 3 || length < 3) return -1;
  out[3] = '4';
  out[4] = format[2];
  out[5] = '\0';
  for (int i = 0; i < 3; ++i)
    if (!strchr("DMY", out[i])) return -1;
  return 0;
}
