#include "formula/error_names.h"

#include <strings.h>

#include <cstring>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/interpreter.h"
#include "formula/ref_operands.h"

namespace {

struct ErrorName {
  int16_t code;
  const char *name;
  bool read;     // the native error a file's text gives
  bool written;  // the text the native error is written as
};

constexpr int16_t NO_MATCH = 6;         // a lookup without a match
constexpr int16_t OFFSET_OUTSIDE = 25;  // an offset out of its table

// #VALUE! stands for the invalid argument, which #NUM! of other programs
// becomes too; #NULL! has no native error of its own and reads as the
// reference that is not valid.
constexpr ErrorName kErrorNames[] = {
    {VALERR_NOT_AVAILABLE, "#N/A", true, true},
    {VMERR_DIVIDE_BY_ZERO, "#DIV/0!", true, true},
    {VALERR_INVALID, "#VALUE!", true, true},
    {VALERR_INVALID, "#NUM!", true, false},
    {REFERR_NOT_A_REFERENCE, "#REF!", true, true},
    {REFERR_NOT_A_REFERENCE, "#NULL!", true, false},
    {REFERR_NO_VARIABLE, "#NAME?", true, true},
    {NO_MATCH, "#N/A", false, true},
    {REFERR_NO_SHEET, "#REF!", false, true},
    {REFERR_NO_DOCUMENT, "#REF!", false, true},
    {OFFSET_OUTSIDE, "#REF!", false, true},
    {REFERR_NO_NAME, "#NAME?", false, true},
    {ERR_REFERENCE_EXPECTED, "#VALUE!", false, true},
    {VALERR_ARRAY_NOT_SINGLE, "#VALUE!", false, true},
    {VALERR_RANGE_NOT_SINGLE, "#VALUE!", false, true},
};

}  // namespace

const char *error_counterpart(uint16_t code) {
  for (const ErrorName &e : kErrorNames)
    if (e.written && static_cast<uint16_t>(e.code) == code) return e.name;
  return nullptr;
}

bool error_by_counterpart(const char *text, uint16_t *code, size_t *length) {
  for (const ErrorName &e : kErrorNames) {
    const size_t n = std::strlen(e.name);
    if (e.read && strncasecmp(text, e.name, n) == 0) {
      *code = static_cast<uint16_t>(e.code);
      *length = n;
      return true;
    }
  }
  return false;
}
