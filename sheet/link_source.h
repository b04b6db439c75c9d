// The worksheet window that is the source of a link being made: while it
// is set, lists of defined names give each name with its document's name
// (Document:Name), as a reference from another document must write it.
#ifndef VORLA_SHEET_LINK_SOURCE_H
#define VORLA_SHEET_LINK_SOURCE_H

struct WindowRecord;

// The window, or null.
extern WindowRecord *link_source_window;

#endif
