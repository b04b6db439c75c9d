// Two-digit years: the century the DBCENTURY rule gives them.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_CENTURY_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_CENTURY_H

#include <cstdint>

// The DBCENTURY letter: 'P' past, 'F' future, 'C' closest, 'R' (also when
// unset) the current century. Another value is read again next time.
int32_t sqlval_dbcentury_mode();
// The full year of `*year` (0 to 99) with the month and day it comes with
// (0 for none). 0, or -1204, -1205, -1206, -1218; -1212 for a century
// above 99.
int sqlval_expand_year(int month, int day, int *year);

#endif
