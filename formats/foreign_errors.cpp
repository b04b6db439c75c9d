// Error names and native error codes. Reading takes the codes an Excel
// import stores; writing gives each native code the name of the error
// other spreadsheets raise in the same case.
#include "formats/foreign_errors.h"

#include <strings.h>

#include <cstring>

namespace {

struct ErrorName {
  const char *name;
  uint16_t code;
  bool read;     // the code a file's name gives (the one an Excel import stores)
  bool written;  // the name the code is written as
};

constexpr uint16_t NOT_AVAILABLE = 0xFFFF;  // what NA() gives
constexpr uint16_t INVALID = 12;            // a number out of range, not finite
constexpr uint16_t NOT_A_REFERENCE = 64;

constexpr ErrorName ERROR_NAMES[] = {
    {"#N/A", NOT_AVAILABLE, true, true},
    {"#DIV/0!", 9, true, true},
    {"#NUM!", INVALID, true, true},
    {"#VALUE!", INVALID, true, false},
    {"#REF!", NOT_A_REFERENCE, true, true},
    {"#NULL!", NOT_A_REFERENCE, true, false},
    {"#NAME?", 60, true, true},      // nothing of that name
    {"#N/A", 6, false, true},        // a lookup without a match
    {"#NAME?", 14, false, true},     // an undefined name
    {"#REF!", 13, false, true},      // no such document
    {"#REF!", 25, false, true},      // an offset out of its table
    {"#VALUE!", 23, false, true},    // a range where none stands
    {"#VALUE!", 34, false, true},    // several values where one stands
    {"#VALUE!", 1019, false, true},  // several cells where one stands
};

}  // namespace

bool foreign_error_by_name(const char *text, uint16_t *code, size_t *length) {
  for (const ErrorName &e : ERROR_NAMES) {
    const size_t n = std::strlen(e.name);
    if (e.read && strncasecmp(text, e.name, n) == 0) {
      *code = e.code;
      *length = n;
      return true;
    }
  }
  return false;
}

const char *foreign_error_name(uint16_t code) {
  for (const ErrorName &e : ERROR_NAMES) {
    if (e.written && e.code == code) return e.name;
  }
  return nullptr;
}
