// Excel's text concatenation functions and its error constants in our
// formula syntax: CONCATENATE and the newer CONCAT become our "&"
// operator, error constants our error values.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_decode_impl.h"
#include "formula/bytecode.h"
#include "foundation/messages.h"

namespace {

// Excel's #N/A.
constexpr int BIFF_ERROR_NA = 0x2A;

// How Excel writes a function newer than its file format, and CONCAT's name.
constexpr char FUTURE_PREFIX[] = "_xlfn.";
constexpr size_t FUTURE_PREFIX_LENGTH = sizeof FUTURE_PREFIX - 1;
constexpr char CONCAT_NAME[] = "CONCAT";

bool same_name(const char *text, size_t length, const char *name) {
  return length == std::strlen(name) && strncasecmp(text, name, length) == 0;
}

// The name operand as pushed: an add-in's name, in BIFF5 quoted with
// its book ":" before it.
bool is_concat(const char *name, size_t length) {
  if (length >= 3 && name[0] == '\'' && name[1] == ':' && name[length - 1] == '\'') {
    name += 2;
    length -= 3;
  }
  if (length > FUTURE_PREFIX_LENGTH &&
      strncasecmp(name, FUTURE_PREFIX, FUTURE_PREFIX_LENGTH) == 0) {
    name += FUTURE_PREFIX_LENGTH;
    length -= FUTURE_PREFIX_LENGTH;
  }
  return same_name(name, length, CONCAT_NAME);
}

// The top n operands joined by "&", replacing `below` more under them.
// One operand is joined with the empty text, so that a number becomes
// text as Excel's function makes it.
void join_as_text(ExcelReader *r, int n, int below) {
  char op[PSTR_MAX_LEN + 1];
  std::snprintf(op, sizeof op, "%s", msg_cstr(MSG_BIFF_CONCAT));
  if (n == 1) {
    biff_stack_push(r, "\"\"");
    n = 2;
  }
  biff_stack_join(r, op, n, below, biff_binding_of(OP_CONCAT));
}

}  // namespace

const char *biff_error_constant_text(int code, char *out, size_t size) {
  std::snprintf(out, size, "%s()", opcode_name(code == BIFF_ERROR_NA ? OP_NA : OP_ERR));
  return out;
}

void biff_decode_concatenate(ExcelReader *r, int n) {
  if (n < 1) {
    biff_mark_unsupported();
    return;
  }
  join_as_text(r, n, 0);
}

void biff_decode_addin_call(ExcelReader *r, int n) {
  int length = 0;
  const char *name = biff_stack_operand(r, n - 1, &length);
  if (n >= 2 && !biff_call.area_met && is_concat(name, static_cast<size_t>(length))) {
    join_as_text(r, n - 1, 1);
    return;
  }
  biff_stack_addin_call(r, n);
}

bool biff_is_future_function(const LenString *name) {
  return name != nullptr && name[0] > FUTURE_PREFIX_LENGTH &&
         strncasecmp(reinterpret_cast<const char *>(name + 1), FUTURE_PREFIX,
                     FUTURE_PREFIX_LENGTH) == 0;
}
