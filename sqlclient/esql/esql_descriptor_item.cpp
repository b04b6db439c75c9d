/*
 * Translates between SQL and standard type codes by searching one table in either direction, and
 * splits the DECIMAL length word.
 */
#include "sqlclient/esql/esql_descriptor_item.h"

#include "sqlclient/esql/esql_types.h"

namespace {

struct CodePair {
  int sql;
  int standard;
};

const CodePair kStandardCodes[] = {
    {SQL_TYPE_CHAR, 1},  {SQL_TYPE_SMALLINT, 5}, {SQL_TYPE_INTEGER, 4},
    {SQL_TYPE_FLOAT, 6}, {SQL_TYPE_DECIMAL, 3},
};

}  // namespace

int esql_standard_type_code(int type) {
  for (const CodePair &pair : kStandardCodes)
    if (pair.sql == type) return pair.standard;
  return ESQL_ERR_BAD_TYPE_CODE;
}

int esql_type_of_standard_code(int code) {
  for (const CodePair &pair : kStandardCodes)
    if (pair.standard == code) return pair.sql;
  return ESQL_ERR_BAD_TYPE_CODE;
}

int esql_decimal_part(int type, int length, int precision) {
  const int t = type & SQL_TYPE_FLAGS_MASK & 0xFF;
  if (t != SQL_TYPE_DECIMAL && t != SQL_TYPE_MONEY) return 0;
  // Precision 10 and scale 2 are stored as 10 * 256 + 2 = 2562; shifting gives back 10, masking
  // gives back 2.
  return precision ? (length >> 8) & 0xFF : length & 0xFF;
}
