#include "sqlclient/assoc/nvcapi.h"

#include <cstdio>

int nvc_fail(NvcControl *control, int code, const char *text) {
  control->nvccode = code;
  if (text != nullptr) std::snprintf(control->errstr, sizeof control->errstr, "%s", text);
  return -1;
}
