// The script function that reads the answer of the last message box, so
// that a script asking through ALERT can act on the button chosen.
#ifndef VORLA_SHELL_MESSAGE_BOX_FUNCTION_H
#define VORLA_SHELL_MESSAGE_BOX_FUNCTION_H

#include "formula/function_table.h"

// msgboxanswer(): the button of the last box (1 the first, 2 cancel or
// no, 3 the middle one), the set's default answer when none was shown.
extern const FunctionList message_box_function_list;

#endif
