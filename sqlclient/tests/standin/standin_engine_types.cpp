// Declared column types: the SQL types of the client with their length
// words and qualifiers, read from the declarations of the schema, and the
// size of each type's stored form in a row.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/values/sqlval_decimal.h"
#include "sqlclient/values/sqlval_dtfields.h"

namespace {

struct Name {
  const char *word;
  int type;
};

// These codes are the ones that the switches in eng_parse_type, eng_stored_size and the value
// functions test. A new code needs its own case there, unless a 4-byte default fits.
const Name kTypes[] = {
    {"char", 0},      {"character", 0}, {"smallint", 1},  {"integer", 2},    {"int", 2},
    {"float", 3},     {"double", 3},    {"real", 3},      {"smallfloat", 4}, {"decimal", 5},
    {"dec", 5},       {"numeric", 5},   {"serial", 6},    {"date", 7},       {"money", 8},
    {"datetime", 10}, {"byte", 11},     {"blob", 11},     {"text", 12},      {"varchar", 13},
    {"interval", 14}, {"nchar", 15},    {"nvarchar", 16},
};

struct Unit {
  const char *word;
  int code;
  // Digits the unit takes when it comes first without a number. FRACTION has 0 because its digits
  // come from its scale.
  int width;
};

const Unit kUnits[] = {
    {"year", SQLVAL_YEAR, 4},         {"month", SQLVAL_MONTH, 2},   {"day", SQLVAL_DAY, 2},
    {"hour", SQLVAL_HOUR, 2},         {"minute", SQLVAL_MINUTE, 2}, {"second", SQLVAL_SECOND, 2},
    {"fraction", SQLVAL_FRACTION, 0},
};

// Words and numbers of a declaration, lower-cased; quotes and brackets
// around the whole are dropped.
struct Tokens {
  std::string text;
  size_t at = 0;
  // Returns a run of letters and digits, or else one other character, and "" at the end. Commas
  // are skipped like blanks, so "(10,2)" comes out as "(", "10", "2" and ")".
  std::string word() {
    while (at < text.size() &&
           (std::isspace(static_cast<unsigned char>(text[at])) != 0 || text[at] == ','))
      ++at;
    size_t start = at;
    while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])) != 0) ++at;
    if (at == start && at < text.size()) ++at;
    return text.substr(start, at - start);
  }
  // "(n)" or "(n,m)" when it follows: the numbers, -1 when absent.
  bool numbers(int *a, int *b) {
    // Looking for the bracket uses up a word, so the position is put back when there is none;
    // "year to" must still yield "to" next.
    size_t save = at;
    *a = *b = -1;
    if (word() != "(") {
      at = save;
      return false;
    }
    *a = std::atoi(word().c_str());
    std::string next = word();
    if (next != ")") {
      *b = std::atoi(next.c_str());
      word();
    }
    return true;
  }
};

// Leaves width untouched when the word is no unit.
int unit_of(const std::string &w, int *width) {
  for (const Unit &u : kUnits) {
    if (w == u.word) {
      *width = u.width;
      return u.code;
    }
  }
  return -1;
}

// "year to fraction(3)", "day(3) to second": the qualifier, or -1.
int qualifier(Tokens *t, int kind) {
  // Counts the digits of all fields from start to end. For "day(3) to second" that is 3 for the
  // day and 2 each for hour, minute and second, 9 in all; "year to fraction(3)" gives 4 + 10 + 3 =
  // 17.
  int width = 0, n = 0, unused = 0;
  int start = unit_of(t->word(), &width);
  if (start < 0) return -1;
  int first = width;
  if (t->numbers(&n, &unused)) first = n;
  if (start == SQLVAL_FRACTION) first = 0;
  if (t->word() != "to") return -1;
  int end_width = 0;
  int end = unit_of(t->word(), &end_width);
  if (end < 0) return -1;
  int digits = 0;
  if (end == SQLVAL_FRACTION) {
    end = 11 + 2;  // FRACTION alone is FRACTION(3)
    if (t->numbers(&n, &unused)) end = 10 + n;
  }
  // A datetime's year has 4 digits whatever number was written after it.
  if (kind == SQLVAL_KIND_DATETIME) first = start == SQLVAL_YEAR ? 4 : first;
  if (start == SQLVAL_FRACTION) {
    digits = end - 10;
  } else {
    digits = first;
    for (const Unit &u : kUnits) {
      // Each later field up to the second adds two digits; a fraction's digits are added
      // separately below.
      if (u.code > start && u.code <= (end > SQLVAL_SECOND ? SQLVAL_SECOND : end)) digits += 2;
    }
    if (end > SQLVAL_SECOND) digits += end - 10;
  }
  SqlQualifier q = sqlval_qualifier(digits, start == SQLVAL_FRACTION ? 12 : start, end);
  return sqlval_qualifier_valid(kind, q) == 0 ? q : -1;
}

}  // namespace

// Returns -1 for a null, empty or unknown declaration or a bad qualifier, with both outputs
// unwritten; eng_columns_of then treats the column as undeclared.
int eng_parse_type(const char *declared, int *type_word, int *length) {
  Tokens t;
  t.text = declared != nullptr ? declared : "";
  for (char &c : t.text) {
    // Quotes and brackets turn into blanks, so "[char](10)" reads as char(10).
    if (c == '"' || c == '[' || c == ']' || c == '`') c = ' ';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string w = t.word();
  if (w == "double") t.word();  // double precision
  int type = -1;
  for (const Name &n : kTypes) {
    if (w == n.word) type = n.type;
  }
  // The client has no 8-byte integer: a BIGINT goes as a DECIMAL(19), whole.
  if (w == "bigint" || w == "int8") {
    *type_word = 5;
    *length = 19 << 8;
    return 0;
  }
  if (type < 0) return -1;
  int a = -1, b = -1;
  bool sized = t.numbers(&a, &b);
  // The length word packs two numbers for some types. decimal(10,2) gives 10 << 8 | 2 = 2562, and
  // a decimal without a scale has 255 in the low byte. varchar(20,5) gives 5 << 8 | 20 = 1300; its
  // size is capped at 255 because it has one byte.
  switch (type) {
    case 0:
    case 15:
      *length = sized && a > 0 ? a : 1;
      break;
    case 13:
    case 16:
      *length = (sized && a > 0 ? (a > 255 ? 255 : a) : 1) | (b > 0 ? b << 8 : 0);
      break;
    case 5:
      *length = sized ? (a << 8 | (b < 0 ? 255 : b)) : (16 << 8 | 255);
      break;
    case 8:
      *length = sized ? (a << 8 | (b < 0 ? 2 : b)) : (16 << 8 | 2);
      break;
    case 10:
    case 14: {
      int q = qualifier(&t, type);
      if (q < 0) return -1;
      *length = q;
      break;
    }
    case 1:
      *length = 2;
      break;
    case 3:
      *length = 8;
      break;
    case 11:
    case 12:
      *length = ENG_BLOB_SIZE;
      break;
    default:
      *length = 4;
      break;
  }
  *type_word = type;
  return 0;
}

// Must agree with what eng_stored_value writes, since row offsets are sums of these sizes.
int eng_stored_size(int type, int length) {
  switch (type & 0xFF) {
    case 0:
    case 15:
      return length;
    case 13:
    case 16:
      return 1 + (length & 0xFF);
    case 5:
    case 8:
      return sqlval_decimal_stored_size(length);
    case 10:
    case 14:
      // Two digits to a byte, rounded up, plus one leading byte; an odd end code counts as one
      // more digit. 14 digits with an even end take 8 bytes, 17 with an odd end take (17 + 1 + 3)
      // / 2 = 10.
      return ((length >> 8) + (length & 1) + 3) / 2;
    case 1:
      return 2;
    case 3:
      return 8;
    case 11:
    case 12:
      return ENG_BLOB_SIZE;
    default:
      return 4;
  }
}
