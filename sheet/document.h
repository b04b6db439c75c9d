// The worksheet document as the formula language sees it: its sheets by id
// and position, its defined names, its link table, its external-name
// tables; the list of open documents; and the current document, sheet,
// row and column in whose context formulas compile and run.
//
// This is the least the formula compiler needs; the worksheet model grows
// the record (cells, formula table, settings) without changing these
// fields' meaning.
#ifndef VORLA_SHEET_DOCUMENT_H
#define VORLA_SHEET_DOCUMENT_H

#include <cstdint>

#include "foundation/pstring.h"

struct NameRecord;
struct WorksheetDocument;

// Limits of the tables, fixed by the bytecode (a link or module index is
// one byte) and by the sheet name field of references.
constexpr int DOC_LINKS_MAX = 256;
constexpr int DOC_MODULES_MAX = 256;
constexpr int SHEET_NAME_MAX = 32;

// Reference styles of a document.
enum { REF_STYLE_R1C1 = 0, REF_STYLE_A1 = 1 };

// One sheet id: its name and its position in the tab order (-1 when the
// sheet was deleted; the id stays taken).
struct SheetIndexEntry {
  LenString *name;  // owned, at most 32 characters; null: a free entry
  int16_t position;
};

// One tab: the sheet id it shows.
struct SheetRecord {
  int16_t sheet_id;
};

// An entry of the link table: a document that formulas of this one name.
struct DocLink {
  WorksheetDocument *document;  // the open document of that name, or null
  WorksheetDocument *shadow;    // a record kept for a closed document, or null
  LenString *name;              // owned; null marks a free entry
  LenString *path;              // owned full path when it differs, or null
  int16_t translation;
  uint16_t flags;
};

// An entry of the external module table: a script or library name.
struct DocModule {
  LenString *name;  // owned; null marks a free entry
};

// An entry of the external-name table: byte 0 the module index, then the
// entry's descriptor as a LenString: a kind byte (0 a global, 1 a
// procedure), for procedures a count byte and a flags byte, then the name.
struct DocExternalName {
  uint8_t *data;  // owned; null marks a free entry
};

struct WorksheetDocument {
  LenString *name;  // owned document name
  LenString *path;  // owned full path, or null
  int16_t reference_style;
  int16_t current_sheet;  // sheet id whose settings the document holds

  uint16_t sheet_index_count;
  SheetIndexEntry *sheet_index;  // owned, by sheet id
  uint16_t sheet_count;
  SheetRecord *sheets;  // owned, in tab order

  uint16_t name_count;
  NameRecord **names;  // owned records by name index; null slots are free

  uint16_t link_count;
  DocLink *links;  // owned, at most DOC_LINKS_MAX

  uint16_t module_count;
  DocModule *modules;  // owned, at most DOC_MODULES_MAX
  uint16_t external_count;
  DocExternalName *externals;  // owned

  WorksheetDocument *next;  // in the list of open documents
};

// Globals

// The open documents, most recently opened first.
extern WorksheetDocument *doc_list;
// The context of compilation and evaluation. Code that works on another
// cell saves and restores all four.
extern WorksheetDocument *current_document;
extern int16_t current_sheet;
extern int16_t current_row;
extern int16_t current_column;

// Documents

// Frees everything the document owns (sheet names, names, links, external
// tables) and, with `free_record`, the record itself. Does not unlink it
// from doc_list; the caller does that first.
void doc_free(WorksheetDocument *document, int free_record);
// Whether `document` is in the list of open documents.
bool doc_is_open(const WorksheetDocument *document);

#endif
