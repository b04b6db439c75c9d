// Decoders of the sheet specifiers of sheet-qualified references in
// formula bytecode (formula/bytecode.h: SheetSpecKind for a cell on a given
// sheet, SheetMode in the flags byte of a three-dimensional range). Every
// reader of such references (operand loaders, lister, dependency scanner,
// reference adjuster, document writer) decodes them here.
//
// The cursors point into verified code (bytecode_verify); nothing is
// bounds-checked.
#ifndef VORLA_FORMULA_SHEET_REF_DECODE_H
#define VORLA_FORMULA_SHEET_REF_DECODE_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Mode bits returned for each specifier kind: the sheet modes of both ends
// of a reference, as the reference flags carry them.
enum SheetSpecModeBits : uint8_t {
  SHEET_SPEC_BITS_OFFSET = 0x00,
  SHEET_SPEC_BITS_POSITION = 0x50,
  SHEET_SPEC_BITS_NAME = 0xA0,
  SHEET_SPEC_BITS_INDEX = 0xF0,
};

// Decodes the specifier at *cursor (kind byte and value) and advances the
// cursor past it. *sheet receives the id of the sheet it names in
// `document`, or -1 when it names none (always -1 without a document).
// An offset counts from the position of `current_sheet` (a sheet id of the
// current document); with `wrap` the position wraps modulo the number of
// sheets. Returns the SheetSpecModeBits of the kind.
int formula_read_sheet_ref(const WorksheetDocument *document, const uint8_t **cursor, int *sheet,
                           int current_sheet, int wrap);

// Decodes the flags byte and both sheet ends (not the four bounds) of a
// three-dimensional range at *cursor and advances past them. *first and
// *last receive the ids of the sheets the ends name in `document`, -1 for
// none; offsets count as for formula_read_sheet_ref. Returns the flags
// byte (bytecode.h RangeFlagBits).
int formula_read_sheet_span(const WorksheetDocument *document, const uint8_t **cursor, int *first,
                            int *last, int current_sheet, int wrap);

// The lister's decoder of a three-dimensional range: reads the flags byte
// and both ends (not the four bounds) at *cursor and advances past them.
// For each end: the stored name for a name mode, else the name of the
// sheet the end stands for (empty when none), into `first_name` and
// `last_name` (257 bytes each, NUL after the text); and that sheet's
// position (a position mode: the value itself, a sheet there or not; an
// offset: from the position of `current_sheet`, wrapped once into the
// sheets), -1 when there is no such sheet. Returns the flags byte.
int formula_read_sheet_span_text(const WorksheetDocument *document, const uint8_t **cursor,
                                 LenString *first_name, LenString *last_name, int *first_position,
                                 int *last_position, int current_sheet);

#endif
