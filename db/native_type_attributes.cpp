/*
 * Works out a column's ODBC attributes from two integers, with no state and no calls to the
 * server. The low five bits of the type word choose the case, and that case decides how the length
 * word is read: as a plain length, as precision and scale bytes, or as a datetime or interval
 * qualifier. The qualifier functions do the unpacking for the others.
 */
#include "db/native_type_attributes.h"

namespace {

enum {
  T_CHAR = 0,
  T_SMALLINT = 1,
  T_INTEGER = 2,
  T_FLOAT = 3,
  T_SMALLFLOAT = 4,
  T_DECIMAL = 5,
  T_SERIAL = 6,
  T_DATE = 7,
  T_MONEY = 8,
  T_DATETIME = 10,
  T_BYTE = 11,
  T_TEXT = 12,
  T_VARCHAR = 13,
  T_INTERVAL = 14,
  T_NCHAR = 15,
  T_NVARCHAR = 16,
};
enum { FIELD_DAY = 4, FIELD_HOUR = 6, FIELD_SECOND = 10, FIELD_FRACTION = 11 };
constexpr int32_t kNone = -1;
constexpr int32_t kLargeObject = 2147483647;
constexpr int kFloatingScale = 255;
constexpr int kRecordSize = 24;

// Flag bits above the type are dropped: 258 (0x102) gives 2, an integer.
int base(int type) { return type & 0x1F; }

// An end code of 15 gives 5 digits; 10 or less has no fraction and gives -1.
int fraction_digits(int qualifier) {
  const int end = native_qualifier_end(qualifier);
  return end > FIELD_SECOND ? end - FIELD_SECOND : kNone;
}

}  // namespace

int native_qualifier_length(int qualifier) { return (qualifier >> 8) & 0xFF; }
int native_qualifier_start(int qualifier) { return (qualifier >> 4) & 0x0F; }
int native_qualifier_end(int qualifier) { return qualifier & 0x0F; }

int32_t native_odbc_type(int type, int length) {
  switch (base(type)) {
    case T_CHAR:
    case T_NCHAR:
      return 1;
    case T_SMALLINT:
      return 5;
    case T_INTEGER:
    case T_SERIAL:
      return 4;
    case T_FLOAT:
      return 8;
    case T_SMALLFLOAT:
      return 7;
    case T_DECIMAL:
    case T_MONEY:
      return 3;
    case T_DATE:
      return 9;
    case T_DATETIME:
      // Only hour to second counts as a time, and only year to some fraction as a timestamp; other
      // ranges get 100.
      if (native_qualifier_start(length) == FIELD_HOUR &&
          native_qualifier_end(length) == FIELD_SECOND)
        return 10;
      if (native_qualifier_start(length) == 0 && native_qualifier_end(length) >= FIELD_FRACTION)
        return 11;
      return 100;
    case T_BYTE:
      return -4;
    case T_TEXT:
      return -1;
    case T_VARCHAR:
    case T_NVARCHAR:
      return 12;
    case T_INTERVAL:
      return native_qualifier_start(length) >= FIELD_DAY ? 101 : 102;
    default:
      return kNone;
  }
}

int32_t native_type_precision(int type, int length) {
  const int start = native_qualifier_start(length);
  const int end = native_qualifier_end(length);
  switch (base(type)) {
    case T_CHAR:
    case T_NCHAR:
      return length;
    case T_SMALLINT:
      return 5;
    case T_INTEGER:
    case T_SERIAL:
      return 10;
    case T_FLOAT:
      return 15;
    case T_SMALLFLOAT:
      return 7;
    case T_DECIMAL:
    case T_MONEY:
      // The high byte is the precision and the low byte the scale: 0x1002 is 16 digits, 2 of them
      // decimals.
      return (length >> 8) & 0xFF;
    case T_DATE:
      return 10;
    case T_DATETIME:
      // Digits, a point before a fraction, and one separator between fields. Year to fraction(5)
      // has length 19, start 0, end 15: 19 + 1 + 5 = 25.
      return native_qualifier_length(length) + (end > FIELD_SECOND ? 1 : 0) +
             ((end < FIELD_SECOND ? end : FIELD_SECOND) - start) / 2;
    case T_BYTE:
    case T_TEXT:
      return kLargeObject;
    case T_VARCHAR:
    case T_NVARCHAR:
      return length & 0xFF;
    case T_INTERVAL:
      // Leaves the digits of the leading field, as each later field takes two digits and two code
      // steps. Day(2) to second: 8 - (10 - 4) = 2.
      return native_qualifier_length(length) - (end - start);
    default:
      return kNone;
  }
}

int32_t native_type_length(int type, int length) {
  switch (base(type)) {
    case T_CHAR:
    case T_NCHAR:
      return length;
    case T_SMALLINT:
      return 2;
    case T_INTEGER:
    case T_SERIAL:
    case T_SMALLFLOAT:
    case T_DATE:
      return 4;
    case T_FLOAT:
      return 8;
    case T_DECIMAL:
    case T_MONEY:
      // Room for a sign, and for a point unless the scale is 0: (16,2) gives 18, (16,0) gives 17.
      return ((length >> 8) & 0xFF) + ((length & 0xFF) == 0 ? 1 : 2);
    case T_DATETIME:
    case T_INTERVAL:
      return kRecordSize;
    case T_BYTE:
    case T_TEXT:
      return kLargeObject;
    case T_VARCHAR:
    case T_NVARCHAR:
      return length & 0xFF;
    default:
      // An unknown type has length 0 here, where the other attributes give -1.
      return 0;
  }
}

int32_t native_type_scale(int type, int length) {
  switch (base(type)) {
    case T_SMALLINT:
    case T_INTEGER:
    case T_SERIAL:
      return 0;
    case T_DECIMAL:
    case T_MONEY:
      // A scale byte of 255 marks a floating decimal, reported as scale 0.
      return (length & 0xFF) == kFloatingScale ? 0 : length & 0xFF;
    case T_DATETIME:
    case T_INTERVAL:
      return fraction_digits(length);
    default:
      return kNone;
  }
}

int32_t native_type_radix(int type, int) {
  switch (base(type)) {
    case T_SMALLINT:
    case T_INTEGER:
    case T_SERIAL:
    case T_FLOAT:
    case T_SMALLFLOAT:
    case T_DECIMAL:
    case T_MONEY:
      return 10;
    default:
      return kNone;
  }
}
