// The conversion of one formula's code for a version-2 or version-3 file:
// the code is copied token by token; what the version cannot read is
// rewritten (unknown functions and sheet references as external calls and
// names, texts into the old character set) and the jumps across the
// rewritten tokens are moved by what they grew.
#include <cstring>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_convert_impl.h"
#include "formula/bytecode.h"
#include "formula/ref_operands.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"
#include "sheet/token_scan.h"

namespace {

constexpr int ERR_CONVERTED_TOO_LONG = 11;
constexpr int JUMPS_MAX = 50;
// The largest entry index a converted call or name may use: the one-byte
// form.
constexpr unsigned CONVERTED_INDEX_MAX = 253;
// What a reference the version cannot name becomes: the error function.
constexpr uint8_t LOST_REFERENCE = 0x90;
// Formula flags old versions do not know; they read them as volatile.
constexpr uint8_t NEW_FLAGS = FORMULA_FLAG_DOCUMENT | FORMULA_FLAG_LATE_VOLATILE;

constexpr unsigned SCAN_OPTIONS = SCAN_DECODE | SCAN_LOCAL_REFS | SCAN_LINKED_REFS | SCAN_CALLS |
                                  SCAN_FUNCTIONS | SCAN_JUMPS | SCAN_TEXTS;

struct Jump {
  size_t out_field;   // where its displacement is in the output
  size_t old_target;  // its target in the original code
};

// The token at `at` in the original became `delta` bytes longer.
struct Shift {
  size_t at;
  long delta;
};

struct Converter {
  WorksheetDocument *document;
  int version;
  uint8_t *out;
  size_t used;
  uint8_t flags;
  bool refs_lost;
  Jump jumps[JUMPS_MAX];
  int jump_count;
  Shift *shifts;  // owned
  size_t shift_count;
};

bool in_range(int c, int first, int last) { return c >= first && c <= last; }

uint8_t old_flags(uint8_t flags) {
  return static_cast<uint8_t>((flags & ~NEW_FLAGS) | ((flags & NEW_FLAGS) ? 1 : 0));
}

bool version_knows(int version, int op) {
  if (version == NATIVE_V2) return op <= 419;
  return op <= 428 || in_range(op, 768, 796) || in_range(op, 1024, 1170);
}

bool emit(Converter *c, const uint8_t *bytes, size_t n) {
  if (c->used + n > CONVERT_CODE_MAX) {
    report_error(ERR_CONVERTED_TOO_LONG);
    return false;
  }
  std::memcpy(c->out + c->used, bytes, n);
  c->used += n;
  return true;
}

size_t token_at() { return static_cast<size_t>(token_scan.token - token_scan.start); }

// The token at the scanner's stop was replaced by `n` bytes.
bool note_shift(Converter *c, size_t n) {
  long delta = static_cast<long>(n) - static_cast<long>(token_scan.token_size);
  if (delta == 0) return true;
  if (!mem_resize(&c->shifts, c->shift_count * sizeof(Shift), (c->shift_count + 1) * sizeof(Shift)))
    return false;
  c->shifts[c->shift_count++] = {token_at(), delta};
  return true;
}

bool emit_replacement(Converter *c, const uint8_t *bytes, size_t n) {
  return note_shift(c, n) && emit(c, bytes, n);
}

// Registers `descriptor` of `module` in the copied tables; its index, or
// -1 with error 1136.
int register_external(WorksheetDocument *document, const LenString *module,
                      const LenString *descriptor) {
  int32_t posted = pending_error.error_count;
  if (!doc_register_external_function(document, module, descriptor) ||
      static_cast<unsigned>(doc_current_external) > CONVERTED_INDEX_MAX) {
    if (pending_error.error_count == posted) report_error(ERR_CALL_OLD_VERSION);
    return -1;
  }
  return doc_current_external;
}

// A function the version does not know: a call of the conversion
// module's function of the same name.
bool convert_function(Converter *c, int op_class, const OpcodeDescriptor &d) {
  const char *name = d.name;
  size_t n = std::strlen(name);
  LenString descriptor[PSTR_MAX_LEN + 1];
  if (n + 3 > PSTR_MAX_LEN) {
    report_error(ERR_CALL_OLD_VERSION);
    return false;
  }
  descriptor[0] = static_cast<LenString>(n + 3);
  descriptor[1] = EXTERNAL_PROCEDURE;
  descriptor[2] = EXTERNAL_FLAGS_UNKNOWN;
  descriptor[3] = 0;
  std::memcpy(descriptor + 4, name, n);
  int module = c->version == NATIVE_V2 ? MSG_CONVERSION_MODULE_2 : MSG_CONVERSION_MODULE_3;
  int index = register_external(c->document, msg_lookup(module), descriptor);
  if (index < 0) return false;
  size_t opcode_bytes = static_cast<size_t>(token_scan.operand - token_scan.token);
  bool counted = token_scan.token_size > opcode_bytes;
  int count = counted ? token_scan.operand[0]
              : in_range(op_class, OPCLASS_FUNCTION_0, OPCLASS_FUNCTION_5)
                  ? op_class - OPCLASS_FUNCTION_0
                  : d.min_args;
  const uint8_t call[] = {OP_CALL, static_cast<uint8_t>(count), VM_CALL_DOCUMENT,
                          static_cast<uint8_t>(index), OP_CALL_RESULT};
  c->flags |= FORMULA_FLAG_VOLATILE;
  return emit_replacement(c, call, sizeof call);
}

bool convert_call_class(Converter *c, int op_class) {
  OpcodeDescriptor d;
  if (!opcode_descriptor(token_scan.opcode, &d))
    return emit(c, token_scan.token, token_scan.token_size);
  if (!version_knows(c->version, token_scan.opcode)) return convert_function(c, op_class, d);
  c->flags |= old_flags(d.flags & ~(OPFLAG_COUNT_BYTE | OPFLAG_SYNTAX | OPFLAG_REF_FIRST_ARG));
  return emit(c, token_scan.token, token_scan.token_size);
}

// The module name of a sheet reference: the file name with "_" and the
// sheet's name before its extension.
bool sheet_module_name(const LenString *file, const LenString *sheet, LenString *out) {
  if (file[0] + sheet[0] + 1 > PSTR_MAX_LEN) return false;
  const uint8_t *dot = nullptr;
  for (int i = file[0]; i >= 1 && dot == nullptr; i--)
    if (file[i] == '.') dot = file + i;
  size_t stem = dot != nullptr ? static_cast<size_t>(dot - (file + 1)) : file[0];
  out[0] = static_cast<LenString>(file[0] + sheet[0] + 1);
  std::memcpy(out + 1, file + 1, stem);
  out[1 + stem] = '_';
  std::memcpy(out + 2 + stem, sheet + 1, sheet[0]);
  std::memcpy(out + 2 + stem + sheet[0], file + 1 + stem, file[0] - stem);
  return true;
}

// The text of the scanned reference without its sheet: the corner flags
// of a range, or the class's for a cell.
void reference_text(int op_class, bool linked, LenString *out) {
  const RangeRef &r = token_scan.ref;
  const uint8_t *operand = token_scan.operand + (linked ? 1 : 0);
  int base = linked ? OPCLASS_LINK_SHEET_CELL : OPCLASS_SHEET_CELL;
  if (op_class == base + 4) {
    range_ref_text(out, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, r.first_row, r.last_row,
                   r.first_column, r.last_column, operand[0] & RANGE_CORNER_BITS, REF_STYLE_A1);
    return;
  }
  int relativity = op_class - base;
  unsigned flags =
      ((relativity & 2) ? REF_FIRST_ROW_ABS : 0) | ((relativity & 1) ? REF_FIRST_COL_ABS : 0);
  ref_to_text(out, nullptr, -1, r.first_row, r.first_column, flags, REF_STYLE_A1);
}

// A reference to another sheet (or into a linked document's sheet): the
// name of the document's sheet module; a range over several sheets, or a
// sheet that cannot be named, becomes an error value (notice 429).
bool convert_sheet_reference(Converter *c, int op_class) {
  bool linked = op_class >= OPCLASS_LINK_SHEET_CELL;
  const RangeRef &r = token_scan.ref;
  WorksheetDocument *owner = linked ? r.document : c->document;
  const LenString *file = owner != nullptr ? doc_name(owner) : nullptr;
  const LenString *sheet =
      owner != nullptr && r.first_sheet >= 0 ? sheet_name(owner, r.first_sheet) : nullptr;
  LenString module[PSTR_MAX_LEN + 1];
  if (r.first_sheet != r.last_sheet || file == nullptr || sheet == nullptr ||
      !sheet_module_name(file, sheet, module)) {
    c->refs_lost = true;
    const uint8_t lost = LOST_REFERENCE;
    return emit_replacement(c, &lost, 1);
  }
  LenString descriptor[REF_TEXT_SIZE + 1];
  reference_text(op_class, linked, descriptor + 1);
  descriptor[0] = static_cast<LenString>(descriptor[1] + 1);
  descriptor[1] = EXTERNAL_GLOBAL;
  int index = register_external(c->document, module, descriptor);
  if (index < 0) return false;
  const uint8_t name[] = {OP_VARIABLE, SCRIPT_VAR_DOCUMENT, static_cast<uint8_t>(index)};
  return emit_replacement(c, name, sizeof name);
}

// A text literal (or a linked name) in the old character set.
bool convert_text(Converter *c, int op_class) {
  size_t start = c->used;
  if (!emit(c, token_scan.token, token_scan.token_size)) return false;
  if (c->version != NATIVE_V2) return true;
  size_t opcode_bytes = static_cast<size_t>(token_scan.operand - token_scan.token);
  uint8_t *length = c->out + start + opcode_bytes + (op_class == OPCLASS_LINK_NAME ? 1 : 0);
  convert_text_charset(length + 1, length + 1, *length, XLAT_KIND_TO_OLD);
  return true;
}

bool remember_jump(Converter *c) {
  if (c->jump_count == JUMPS_MAX) {
    report_error(ERR_CONVERTED_TOO_LONG);
    return false;
  }
  size_t field = token_at() + static_cast<size_t>(token_scan.operand - token_scan.token);
  int16_t displacement = static_cast<int16_t>(le_get_u16(token_scan.operand));
  c->jumps[c->jump_count++] = {c->used + (field - token_at()),
                               static_cast<size_t>(static_cast<long>(field) + displacement)};
  return emit(c, token_scan.token, token_scan.token_size);
}

bool convert_token(Converter *c, int op_class) {
  const uint8_t *operand = token_scan.operand;
  if (op_class == OPCLASS_SUBSCRIPTS) {
    report_error(ERR_SUBSCRIPTS_OLD_VERSION);
    return false;
  }
  if ((op_class == OPCLASS_VARIABLE && operand[1] == 255) ||
      (op_class == OPCLASS_FUNCTION_COUNTED && operand[1] != CALL_KIND_LINE_MARKER &&
       operand[2] == 255)) {
    report_error(ERR_CALL_OLD_VERSION);
    return false;
  }
  if (op_class == OPCLASS_FUNCTION_COUNTED) {
    // The attribute call form is new: the copy calls in the plain form.
    size_t start = c->used;
    if (!emit(c, token_scan.token, token_scan.token_size)) return false;
    c->out[start] = OP_CALL;
    return true;
  }
  if (in_range(op_class, OPCLASS_FUNCTION_0, OPCLASS_FUNCTION_VARIABLE))
    return convert_call_class(c, op_class);
  if (in_range(op_class, OPCLASS_SHEET_CELL, OPCLASS_LINK_SHEET_RANGE))
    return convert_sheet_reference(c, op_class);
  if (op_class == OPCLASS_TEXT || op_class == OPCLASS_LINK_NAME) return convert_text(c, op_class);
  if (op_class == OPCLASS_JUMP) return remember_jump(c);
  return emit(c, token_scan.token, token_scan.token_size);
}

// How much longer the code before original position `at` became.
long shift_before(const Converter *c, size_t at) {
  long total = 0;
  for (size_t i = 0; i < c->shift_count; i++)
    if (c->shifts[i].at < at) total += c->shifts[i].delta;
  return total;
}

bool fix_jumps(Converter *c) {
  for (int i = 0; i < c->jump_count; i++) {
    const Jump &j = c->jumps[i];
    long target = static_cast<long>(j.old_target) + shift_before(c, j.old_target);
    long displacement = target - static_cast<long>(j.out_field);
    if (displacement > INT16_MAX) {
      report_error(ERR_CONVERTED_TOO_LONG);
      return false;
    }
    le_put_u16(c->out + j.out_field, static_cast<uint16_t>(displacement));
  }
  return true;
}

bool convert_tokens(Converter *c, const FormulaRecord *record) {
  int32_t posted = pending_error.error_count;
  if (!token_scan_begin(formula_record_code(record), record->length)) {
    if (pending_error.error_count == posted) report_error(ERR_CONVERTED_TOO_LONG);
    return false;
  }
  const uint8_t *copied = token_scan.start;
  for (;;) {
    int op_class = bytecode_next_token(SCAN_OPTIONS);
    if (op_class == TOKEN_CLASS_END) break;
    if (!emit(c, copied, static_cast<size_t>(token_scan.token - copied)) ||
        !convert_token(c, op_class)) {
      return false;
    }
    token_scan_skip();
    copied = token_scan.cursor;
  }
  return emit(c, copied, static_cast<size_t>(token_scan.end - copied)) && fix_jumps(c);
}

}  // namespace

size_t convert_formula_code(WorksheetDocument *document, int version, const FormulaRecord *record,
                            uint8_t *out, uint8_t *flags, bool *refs_lost) {
  Converter c = {};
  c.document = document;
  c.version = version;
  c.out = out;
  c.flags = old_flags(record->flags);
  bool ok = convert_tokens(&c, record);
  mem_free_and_null(&c.shifts);
  if (!ok) return 0;
  *flags = c.flags;
  if (c.refs_lost) *refs_lost = true;
  return c.used;
}
