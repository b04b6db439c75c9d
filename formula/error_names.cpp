#include "formula/error_names.h"

#include "formula/arg_fetch.h"
#include "formula/interpreter.h"
#include "formula/ref_operands.h"

namespace {

struct ErrorName {
  int16_t code;
  const char *name;
};

// Each native error with the other programs' error for the same fault.
// #VALUE! stands for the invalid argument, which #NUM! of other programs
// becomes too; #NULL! has no native error of its own.
constexpr ErrorName kErrorNames[] = {
    {VALERR_NOT_AVAILABLE, "#N/A"},    {VMERR_DIVIDE_BY_ZERO, "#DIV/0!"},
    {VALERR_INVALID, "#VALUE!"},       {REFERR_NOT_A_REFERENCE, "#REF!"},
    {REFERR_NO_SHEET, "#REF!"},        {REFERR_NO_NAME, "#NAME?"},
    {REFERR_NO_VARIABLE, "#NAME?"},
};

}  // namespace

const char *error_counterpart(uint16_t code) {
  for (const ErrorName &e : kErrorNames)
    if (static_cast<uint16_t>(e.code) == code) return e.name;
  return nullptr;
}
