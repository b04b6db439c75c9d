// Column values as text in fixed-width character fields, and column
// values read from their stored (wire) form.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_FIELD_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_FIELD_H

#include <cstdint>

#include "sqlclient/values/sqlval_value.h"

// Writes the value into `width` bytes of field, left- or right-justified
// and blank-filled; width 0 writes a NUL-terminated text without limit (the
// caller gives room for 81 bytes). A text too long fills the field with '*'
// and gives -1207.
int sqlval_value_to_field(const SqlValue *value, char *field, int width, int left);
// Reads a column's stored form; the value points into `bytes`.
int sqlval_stored_to_value(const uint8_t *bytes, int type, int length, SqlValue *value);
int sqlval_stored_to_text(const uint8_t *bytes, int type, int length, char *field, int width,
                          int left);

#endif
