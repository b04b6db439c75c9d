// The bytecode token scanner: walks compiled formula code token by token,
// steps over operands by their layout, stops at the token classes its
// caller asks for and can decode a reference operand into a range.
//
// A scan starts on a block of known length (token_scan_begin, or
// token_scan_formula for a record of a formula table); the block is
// verified before the first step and every step stays inside it, so code
// read from a file cannot make a scan run past its end or loop. Damaged
// code ends the scan as if at its end, with `damaged` set.
#ifndef VORLA_SHEET_TOKEN_SCAN_H
#define VORLA_SHEET_TOKEN_SCAN_H

#include <cstddef>
#include <cstdint>

#include "sheet/reference.h"

struct WorksheetDocument;

// Options of bytecode_next_token: a token of a class listed stops the scan.
// Callers: dependency collection 0x0b; reference adjustment 0x0a, 0x0c,
// 0x03, 0x09; block copy between documents 0x39; name use 0x01; the native
// file reader and writer 0x6b.
enum TokenScanOption : unsigned {
  SCAN_NAMES = 0x01,        // classes 5 and 11
  SCAN_LOCAL_REFS = 0x02,   // classes 0..4 and 47..51
  SCAN_DECODE = 0x04,       // not a stop: decode the reference stopped at
  SCAN_LINKED_REFS = 0x08,  // classes 6..10, 52..56 and 11
  SCAN_CALLS = 0x10,        // classes 14, 15 and 44
  SCAN_JUMPS = 0x20,        // class 28 when the opcode is 28 or 29
  SCAN_FUNCTIONS = 0x40,    // classes 20..26 and 14, 15, 44
  SCAN_TEXTS = 0x80,        // classes 11, 13 and 38
};

// The class bytecode_next_token returns at the end of the code (the end
// opcode 255), and after damaged code. Every scan stops there.
constexpr int TOKEN_CLASS_END = 33;

// The scanner's shared state. Callers may move `cursor` (to step over an
// operand they read); the scan stays within [start, end).
struct TokenScanState {
  const uint8_t *cursor;   // where the next token starts
  const uint8_t *start;    // the block being scanned
  const uint8_t *end;      // one past its last byte
  const uint8_t *token;    // first byte of the last token read
  const uint8_t *operand;  // its operand (after the opcode and any page bytes)
  size_t token_size;       // bytes of the last token, opcode and operand
  uint16_t opcode;         // extended opcode number of the last token
  bool damaged;            // the block failed verification or a step ran off it
  RangeRef ref;            // the scanned reference (SCAN_DECODE)
};

extern TokenScanState token_scan;

// Starting a scan

// Starts a scan of `length` bytes of formula code at `code`: verifies them
// (formula/bytecode.h) and puts the cursor at the first token. 1 when the
// code is sound; 0 when it is not, the scan then being at its end with
// `damaged` set. The scanned reference is left as it was.
int token_scan_begin(const uint8_t *code, size_t length);
// token_scan_begin on the code of formula `index` of the document; 0 with
// `damaged` set also for a free or unknown index.
int token_scan_formula(const WorksheetDocument *document, unsigned index);

// Stepping

// Reads tokens from the cursor and returns the class of the first one that
// `options` (TokenScanOption) asks to stop at, or TOKEN_CLASS_END at the
// end of the code. On a stop the cursor stands at the token's operand;
// with SCAN_DECODE a reference operand is decoded into `ref` in the
// context of the current document, sheet, row and column (see below), and
// after a decoded stop of classes 47..56 the cursor stands past the link
// index and sheet specifier, at the row word. The caller steps over the
// operand itself (token_scan_skip) before the next call.
//
// Decoding: relative rows and columns add the current row and column
// modulo 32768. Classes 0..4 set rows and columns only. Classes 6..10 and
// 52..56 take the document of the current document's link entry (its
// shadow when the link is not bound; null when it has neither), classes
// 6..10 both sheets from that document's first tab. Classes 47..50 and 51
// read the sheets in the current document, 52..56 in the linked one.
int bytecode_next_token(unsigned options);
// Puts the cursor after the whole token last read.
void token_scan_skip();

#endif
