// The row builders of the tables, columns and privileges results: the
// catalog's columns and letter codes in the result layouts.
#include <cstring>

#include "data/messages.h"
#include "db/native_catalog_impl.h"
#include "db/native_type_attributes.h"
#include "foundation/chartables.h"

namespace {

// Turns one fetched catalog row into result rows: one for a table or a column, one per granted
// letter for privileges. The builders share a signature, so the query loop can call whichever it
// is given. They copy the leading text columns first and then write the derived cells, and they
// return 0 as soon as a cell can't be stored, leaving earlier cells in place. Column attributes
// are decoded from a type number, whose low five bits are the type, and a length whose meaning
// depends on that type.
enum {
  T_VARCHAR = 13,
  T_NVARCHAR = 16,
  T_DATETIME = 10,
  T_INTERVAL = 14,
  FRACTION_FIELD = 12,
};
// A flag above the type bits: 0x10D is type 13 with this flag set.
constexpr int kNotNull = 0x100;
constexpr int kTextSize = CATALOG_NAME_MAX + 1;

// Privilege letters and their texts, upper-cased letters.
struct PrivilegeText {
  char letter;
  uint16_t message;
};
const PrivilegeText kTablePrivileges[] = {
    {'S', MSG_PRIVILEGE_SELECT},    {'U', MSG_PRIVILEGE_UPDATE}, {'I', MSG_PRIVILEGE_INSERT},
    {'D', MSG_PRIVILEGE_DELETE},    {'X', MSG_PRIVILEGE_INDEX},  {'A', MSG_PRIVILEGE_ALTER},
    {'R', MSG_PRIVILEGE_REFERENCES}};
const PrivilegeText kColumnPrivileges[] = {
    {'R', MSG_PRIVILEGE_REFERENCES}, {'S', MSG_PRIVILEGE_SELECT}, {'U', MSG_PRIVILEGE_UPDATE}};
// The fetched letters' order in the result.
const int kTableOrder[8] = {6, 4, 5, 3, 7, 0, 1, 2};
// Fetched letters sUr come out as r, s, U.
const int kColumnOrder[3] = {2, 0, 1};

template <size_t N>
const char *privilege_text(DbConnection *c, const PrivilegeText (&texts)[N], char letter) {
  // The cast keeps a letter above 0x7F from becoming a negative index.
  const char upper = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(letter)]);
  for (const PrivilegeText &p : texts)
    if (p.letter == upper) return catalog_text(c, p.message);
  return "";
}

const char *grantable_text(DbConnection *c, char letter) {
  // The letter's case carries the grant option: s is a plain select privilege, S one that may be
  // granted on.
  const bool upper = (CharClassTable[static_cast<unsigned char>(letter)] & CC_UPPER) != 0;
  return catalog_text(c, upper ? MSG_GRANTABLE : MSG_NOT_GRANTABLE);
}

// Copies fetched text columns 0 to count - 1 into the row.
bool copy_texts(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                const ColumnTemplate *templates, int count) {
  char text[kTextSize];
  for (int j = 0; j < count; ++j) {
    fetched_text(fetched, j, text, sizeof text);
    // A null column is passed on as a null pointer, so that it is not taken for an empty text.
    if (catalog_put_text(table, row, j, templates, fetched_is_null(fetched, j) ? nullptr : text) ==
        0)
      return false;
  }
  return true;
}

// One row per privilege letter other than the skipped ones, in the
// result's order.
template <size_t N>
int16_t privilege_rows(DbConnection *c, const SqlDescriptorArea *fetched, CatalogTable *table,
                       int32_t row, const ColumnTemplate *templates, int letters_column,
                       const int *order, int letters, const PrivilegeText (&texts)[N],
                       const char *skipped) {
  char fetched_letters[16];
  fetched_text(fetched, letters_column, fetched_letters, sizeof fetched_letters);
  const size_t have = std::strlen(fetched_letters);
  for (int i = 0; i < letters; ++i) {
    const auto at = static_cast<size_t>(order[i]);
    // A string shorter than expected reads as dashes, which both callers skip.
    const char letter = at < have ? fetched_letters[at] : '-';
    if (std::strchr(skipped, letter) != nullptr) continue;
    // The result has no letters column: privilege and grantable texts follow the copied ones. With
    // letters fetched in column 7, texts fill 0 to 4, the privilege goes to 5 and the grantable
    // text to 6.
    if (!copy_texts(fetched, table, row, templates, letters_column - 2) ||
        catalog_put_text(table, row, letters_column - 2, templates,
                         privilege_text(c, texts, letter)) == 0 ||
        catalog_put_text(table, row, letters_column - 1, templates, grantable_text(c, letter)) == 0)
      return 0;
    ++row;
  }
  return 1;
}

int32_t none_as_null(int32_t value) { return value == -1 ? CATALOG_NULL_NUMBER : value; }

// Fields above 10 are all reported as 12: 15 becomes 12, while 10 stays 10.
int32_t qualifier_field(int field) { return field > 10 ? FRACTION_FIELD : field; }

}  // namespace

const char *catalog_type_name(int t) {
  static const char *const kNames[] = {
      "CHAR", "SMALLINT", "INTEGER", "FLOAT", "SMALLFLOAT", "DECIMAL",  "SERIAL", "DATE",   "MONEY",
      "",     "DATETIME", "BYTE",    "TEXT",  "VARCHAR",    "INTERVAL", "CHAR",   "VARCHAR"};
  // Masking drops the flags, so 0x10D names VARCHAR. Numbers past the table give an empty name.
  const int type = t & 0x1F;
  return type < static_cast<int>(sizeof kNames / sizeof kNames[0]) ? kNames[type] : "";
}

// The number j is a column of the result, and columns without a rule here come out as null.
int32_t catalog_column_attribute(int j, int t, int length) {
  const int type = t & 0x1F;
  const bool qualified = type == T_DATETIME || type == T_INTERVAL;
  switch (j) {
    case 4:
      return native_odbc_type(t, length);
    case 6:
      return native_type_precision(t, length);
    case 7:
      return native_type_length(t, length);
    case 8:
      return none_as_null(native_type_scale(t, length));
    case 9:
      return none_as_null(native_type_radix(t, length));
    case 10:
      return (t & kNotNull) != 0 ? 0 : 1;
    case 12:
      if (qualified) return qualifier_field(native_qualifier_start(length));
      // A VARCHAR length packs two numbers: 0x0514 gives 20 here from the low byte and 5 in column
      // 13 from the high one.
      return type == T_VARCHAR ? length & 0xFF : CATALOG_NULL_NUMBER;
    case 13:
      if (qualified) return qualifier_field(native_qualifier_end(length));
      return type == T_VARCHAR || type == T_NVARCHAR ? (length >> 8) & 0xFF : CATALOG_NULL_NUMBER;
    default:
      return CATALOG_NULL_NUMBER;
  }
}

int16_t DbCatalogResult::TableRows(const SqlDescriptorArea *fetched, CatalogTable *table,
                                   int32_t row, const ColumnTemplate *templates) {
  if (!copy_texts(fetched, table, row, templates, 5)) return 0;
  char letter_text[8];
  fetched_text(fetched, 3, letter_text, sizeof letter_text);
  const char letter = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(letter_text[0])]);
  const int32_t number = fetched_number(fetched, 5);
  // The default for an unknown letter with a number below 100; from 100 up such a row gets an
  // empty type.
  const char *type = catalog_text(connection_, MSG_SYSTEM_TABLE);
  // The number separates user tables from the system's own: T with 99 is a table, T with 98 a
  // system table.
  if (letter == 'T')
    type = catalog_text(connection_, number > 98 ? MSG_TABLE : MSG_SYSTEM_TABLE);
  else if (letter == 'V')
    type = catalog_text(connection_, MSG_VIEW);
  else if (letter == 'A' || letter == 'P' || letter == 'S')
    type = catalog_text(connection_, MSG_SYNONYM);
  else if (number >= 100)
    type = "";
  // Overwrites the raw letter that copy_texts put in column 3, so it has to come after the copy.
  return catalog_put_text(table, row, 3, templates, type) != 0 ? 1 : 0;
}

int16_t DbCatalogResult::TablePrivilegeRows(const SqlDescriptorArea *fetched, CatalogTable *table,
                                            int32_t row, const ColumnTemplate *templates) {
  // Letters su-i---- give three rows, in the order i, s, u; a string of dashes gives none and
  // still succeeds.
  return privilege_rows(connection_, fetched, table, row, templates, 7, kTableOrder, 8,
                        kTablePrivileges, "-*");
}

int16_t DbCatalogResult::ColumnPrivilegeRows(const SqlDescriptorArea *fetched, CatalogTable *table,
                                             int32_t row, const ColumnTemplate *templates) {
  return privilege_rows(connection_, fetched, table, row, templates, 8, kColumnOrder, 3,
                        kColumnPrivileges, "-");
}

int16_t DbCatalogResult::ColumnRows(const SqlDescriptorArea *fetched, CatalogTable *table,
                                    int32_t row, const ColumnTemplate *templates) {
  if (!copy_texts(fetched, table, row, templates, 4)) return 0;
  const int t = fetched_number(fetched, 4);
  // Columns 5 and 11 are missing because they hold texts, written at the end.
  static const int kNumbers[] = {4, 6, 7, 8, 9, 10, 12, 13};
  for (int j : kNumbers) {
    // Nullability is decoded from the fetched column 10, the other attributes from the type in
    // column 4.
    const int type = j == 10 ? fetched_number(fetched, 10) : t;
    // Fetched column 4 holds the type itself, so the length for that attribute is taken from
    // column 6.
    const int length = fetched_number(fetched, j == 4 ? 6 : j);
    if (catalog_put_number(table, row, j, templates, catalog_column_attribute(j, type, length)) ==
        0)
      return 0;
  }
  char remarks[kTextSize];
  fetched_text(fetched, 11, remarks, sizeof remarks);
  return catalog_put_text(table, row, 5, templates, catalog_type_name(t)) != 0 &&
                 catalog_put_text(table, row, 11, templates, remarks) != 0
             ? 1
             : 0;
}
