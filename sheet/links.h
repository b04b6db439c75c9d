// Document links and external functions. A document keeps two tables of
// other documents: the link table, of the documents its formulas and
// scripts name (a link index is a byte of the bytecode), and the referrer
// table, of documents that name it (kept for recalculation and structural
// edits). It also keeps two external-function tables that compiled
// formulas refer to by index: the modules (scripts, add-in libraries,
// external programs) and their functions and globals.
#ifndef VORLA_SHEET_LINKS_H
#define VORLA_SHEET_LINKS_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;
struct WorksheetDocument;

// An entry of the link table and of the referrer table: a document that
// formulas of this one name, or one that names it. Entries are never
// removed one by one; a free entry (no name) is reused.
struct DocLink {
  WorksheetDocument *document;  // the open document of that name, or null
  WorksheetDocument *shadow;    // a record kept for the linked document, or null
  LenString *name;              // owned; null marks a free entry
  LenString *path;              // owned full path when it differs from the name, or null
  int16_t translation;          // counterpart in the destination of a block copy
  uint16_t flags;               // DOC_LINK_* (recalculation's)
};

enum : uint16_t { DOC_LINK_RECALC_MARK = 0x01 };  // set on referrers by recalculation

// An entry of the external module table: a script, add-in library or
// external program name.
struct DocModule {
  LenString *name;  // owned; null marks a free entry
};

// An entry of the external-function table. Its data block is the module
// index (a byte; the module count for a real-time function, which has no
// module), then the function's descriptor as a LenString: a kind byte
// (bit 7 cleared when stored), for kinds other than 0 a 16-bit field
// (little-endian) holding the argument flags, its low byte 0xFF while not
// yet known (for procedures the low byte is the argument count), then the
// name.
struct DocExternalName {
  uint8_t *data;        // owned; null marks a free entry
  int16_t translation;  // counterpart in the destination of a block copy
};

// Descriptor kinds. Stored in documents: do not renumber.
enum {
  EXTERNAL_GLOBAL = 0,     // a script global: no 16-bit field
  EXTERNAL_PROCEDURE = 1,  // a script procedure or external function
  EXTERNAL_REALTIME_CLASS1 = 17,
  EXTERNAL_REALTIME_CLASS2 = 49,
  EXTERNAL_REALTIME_OTHER = 33,  // real-time functions of other classes
};
// The id byte (low byte of the 16-bit field) while the flags are unknown.
constexpr uint8_t EXTERNAL_FLAGS_UNKNOWN = 0xFF;

// The shared link index: set by doc_find_or_add_link and doc_add_referrer.
extern int doc_current_link;
// The external-function index set by doc_register_external_function.
extern int doc_current_external;

// Link tables

// The index of the link named `name` (case ignored; a link whose recorded
// full path equals `name` exactly also matches) in the document's link
// table, added when missing and bound to the open document of that name;
// left in doc_current_link. When the document keeps shadow documents, a
// bound link without one gets one. 0 when the table has 256 entries or
// memory is short (error 21 posted); the table is then unchanged.
int doc_find_or_add_link(WorksheetDocument *document, const LenString *name);
// The index of the referrer entry for `other` in the document's referrer
// table, added when missing with copies of its name and full path; left in
// doc_current_link. 0 when the table has 256 entries or memory is short.
int doc_add_referrer(WorksheetDocument *document, WorksheetDocument *other);

// Binding

// Binds `link` to the open document whose name equals `name` ignoring
// case, or whose full path equals it exactly; null when none. 1 when found.
int doc_find_by_name(const LenString *name, DocLink *link);
// Binds every named entry of the link table of every open document, and
// both tables of each shadow document that has a name.
void doc_resolve_links();
// Binds every named entry of the referrer table of every open document.
void doc_resolve_second_links();

// The documents linked with the current one, directly or through others,
// and the unopened documents they name: an array of one row per document
// and two columns (name, full path or name), made in *result. Error value
// 13 without a current document, 21 when memory is short. The previous
// content of *result is not freed.
void doc_link_closure_list(ValueRecord *result);

// External functions

// Finds or adds module `module` (compared exactly) and the function
// `descriptor` of it; the function's index is left in doc_current_external.
// Entries match by module, length and kind; for kinds other than 0 the id
// byte must be 0xFF in the descriptor or equal the entry's; the rest
// matches ignoring case. A new function of a kind other than 0 whose id is
// 0xFF is resolved as a script procedure, else the module is asked for its
// argument flags. 0 when the module table has 256 entries or memory is
// short (error 21 posted).
int doc_register_external_function(WorksheetDocument *document, const LenString *module,
                                   const LenString *descriptor);
// Settles the argument flags of a function descriptor (kind other than 0)
// of `module`: a script procedure of that name gives them, else the
// module's own answer (two implicit arguments not counted) goes into its
// 16-bit field. 1 when either knew the function; 0 (the descriptor
// untouched) when neither did.
int doc_resolve_external_function(const LenString *module, LenString *descriptor);
// The function-table index of real-time function `id` at or after entry
// `start`, added when missing; its return-type byte goes to *return_type.
// -1 for an id that no real-time function has, or when memory is short.
int doc_register_realtime_function(WorksheetDocument *document, int32_t id, int start,
                                   uint8_t *return_type);
// Appends the module "rt", which calls of real-time functions converted
// from old code name, to the document's module table. 1, or 0 when the
// table is full or memory is short (the table is kept).
int doc_add_rt_link(WorksheetDocument *document);
// The descriptor of external-function entry `index`, or null for a free or
// unknown entry. Owned by the table.
const LenString *doc_external_descriptor(const WorksheetDocument *document, int index);
// Bytes of a descriptor before its name, the length byte included: 2 for
// kind 0, else 4.
int external_descriptor_header(const LenString *descriptor);

// Texts

// Whether the `n` bytes at `a` and `b` are equal after upper-casing.
bool str_equal_nocase_n(const uint8_t *a, const uint8_t *b, size_t n);

#endif
