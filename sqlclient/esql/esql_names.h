// Names the statement and connection layers share: identifiers of
// statements and cursors, SQL keywords, database specifications, the
// order of database names, and the table of named descriptors.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_NAMES_H
#define VORLA_SQLCLIENT_ESQL_ESQL_NAMES_H

// 0 and the name without trailing blanks in `out` (19 bytes), or -1 when
// it is no identifier; `delimident` is DELIMIDENT's value or null.
int esql_scan_identifier(const char *name, const char *delimident, char *out);
// 0 when the name, lower-cased, is an SQL keyword; else -1.
int esql_is_sql_keyword(const char *name);
// Splits "db@server", "//server/path" or "db" into its parts: 0 or -1.
int esql_split_dbname(const char *dbname, char *server, int server_size, char *database,
                      int database_size, int *is_path, int *double_slash);
// The order of two database names in the client locale.
int esql_compare_names(const char *const *a, const char *const *b);
// Removes each name of a sorted list equal to the one before it: the
// count left.
int esql_unique_names(const char **names, int count);
// The name without trailing blanks, between double quotes (inner ones
// doubled) when DELIMIDENT is set and it is no plain identifier or is a
// reserved word. `out` holds 2 x the name's length + 3 bytes.
void esql_quote_identifier(const char *name, char *out);

#endif
