// What a document read whole from a native file is given before it is
// shown.
#ifndef VORLA_DOCFILE_OPEN_AFTER_READ_H
#define VORLA_DOCFILE_OPEN_AFTER_READ_H

struct WorksheetDocument;

// The document can be reverted from its file, its script and its sheet
// objects' scripts are bound to it and retitled, its controls' links
// listen again, and its automatic save is armed by its own settings.
void open_after_native_read(WorksheetDocument *document);

#endif
