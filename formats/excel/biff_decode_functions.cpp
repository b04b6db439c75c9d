// Function tokens of the BIFF formula decoder. Excel's functions become
// ours by the function table; where the arguments differ (1-based
// positions, optional arguments, text format functions) they are
// rewritten so that the call computes what Excel's does.
#include <cstdio>
#include <cstring>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_decode_impl.h"
#include "formats/excel/biff_import.h"
#include "formula/bytecode.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"

namespace {

BiffDecodeCall &call = biff_call;

// Native opcodes the rewrites name.
enum : int {
  CODE_AND = 54,
  CODE_OR = 55,
  CODE_NOT = 56,
  CODE_ISTEXT = 82,
  CODE_INT = 149,
  CODE_IF = 142,
  CODE_ROUND = 155,
  CODE_FORMAT_VALUE = 182,
  CODE_LEFT = 183,
  CODE_RIGHT = 184,
  CODE_FIND = 188,
  CODE_MID = 190,
  CODE_REPLACE = 191,
  CODE_LOG = 195,
  CODE_COLUMN = 206,
  CODE_ROW = 207,
  CODE_HLOOKUP = 213,
  CODE_VLOOKUP = 215,
  CODE_COLUMN_OF = 402,
  CODE_ROW_OF = 403,
};

// Excel's CONCATENATE in the function table (named by a message).
constexpr int CODE_CONCATENATE = 361;

// Excel's INT in the function index.
constexpr int BIFF_INDEX_INT = 25;

// Format codes of DOLLAR and FIXED: currency and fixed, with separators.
constexpr int DOLLAR_FORMAT = 800;
constexpr int FIXED_FORMAT = 528;
constexpr int FORMAT_DECIMALS_MAX = 15;

struct FunctionRef {
  int index;
  int code;
  int argument_count;
};

// The function table's row of an index; an index past the table is a
// function without counterpart.
FunctionRef function_of(int index) {
  if (index < 0 || index >= BIFF_FUNCTION_COUNT) {
    biff_mark_unsupported();
    return {index, BIFF_NO_OPCODE, 0};
  }
  return {index, biff_function_table[index].code, biff_function_table[index].argument_count};
}

// Calls the code's function with the top n operands.
void call_code(ExcelReader *r, int code, int n) {
  char name[PSTR_MAX_LEN + 1];
  if (!biff_function_name(code, name, sizeof name)) biff_mark_unsupported();
  biff_stack_call(r, name, n);
}

// Calls our opcode `op` (the one-argument ROW and COLUMN lie past the
// codes of the table).
void call_opcode(ExcelReader *r, int op, int n) { biff_stack_call(r, opcode_name(op), n); }

bool is_database_code(int code) { return (code >= 85 && code <= 91) || code == 93 || code == 94; }

// Drops the empty operands of trailing missing arguments, at most n;
// the count dropped.
int drop_missing(ExcelReader *r, int n) {
  int dropped = 0;
  while (dropped < n && biff_stack_top_empty()) {
    biff_stack_drop(r);
    dropped++;
  }
  return dropped;
}

// An operand taken off the stack to reach the one below it.
struct Operand {
  char text[BIFF_OPERAND_AREA];
  int binding;
};

void pop(ExcelReader *r, Operand *o) { biff_stack_pop(r, o->text, sizeof o->text, &o->binding); }
void push(ExcelReader *r, const Operand &o) { biff_stack_push_bound(r, o.text, o.binding); }

// The special argument handling of the fixed-argument functions.
void adjust_fixed(ExcelReader *r, int code) {
  Operand c, d;
  if (is_database_code(code)) {
    // The field: 1-based when a number; a field named by text cannot be
    // told apart here.
    pop(r, &c);
    pop(r, &d);
    push(r, d);
    if (d.text[0] == '"') {
      biff_mark_unsupported();
    } else {
      biff_stack_minus_one(r);
    }
    push(r, c);
  } else if (code == CODE_HLOOKUP || code == CODE_VLOOKUP) {
    biff_stack_minus_one(r);
  } else if (code == CODE_MID) {
    pop(r, &c);
    biff_stack_minus_one(r);
    push(r, c);
  } else if (code == CODE_REPLACE) {
    pop(r, &d);
    pop(r, &c);
    biff_stack_minus_one(r);
    push(r, c);
    push(r, d);
  }
}

// ISNONTEXT(x): not istext(x), a prefix expression.
void call_isnontext(ExcelReader *r) {
  char name[2 * PSTR_MAX_LEN + 2];
  std::snprintf(name, sizeof name, "%s %s", opcode_name(CODE_NOT), opcode_name(CODE_ISTEXT));
  biff_stack_call(r, name, 1);
  char text[BIFF_TEXT_BUFFER];
  biff_stack_pop(r, text, sizeof text);
  biff_stack_push_bound(r, text, biff_binding_of(CODE_NOT));
}

// DOLLAR and FIXED: the value formatted by a native format code made of
// the decimals (a negative count rounds first).
void call_format_function(ExcelReader *r, int code, int n) {
  int start = code == BIFF_CODE_DOLLAR ? DOLLAR_FORMAT : FIXED_FORMAT;
  int format = start + 2;
  if (n > 2) biff_mark_unsupported();
  if (n >= 2) {
    Operand decimals;
    pop(r, &decimals);
    const char *d = decimals.text;
    while (*d != '\0' && static_cast<unsigned char>(*d) <= 0x20) d++;
    const char *cursor = d;
    int16_t count = 0;
    if (*d == '-') {
      push(r, decimals);
      call_code(r, CODE_ROUND, 2);
      format = start;
    } else if (text_read_digits_int16(&cursor, &count) && count > 0 && *cursor == '\0') {
      format = start + (count < FORMAT_DECIMALS_MAX ? count : FORMAT_DECIMALS_MAX);
    } else {
      // Decimals computed when run: the code computed too.
      char text[16];
      std::snprintf(text, sizeof text, "%d", start);
      biff_stack_push(r, text);
      push(r, decimals);
      char plus[8];
      std::snprintf(plus, sizeof plus, " %s ", msg_cstr(2900));
      biff_stack_binary(r, plus, biff_binding_of(OP_ADD));
      call_code(r, CODE_FORMAT_VALUE, 2);
      return;
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", format);
  biff_stack_push(r, text);
  call_code(r, CODE_FORMAT_VALUE, 2);
}

// AND and OR: infix operators here, grouped from the right.
void call_logical(ExcelReader *r, const FunctionRef &f, int n) {
  if (call.area_met || n < 1) {
    // Excel's AND over an area tests every cell: no infix form does that.
    biff_mark_unsupported();
    call_code(r, f.code, n);
    return;
  }
  char op[32];
  std::snprintf(op, sizeof op, " %s ", msg_cstr(f.code == CODE_AND ? 2912 : 2913));
  int binding = biff_binding_of(f.code);
  for (int i = 1; i < n; i++) {
    biff_stack_call(r, "", 1);
    char b[BIFF_TEXT_BUFFER];
    biff_stack_pop(r, b, sizeof b);
    biff_stack_call(r, "", 1);
    biff_stack_push(r, b);
    biff_stack_binary(r, op, binding);
  }
}

// Excel's optional arguments that ours require, and 1-based positions.
int adjust_variable(ExcelReader *r, int code, int n) {
  if (code == CODE_LOG && n == 1) {
    biff_stack_push(r, "10");
    return 2;
  }
  if ((code == CODE_LEFT || code == CODE_RIGHT) && n == 1) {
    biff_stack_push(r, "1");
    return 2;
  }
  if (code == CODE_FIND && n == 2) {
    biff_stack_push(r, "0");
    return 3;
  }
  if (code == CODE_FIND) {
    biff_stack_minus_one(r);
  } else if (code == CODE_IF && n == 2) {
    biff_stack_push(r, "\" \"");
    return 3;
  } else if (code == CODE_HLOOKUP || code == CODE_VLOOKUP) {
    if (n == 4) {
      biff_stack_drop(r);
      n = 3;
    }
    biff_stack_minus_one(r);
  }
  return n;
}

void emit_variable(ExcelReader *r, const FunctionRef &f, int n) {
  if (f.code == CODE_COLUMN || f.code == CODE_ROW) {
    if (n == 0) {
      call_code(r, f.code, 0);
    } else {
      call_opcode(r, f.code == CODE_COLUMN ? CODE_COLUMN_OF : CODE_ROW_OF, 1);
    }
  } else if (f.index == BIFF_FUNCTION_ADDIN) {
    biff_decode_addin_call(r, n);
  } else if (f.code == CODE_CONCATENATE) {
    biff_decode_concatenate(r, n);
  } else {
    call_code(r, f.code, n);
  }
  if (f.code == CODE_FIND) {
    // FIND counts from 1, ours from 0.
    char plus[8];
    std::snprintf(plus, sizeof plus, " %s 1", msg_cstr(2900));
    biff_stack_affix(r, plus, 1, BIFF_BIND_ATOM);
    biff_stack_call(r, "", 1);
  }
}

// Excel's INT rounds down where ours cuts towards zero:
// int(x)-((x)<int(x)) is Excel's value for every x.
void call_excel_int(ExcelReader *r) {
  Operand x;
  pop(r, &x);
  const char *name = opcode_name(CODE_INT);
  char text[BIFF_TEXT_BUFFER];
  const int n =
      std::snprintf(text, sizeof text, "%s(%s)-((%s)<%s(%s))", name, x.text, x.text, name, x.text);
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    biff_mark_unsupported();
    push(r, x);
    call_code(r, CODE_INT, 1);
    return;
  }
  biff_stack_push_bound(r, text, biff_binding_of(OP_SUBTRACT));
}

}  // namespace

void biff_decode_fixed_function(ExcelReader *r) {
  int wide = call.version >= BIFF_V4;
  if (!biff_operand_room(wide ? 2 : 1)) return;
  int index = wide ? biff_operand_u16(0) : biff_operand_u8(0);
  biff_operand_skip(wide ? 2 : 1);
  FunctionRef f = function_of(index);
  int n = f.argument_count;
  if (f.code == BIFF_CODE_ISNONTEXT) {
    call_isnontext(r);
    return;
  }
  if (index == BIFF_INDEX_INT && n == 1 && !biff_stack_top_empty()) {
    call_excel_int(r);
    return;
  }
  int dropped = drop_missing(r, n);
  if (dropped > 0) {
    biff_mark_unsupported();
    n -= dropped;
  } else {
    adjust_fixed(r, f.code);
  }
  call_code(r, f.code, n);
}

void biff_decode_variable_function(ExcelReader *r) {
  int wide = call.version >= BIFF_V4;
  if (!biff_operand_room(wide ? 3 : 2)) return;
  // The count's top bit is Excel's prompt flag; an index with bit 15 a
  // macro command's.
  int n = biff_operand_u8(0) & 0x7F;
  int index = wide ? biff_operand_u16(1) : biff_operand_u8(1);
  biff_operand_skip(wide ? 3 : 2);
  if (index & 0x8000) biff_mark_unsupported();
  FunctionRef f = function_of(index & 0x7FFF);
  n -= drop_missing(r, n);
  if (f.code == BIFF_CODE_DOLLAR || f.code == BIFF_CODE_FIXED) {
    call_format_function(r, f.code, n);
    return;
  }
  if (f.code == CODE_AND || f.code == CODE_OR) {
    call_logical(r, f, n);
    return;
  }
  n = adjust_variable(r, f.code, n);
  emit_variable(r, f, n);
}

void biff_decode_command_function(ExcelReader *r) {
  biff_mark_unsupported();
  if (!biff_operand_room(2)) return;
  int n = biff_operand_u8(0) & 0x7F;
  FunctionRef f = function_of(biff_operand_u8(1));
  biff_operand_skip(2);
  call_code(r, f.code, n);
}
