// What a document read whole from a native file is given before it is
// shown.
#ifndef VORLA_DOCFILE_OPEN_AFTER_READ_H
#define VORLA_DOCFILE_OPEN_AFTER_READ_H

struct WorksheetDocument;

// The document can be reverted from its file, its script and its sheet
// objects' scripts are bound to it and retitled, its controls' links
// listen again, and its automatic save is armed by its own settings.
// Documents of old versions (`version` of the file) have what their
// files kept in other places moved where the program reads it: version 1
// has its sheet's extents made again, versions 1 to 3 lose the top bit
// of the page-break line's pattern, and versions 1 and 2 take the
// placement, margins and print flags of their print configuration into
// their page setup.
void open_after_native_read(WorksheetDocument *document, int version);

#endif
