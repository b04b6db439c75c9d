// Function calls of the precedence pass. The call's arguments are the top
// operands, already written; the call is written again from its first
// argument on, so that functions whose meaning differs from Excel's can
// be rebuilt around their arguments (a start raised from 0-based to
// 1-based, a time added as a fraction of a day, cell() as CELL("contents")).
#include <cstring>

#include "data/messages.h"
#include "data/opcodes.h"
#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_encode_impl.h"
#include "foundation/messages.h"

namespace {

// The call's arguments, moved out of the buffer while it is rewritten.
struct CallArguments {
  uint8_t bytes[EXCEL_TOKEN_BUFFER];
  uint16_t start[XL_OPERAND_STACK + 1];
  uint16_t end[XL_OPERAND_STACK + 1];
  int count;
  uint16_t base;  // where the call begins in the buffer
};

CallArguments args;

void take_arguments(int n) {
  ExcelEncodeState &s = excel_encode;
  ExcelTokens &t = excel_tokens;
  int first = s.operand_top - n + 1;
  args.count = n;
  args.base = n > 0 ? s.operands[first] : t.length;
  for (int k = 0; k < n; k++) {
    args.start[k] = static_cast<uint16_t>(s.operands[first + k] - args.base);
    uint16_t next = k + 1 < n ? s.operands[first + k + 1] : t.length;
    args.end[k] = static_cast<uint16_t>(next - args.base);
  }
  size_t size = t.length - args.base;
  std::memcpy(args.bytes, t.bytes + args.base, size);
  std::memset(t.bytes + args.base, 0, size);
  t.length = args.base;
}

bool put_argument(int k) {
  return k < args.count && xl_put(args.bytes + args.start[k], args.end[k] - args.start[k]);
}

bool add_one() { return xl_int(1) && xl_byte(XT_ADD); }

// Natives whose last argument is a time span: a + b / divisor (days).
bool add_time(int divisor) {
  if (!put_argument(0) || !put_argument(1) || !xl_byte(XT_PAREN)) return false;
  if (divisor > 1) {
    bool number = divisor > 0x7FFF ? xl_byte(XT_NUM) && xl_double(divisor) : xl_int(divisor);
    if (!number || !xl_byte(XT_DIV) || !xl_byte(XT_PAREN)) return false;
  }
  return xl_byte(XT_ADD);
}

bool cell_info_text() {
  const LenString *info = msg_lookup(MSG_EXCEL_CELL_INFO);
  return xl_text(reinterpret_cast<const char *>(info + 1), info[0]);
}

// Functions rebuilt whole; *rewritten false for every other opcode.
bool rewrite(int op, int n, bool *rewritten) {
  *rewritten = true;
  switch (op) {
    case OP_ADDDAYS:
      return n == 2 && add_time(1);
    case OP_ADDHOURS:
      return n == 2 && add_time(24);
    case OP_ADDMINUTES:
      return n == 2 && add_time(1440);
    case OP_ADDSECONDS:
      return n == 2 && add_time(86400);
    case OP_FV:
    case OP_PMT:
    case OP_PV:  // f(x, y, z) is Excel's F(y, z, -x)
      return n == 3 && put_argument(1) && put_argument(2) && put_argument(0) && xl_byte(XT_PAREN) &&
             xl_byte(XT_UMINUS) && xl_func_var(3, static_cast<int>(ExcelOpcodeMap[op]));
    case OP_DOLLAR:  // two decimals
      return n == 1 && put_argument(0) && xl_int(2) && xl_func_var(2, 13);
    case OP_CELL_INFO:
      return n == 1 && cell_info_text() && put_argument(0) && xl_func_var(2, 125);
    case OP_INDEX:  // index(range, column, row): CELL(info, INDEX(range, row + 1, column + 1))
      return n == 3 && cell_info_text() && put_argument(0) && put_argument(2) && add_one() &&
             put_argument(1) && add_one() && xl_byte(XT_FUNC_VAR_R) && xl_byte(3) && xl_u16(29) &&
             xl_func_var(2, 125);
    case OP_E:
      return n == 0 && xl_byte(XT_NUM) && xl_double(2.718281828459045);
    default:
      *rewritten = false;
      return true;
  }
}

bool is_database_function(int op) {
  return (op >= OP_DAVERAGE && op <= OP_DSUM) || op == OP_DVARP || op == OP_DVAR;
}

// The argument after which tInt 1, tAdd raises a 0-based value, or -1.
int raised_argument(int op, int n) {
  if (op == OP_CHOOSE) return 0;
  if (op == OP_MID || is_database_function(op)) return n - 2;
  if (op == OP_REPLACE) return n - 3;
  if (op == OP_FIND || op == OP_HLOOKUP || op == OP_VLOOKUP) return n - 1;
  return -1;
}

// Excel functions whose token carries its argument count.
bool takes_count_byte(uint32_t index) {
  static const uint16_t variable[] = {1,   4,   5,   6,   7,   8,   9,   11,  12,  13,
                                      46,  56,  57,  59,  60,  62,  97,  100, 101, 102,
                                      109, 115, 116, 124, 144, 169, 193, 194, 255, 321};
  for (uint16_t v : variable) {
    if (v == index) return true;
  }
  return false;
}

bool generic_call(int op, int n, uint32_t index, const ExcelCallEntry *table_row) {
  int raised = raised_argument(op, n);
  for (int k = 0; k < n; k++) {
    if (!put_argument(k) || (k == raised && !add_one())) return false;
  }
  int count = n;
  if (op == OP_HLOOKUP || op == OP_VLOOKUP) {  // exact match, as ours looks up
    if (!xl_byte(XT_BOOL) || !xl_byte(0)) return false;
    count++;
  }
  bool variable = table_row != nullptr ? table_row->arg_count == EXCEL_VARIABLE_COUNT ||
                                             table_row->index == EXCEL_ADDIN_INDEX
                                       : takes_count_byte(index);
  // tFunc carries no count: Excel would read a call with another number
  // of arguments wrongly.
  if (table_row != nullptr && !variable && n != table_row->arg_count) return false;
  int i = static_cast<int>(index);
  if (!(variable ? xl_func_var(count, i) : xl_func(i))) return false;
  // find() counts from 0, FIND from 1.
  return op != OP_FIND || (xl_int(1) && xl_byte(XT_SUB) && xl_byte(XT_PAREN));
}

}  // namespace

bool xl_emit_function(int op, int n) {
  ExcelEncodeState &s = excel_encode;
  if (n > s.operand_top) return false;
  ExcelCallEntry row{};
  bool table = op == OP_CALL_EXTERNAL;
  if (table) {
    if (s.call_top == 0) return false;
    row = s.calls[s.call_top--];
  }
  take_arguments(n);
  bool rewritten;
  if (!rewrite(op, n, &rewritten)) return false;
  if (!rewritten) {
    uint32_t index = table ? row.index : excel_opcode_index(op);
    if (index == 0 && !table) return false;  // no Excel counterpart
    if (!generic_call(op, n, index, table ? &row : nullptr)) return false;
  }
  return xl_fold(n, args.base);
}
