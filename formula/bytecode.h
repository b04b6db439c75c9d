// Formula bytecode: how opcodes are numbered and written, the operand
// shapes of the opcode classes, the opcode descriptors of the commands file
// as the formula language reads them, and the one verifier of stored code.
//
// Cell formulas, names, script statements and the embedded expressions of
// command arguments all compile into this one bytecode. It is stored in
// documents and script files: every number, size and order below is a file
// format. Multi-byte fields are little-endian and unaligned (read them with
// foundation/byteorder.h); texts are length-prefixed, at most 255 bytes.
//
// Code read from a file runs only after bytecode_verify has accepted it;
// every other reader here may then step through it without bounds checks.
#ifndef VORLA_FORMULA_BYTECODE_H
#define VORLA_FORMULA_BYTECODE_H

#include <cstddef>
#include <cstdint>

#include "data/opcodes.h"  // OP_... of every opcode, OPCODE_COUNT

// Extended opcode numbers -------------------------------------------------
//
// Every opcode has an extended number 0..OPCODE_COUNT-1; it is also the
// lexer's token kind and the index of the opcode's descriptor. Stored in
// code: do not renumber.
//
//   0..255 (but 239, 240, 241, 254)  one byte, the number itself
//   256 + id   page byte 254, id byte      (id 0..211)
//   512 + id   page byte 241, id byte      (id 0..83, database functions)
//   768 + id   page byte 240, id byte      (id 0..47, chart functions)
//   1024 + id  page byte 239, 16-bit id    (id 0..205)
enum BytecodePage {
  OP_PAGE254_BASE = 256,
  OP_PAGE241_BASE = 512,
  OP_PAGE240_BASE = 768,
  OP_PAGE239_BASE = 1024,
  // The last number of each page; start-up requires 467, 595 and 815 to be
  // in use and the number after each to be free.
  OP_PAGE254_LAST = OP_PERCENT,
  OP_PAGE241_LAST = OP_PAGE241_END,
  OP_PAGE240_LAST = OP_PAGE240_END,
  OP_PAGE239_LAST = OP_ERRORTRAPS,
};

// Opcodes with a fixed meaning in the compiler, interpreter or lister.
enum BytecodeOpcode {
  OP_UNIT_FIRST = OP_IN,  // 63..72: unit suffixes into twips
  OP_UNIT_LAST = OP_MILLIMETRE,
  OP_BASE_FUNCTION_FIRST = OP_ISERR,
  OP_BASE_FUNCTION_LAST = OP_ERROR_97,

  // Page 254
  OP_SUBSCRIPT_ALL_MARK = 420,    // id 164: marks "*" and "?"
  OP_SUBSCRIPT_RANGE_MARK = 421,  // id 165: marks ".."
};

// Call kinds of opcodes 27 and 238 that change the operand's shape: a line
// marker carries 8 bytes (source offset, fragment length, source length)
// in place of the index.
enum { CALL_KIND_LINE_MARKER = 5, LINE_MARKER_OPERAND_BYTES = 8 };

// The count byte of 33 and 34 holds at most this many; a longer run is
// written as full runs and the rest. The layout after a marker (40, 41)
// ends at its first blank run shorter than full: an empty one (33 0)
// closes a layout that has no blanks, or ends with a full run, so that
// the layout of the next token is not read as part of it.
constexpr int LAYOUT_COUNT_MAX = 255;

// Opcode classes ----------------------------------------------------------
//
// Byte 2 of a descriptor. The class says how operands are written, how the
// lister prints the opcode and whether the scanner finds a reference in it.
// Fixed numbers.
enum OpcodeClass {
  OPCLASS_CELL = 0,               // 0..3: row and column relative, column absolute,
                                  // row absolute, both absolute; short row, short col
  OPCLASS_RANGE = 4,              // byte flags, four short bounds
  OPCLASS_NAME = 5,               // word name index
  OPCLASS_LINK_CELL = 6,          // 6..9: byte link, short row, short column
  OPCLASS_LINK_RANGE = 10,        // byte link, byte flags, four short
  OPCLASS_LINK_NAME = 11,         // byte link, byte length, name
  OPCLASS_NUMBER = 12,            // double
  OPCLASS_TEXT = 13,              // byte length, bytes
  OPCLASS_VARIABLE = 14,          // byte kind, index byte (255: word follows)
  OPCLASS_FUNCTION_COUNTED = 15,  // count byte
  OPCLASS_IMMEDIATE = 16,         // double
  OPCLASS_BINARY = 17,
  OPCLASS_PREFIX = 18,
  OPCLASS_POSTFIX = 19,
  OPCLASS_FUNCTION_0 = 20,  // 20..25: fixed 0..5 arguments
  OPCLASS_FUNCTION_5 = 25,
  OPCLASS_FUNCTION_VARIABLE = 26,  // count byte
  OPCLASS_SILENT = 27,             // code without text
  OPCLASS_JUMP = 28,               // short displacement
  OPCLASS_LIST_SEPARATOR = 29,
  OPCLASS_PARENTHESISED = 30,
  OPCLASS_OPEN_PAREN = 31,
  OPCLASS_CLOSE_PAREN = 32,
  OPCLASS_PAGE = 41,              // page byte: the id follows
  OPCLASS_DELETED_REF = 42,       // byte n counting itself, n - 1 bytes
  OPCLASS_SUBSCRIPTS = 44,        // word subscript descriptor, variable
  OPCLASS_KEYWORD = 45,           // printed as a word of its own
  OPCLASS_KEYWORD_SUFFIX = 46,    // appended to the preceding text
  OPCLASS_SHEET_CELL = 47,        // 47..50: sheet specifier, short row, short column
  OPCLASS_SHEET_RANGE = 51,       // byte flags, two sheet specifiers, four short
  OPCLASS_LINK_SHEET_CELL = 52,   // 52..55: byte link, then as 47..50
  OPCLASS_LINK_SHEET_RANGE = 56,  // byte link, then as 51
  OPCLASS_KEYWORD_OPERATOR = 57,  // byte length, the token's text
  OPCLASS_NO_TEXT = 58,
  OPCLASS_LAST_EXPRESSION = 58,  // classes above are statement keywords
};

// Range flags (classes 4, 10, 51, 56): the absolute marks of the corners;
// in a three-dimensional range the sheet modes sit above them.
enum RangeFlagBits {
  RANGE_FIRST_ROW_ABS = 0x01,
  RANGE_FIRST_COL_ABS = 0x02,
  RANGE_LAST_ROW_ABS = 0x04,
  RANGE_LAST_COL_ABS = 0x08,
  RANGE_CORNER_BITS = 0x0F,
  RANGE_FIRST_SHEET_SHIFT = 4,  // 2 bits, a SheetMode
  RANGE_LAST_SHEET_SHIFT = 6,   // 2 bits, a SheetMode
};

// The sheet of a three-dimensional range end: a name is length-prefixed,
// every other mode a short.
enum SheetMode {
  SHEET_MODE_OFFSET = 0,    // from the current sheet's position
  SHEET_MODE_POSITION = 1,  // position in the sheet order
  SHEET_MODE_NAME = 2,
  SHEET_MODE_INDEX = 3,  // the sheet's identity in the sheet index
};

// Kind byte of the sheet specifier of a cell on a given sheet (classes
// 47..50, 52..55): kind 0 is followed by a length-prefixed name, the others
// by a short.
enum SheetSpecKind {
  SHEET_SPEC_NAME = 0,
  SHEET_SPEC_POSITION = 1,
  SHEET_SPEC_OFFSET = 2,
  SHEET_SPEC_INDEX = 3,
};

// Descriptor flags and formula flags --------------------------------------
//
// Byte 3 of an operator's descriptor is its precedence level 1..8 (higher
// binds tighter). For operands, functions and the list separator it is a
// flags byte: 0x08, 0x10 and 0x20 are syntax flags, every other bit a
// formula flag. The compiler ORs the flags of every operand (0..35) and
// function (above 72, but 467) token into the formula flags, a 16-bit word
// stored with every document formula.
enum FormulaFlagBits {
  FORMULA_FLAG_VOLATILE = 0x01,  // evaluated on every recalculation pass
  FORMULA_FLAG_SCRIPT = 0x02,    // script state; recalculated when stored
  FORMULA_FLAG_CELLS = 0x04,     // reads cells of its document
  OPFLAG_COUNT_BYTE = 0x08,      // an argument count byte follows
  OPFLAG_SYNTAX = 0x10,
  OPFLAG_REF_FIRST_ARG = 0x20,        // first argument compiled as a reference
  FORMULA_FLAG_DOCUMENT = 0x40,       // dirty whenever its document changes
  FORMULA_FLAG_LATE_VOLATILE = 0x80,  // evaluated on every pass, after the rest
  // An expression whose flags have none of these bits is constant and may
  // be evaluated once at compile time; the foreign-format importers test
  // the second mask for the same purpose.
  FORMULA_FLAGS_NONCONSTANT = 0xC7,
  FORMULA_FLAGS_IMPORT_NONCONSTANT = 0xC5,
};

inline bool formula_flags_constant(unsigned flags) {
  return (flags & FORMULA_FLAGS_NONCONSTANT) == 0;
}

// The opcode descriptor (`OpcodeDescriptor`) ------------------------------
//
// The commands file holds one descriptor per opcode in use: bytes 0 and 1
// the minimum and maximum argument counts (functions), byte 2 the class,
// byte 3 the level or flags, byte 4 not read by the formula language (the
// foreign-format converters keep their own function code there), then the
// NUL-terminated name: the keyword the lexer recognises and the lister
// prints. This is the decoded form; the bytes stay in the loaded file.
struct OpcodeDescriptor {
  uint8_t min_args;
  uint8_t max_args;
  uint8_t op_class;
  uint8_t flags;  // the precedence level for operators
  uint8_t aux;
  const char *name;  // in the loaded commands file; "" when unnamed
};

// Queries of the loaded opcode table (safe before loading: nothing is in use)

// Fills `out` with the descriptor of extended opcode `op`; 1 when `op` is in
// use, 0 (and `out` untouched) for a free or out-of-range number.
int opcode_descriptor(int op, OpcodeDescriptor *out);
// The opcode's class from its descriptor, or -1 when the number is not in
// use (a reader takes such an opcode as invalid: no operands, error 35).
int opcode_class(int op);
// The opcode's name, "" when it has none or is not in use.
const char *opcode_name(int op);
// Whether the extended number can be written at all: 0..1229 within the
// page limits, and not one of the four page bytes.
bool opcode_number_valid(int op);
// Whether the class is an operator class (16..19, 57), whose byte 3 is a
// precedence level rather than flags.
bool opcode_class_is_operator(int op_class);

// The class the bytecode fixes for an opcode whose operands the interpreter
// reads by opcode (references, numbers, texts, jumps, operators, page bytes,
// the deleted reference, the sheet-qualified references), or -1 when the
// opcode table is free to choose. A table whose descriptor differs from a
// fixed class, or gives another opcode a class with operand bytes, would
// make the class-driven readers step differently from the interpreter;
// opcode_table_classes_fit refuses it.
int opcode_fixed_class(int op);
// 1 when every descriptor of the loaded table agrees with
// opcode_fixed_class and only the opcodes fixed with them carry classes
// with operand bytes; else 0, with the first offending opcode in *bad_op.
int opcode_table_classes_fit(int *bad_op);

// Writing and reading opcodes ---------------------------------------------

// Bytes that writing `op` takes: 1, 2 (page 254, 241, 240) or 3 (page 239).
// `op` must satisfy opcode_number_valid.
int opcode_size(int op);
// Writes `op` at `p` by the one rule above; returns the bytes written. The
// caller checks room first (opcode_size).
int opcode_write(uint8_t *p, int op);
// Reads the opcode at `p`, of which `avail` bytes may be read: returns the
// bytes it takes (1..3) and the extended number in *op, or 0 when the
// page's id does not fit in `avail`. An id beyond its page's limit gives a
// number outside 0..1229 or past the page's last (opcode_number_valid false).
size_t opcode_read(const uint8_t *p, size_t avail, int *op);

// The index of a variable or call (after the variable kind or call kind):
// one byte up to 253, else 255 and a word. Returns the bytes written (the
// caller checks room for 3) or read.
size_t bytecode_write_index(uint8_t *p, unsigned index);
size_t bytecode_read_index(const uint8_t *p, unsigned *index);

// Stepping over one instruction -------------------------------------------

// One decoded instruction. Offsets count from the instruction's first byte.
struct BytecodeInstr {
  int op;                // extended number (may be invalid: see opcode_read)
  int op_class;          // -1 for an invalid or free number
  uint8_t opcode_bytes;  // 1..3
  bool has_jump;         // 28, 29, 242, 245
  size_t size;           // whole instruction, opcode included
  size_t jump_field;     // offset of the displacement field (has_jump)
  long jump_target;      // field offset + displacement; may lie outside
};

// Decodes the instruction at `p` without running it, reading at most
// `avail` bytes. Returns its size, or 0 when it is malformed: an operand
// runs past `avail`, a length is below its minimum (235 or 253 with n < 1
// resp. n < 2, 243 with n < 3), a sheet specifier kind is above 3. An
// invalid or free opcode number decodes as the opcode bytes alone.
// Relies on the loaded opcode table for the count byte of functions.
size_t bytecode_decode(const uint8_t *p, size_t avail, BytecodeInstr *out);
// The size of the instruction at `p` in verified code (no bounds checks).
size_t bytecode_instruction_size(const uint8_t *p);

// What one instruction takes from the value stack and leaves on it.
struct BytecodeStackEffect {
  int pops;    // entries it needs and takes (a function's arguments)
  int pushes;  // entries it leaves in their place
};

// The stack effect of the decoded instruction `in` at `p`: by opcode for
// the statement, call, solve and array opcodes, else by class: operands
// push one value, operators replace their operands by one, a function its
// arguments (the count byte's value, or the class's fixed count, or the
// descriptor's minimum). Invalid opcodes, layout and markers take nothing.
// The flow of the procedure entry, the returns, the ends and the solve
// opcodes is the verifier's. Returns 0 when a count byte lies outside the
// descriptor's minimum and maximum.
int bytecode_stack_effect(const uint8_t *p, const BytecodeInstr *in, BytecodeStackEffect *out);
// The values the instruction at `p` takes, as bytecode_stack_effect counts
// them, read from its opcode and count byte alone: the interpreter asks it
// of every function it runs, so its operands are not decoded.
int bytecode_pops(const uint8_t *p);
// Whether a false jump that goes on at `next` and lands at `target` skips
// the then-part of a conditional without an else part: the last
// instruction before `target`, layout aside, is that conditional's 142.
// The conditional is then worth 0, a value its then-part would have left.
// The code between must be whole instructions; a jump back is no such skip.
bool bytecode_skips_conditional(const uint8_t *next, const uint8_t *target);
// The procedure entry (246) a procedure or handler starts with: `start`
// itself, or the instruction after the line marker that code compiled with
// debugging information puts before the entry. Null when neither, or when
// the entry would lie at or past `end`.
const uint8_t *bytecode_procedure_entry(const uint8_t *start, const uint8_t *end);
// Bytes taken by the sheet specifier at `p` (classes 47..50, 52..55): 3
// for a position, offset or index; 2 + length for a name. Verified code.
size_t bytecode_sheet_spec_size(const uint8_t *p);

// Verifying a code block ----------------------------------------------------

enum BytecodeMode {
  // A formula or an embedded expression: expression opcodes only, jumps
  // only forward, the last instruction (and only it) the end opcode 255.
  BYTECODE_FORMULA = 0,
  // The code part of a script's code block (up to its tables): any opcode,
  // jumps either way, the last instruction 252 (end of the run).
  BYTECODE_SCRIPT = 1,
};

enum BytecodeFault {
  BYTECODE_OK = 0,
  BYTECODE_MALFORMED = 1,    // an instruction runs past the block or has a bad length
  BYTECODE_BAD_JUMP = 2,     // a jump lands outside the block or inside an instruction
  BYTECODE_BAD_END = 3,      // the block does not end with its end opcode
  BYTECODE_NOT_ALLOWED = 4,  // an opcode the mode does not admit
  BYTECODE_BAD_SOLVE = 5,    // 30 and 156 not paired, or a jump across their bounds
  BYTECODE_NO_MEMORY = 6,    // the work bitmap could not be allocated (error 21 posted)
  BYTECODE_BAD_COUNT = 7,    // a count byte outside the function's argument counts
  BYTECODE_UNDERFLOW = 8,    // an instruction takes more values than its path has pushed
  BYTECODE_BAD_JOIN = 9,     // paths meet with different stack depths
};

struct BytecodeCheck {
  int fault;      // BytecodeFault
  size_t offset;  // the first byte of the offending instruction
};

// Checks `length` bytes of code before anything steps through them: every
// instruction lies inside the block and its lengths are at least their
// minimum, every jump lands on the first byte of an instruction of the
// same solve region, 30 and 156 pair up, and the block ends as `mode`
// requires. Along every path the stack depth is tracked from 0 at the
// start, after each procedure entry, at each solve expression and at code
// no path reaches (the globals' code of a script): no instruction takes
// more than its path has pushed, paths meet with one depth, and a solve
// expression leaves exactly its value. A conditional without an else part
// counts as leaving its value on both paths; when it is false the
// interpreter finds one value fewer and ends the run with an error. Returns BYTECODE_OK or the
// first fault (also in *check when not null). With `starts` (one bit per code byte, (length + 7) /
// 8 bytes, bit i % 8 of byte i / 8) the caller also gets the instruction starts, to check entry
// offsets into a script. Posts nothing but error 21; the caller reports damaged code with its own
// numbered error.
int bytecode_verify(const uint8_t *code, size_t length, int mode, BytecodeCheck *check,
                    uint8_t *starts);

#endif
