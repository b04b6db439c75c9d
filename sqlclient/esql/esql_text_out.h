// Statement texts and database names as requests carry them: converted to
// the database code set (or through the DBAPICODE tables), with their
// lengths checked against the 16-bit length fields.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_TEXT_OUT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_TEXT_OUT_H

struct SqliStream;

enum { ESQL_NO_TEXT = -202 };

// SQLI_COMMAND with `count` values and the null-terminated list of text
// pieces: 0, or the error (set; -460 and nothing written for a text of
// 65536 bytes or more).
int esql_put_command(const char *const *pieces, int count, SqliStream *s);
// The same for one text of `length` bytes, which need not end in a NUL.
int esql_put_command_bytes(const char *text, int length, SqliStream *s);
// SQLI_PREPARE with the '?' characters of the text counted and the text
// without trailing blanks: 0, or the error (set).
int esql_put_prepare(const char *text, SqliStream *s);
// The database name as one string item, converted by the code-set
// conversion alone: 0, or the error (set).
int esql_put_db_name(const char *name, SqliStream *s);

#endif
