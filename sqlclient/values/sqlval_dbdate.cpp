// DBDATE read as the date settings: up to three field letters with optional
// era prefix, a separator and an optional era suffix, turned into the
// locale-library format DATE text is written by.
#include <cctype>
#include <cstring>

#include "sqlclient/values/sqlval_date.h"

namespace {

enum { FIELD_DAY = 1, FIELD_MONTH = 2, FIELD_YEAR = 3, BAD_DBDATE = -1212, FORMAT_MAX = 17 };
enum { STYLE_NONE, STYLE_EC, STYLE_EG };

struct DbdateFields {
  int32_t order[3];
  int count;
  int two_digit_year;
  int style;
  int32_t era_kind;
  char separator;
};

int upper(char c) { return toupper(static_cast<unsigned char>(c)); }

// An era prefix (E, G or N before an upper-case Y): its style and kind.
bool read_era_prefix(const char **p, DbdateFields *f) {
  const int c = upper(**p);
  if ((c != 'E' && c != 'G' && c != 'N') || (*p)[1] != 'Y') return false;
  f->style = c == 'E' ? STYLE_EC : STYLE_EG;
  f->era_kind = c == 'N' ? 1 : 3;
  ++*p;
  return true;
}

// The year letter at *p and what follows it: '2', 'Y' or 'y' a two-digit
// year, '4' a four-digit one, anything else two digits after an era only.
int read_year(const char **p, DbdateFields *f, bool era) {
  const char next = (*p)[1];
  ++*p;
  if (next == '2' || next == 'Y' || next == 'y' || next == '4') {
    f->two_digit_year = next != '4';
    ++*p;
    return 0;
  }
  if (!era) return BAD_DBDATE;
  f->two_digit_year = 1;
  return 0;
}

int read_fields(const char **p, DbdateFields *f) {
  while (f->count < 3 && **p) {
    const bool era = read_era_prefix(p, f);
    const int c = upper(**p);
    if (c == 'Y') {
      if (read_year(p, f, era) != 0) return BAD_DBDATE;
      f->order[f->count++] = FIELD_YEAR;
    } else if (!era && (c == 'D' || c == 'M')) {
      f->order[f->count++] = c == 'D' ? FIELD_DAY : FIELD_MONTH;
      ++*p;
    } else {
      return BAD_DBDATE;
    }
  }
  return f->count == 3 ? 0 : BAD_DBDATE;
}

// The separator, and after an explicit one the era suffix C1, C2, J1, J2.
int read_tail(const char *p, DbdateFields *f) {
  const bool is_explicit = *p && strchr(",-./0", *p);
  f->separator = is_explicit && *p != '0' ? *p : is_explicit ? '\0' : '/';
  if (!is_explicit) return 0;
  ++p;
  if (!*p) return 0;
  const int c = upper(p[0]);
  if ((c != 'C' && c != 'J') || (p[1] != '1' && p[1] != '2') || p[2]) return BAD_DBDATE;
  f->style = p[1] == '1' ? STYLE_EG : STYLE_EC;
  f->era_kind = c == 'C' ? 2 : 1;
  return 0;
}

const char *field_format(int32_t field, const DbdateFields &f) {
  static const char *const years4[3] = {"%iY", "%EC%04.4Ey", "%Eg%04.4Ey"};
  static const char *const years2[3] = {"%iy", "%EC%02.2Ey", "%Eg%02.2Ey"};
  if (field == FIELD_DAY) return "%d";
  if (field == FIELD_MONTH) return "%m";
  return f.two_digit_year ? years2[f.style] : years4[f.style];
}

bool distinct_fields(const int32_t order[3]) {
  return order[0] != order[1] && order[1] != order[2] && order[0] != order[2];
}

}  // namespace

int sqlval_dbdate_parse(const char *text, char *format, size_t size, int32_t order[3],
                        int32_t *era_kind) {
  DbdateFields f{};
  const char *p = text;
  if (read_fields(&p, &f) != 0 || !distinct_fields(f.order) || read_tail(p, &f) != 0)
    return BAD_DBDATE;
  char out[FORMAT_MAX + 8] = "";
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && f.separator) strncat(out, &f.separator, 1);
    strcat(out, field_format(f.order[i], f));
  }
  if (strlen(out) >= size) return BAD_DBDATE;
  memcpy(format, out, strlen(out) + 1);
  memcpy(order, f.order, sizeof f.order);
  *era_kind = f.era_kind;
  return 0;
}
