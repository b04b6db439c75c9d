// ODBC attributes of a native column from its SQL type word and length
// word: the type code, precision, length, scale and radix (-1 where the
// type has none), and the fields of a datetime or interval qualifier.
#ifndef VORLA_DB_NATIVE_TYPE_ATTRIBUTES_H
#define VORLA_DB_NATIVE_TYPE_ATTRIBUTES_H

#include <cstdint>

int32_t native_odbc_type(int type, int length);
int32_t native_type_precision(int type, int length);
int32_t native_type_length(int type, int length);
int32_t native_type_scale(int type, int length);
int32_t native_type_radix(int type, int length);

// Qualifier words: length << 8 | start << 4 | end.
int native_qualifier_length(int qualifier);
int native_qualifier_start(int qualifier);
int native_qualifier_end(int qualifier);

#endif
