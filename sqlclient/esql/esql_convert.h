// Storing one value of a host or SQL type into a host variable of
// another, as GET DIAGNOSTICS and the descriptor items deliver theirs.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CONVERT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CONVERT_H

// 0, or the error, which is also set as the status: -486 for a type
// that cannot be converted, else the conversion's value status.
int esql_convert(const void *source, int source_type, int source_length, void *dest, int dest_type,
                 int dest_length);

#endif
