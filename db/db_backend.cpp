// Least form until database access arrives: the native back end needs no
// set-up, and ODBC is not there.
#include "db/db_backend.h"

#include <cstdio>

bool db_select_backend(int kind, char *message, size_t size) {
  if (kind == DB_BACKEND_NATIVE) return true;
  std::snprintf(message, size, "The ODBC database back end is not available");
  return false;
}
