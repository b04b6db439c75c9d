// The lister of stored formulas as SYLK formula text: R1C1 references,
// "." as decimal character and the converter table's function names. It
// walks the bytecode once with a stack of partial texts; what SYLK text
// cannot carry makes the listing fail.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/sylk/r1c1.h"
#include "formats/sylk/r1c1_names.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/intl.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"

namespace {

// Every partial text is part of the result, which holds at most 255.
constexpr size_t TEXT_MAX = SYLK_TEXT_SIZE - 1;

// A partial text; `marked` while it is only an operand put in parentheses
// by the parenthesis marker, which the function form of AND, OR and NOT
// drops again (their compiler adds the marker to every operand).
struct PartialText {
  std::string text;
  bool marked = false;
};

struct R1C1Lister {
  std::vector<PartialText> stack;
  const WorksheetDocument *document;
};

// "R" or "C" and the part: a 1-based number when absolute, a bracketed
// signed offset when relative, nothing for offset 0.
std::string part_text(char letter, int value, bool absolute) {
  char text[16];
  if (absolute) {
    std::snprintf(text, sizeof text, "%c%d", letter, value + 1);
  } else if (value == 0) {
    std::snprintf(text, sizeof text, "%c", letter);
  } else {
    std::snprintf(text, sizeof text, value < 0 ? "%c[%d]" : "%c[+%d]", letter, value);
  }
  return text;
}

std::string cell_text(int row, int column, bool row_abs, bool column_abs) {
  return part_text('R', row, row_abs) + part_text('C', column, column_abs);
}

int16_t read_i16(const uint8_t *q) { return static_cast<int16_t>(le_get_u16(q)); }

// A text of the document (a name, a document name): blanks become "_".
std::string word_text(const LenString *text) {
  std::string word(reinterpret_cast<const char *>(text + 1), text[0]);
  for (char &c : word) c = c == ' ' ? '_' : c;
  return word;
}

// The linked document's name and "!"; false for an unknown link.
bool link_prefix(const R1C1Lister *ls, int link, std::string *out) {
  const WorksheetDocument *d = ls->document;
  if (link >= d->link_count || d->links[link].name == nullptr) return false;
  *out = word_text(d->links[link].name) + "!";
  return true;
}

// Cell classes 0-3: bit 1 the row absolute, bit 0 the column.
std::string list_cell(int kind, const uint8_t *q) {
  return cell_text(read_i16(q), read_i16(q + 2), kind & 2, kind & 1);
}

// Whole rows and whole columns are written with one part only.
std::string list_range(const uint8_t *q) {
  unsigned flags = q[0];
  int rows[2] = {read_i16(q + 1), read_i16(q + 3)};
  int columns[2] = {read_i16(q + 5), read_i16(q + 7)};
  if ((flags & 0x0A) == 0x0A && columns[0] == 0 && columns[1] == SHEET_LAST_COLUMN) {
    return part_text('R', rows[0], flags & 1) + ":" + part_text('R', rows[1], flags & 4);
  }
  if ((flags & 0x05) == 0x05 && rows[0] == 0 && rows[1] == SHEET_LAST_ROW) {
    return part_text('C', columns[0], flags & 2) + ":" + part_text('C', columns[1], flags & 8);
  }
  return cell_text(rows[0], columns[0], flags & 1, flags & 2) + ":" +
         cell_text(rows[1], columns[1], flags & 4, flags & 8);
}

bool list_name(const R1C1Lister *ls, const uint8_t *q, std::string *out) {
  unsigned index = le_get_u16(q);
  const WorksheetDocument *d = ls->document;
  if (index >= d->name_count || d->names[index] == nullptr) return false;
  *out = word_text(name_record_text(d->names[index]));
  return true;
}

std::string number_text(const uint8_t *q) {
  uint64_t bits = le_get_u64(q);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  IntlPointGuard point;
  LenString text[PSTR_MAX_LEN + 2];
  real_to_pstr(text, value);
  return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

// The reader ends a string at its next double quote: a text holding one
// cannot be written.
bool text_constant(const uint8_t *q, std::string *out) {
  std::string text(reinterpret_cast<const char *>(q + 1), q[0]);
  if (text.find('"') != std::string::npos) return false;
  *out = "\"" + text + "\"";
  return true;
}

// Replaces the top `count` texts by `name`(their texts separated by ","),
// without the parenthesis markers' parentheses when `unmark`.
bool call_text(R1C1Lister *ls, const char *name, size_t count, bool unmark) {
  if (count > ls->stack.size()) return false;
  std::string text = std::string(name) + "(";
  for (size_t i = ls->stack.size() - count; i < ls->stack.size(); i++) {
    const PartialText &argument = ls->stack[i];
    bool strip = unmark && argument.marked;
    text += strip ? argument.text.substr(1, argument.text.size() - 2) : argument.text;
    if (i + 1 < ls->stack.size()) text += ",";
  }
  ls->stack.resize(ls->stack.size() - count);
  ls->stack.push_back({text + ")"});
  return true;
}

// Appends to the top text, which stops being a marked operand.
bool append_top(R1C1Lister *ls, const std::string &text) {
  if (ls->stack.empty()) return false;
  ls->stack.back().text += text;
  ls->stack.back().marked = false;
  return true;
}

// Joins the top text onto the one below, `between` between them.
bool join_top(R1C1Lister *ls, const char *between) {
  if (ls->stack.size() < 2) return false;
  std::string last = ls->stack.back().text;
  ls->stack.pop_back();
  return append_top(ls, between + last);
}

// Arguments that count from 0 in the program are written "+1", as SYLK
// text counts them from 1.
bool list_function(R1C1Lister *ls, const BytecodeInstr &in, const uint8_t *q) {
  const char *name = sylk_function_name(in.op);
  if (name == nullptr) return false;
  bool counted = in.size > in.opcode_bytes;
  size_t count = counted ? q[0] : static_cast<size_t>(in.op_class - OPCLASS_FUNCTION_0);
  if (count > ls->stack.size()) return false;
  size_t first = ls->stack.size() - count;
  for (size_t i = 0; i < count; i++) {
    if (sylk_argument_counts_from_one(in.op, static_cast<int>(i), static_cast<int>(count))) {
      ls->stack[first + i].text += "+1";
      ls->stack[first + i].marked = false;
    }
  }
  return call_text(ls, name, count, false);
}

// Operators: AND, OR and NOT are written as functions.
bool list_binary(R1C1Lister *ls, int op) {
  if (ls->stack.size() < 2) return false;
  if (op == OP_AND || op == OP_OR) return call_text(ls, sylk_function_name(op), 2, true);
  return join_top(ls, opcode_name(op));
}

bool list_prefix(R1C1Lister *ls, int op) {
  if (ls->stack.empty()) return false;
  if (op == OP_NOT) return call_text(ls, sylk_function_name(op), 1, true);
  ls->stack.back().text.insert(0, opcode_name(op));
  ls->stack.back().marked = false;
  return true;
}

bool list_immediate(R1C1Lister *ls, int op, const uint8_t *q) {
  return append_top(ls, opcode_name(op + 4) + number_text(q));
}

// An operand: pushes its text. `in.op_class` 0-13.
bool list_operand(R1C1Lister *ls, const BytecodeInstr &in, const uint8_t *q) {
  int c = in.op_class;
  std::string text;
  bool ok = true;
  if (c <= 3) {
    text = list_cell(c, q);
  } else if (c == OPCLASS_RANGE) {
    text = list_range(q);
  } else if (c == OPCLASS_NAME) {
    ok = list_name(ls, q, &text);
  } else if (c >= OPCLASS_LINK_CELL && c <= OPCLASS_LINK_NAME) {
    ok = link_prefix(ls, q[0], &text);
    text += c == OPCLASS_LINK_RANGE  ? list_range(q + 1)
            : c == OPCLASS_LINK_NAME ? word_text(q + 1)
                                     : list_cell(c - OPCLASS_LINK_CELL, q + 1);
  } else if (c == OPCLASS_NUMBER) {
    text = number_text(q);
  } else if (c == OPCLASS_TEXT) {
    ok = text_constant(q, &text);
  } else {
    return false;
  }
  if (ok) ls->stack.push_back({text});
  return ok;
}

bool list_instruction(R1C1Lister *ls, const BytecodeInstr &in, const uint8_t *q) {
  int c = in.op_class;
  switch (c) {
    case OPCLASS_IMMEDIATE:
      return list_immediate(ls, in.op, q);
    case OPCLASS_BINARY:
      return list_binary(ls, in.op);
    case OPCLASS_PREFIX:
      return list_prefix(ls, in.op);
    case OPCLASS_FUNCTION_VARIABLE:
      return list_function(ls, in, q);
    case OPCLASS_SILENT:  // layout the compiler kept, and markers
    case OPCLASS_JUMP:    // the conditional's jumps: its arguments stand
      return true;
    case OPCLASS_LIST_SEPARATOR:
      return join_top(ls, ",");
    case OPCLASS_PARENTHESISED:
      if (ls->stack.empty()) return false;
      ls->stack.back() = {"(" + ls->stack.back().text + ")", true};
      return true;
    case OPCLASS_OPEN_PAREN:
      ls->stack.push_back({"("});
      return true;
    case OPCLASS_CLOSE_PAREN:
      return append_top(ls, ")") && join_top(ls, "");
    default:
      if (c >= OPCLASS_FUNCTION_0 && c <= OPCLASS_FUNCTION_5) return list_function(ls, in, q);
      return c <= OPCLASS_TEXT && list_operand(ls, in, q);
  }
}

bool list_all(R1C1Lister *ls, const uint8_t *code, size_t length) {
  const uint8_t *p = code;
  const uint8_t *end = code + length;
  while (p < end) {
    BytecodeInstr in;
    size_t size = bytecode_decode(p, static_cast<size_t>(end - p), &in);
    if (size == 0 || in.op_class < 0) return false;
    const uint8_t *operand = p + in.opcode_bytes;
    p += size;
    if (in.op == OP_END) return ls->stack.size() == 1;
    if (!list_instruction(ls, in, operand)) return false;
    if (!ls->stack.empty() && ls->stack.back().text.size() > TEXT_MAX) return false;
  }
  return false;
}

}  // namespace

int write_r1c1_formula(WorksheetDocument *document, int formula, char *out) {
  out[0] = '\0';
  size_t length;
  const uint8_t *code = doc_formula_code(document, static_cast<unsigned>(formula), &length);
  if (code == nullptr ||
      bytecode_verify(code, length, BYTECODE_FORMULA, nullptr, nullptr) != BYTECODE_OK) {
    return 0;
  }
  R1C1Lister ls{{}, document};
  if (!list_all(&ls, code, length)) return 0;
  const std::string &text = ls.stack.back().text;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}
