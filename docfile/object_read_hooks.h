// What reading a native document needs of the sheet objects above it:
// once the whole document is in memory, the controls it read start
// listening again (their linked cells and the cell ranges their items
// come from). The objects install the entry at start-up; until then (a
// program without windows) the links stay as stored and nothing listens.
#ifndef VORLA_DOCFILE_OBJECT_READ_HOOKS_H
#define VORLA_DOCFILE_OBJECT_READ_HOOKS_H

struct WorksheetDocument;

struct ObjectReadHooks {
  // Makes the links of every control on the document's sheets live.
  void (*settle_controls)(WorksheetDocument *document);
};

extern ObjectReadHooks object_read_hooks;

#endif
