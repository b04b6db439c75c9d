#include "formula/lister.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/lexer.h"
#include "formula/sheet_ref_decode.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"

// ---------------------------------------------------------------------------
// Partial-text stack

namespace {

// Inserts n characters at buffer position `pos` of the stacked texts; the
// texts that begin after `pos` move up.
bool stack_insert(ListerStack *s, size_t pos, const char *text, size_t n) {
  if (n >= s->size - s->length) return false;
  std::memmove(s->buffer + pos + n, s->buffer + pos, s->length + 1 - pos);
  std::memcpy(s->buffer + pos, text, n);
  for (int i = 0; i < s->count; i++) {
    if (s->start[i] > pos) s->start[i] += n;
  }
  s->length += n;
  return true;
}

// Makes text i and the text after it one text.
void stack_merge_next(ListerStack *s, int i) {
  size_t nul = s->start[i + 1] - 1;
  std::memmove(s->buffer + nul, s->buffer + nul + 1, s->length - nul);
  for (int j = i + 1; j + 1 < s->count; j++) s->start[j] = s->start[j + 1] - 1;
  s->count--;
  s->length--;
}

size_t stack_text_end(const ListerStack *s, int i) {
  return i + 1 < s->count ? s->start[i + 1] - 1 : s->length;
}

}  // namespace

void lister_stack_init(ListerStack *stack, char *buffer, size_t size) {
  stack->buffer = buffer;
  stack->size = size;
  stack->count = 0;
  stack->length = 0;
  buffer[0] = '\0';
}

bool lister_push(ListerStack *stack, const char *text, size_t n) {
  if (stack->count >= LISTER_STACK_DEPTH) return false;
  size_t at = stack->count == 0 ? 0 : stack->length + 1;
  if (at >= stack->size || n >= stack->size - at) return false;
  std::memcpy(stack->buffer + at, text, n);
  stack->buffer[at + n] = '\0';
  stack->start[stack->count++] = at;
  stack->length = at + n;
  return true;
}

bool lister_append(ListerStack *stack, const char *text, size_t n) {
  return stack->count > 0 && stack_insert(stack, stack->length, text, n);
}

bool lister_prefix_insert(ListerStack *stack, const char *text, size_t n) {
  return stack->count > 0 && stack_insert(stack, stack->start[stack->count - 1], text, n);
}

bool lister_pop(ListerStack *stack) {
  if (stack->count == 0) return false;
  stack->count--;
  stack->length = stack->count > 0 ? stack->start[stack->count] - 1 : 0;
  return true;
}

bool lister_join(ListerStack *stack) {
  if (stack->count < 2) return false;
  stack_merge_next(stack, stack->count - 2);
  return true;
}

bool lister_join_list(ListerStack *stack, int n, char separator) {
  if (n < 1 || stack->count < n) return false;
  for (int i = stack->count - n + 1; i < stack->count; i++) {
    stack->buffer[stack->start[i] - 1] = separator;
  }
  stack->count -= n - 1;
  return true;
}

bool lister_move_top_under(ListerStack *stack, int depth) {
  if (depth < 1 || stack->count < depth + 1) return false;
  int top = stack->count - 1, target = top - depth;
  size_t moved = stack->length - stack->start[top];
  std::rotate(stack->buffer + stack->start[target], stack->buffer + stack->start[top],
              stack->buffer + stack->length);
  // The NUL that ended the text below the moved one now ends the block.
  for (int i = target + 1; i < top; i++) stack->start[i] += moved;
  stack->count--;
  stack->length--;
  return true;
}

bool lister_infix_join(ListerStack *stack, const char *op, size_t n) {
  return stack->count >= 3 && lister_append(stack, op, n) && lister_move_top_under(stack, 1) &&
         lister_join(stack);
}

// ---------------------------------------------------------------------------
// Listing

namespace {

// Characters a script or procedure name may hold unquoted, beside letters,
// digits and the absolute-reference marker.
constexpr const char *NAME_EXTRA_CHARS = "_#%.";

struct Lister {
  ListerStack stack;
  WorksheetDocument *document;  // the formula's document
  const uint8_t *end;           // the end of the code
  const uint8_t *p;             // the next instruction
  int style;                    // the document's reference style
  int previous_op;              // the instruction listed last
};

bool append_text(Lister *ls, const char *text, size_t n) {
  return lister_append(&ls->stack, text, n);
}

bool append_cstr(Lister *ls, const char *text) { return append_text(ls, text, std::strlen(text)); }

bool append_pstr(Lister *ls, const LenString *text) {
  return append_text(ls, reinterpret_cast<const char *>(text + 1), text[0]);
}

bool append_repeated(Lister *ls, char c, int n) {
  char run[255];
  std::memset(run, c, sizeof run);
  return append_text(ls, run, static_cast<size_t>(n));
}

int16_t read_short(const uint8_t *q) { return static_cast<int16_t>(le_get_u16(q)); }

bool is_layout_opcode(uint8_t op) { return op >= OP_BLANK && op <= OP_COMMENT; }

// One layout token at *cursor as the compiler writes it: a comment alone,
// or line breaks and then blanks, each run going on past a full count
// (LAYOUT_COUNT_MAX). Appends its text when `write` is set and advances
// the cursor past it; false when it runs past the code.
bool layout_token(Lister *ls, const uint8_t **cursor, bool write) {
  const uint8_t *q = *cursor;
  size_t left = static_cast<size_t>(ls->end - q);
  if (left > 0 && *q == OP_COMMENT) {
    if (left < 3 || le_get_u16(q + 1) > left - 3) return false;
    size_t n = le_get_u16(q + 1);
    *cursor = q + 3 + n;
    return !write || append_text(ls, reinterpret_cast<const char *>(q + 3), n);
  }
  for (int pass = 0; pass < 2; pass++) {
    uint8_t one = pass == 0 ? OP_LINE_BREAK : OP_BLANK;
    char c = pass == 0 ? '\n' : ' ';
    for (int n = LAYOUT_COUNT_MAX;
         n == LAYOUT_COUNT_MAX && q < ls->end && (*q == one || *q == one + 2);) {
      n = 1;
      if (*q == one + 2) {
        if (ls->end - q < 2) return false;
        n = q[1];
      }
      q += *q == one ? 1 : 2;
      if (write && !append_repeated(ls, c, n)) return false;
    }
  }
  *cursor = q;
  return true;
}

// The layout that a marker (40 or 41) at *cursor introduces: its token's
// start in *token (null when the marker is absent); the cursor moves past.
bool layout_after_marker(Lister *ls, const uint8_t **cursor, uint8_t marker,
                         const uint8_t **token) {
  *token = nullptr;
  if (*cursor >= ls->end || **cursor != marker) return true;
  *token = ++*cursor;
  return layout_token(ls, cursor, false);
}

bool append_layout_at(Lister *ls, const uint8_t *token) {
  return token == nullptr || layout_token(ls, &token, true);
}

// Reference text and names

bool append_deleted_reference(Lister *ls) {
  return append_pstr(ls, msg_lookup(MSG_DELETED_REFERENCE));
}

// The link entry of a link byte, or null when the document has none.
const DocLink *link_entry(const Lister *ls, int link) {
  const WorksheetDocument *d = ls->document;
  if (d == nullptr || d->links == nullptr || link >= d->link_count) return nullptr;
  return d->links[link].name != nullptr ? &d->links[link] : nullptr;
}

bool link_is_open(const DocLink *entry) {
  return entry->document != nullptr && doc_is_open(entry->document);
}

// The document a linked reference's sheets belong to, or null.
const WorksheetDocument *linked_document(const Lister *ls, int link) {
  const DocLink *entry = link_entry(ls, link);
  if (entry == nullptr) return nullptr;
  return link_is_open(entry) ? entry->document : entry->shadow;
}

bool has_bracket(const LenString *name) {
  return std::memchr(name + 1, '[', name[0]) != nullptr ||
         std::memchr(name + 1, ']', name[0]) != nullptr;
}

// Writes the name of linked document `link` and ":". Bare when the
// document is open and its name is plain; otherwise in single quotes when
// it is open, in brackets when not. Quotes inside a quoted name are
// doubled, and a name the brackets cannot hold goes in quotes, so that the
// text compiles back to the same link.
bool append_link_prefix(Lister *ls, int link) {
  const DocLink *entry = link_entry(ls, link);
  if (entry == nullptr) return true;
  bool open = link_is_open(entry);
  const LenString *name =
      !open && entry->path != nullptr && entry->path[0] > 0 ? entry->path : entry->name;
  const char *text = reinterpret_cast<const char *>(name + 1);
  bool ok;
  if (open && ref_name_is_plain(name)) {
    ok = append_pstr(ls, name);
  } else if (open || has_bracket(name)) {
    char quoted[ref_quoted_size(PSTR_MAX_LEN)];
    ok = append_text(ls, quoted, ref_quote_text(quoted, text, name[0]));
  } else {
    ok = append_cstr(ls, "[") && append_pstr(ls, name) && append_cstr(ls, "]");
  }
  return ok && append_cstr(ls, ":");
}

// The common end of every operand: the linked document's name (when the
// operand had a link byte) and the operand's text, into the top text.
bool append_operand(Lister *ls, int link, const LenString *text) {
  return (link < 0 || append_link_prefix(ls, link)) && append_pstr(ls, text);
}

// A reference that cannot be written (a cell outside the sheet, a sheet
// that is gone) lists as the deleted-reference text.
bool append_reference(Lister *ls, int link, const LenString *text, bool writable) {
  return writable ? append_operand(ls, link, text) : append_deleted_reference(ls);
}

// Whether rows or columns resolved against the current cell lie on the
// sheet: the reference writers would wrap them.
bool on_sheet(std::initializer_list<int> indexes) {
  for (int index : indexes) {
    if (index < 0 || index > SHEET_INDEX_MASK) return false;
  }
  return true;
}

// Whether the sheet part of an end can be written: a named end (mode bits
// `mode` as the first end's) needs its name, any other its position.
bool sheet_part_known(unsigned mode, const LenString *name, int position) {
  return (mode & REF_FIRST_SHEET_NAMED) ? name != nullptr && name[0] > 0 : position >= 0;
}

// Row or column of a stored reference: relative ones count from the
// current cell.
int resolve(int16_t stored, bool absolute, int current) {
  return absolute ? stored : stored + current;
}

// Absolute marks of the cell classes: 0 both relative, 1 the column
// absolute, 2 the row absolute, 3 both.
unsigned cell_flags(int cell_class) {
  unsigned flags = 0;
  if (cell_class & 2) flags |= REF_FIRST_ROW_ABS;
  if (cell_class & 1) flags |= REF_FIRST_COL_ABS;
  return flags;
}

bool list_cell(Lister *ls, int cell_class, const uint8_t *q, int link) {
  unsigned flags = cell_flags(cell_class);
  int row = resolve(read_short(q), flags & REF_FIRST_ROW_ABS, current_row);
  int column = resolve(read_short(q + 2), flags & REF_FIRST_COL_ABS, current_column);
  LenString text[REF_TEXT_SIZE];
  cell_ref_text(text, REF_TEXT_NO_SHEET, row, column, flags, ls->style);
  return append_reference(ls, link, text, on_sheet({row, column}));
}

// Four bounds of a range (first row, last row, first column, last column)
// resolved by the corner bits of `flags`.
void range_bounds(const uint8_t *q, unsigned flags, int bounds[4]) {
  bounds[0] = resolve(read_short(q), flags & RANGE_FIRST_ROW_ABS, current_row);
  bounds[1] = resolve(read_short(q + 2), flags & RANGE_LAST_ROW_ABS, current_row);
  bounds[2] = resolve(read_short(q + 4), flags & RANGE_FIRST_COL_ABS, current_column);
  bounds[3] = resolve(read_short(q + 6), flags & RANGE_LAST_COL_ABS, current_column);
}

bool list_range(Lister *ls, const uint8_t *q, int link) {
  unsigned flags = q[0] & RANGE_CORNER_BITS;
  int b[4];
  range_bounds(q + 1, flags, b);
  LenString text[REF_TEXT_SIZE];
  range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, b[0], b[1], b[2], b[3], flags,
                 ls->style);
  return append_reference(ls, link, text, on_sheet({b[0], b[1], b[2], b[3]}));
}

bool list_name(Lister *ls, const uint8_t *q) {
  int index = le_get_u16(q);
  const WorksheetDocument *d = ls->document;
  if (d == nullptr || index >= d->name_count || d->names[index] == nullptr) {
    return append_deleted_reference(ls);
  }
  return append_operand(ls, -1, name_record_text(d->names[index]));
}

// A cell on a given sheet (classes 47 to 50, and 52 to 55 after the link
// byte). Named sheets list by name; positions as "S" and the position, an
// offset counting from the current sheet's position.
bool list_sheet_cell(Lister *ls, int cell_class, const uint8_t *q, int link) {
  const WorksheetDocument *d = link >= 0 ? linked_document(ls, link) : ls->document;
  int kind = q[0];
  const LenString *stored_name = kind == SHEET_SPEC_NAME ? q + 1 : nullptr;
  int value = kind == SHEET_SPEC_NAME ? 0 : read_short(q + 1);
  int sheet;
  unsigned flags =
      cell_flags(cell_class) | (formula_read_sheet_ref(d, &q, &sheet, current_sheet, 0) &
                                (REF_FIRST_SHEET_ABS | REF_FIRST_SHEET_NAMED));
  int row = resolve(read_short(q), flags & REF_FIRST_ROW_ABS, current_row);
  int column = resolve(read_short(q + 2), flags & REF_FIRST_COL_ABS, current_column);
  const LenString *name = stored_name;
  if (kind == SHEET_SPEC_INDEX) {
    name = sheet >= 0 ? sheet_name(d, sheet) : nullptr;
  } else if (kind == SHEET_SPEC_OFFSET) {
    int base = sheet_position(current_document, current_sheet);
    value = base >= 0 ? base + value : -1;
  }
  LenString text[REF_TEXT_SIZE];
  ref_to_text(text, name, value, row, column, flags, ls->style);
  return append_reference(ls, link, text,
                          on_sheet({row, column}) && sheet_part_known(flags, name, value));
}

// A three-dimensional range (class 51, and 56 after the link byte).
bool list_sheet_range(Lister *ls, const uint8_t *q, int link) {
  const WorksheetDocument *d = link >= 0 ? linked_document(ls, link) : ls->document;
  LenString first[PSTR_MAX_LEN + 2], last[PSTR_MAX_LEN + 2];
  int first_position, last_position;
  unsigned flags = static_cast<unsigned>(formula_read_sheet_span_text(
      d, &q, first, last, &first_position, &last_position, current_sheet));
  int b[4];
  range_bounds(q, flags, b);
  // The decoder names every end it finds a sheet for; ends kept by
  // position list as positions.
  const LenString *first_name = (flags & REF_FIRST_SHEET_NAMED) ? first : nullptr;
  const LenString *last_name = (flags & REF_LAST_SHEET_NAMED) ? last : nullptr;
  LenString text[REF_TEXT_SIZE];
  range_ref_text_named(text, first_name, last_name, first_position, last_position, b[0], b[1], b[2],
                       b[3], flags, ls->style);
  bool writable = on_sheet({b[0], b[1], b[2], b[3]}) &&
                  sheet_part_known(flags, first_name, first_position) &&
                  sheet_part_known(flags >> 2, last_name, last_position);
  return append_reference(ls, link, text, writable);
}

bool list_number(Lister *ls, const uint8_t *q) {
  double value;
  uint64_t bits = le_get_u64(q);
  std::memcpy(&value, &bits, sizeof value);
  LenString text[PSTR_MAX_LEN + 2];
  real_to_exact_pstr(text, value);
  return append_pstr(ls, text);
}

bool list_text_constant(Lister *ls, const uint8_t *q) {
  if (!append_cstr(ls, "\"")) return false;
  for (int i = 1; i <= q[0]; i++) {
    if (q[i] == '"' && !append_cstr(ls, "\"")) return false;
    if (!append_text(ls, reinterpret_cast<const char *>(q + i), 1)) return false;
  }
  return append_cstr(ls, "\"");
}

// Names of script globals and procedures

bool name_char_plain(unsigned char c) {
  return (CharClassTable[c] & (CC_UPPER | CC_LOWER | CC_DIGIT)) != 0 || c == ABSOLUTE_MARKER ||
         (c != '\0' && std::strchr(NAME_EXTRA_CHARS, c) != nullptr);
}

// Whether a script or procedure name needs quotes to be read back: a
// character the lexer does not continue a name with, a first character
// that cannot start one, or a quote.
bool name_needs_quotes(const char *text, size_t n) {
  if (n == 0) return true;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if ((CharClassTable[first] & (CC_UPPER | CC_LOWER)) == 0 && first != ABSOLUTE_MARKER) return true;
  for (size_t i = 0; i < n; i++) {
    if (!name_char_plain(static_cast<unsigned char>(text[i]))) return true;
  }
  return false;
}

// Room for the longest name text: a script's name, ":" and a name, all
// quoted.
constexpr size_t EXTERNAL_NAME_TEXT_MAX = ref_quoted_size(2 * PSTR_MAX_LEN + 1);

size_t copy_name(char *out, const char *text, size_t n) {
  if (name_needs_quotes(text, n)) return ref_quote_text(out, text, n);
  std::memcpy(out, text, n);
  return n;
}

// Writes the name of external-name entry `index` into `out`
// (EXTERNAL_NAME_TEXT_MAX bytes) and returns its length: for calls of kind
// 6 or 7 the name alone, otherwise the script's name, ":" and the name.
// When the name needs quotes the whole text is quoted; otherwise a script
// name that needs them is quoted alone. A name with a quote in it is quoted
// on its own, its quotes doubled: the lexer takes the quotes off a quoted
// name part, doubled ones included, but leaves a whole quoted text as it
// stands inside. A script's name with a colon is quoted with the name
// ('a:b:c'), as 'a:b':c would read as a cell or name of a linked document.
// An entry that is gone gives the deleted-reference text.
size_t external_name_text(const Lister *ls, int index, bool name_only, char *out) {
  const WorksheetDocument *d = ls->document;
  const LenString *descriptor = doc_external_descriptor(d, index);
  int skip =
      descriptor != nullptr && descriptor[0] >= 1 ? external_descriptor_header(descriptor) - 1 : 1;
  if (descriptor == nullptr || descriptor[0] < skip) {
    const LenString *deleted = msg_lookup(MSG_DELETED_REFERENCE);
    std::memcpy(out, deleted + 1, deleted[0]);
    return deleted[0];
  }
  const char *name = reinterpret_cast<const char *>(descriptor + 1 + skip);
  size_t name_length = static_cast<size_t>(descriptor[0] - skip);
  int module = d->externals[index].data[0];
  const LenString *script = module < d->module_count ? d->modules[module].name : nullptr;
  if (name_only || script == nullptr) return copy_name(out, name, name_length);
  const char *script_text = reinterpret_cast<const char *>(script + 1);
  bool quote_whole =
      name_needs_quotes(name, name_length) || std::memchr(script_text, ':', script[0]) != nullptr;
  if (quote_whole && std::memchr(name, '\'', name_length) == nullptr) {
    char whole[2 * PSTR_MAX_LEN + 1];
    std::memcpy(whole, script_text, script[0]);
    whole[script[0]] = ':';
    std::memcpy(whole + script[0] + 1, name, name_length);
    return ref_quote_text(out, whole, script[0] + 1 + name_length);
  }
  size_t at = copy_name(out, script_text, script[0]);
  out[at++] = ':';
  return at + copy_name(out + at, name, name_length);
}

bool append_external_name(Lister *ls, int index) {
  char text[EXTERNAL_NAME_TEXT_MAX];
  return append_text(ls, text, external_name_text(ls, index, false, text));
}

// A variable or call index: one byte, or 255 and a word.
int read_index(const uint8_t *q) { return q[0] == 255 ? le_get_u16(q + 1) : q[0]; }

// Calls and subscript lists

// Builds "name(arguments)" from the top n + 1 texts: the arguments, then
// the layout before the opcode. The markers 40 (layout before the closing
// parenthesis) and 41 (layout between the name and the opening one) may
// follow the instruction, in that order.
bool list_call_text(Lister *ls, int n, const char *name, size_t name_length, const char *open,
                    const char *close) {
  const uint8_t *before_close, *after_name;
  if (!layout_after_marker(ls, &ls->p, OP_LAYOUT_BEFORE_CLOSE, &before_close) ||
      !layout_after_marker(ls, &ls->p, OP_LAYOUT_AFTER_NAME, &after_name)) {
    return false;
  }
  ListerStack *s = &ls->stack;
  if (n < 0 || s->count < n + 1) return false;
  if (!append_text(ls, name, name_length) || !append_layout_at(ls, after_name) ||
      !append_cstr(ls, open)) {
    return false;
  }
  if (n > 0 && !(lister_move_top_under(s, n) &&
                 lister_join_list(s, n, static_cast<char>(intl.list_separator)))) {
    return false;
  }
  return append_layout_at(ls, before_close) && append_cstr(ls, close);
}

// Calls (OP_CALL, OP_CALL_EXTERNAL): count byte, call kind, index; OP_CALL_RESULT follows.
bool list_external_call(Lister *ls, const uint8_t *q) {
  if (q[1] == CALL_KIND_LINE_MARKER) return lister_pop(&ls->stack);
  int index = read_index(q + 2);
  if (ls->p < ls->end && *ls->p == OP_CALL_RESULT) ls->p++;
  // Calls of kinds 6 and 7 name external functions, written without a
  // script.
  char name[EXTERNAL_NAME_TEXT_MAX];
  size_t length = external_name_text(ls, index, q[1] == 6 || q[1] == 7, name);
  return list_call_text(ls, q[0], name, length, "(", ")");
}

// The parts a subscript of each kind takes from the stack ('p') and the
// text around them; kinds not listed are invalid.
const char *subscript_pattern(int kind) {
  switch (kind) {
    case 1:
      return "p";
    case 2:
      return "p..p";
    case 4:
      return "p*";
    case 5:
      return "p..p*";
    case 8:
      return "p?";
    case 9:
      return "p..p?";
    case 13:
      return "*p";
    case 14:
      return "p..p*p";
    default:
      return nullptr;
  }
}

// Turns the parts of one subscript, starting with text `first`, into its
// text. Returns false when the kind is invalid or text does not fit.
bool build_subscript(ListerStack *s, int first, const char *pattern) {
  bool started = false;
  for (const char *c = pattern; *c != '\0'; c++) {
    if (*c == 'p') {
      if (started) stack_merge_next(s, first);
      started = true;
    } else if (!stack_insert(s, started ? stack_text_end(s, first) : s->start[first], c, 1)) {
      return false;
    }
  }
  return true;
}

// Class 44: word subscript descriptor (count in bits 0-1, the kind of
// subscript k in bits 4k to 4k+3), then the variable for 167 and 168. The
// parts of the subscripts lie below the layout of the instruction.
bool list_subscripts(Lister *ls, int op, const uint8_t *q) {
  unsigned descriptor = le_get_u16(q);
  int n = descriptor & 3;
  if (n == 0) return false;
  const char *patterns[3];
  int parts = 0;
  for (int k = 0; k < n; k++) {
    patterns[k] = subscript_pattern((descriptor >> (4 * (k + 1))) & 0xF);
    if (patterns[k] == nullptr) return false;
    parts += static_cast<int>(std::count(patterns[k], patterns[k] + std::strlen(patterns[k]), 'p'));
  }
  ListerStack *s = &ls->stack;
  if (s->count < parts + 1) return false;
  int first = s->count - 1 - parts;
  for (int k = 0; k < n; k++) {
    if (!build_subscript(s, first + k, patterns[k])) return false;
  }
  if (op == OP_ARRAY_NEW) return list_call_text(ls, n, "", 0, "[", "]");
  char name[EXTERNAL_NAME_TEXT_MAX];
  size_t length = external_name_text(ls, read_index(q + 3), false, name);
  return list_call_text(ls, n, name, length, "[", "]");
}

// A call that ends with the missing-argument marker of its last required
// argument was typed without that argument (the compiler adds the marker
// only then): the marker's text, the layout before ")", joins the argument
// before it, so that the listing compiles back to the same call. Returns
// the argument count to list.
int drop_left_out_argument(Lister *ls, int op, int n) {
  OpcodeDescriptor d;
  if (ls->previous_op != OP_MISSING_ARG || !opcode_descriptor(op, &d) || d.min_args < 2 ||
      n != d.min_args || ls->stack.count < n + 1) {
    return n;
  }
  stack_merge_next(&ls->stack, ls->stack.count - 3);
  return n - 1;
}

bool list_function(Lister *ls, const BytecodeInstr &in, const uint8_t *q) {
  if (in.op == OP_CALL || in.op == OP_CALL_EXTERNAL) return list_external_call(ls, q);
  bool counted = in.size > in.opcode_bytes;
  int n = counted ? q[0]
          : in.op_class >= OPCLASS_FUNCTION_0 && in.op_class <= OPCLASS_FUNCTION_5
              ? in.op_class - OPCLASS_FUNCTION_0
              : 0;
  n = drop_left_out_argument(ls, in.op, n);
  const char *name = opcode_name(in.op);
  return list_call_text(ls, n, name, std::strlen(name), "(", ")");
}

// Class 16: the top value and an immediate number, listed with the name
// of the plain operator (the opcode plus 4).
bool list_immediate(Lister *ls, const BytecodeInstr &in, const uint8_t *q) {
  const uint8_t *before_number;
  if (ls->stack.count < 2 || !append_cstr(ls, opcode_name(in.op + 4)) ||
      !layout_after_marker(ls, &ls->p, OP_LAYOUT_BEFORE_CLOSE, &before_number) ||
      !append_layout_at(ls, before_number) || !list_number(ls, q)) {
    return false;
  }
  return lister_join(&ls->stack);
}

bool list_instruction(Lister *ls, const BytecodeInstr &in, const uint8_t *q) {
  ListerStack *s = &ls->stack;
  int c = in.op_class;
  switch (c) {
    case 0:
    case 1:
    case 2:
    case 3:
      return list_cell(ls, c, q, -1);
    case 6:
    case 7:
    case 8:
    case 9:
      return list_cell(ls, c - OPCLASS_LINK_CELL, q + 1, q[0]);
    case OPCLASS_RANGE:
      return list_range(ls, q, -1);
    case OPCLASS_LINK_RANGE:
      return list_range(ls, q + 1, q[0]);
    case OPCLASS_NAME:
      return list_name(ls, q);
    case OPCLASS_LINK_NAME:
      return append_operand(ls, q[0], q + 1);
    case OPCLASS_NUMBER:
      return list_number(ls, q);
    case OPCLASS_TEXT:
      return list_text_constant(ls, q);
    case OPCLASS_VARIABLE:
      return append_external_name(ls, read_index(q + 1));
    case OPCLASS_FUNCTION_COUNTED:
    case OPCLASS_FUNCTION_VARIABLE:
      return list_function(ls, in, q);
    case OPCLASS_IMMEDIATE:
      return list_immediate(ls, in, q);
    case OPCLASS_BINARY:
    case OPCLASS_KEYWORD_OPERATOR: {
      const char *name = opcode_name(in.op);
      return lister_infix_join(s, name, std::strlen(name));
    }
    case OPCLASS_PREFIX:
      return s->count >= 2 && append_cstr(ls, opcode_name(in.op)) && lister_move_top_under(s, 1);
    case OPCLASS_POSTFIX:
    case OPCLASS_KEYWORD_SUFFIX:
      return append_cstr(ls, opcode_name(in.op)) && lister_join(s);
    case OPCLASS_KEYWORD:
      return append_cstr(ls, opcode_name(in.op));
    case OPCLASS_SILENT:
    case OPCLASS_JUMP:
      return lister_pop(s);
    case OPCLASS_LIST_SEPARATOR: {
      char separator = static_cast<char>(intl.list_separator);
      return append_text(ls, &separator, 1) && lister_join(s);
    }
    case OPCLASS_PARENTHESISED:
      return append_cstr(ls, ")") && lister_join(s) && lister_prefix_insert(s, "(", 1);
    case OPCLASS_OPEN_PAREN:
      return append_cstr(ls, "(");
    case OPCLASS_CLOSE_PAREN:
      return append_cstr(ls, ")") && lister_join(s) && lister_join(s);
    case OPCLASS_DELETED_REF:
      return append_deleted_reference(ls);
    case OPCLASS_SUBSCRIPTS:
      return list_subscripts(ls, in.op, q);
    case 47:
    case 48:
    case 49:
    case 50:
      return list_sheet_cell(ls, c - OPCLASS_SHEET_CELL, q, -1);
    case 52:
    case 53:
    case 54:
    case 55:
      return list_sheet_cell(ls, c - OPCLASS_LINK_SHEET_CELL, q + 1, q[0]);
    case OPCLASS_SHEET_RANGE:
      return list_sheet_range(ls, q, -1);
    case OPCLASS_LINK_SHEET_RANGE:
      return list_sheet_range(ls, q + 1, q[0]);
    case OPCLASS_NO_TEXT:
      return true;
    default:
      // Functions of fixed argument counts; classes without text of their
      // own (33 to 40, 43) keep their layout as a text of its own. Others,
      // and opcodes this program does not know, cannot be listed.
      if (c >= OPCLASS_FUNCTION_0 && c <= OPCLASS_FUNCTION_5) return list_function(ls, in, q);
      return (c >= 33 && c <= 40) || c == 43;
  }
}

bool list_all(Lister *ls) {
  ListerStack *s = &ls->stack;
  for (;;) {
    // The layout written before the instruction starts its text.
    if (!lister_push(s, "", 0)) return false;
    while (ls->p < ls->end && is_layout_opcode(*ls->p)) {
      if (!layout_token(ls, &ls->p, true)) return false;
    }
    BytecodeInstr in;
    size_t size = bytecode_decode(ls->p, static_cast<size_t>(ls->end - ls->p), &in);
    if (size == 0 || in.op_class < 0) return false;
    const uint8_t *operand = ls->p + in.opcode_bytes;
    ls->p += size;
    if (in.op == OP_END) {
      // The layout before the end closes the text; texts that stand on
      // their own (keywords) run together.
      while (s->count > 1) {
        if (!lister_join(s)) return false;
      }
      return true;
    }
    if (!list_instruction(ls, in, operand)) return false;
    ls->previous_op = in.op;
  }
}

}  // namespace

int16_t list_code(WorksheetDocument *document, const uint8_t *code, size_t length, char *out,
                  size_t out_size) {
  if (out_size == 0) return -1;
  out[0] = '\0';
  if (code == nullptr ||
      bytecode_verify(code, length, BYTECODE_FORMULA, nullptr, nullptr) != BYTECODE_OK) {
    return -1;
  }
  CurrentCellGuard saved_cell;
  current_document = document;
  Lister ls;
  // The length is returned as a 16-bit number.
  lister_stack_init(&ls.stack, out, std::min<size_t>(out_size, INT16_MAX + 1));
  ls.document = document;
  ls.end = code + length;
  ls.p = code;
  ls.style = REF_STYLE_A1;
  ls.previous_op = OP_END;
  if (document != nullptr) ls.style = document->reference_style;
  bool ok = list_all(&ls);
  saved_cell.restore();
  if (!ok) {
    out[0] = '\0';
    return -1;
  }
  return static_cast<int16_t>(ls.stack.length);
}

int16_t list_formula(WorksheetDocument *document, int formula_index, char *out, size_t out_size) {
  size_t length;
  const uint8_t *code = doc_formula_code(document, formula_index, &length);
  if (code == nullptr) {
    if (out_size > 0) out[0] = '\0';
    return -1;
  }
  return list_code(document, code, length, out, out_size);
}
