// The lines of the focused text, as scripts read them: the text of the
// focused control or the window's own text, cut into lines of at most
// 255 characters.
#ifndef VORLA_SHELL_FOCUSED_TEXT_H
#define VORLA_SHELL_FOCUSED_TEXT_H

#include "formula/function_table.h"

extern const FunctionList focused_text_function_list;

// Makes `v` a one-dimensional array of the lines of `text` (null: no
// lines). A line ends at a carriage return (not included) or at 255
// characters; a line cut at 255 ends just after its last blank, tab or
// statement separator outside double quotes when it has one, the rest
// starting the next line. A text that does not end with a carriage return
// adds its last line, so the empty text gives one empty line. Error 21
// when the array cannot be made.
void text_lines_array(const char *text, ValueRecord *v);

#endif
