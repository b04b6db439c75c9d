// Opening a file together with the documents it links to: the main file,
// then the linked documents to be shown, then those read only to refresh
// the values their links keep; the questions about linked and missing
// files; and a script file loaded, run or handed to an editor.
#ifndef VORLA_DOCFILE_OPEN_DOCUMENT_H
#define VORLA_DOCFILE_OPEN_DOCUMENT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct DocLink;
struct OpenRequest;

// Open flags.
enum : int {
  OPEN_ALL_LINKED = 1,         // open every linked document without asking
  OPEN_REFRESH_LINKS = 2,      // refresh the current document's links from their files
  OPEN_REFRESH_FROM_FILE = 4,  // refresh them from the one file `path`
};
// The link mode a document keeps: what opening it does with the documents
// it links to. Stored in documents: do not renumber.
enum : int16_t { LINKS_FOLLOW = 0, LINKS_IGNORE = 1, LINKS_ASK = 2 };
// The document's link mode: the setting word the document header keeps
// beside the change counter (word 2), so that it travels with the file.
inline int16_t &doc_link_mode(WorksheetDocument *document) { return document->reserved17; }
// Flags of a pending entry.
enum : uint16_t {
  PENDING_SHOW = 0x1,     // open as a linked document (pass 1)
  PENDING_REFRESH = 0x2,  // read in pass 2 only to refresh link values
  PENDING_DONE = 0x4,     // read or refused: never opened again
  PENDING_READ = 0x8,     // its document was read by this open and is kept
};

// One file the running open has to do with.
struct PendingOpenEntry {
  LenString *path;              // owned: the file name as the referrer knows it
  LenString *name;              // owned: the full path as the referrer knows it
  LenString *resolved_path;     // owned or null: the file name found on disk
  LenString *resolved_name;     // owned or null: the full path found on disk
  WorksheetDocument *document;  // the document read for it, or null
  uint16_t flags;
};
struct PendingOpenList {
  PendingOpenEntry *entries;  // owned
  int16_t count;
  int16_t capacity;
};
// The list of the open under way (each open_document has its own).
extern PendingOpenList pending_open;

// Opens the request's path as the request asks (flags, import kind, file
// type, script mode, window rectangle and masks, password) and puts a
// script file's loaded script into its result slot. The rectangle and the
// password serve the main file only: the request loses them once it is
// read. 1 on success; 0 with the error posted, the caller's window,
// document and position current again (documents read for earlier
// entries stay open).
int open_document(OpenRequest *request);
// Adds a file to the pending list, or binds `link` to the entry already
// resolved for it. 0 (error 21) when memory is short.
int pending_open_add(const LenString *path, const LenString *name, DocLink *link,
                     WorksheetDocument *referrer, uint16_t flags);
// Finds the file of entry `index`: 1 when it is to be read, 0 when not
// (already open, not found, refused).
int pending_open_locate(int index);

#endif
