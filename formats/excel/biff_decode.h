// The BIFF formula decoder's tables and its operand stack: an Excel token
// list (operands first, then what consumes them) becomes formula text of
// our own syntax, operand by operand, in the import context's text buffer.
// The encoder reads the same operator and function tables the other way.
#ifndef VORLA_FORMATS_EXCEL_BIFF_DECODE_H
#define VORLA_FORMATS_EXCEL_BIFF_DECODE_H

#include <cstddef>
#include <cstdint>

struct ExcelReader;

// Tables ---------------------------------------------------------------------

// One Excel operator or operand token: its native opcode (BIFF_NO_OPCODE
// when none) and the core message of its text (0 when it has none).
struct BiffOperatorRow {
  int32_t token;
  int32_t native_opcode;
  int16_t message;
};
constexpr int BIFF_NO_OPCODE = 256;
constexpr int BIFF_TABLE_END = 255;
// 25 rows; the last one's token is BIFF_TABLE_END.
extern const BiffOperatorRow biff_operator_table[];
// The row of `token`, or null.
const BiffOperatorRow *biff_operator_row(int token);

// One Excel built-in function, by its function index: a native opcode
// (code up to 255), none (BIFF_NO_OPCODE) or the function whose name is
// core message code + BIFF_FUNCTION_MESSAGE_BASE; the argument count of
// its fixed-argument token.
struct BiffFunctionRow {
  int32_t code;
  uint8_t argument_count;
};
constexpr int BIFF_FUNCTION_COUNT = 355;
constexpr int BIFF_FUNCTION_MESSAGE_BASE = 7743;
// Codes that the decoder rewrites: ISNONTEXT, DOLLAR, FIXED.
constexpr int BIFF_CODE_ISNONTEXT = 257;
constexpr int BIFF_CODE_DOLLAR = 258;
constexpr int BIFF_CODE_FIXED = 260;
// The add-in call's function index.
constexpr int BIFF_FUNCTION_ADDIN = 255;
extern const BiffFunctionRow biff_function_table[BIFF_FUNCTION_COUNT];

// The name of a function code into `out` (`size` bytes, NUL-terminated):
// the opcode's name, or the message's text. False when the name cannot
// stand as one of our functions (no function opcode, no text).
bool biff_function_name(int code, char *out, size_t size);

// Operand stack --------------------------------------------------------------

constexpr int BIFF_STACK_ITEMS = 256;  // item 0 stays empty
// Work areas of single operands (the special argument handling).
constexpr int BIFF_OPERAND_AREA = 260;

// How tightly an operand's text holds together in our formula syntax: the
// precedence of the operator at its top, doubled (a prefix operator's
// expression sits just below its operator's level, a postfix one's just
// below a term). A combining operation parenthesises an operand that binds
// weaker than its own operator.
enum BiffBinding : uint8_t {
  BIFF_BIND_ATOM = 20,     // references, numbers, texts, calls, (...)
  BIFF_BIND_POSTFIX = 19,  // x%
};

struct BiffTextStack {
  uint16_t items[BIFF_STACK_ITEMS];  // start of each operand in the buffer
  uint8_t binding[BIFF_STACK_ITEMS];
  uint16_t depth;
  uint16_t used;  // bytes of the buffer in use, before the NUL
  // A push or combination was cut at the buffer, the item table or a work
  // area, or found too few operands: the text cannot stand for the formula.
  bool overflow;
};

extern BiffTextStack biff_text_stack;

// Empties the stack over the reader's text buffer (which must exist).
void biff_stack_reset(ExcelReader *r);
// Pushes a text, binding as an atom (a number with a sign as a prefix
// expression).
void biff_stack_push(ExcelReader *r, const char *text);
// Pushes with the given binding.
void biff_stack_push_bound(ExcelReader *r, const char *text, int binding);
// Copies the top operand into `out` (`size` bytes, cut there) and its
// binding into *binding (when given), and removes it; an empty stack
// gives "". Returns the copied length.
int biff_stack_pop(ExcelReader *r, char *out, int size, int *binding = nullptr);
// Removes the top operand.
void biff_stack_drop(ExcelReader *r);
// The text of the operand `from_top` below the top (0 the top) and its
// length, not NUL-terminated; "" when the stack is not that deep.
const char *biff_stack_operand(ExcelReader *r, int from_top, int *length);
// Whether the top operand is the empty text (false on an empty stack).
bool biff_stack_top_empty();
// The top operand X becomes text + X (suffix 0) or X + text (suffix 1);
// the text is a prefix operator of `binding`, the postfix operator
// (BIFF_BIND_POSTFIX) or, with BIFF_BIND_ATOM, plain text round X.
void biff_stack_affix(ExcelReader *r, const char *text, int suffix, int binding);
// Pops B and A and pushes A op B, A and B parenthesised where they bind
// weaker than `binding` (left-associative, as our compiler reads it);
// with BIFF_BIND_ATOM joined as they are into one term (a range).
void biff_stack_binary(ExcelReader *r, const char *op, int binding);
// Pops n operands and pushes name(a1,...,an) with the argument separator;
// an empty name puts parentheses round one operand.
void biff_stack_call(ExcelReader *r, const char *name, int n);
// Replaces the top n operands and the `below` operands under them by
// a1 op a2 op ... an, parenthesised where they bind weaker than `binding`
// (left-associative).
void biff_stack_join(ExcelReader *r, const char *op, int n, int below, int binding);
// Pops n - 1 arguments and the name operand before them and pushes
// name(arguments).
void biff_stack_addin_call(ExcelReader *r, int n);
// X becomes X - 1: computed when X is a nonzero number.
void biff_stack_minus_one(ExcelReader *r);

// Binding of our binary operator of native opcode `op` (its precedence
// from the commands file, doubled); the prefix level of a prefix opcode.
int biff_binding_of(int op);

#endif
