// Binding a document to its file: the stream record that names (and,
// when asked, opens or creates) the file a document is read from and
// saved to, refusing a name another window already shows.
#ifndef VORLA_SHEET_DOC_ATTACH_FILE_H
#define VORLA_SHEET_DOC_ATTACH_FILE_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Attach flags, passed by the openers as an attach mode (6 open an
// existing file and report failures, 2 open quietly, 5 create a file and
// report failures, 0 bind the name only).
enum : int {
  ATTACH_ANY_WINDOW = 0x1,   // do not refuse a name another window shows
  ATTACH_OPEN = 0x2,         // open the existing file (else create it)
  ATTACH_REPORT = 0x4,       // report a failure to open or create
  ATTACH_OPEN_REPORT = 6,    // the main file of an open
  ATTACH_OPEN_QUIET = 2,     // a linked document
  ATTACH_CREATE_REPORT = 5,  // a new document named with a directory
};

// Modes of doc_attach_file.
enum : int {
  ATTACH_MODE_PLAIN = 1,
  ATTACH_MODE_SET_ASIDE = 2,  // keep the present binding aside (one slot)
  ATTACH_MODE_RESTORE = 3,    // give back the binding kept aside
};

// Binds `document` to the file `name`: makes its stream record, refuses
// (error 101) a name a window already shows unless ATTACH_ANY_WINDOW (with
// ATTACH_OPEN that window comes to the front first when it shows the very
// file), refuses (115) the document's own file open read-only, and with
// ATTACH_ANY_WINDOW or ATTACH_OPEN opens or creates the file. An existing
// file is never truncated; a file made here is deleted again only while
// nothing was written to it. 1 bound, 0 refused (the document keeps its
// binding).
int16_t doc_attach_file(const LenString *name, WorksheetDocument *document, int flags, int mode);
// Releases the document's binding: closes its file, deleting it only when
// this program created it and nothing was written to it, and frees the
// names.
void doc_release_file(WorksheetDocument *document);
// Lets go of the binding kept aside, as doc_release_file does, once the
// save that put it aside went through.
void doc_drop_aside_file();

// A new document named after `path` (doc_new_registered with `full`,
// `no_page_setup` and `sheet_count`), bound to its file with
// `attach_mode` (doc_attach_file's flags; 0 binds no file). 1 with the
// document in `*out`; 0 with nothing left behind.
int doc_create_for_file(const LenString *path, int full, WorksheetDocument **out, int attach_mode,
                        int no_page_setup, int sheet_count);

#endif
