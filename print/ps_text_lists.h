// The faces defined on the current PostScript page: outline copies and
// re-encoded copies. The page's restore forgets them, so each page defines
// them again on first use.
#ifndef VORLA_PRINT_PS_TEXT_LISTS_H
#define VORLA_PRINT_PS_TEXT_LISTS_H

#include "foundation/pstring.h"

enum { PS_PAGE_OUTLINES = 0, PS_PAGE_REENCODED = 1 };

// True the first time the page uses `name` in list `list` (the name is
// then recorded); false after, or when memory runs out (nothing defined).
bool ps_page_font_first_use(int list, const LenString *name);
// Empties and frees both lists.
void ps_page_fonts_clear();

#endif
