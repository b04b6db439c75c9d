/*
 * Records a failure in a control block as a code and a message cut to fit.
 */
#include "sqlclient/assoc/nvcapi.h"

#include <cstring>

void nvc_set_text(NvcControl *control, const char *text) {
  size_t n = std::strlen(text);
  if (n > sizeof control->errstr - 1) n = sizeof control->errstr - 1;
  std::memcpy(control->errstr, text, n);
  control->errstr[n] = '\0';
}

int nvc_fail(NvcControl *control, int code, const char *text) {
  control->nvccode = code;
  // A null text leaves the earlier message in place.
  if (text != nullptr) nvc_set_text(control, text);
  // The constant -1 lets a caller record and return a failure in one statement.
  return -1;
}
