// 1-2-3 formula bytes into formula text: the postfix codes are replayed on
// a stack of operand texts, so the result is text that the formula
// compiler reads as if typed. Parentheses are added wherever the file's
// grouping differs from the one our operator precedence would give, so
// the text means what the codes mean.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "data/opcodes.h"
#include "formats/lotus/lotus_charset.h"
#include "formats/lotus/lotus_formula_table.h"
#include "formats/lotus/lotus_numbers.h"
#include "formats/lotus/lotus_state.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/intl.h"
#include "foundation/pstring.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"

namespace {

constexpr int STACK_MAX = 99;
constexpr int AREA_SIZE = LOTUS_FORMULA_TEXT_SIZE;
constexpr int WK1_ROWS = 8192;
constexpr int WK1_COLUMNS = 256;
constexpr int MULTI_SHEET_SHEETS = 100;
constexpr int ATOM_LEVEL = 9;  // binds tighter than any operator

// How an entry's text joins an operator: an operand that needs no
// parentheses, a binary operation or a prefix operation of our language,
// at the operator's precedence level.
enum EntryKind : uint8_t { ENTRY_ATOM, ENTRY_BINARY, ENTRY_PREFIX };

struct Entry {
  int start;  // in the area
  EntryKind kind;
  uint8_t level;
};

struct DecodeStack {
  char area[AREA_SIZE];
  int used;  // bytes of the area in use, NULs included
  Entry entries[STACK_MAX];
  int depth;
};

// A text being put together, at most one area long.
struct TextBuilder {
  char text[AREA_SIZE];
  int length;
  bool overflow;

  void add(const char *s, int n) {
    if (overflow || length + n >= AREA_SIZE) {
      overflow = true;
      return;
    }
    std::memcpy(text + length, s, static_cast<size_t>(n));
    length += n;
  }
  void add(const char *s) { add(s, static_cast<int>(std::strlen(s))); }
  void add(char c) { add(&c, 1); }
};

// The formula being read.
struct Cursor {
  const uint8_t *p;
  const uint8_t *end;

  bool has(long n) const { return n >= 0 && end - p >= n; }
};

const char *entry_text(const DecodeStack &s, int i) { return s.area + s.entries[i].start; }

bool push(DecodeStack &s, const char *text, int length, EntryKind kind, int level) {
  if (s.depth >= STACK_MAX || s.used + length + 1 > AREA_SIZE) return false;
  std::memcpy(s.area + s.used, text, static_cast<size_t>(length));
  s.area[s.used + length] = '\0';
  s.entries[s.depth++] = Entry{s.used, kind, static_cast<uint8_t>(level)};
  s.used += length + 1;
  return true;
}

// Replaces the top `n` entries by the built text.
bool replace_top(DecodeStack &s, int n, const TextBuilder &b, EntryKind kind, int level) {
  if (b.overflow) return false;
  s.depth -= n;
  if (n > 0) s.used = s.entries[s.depth].start;
  return push(s, b.text, b.length, kind, level);
}

// Adds entry `i`, in parentheses when `wrap`.
void add_entry(TextBuilder &b, const DecodeStack &s, int i, bool wrap) {
  if (wrap) b.add('(');
  b.add(entry_text(s, i));
  if (wrap) b.add(')');
}

int operator_level(int op) {
  OpcodeDescriptor d;
  return opcode_descriptor(op, &d) ? d.flags : 0;
}

// Whether an entry needs parentheses as the left or right operand of a
// binary operator of `level` (operators of one level group from the left),
// or as the operand of a prefix operator of `level`.
bool wrap_left(const Entry &e, int level) {
  if (e.kind == ENTRY_BINARY) return e.level < level;
  return e.kind == ENTRY_PREFIX && e.level <= level;
}
bool wrap_right(const Entry &e, int level) { return e.kind != ENTRY_ATOM && e.level <= level; }
bool wrap_prefix_operand(const Entry &e, int level) {
  return e.kind != ENTRY_ATOM && e.level < level;
}

bool binary(DecodeStack &s, const char *symbol, int op, bool spaced) {
  if (s.depth < 2) return false;
  const int level = operator_level(op);
  const int left = s.depth - 2, right = s.depth - 1;
  TextBuilder b{};
  add_entry(b, s, left, wrap_left(s.entries[left], level));
  if (spaced) b.add(' ');
  b.add(symbol);
  if (spaced) b.add(' ');
  add_entry(b, s, right, wrap_right(s.entries[right], level));
  return replace_top(s, 2, b, ENTRY_BINARY, level);
}

bool prefix(DecodeStack &s, const char *symbol, int op, bool parenthesised) {
  if (s.depth < 1) return false;
  const int level = operator_level(op);
  const int top = s.depth - 1;
  TextBuilder b{};
  b.add(symbol);
  add_entry(b, s, top, parenthesised || wrap_prefix_operand(s.entries[top], level));
  return replace_top(s, 1, b, ENTRY_PREFIX, level);
}

bool parenthesise(DecodeStack &s) {
  if (s.depth < 1) return false;
  TextBuilder b{};
  add_entry(b, s, s.depth - 1, true);
  return replace_top(s, 1, b, ENTRY_ATOM, ATOM_LEVEL);
}

// A number as the general number format prints it; a negative one is a
// negation in our language.
bool push_number(DecodeStack &s, double value) {
  if (!std::isfinite(value)) return false;
  LenString text[PSTR_MAX_LEN + 2];
  real_to_pstr(text, value);
  const bool negative = text[0] > 0 && text[1] == '-';
  return push(s, reinterpret_cast<const char *>(text + 1), text[0],
              negative ? ENTRY_PREFIX : ENTRY_ATOM,
              negative ? operator_level(OP_NEGATE) : ATOM_LEVEL);
}

// A text constant in double quotes, inner quotes doubled; a file's text
// (`from_file`) is in 1-2-3's character set.
bool push_quoted(DecodeStack &s, const char *text, bool from_file = false) {
  TextBuilder b{};
  b.add('"');
  for (const char *c = text; *c != '\0'; c++) {
    const char ch =
        from_file ? static_cast<char>(lotus_char_to_internal(static_cast<uint8_t>(*c))) : *c;
    if (ch == '"') b.add('"');
    b.add(ch);
  }
  b.add('"');
  return !b.overflow && push(s, b.text, b.length, ENTRY_ATOM, ATOM_LEVEL);
}

// The NUL-terminated text at the cursor, which it passes; null when the
// formula ends before the NUL.
const char *read_text(Cursor &c) {
  const void *nul = std::memchr(c.p, 0, static_cast<size_t>(c.end - c.p));
  if (nul == nullptr) return nullptr;
  const char *text = reinterpret_cast<const char *>(c.p);
  c.p = static_cast<const uint8_t *>(nul) + 1;
  return text;
}

// One corner of a reference: row and column, and their absolute marks.
struct Corner {
  int row;
  int column;
  bool row_absolute;
  bool column_absolute;
};

// A WKS/WK1 reference word: absolute in the low 15 bits, or with bit 15
// an offset from the own cell, wrapped around the sheet.
bool decode_word(uint16_t word, int own, int size, int *value, bool *absolute) {
  *absolute = (word & 0x8000) == 0;
  *value = *absolute ? word & 0x7FFF : (own + word) & (size - 1);
  return *value < size;
}

bool read_wk1_corner(Cursor &c, Corner *k) {
  if (!c.has(4)) return false;
  const bool ok =
      decode_word(le_get_u16(c.p), current_column, WK1_COLUMNS, &k->column, &k->column_absolute) &&
      decode_word(le_get_u16(c.p + 2), current_row, WK1_ROWS, &k->row, &k->row_absolute);
  c.p += 4;
  return ok;
}

// Multi-sheet coordinates: row, sheet, column, always absolute; the sheets
// lie side by side, 256 columns each, as the reader places them.
bool read_multi_sheet_corner(Cursor &c, Corner *k, bool row_relative, bool column_relative) {
  if (!c.has(4)) return false;
  const int sheet = c.p[2];
  k->row = static_cast<int16_t>(le_get_u16(c.p));
  k->column = sheet * WK1_COLUMNS + c.p[3];
  k->row_absolute = !row_relative;
  k->column_absolute = !column_relative;
  c.p += 4;
  return k->row >= 0 && k->row < WK1_ROWS && sheet < MULTI_SHEET_SHEETS;
}

// The last defined name of the document whose range is exactly this one.
const NameRecord *name_of_range(const Corner &a, const Corner &b) {
  WorksheetDocument *doc = current_document;
  if (doc == nullptr) return nullptr;
  for (int i = doc->name_count - 1; i >= 0; i--) {
    if (doc->names[i] == nullptr || name_resolve_range(doc, i) < 0) continue;
    const RangeRef &r = name_range.range;
    if (r.document != doc || r.first_sheet != current_sheet || r.last_sheet != current_sheet) {
      continue;
    }
    if (r.first_row == a.row && r.last_row == b.row && r.first_column == a.column &&
        r.last_column == b.column) {
      return doc->names[i];
    }
  }
  return nullptr;
}

bool push_reference(DecodeStack &s, Corner a, Corner b) {
  if (a.row > b.row) {
    std::swap(a.row, b.row);
    std::swap(a.row_absolute, b.row_absolute);
  }
  if (a.column > b.column) {
    std::swap(a.column, b.column);
    std::swap(a.column_absolute, b.column_absolute);
  }
  if (const NameRecord *name = name_of_range(a, b)) {
    const LenString *text = name_record_text(name);
    return push(s, reinterpret_cast<const char *>(text + 1), text[0], ENTRY_ATOM, ATOM_LEVEL);
  }
  unsigned flags =
      (a.row_absolute ? REF_FIRST_ROW_ABS : 0) | (a.column_absolute ? REF_FIRST_COL_ABS : 0) |
      (b.row_absolute ? REF_LAST_ROW_ABS : 0) | (b.column_absolute ? REF_LAST_COL_ABS : 0);
  LenString text[REF_TEXT_SIZE];
  int length = range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, a.row, b.row, a.column,
                              b.column, flags, REF_STYLE_A1);
  return push(s, reinterpret_cast<const char *>(text + 1), length, ENTRY_ATOM, ATOM_LEVEL);
}

bool wk1_reference(DecodeStack &s, Cursor &c, bool range) {
  Corner a{}, b{};
  if (!read_wk1_corner(c, &a)) return false;
  if (range && !read_wk1_corner(c, &b)) return false;
  return push_reference(s, a, range ? b : a);
}

// Flags byte: bit 0 first column, bit 1 first row, bit 3 last column,
// bit 4 last row relative.
bool multi_sheet_reference(DecodeStack &s, Cursor &c, bool range) {
  if (!c.has(1)) return false;
  const uint8_t flags = *c.p++;
  Corner a{}, b{};
  if (!read_multi_sheet_corner(c, &a, flags & 0x02, flags & 0x01)) return false;
  if (range && !read_multi_sheet_corner(c, &b, flags & 0x10, flags & 0x08)) return false;
  return push_reference(s, a, range ? b : a);
}

// Whether `name` can stand as a function name: a letter, then letters,
// digits, "_" and ".".
bool is_identifier(const char *name) {
  auto letter = [](unsigned char ch) { return (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z'; };
  if (!letter(static_cast<unsigned char>(name[0]))) return false;
  for (const char *c = name + 1; *c != '\0'; c++) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (!letter(ch) && !(ch >= '0' && ch <= '9') && ch != '_' && ch != '.') return false;
  }
  return true;
}

// name(arguments), the top `count` entries joined by the list separator.
bool call(DecodeStack &s, const char *name, int count) {
  if (count < 0 || s.depth < count || name == nullptr || name[0] == '\0') return false;
  TextBuilder b{};
  b.add(name);
  b.add('(');
  for (int i = s.depth - count; i < s.depth; i++) {
    if (i > s.depth - count) b.add(static_cast<char>(intl.list_separator));
    b.add(entry_text(s, i));
  }
  b.add(')');
  return replace_top(s, count, b, ENTRY_ATOM, ATOM_LEVEL);
}

bool function(DecodeStack &s, Cursor &c, int code, bool multi_sheet) {
  const int last = multi_sheet ? LOTUS_LAST_MULTI_SHEET_FUNCTION : LOTUS_LAST_FUNCTION;
  if (multi_sheet && code == 0x83) code = 0x37;
  if (code > last) return false;
  const int i = code - LOTUS_FIRST_FUNCTION;
  const uint8_t op = lotus_function_opcodes[i];
  if (op == LOTUS_NOT_CONVERTED) return false;
  int count = lotus_function_args[i];
  if (count == LOTUS_VARIABLE_ARGS || (multi_sheet && code >= 0x5B && code <= 0x62)) {
    if (!c.has(1)) return false;
    count = *c.p++;
  }
  return call(s, op == LOTUS_TEXT_ENTRY ? lotus_function_texts[i] : opcode_name(op), count);
}

// 0x7A: count byte, u16 length, the NUL-terminated name within that length.
bool add_in(DecodeStack &s, Cursor &c) {
  if (!c.has(3)) return false;
  const int count = c.p[0];
  const int length = le_get_u16(c.p + 1);
  if (!c.has(3 + length)) return false;
  const char *name = reinterpret_cast<const char *>(c.p + 3);
  if (std::memchr(name, 0, static_cast<size_t>(length)) == nullptr || !is_identifier(name)) {
    return false;
  }
  c.p += 3 + length;
  return call(s, name, count);
}

// Tells the user of a reference into another file, with the document of
// the worksheet window activated last current meanwhile.
void notice_external_reference() {
  LenString cell[REF_TEXT_SIZE];
  cell_ref_text(cell, REF_TEXT_NO_SHEET, current_row, current_column, 0, REF_STYLE_A1);
  char text[REF_TEXT_SIZE + 64];
  std::snprintf(text, sizeof text, "Check %s at %s!", "External Sheet Reference",
                reinterpret_cast<const char *>(cell + 1));
  CurrentCellGuard guard;
  if (front_view != nullptr && front_view->document != nullptr)
    current_document = front_view->document;
  user_hooks.notice(text);
}

// 0x07, 0x08 of multi-sheet files: a reference text. One into another file
// ("<<" first) becomes a text constant; any other must be one reference.
bool reference_text(DecodeStack &s, Cursor &c) {
  const char *text = read_text(c);
  if (text == nullptr) return false;
  if (std::strncmp(text, "<<", 2) == 0) {
    notice_external_reference();
    return push_quoted(s, text);
  }
  RefSpec parsed{};
  if (!parse_reference_text(&parsed, text, 0)) return false;
  return push(s, text, static_cast<int>(std::strlen(text)), ENTRY_ATOM, ATOM_LEVEL);
}

// The binary operators of codes 0x09-0x13 with their native opcodes.
struct BinaryOperator {
  const char *symbol;
  int op;
};
constexpr BinaryOperator BINARY_OPERATORS[] = {
    {"+", OP_ADD},        {"-", OP_SUBTRACT},    {"*", OP_MULTIPLY},
    {"/", OP_DIVIDE},     {"^", OP_POWER},       {"=", OP_EQUAL},
    {"<>", OP_NOT_EQUAL}, {"<=", OP_LESS_EQUAL}, {">=", OP_GREATER_EQUAL},
    {"<", OP_LESS},       {">", OP_GREATER},
};

// One WKS/WK1 code below the functions (multi-sheet operators already
// mapped); false when it cannot be converted.
bool operator_code(DecodeStack &s, Cursor &c, int code, bool multi_sheet) {
  const bool later = multi_sheet || lotus_read_state->later_than_wks;
  switch (code) {
    case 0x00: {
      if (multi_sheet) {
        double value;
        if (!c.has(LOTUS_REAL10_SIZE) || !lotus_real10_to_double(c.p, &value)) return false;
        c.p += LOTUS_REAL10_SIZE;
        return push_number(s, value);
      }
      if (!c.has(8)) return false;
      const uint64_t bits = le_get_u64(c.p);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      c.p += 8;
      return push_number(s, value);
    }
    case 0x01:
    case 0x02:
      return multi_sheet ? multi_sheet_reference(s, c, code == 0x02)
                         : wk1_reference(s, c, code == 0x02);
    case 0x04:
      return parenthesise(s);
    case 0x05: {
      if (!c.has(2)) return false;
      const int16_t v = static_cast<int16_t>(le_get_u16(c.p));
      c.p += 2;
      if (multi_sheet) return push_number(s, lotus_small_number(v));
      return push_number(s, v);
    }
    case 0x06: {
      const char *text = later ? read_text(c) : nullptr;
      if (text == nullptr) return false;
      return push_quoted(s, text, true);
    }
    case 0x08:
      return prefix(s, "-", OP_NEGATE, false);
    case 0x14:
    case 0x15: {
      const int op = code == 0x14 ? OP_AND : OP_OR;
      return binary(s, opcode_name(op), op, true);
    }
    case 0x16:
      return prefix(s, opcode_name(OP_NOT), OP_NOT, true);
    case 0x17:
      return s.depth >= 1;
    case 0x18:
      return later && binary(s, "&", OP_CONCAT, false);
    default:
      if (code >= 0x09 && code <= 0x13) {
        const BinaryOperator &o = BINARY_OPERATORS[code - 0x09];
        return binary(s, o.symbol, o.op, false);
      }
      return false;
  }
}

// The multi-sheet codes that differ from WKS/WK1 ones; `code` is mapped to
// its WKS/WK1 code where it is one. True when handled here.
bool multi_sheet_code(DecodeStack &s, Cursor &c, int *code, bool *ok) {
  static constexpr int SKIPPED[] = {4, 5, 10};  // after 0x09, 0x0A, 0x0B
  switch (*code) {
    case 0x07:
    case 0x08:
      *ok = reference_text(s, c);
      return true;
    case 0x09:
    case 0x0A:
    case 0x0B:
      *ok = c.has(SKIPPED[*code - 0x09]);
      if (*ok) c.p += SKIPPED[*code - 0x09];
      return true;
    case 0x0C:
    case 0x0D:
      *ok = true;
      return true;
    default:
      if (*code >= 0x0E && *code <= 0x1E) *code -= 6;
      return false;
  }
}

bool decode_code(DecodeStack &s, Cursor &c, int code, bool multi_sheet) {
  if (multi_sheet) {
    bool ok = false;
    if (multi_sheet_code(s, c, &code, &ok)) return ok;
  }
  if (code == 0x7A) return add_in(s, c);
  if (code >= LOTUS_FIRST_FUNCTION) return function(s, c, code, multi_sheet);
  return operator_code(s, c, code, multi_sheet);
}

int fail() {
  lotus_read_state->decode_status = LOTUS_DECODE_FAILED;
  return 0;
}

}  // namespace

int lotus_decode_formula(char *text) {
  LotusReadState &state = *lotus_read_state;
  text[0] = '\0';
  Cursor c{state.formula, state.formula_end};
  if (c.p == nullptr || c.end == nullptr || c.end < c.p) return fail();
  const bool multi_sheet = state.multi_sheet != 0;
  DecodeStack stack_area;
  DecodeStack *stack = &stack_area;
  stack->used = 0;
  stack->depth = 0;
  bool ok = true;
  while (ok) {
    if (!c.has(1)) {
      ok = false;
      break;
    }
    const int code = *c.p++;
    if (code == 0x03) break;
    ok = decode_code(*stack, c, code, multi_sheet);
  }
  state.formula = c.p;
  state.stack_depth = static_cast<int16_t>(stack->depth);
  // A formula leaves exactly one operand.
  if (ok && stack->depth == 1) std::memcpy(text, stack->area, static_cast<size_t>(stack->used));
  ok = ok && stack->depth == 1;
  return ok ? 1 : fail();
}
