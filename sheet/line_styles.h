// The document's line styles (WorksheetDocument::line_styles), by index.
#ifndef VORLA_SHEET_LINE_STYLES_H
#define VORLA_SHEET_LINE_STYLES_H

enum { LINE_OUTLINE = 0, LINE_TITLE = 1, LINE_GRID = 2, LINE_PAGE_BREAK = 3 };

#endif
