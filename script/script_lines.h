// The number of lines of a script editor's text, as scripts ask for it.
#ifndef VORLA_SCRIPT_SCRIPT_LINES_H
#define VORLA_SCRIPT_SCRIPT_LINES_H

#include <cstdint>

#include "formula/function_table.h"
#include "foundation/pstring.h"

// Function id (page 239).
enum { SCRIPTWIN_LINE_COUNT_ID = 183 };

// The lines of the text of the editor titled `name` (a path names it by
// its file name; null or empty: the current window, when an editor).
// 0 with *lines set, else error 60.
int scriptwin_line_count(const LenString *name, int32_t *lines);

// The built-in's row.
extern const FunctionList script_editor_lines_function_list;

#endif
