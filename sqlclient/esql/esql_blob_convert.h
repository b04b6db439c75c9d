// TEXT between the code sets while it moves in chunks: a character cut at
// a piece's end is carried to the front of the next piece.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_BLOB_CONVERT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_BLOB_CONVERT_H

struct CodesetConversion;
struct SqliStream;

// The conversion a TEXT value takes in the direction (SQLVAL_CLIENT_TO_DB
// or SQLVAL_DB_TO_CLIENT), or null: none for BYTE, none when the code sets
// agree, none while DBAPICODE translates.
CodesetConversion *blob_conversion(int type, int slot);

// Converts `count` bytes of `in` into `out` (BLOB_CVT_SIZE bytes): the
// bytes written, or -1. The unconverted tail (at most BLOB_CARRY_MAX bytes
// of a cut character) is moved to the front of `in`, its length in
// *carried.
int blob_convert_piece(CodesetConversion *cv, char *in, int count, char *out, int *carried);

#endif
