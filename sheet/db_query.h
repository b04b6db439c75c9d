// Database ranges: the database, criteria and extract ranges of a
// document, finding, extracting and deleting the records that match.
#ifndef VORLA_SHEET_DB_QUERY_H
#define VORLA_SHEET_DB_QUERY_H

#include <cstdint>

// The database statement; the first byte is the sub-command (0 database
// range, 1 criteria range, 2 find, 3 extract, 4 delete).
int db_query_command(const uint8_t *block);

#endif
