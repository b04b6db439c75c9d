// The database back end that the database commands talk through: native
// or ODBC, chosen once at start-up.
#ifndef VORLA_DB_DB_BACKEND_H
#define VORLA_DB_DB_BACKEND_H

#include <cstddef>

enum { DB_BACKEND_NATIVE = 1, DB_BACKEND_ODBC = 2 };

// Selects the back end `kind`. True on success; false with the reason in
// `message` (`size` bytes, NUL-terminated).
bool db_select_backend(int kind, char *message, size_t size);

#endif
