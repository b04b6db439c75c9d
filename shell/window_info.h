// The window information functions of scripts and worksheets: window
// counts, the event window's name, the control of the running event, and
// items and geometry of a window named by number or name.
#ifndef VORLA_SHELL_WINDOW_INFO_H
#define VORLA_SHELL_WINDOW_INFO_H

#include "formula/function_table.h"
#include "foundation/pstring.h"

struct ValueRecord;

// Function ids (page 239).
enum {
  WININFO_EVENT_CONTROL = 49,
  WININFO_COUNT = 64,
  WININFO_EVENT_NAME = 65,
  WININFO_SHOW_PATHS = 66,
  WININFO_ITEM = 67,
  WININFO_GEOMETRY = 68,
  WININFO_DOC_DIALOG_COUNT = 133,
  WININFO_DOC_DIALOG_ITEM = 134,
  WININFO_DOC_DIALOG_GEOMETRY = 135,
};

// An answer: a number, a text, an error or a list of names (new copies,
// `count` of them, which storing the answer frees).
struct WindowInfo {
  enum { NUMBER, TEXT, ERROR, NAMES } kind;
  double number;
  int error;
  LenString text[PSTR_MAX_LEN + 2];
  LenString **names;
  int count;
};

// The answer of function `id`. `item` is the item code of ids 67, 68, 134
// and 135; `window` names the window (a number or a text; null: the
// current one).
void window_info(int id, int item, const ValueRecord *window, WindowInfo *out);

// The rows of the window information functions.
extern const FunctionList window_info_function_list;

#endif
