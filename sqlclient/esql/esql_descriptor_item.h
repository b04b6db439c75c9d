// The pieces of a descriptor entry that GET and SET DESCRIPTOR read and
// build alike: the standard type codes and the DECIMAL length word.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_DESCRIPTOR_ITEM_H
#define VORLA_SQLCLIENT_ESQL_ESQL_DESCRIPTOR_ITEM_H

enum { ESQL_ERR_BAD_TYPE_CODE = -473 };

// The standard code of an SQL type (0 -> 1, 1 -> 5, 2 -> 4, 3 -> 6,
// 5 -> 3), or -473.
int esql_standard_type_code(int type);
// The SQL type of a standard code, the reverse; -473 for other codes.
int esql_type_of_standard_code(int code);
// DECIMAL and MONEY: the precision (high byte of the length word) or the
// scale (low byte); 0 for other types.
int esql_decimal_part(int type, int length, int precision);

#endif
