// The text engine's property query: what scripts read of a text field
// (selection, scroll, caret line and run, the style at the caret, flags),
// and the text field of the front window it is asked of.
#ifndef VORLA_OBJECTS_TEXT_FIELD_PROPERTY_H
#define VORLA_OBJECTS_TEXT_FIELD_PROPERTY_H

struct ControlRecord;
struct SelectedObjectAnswer;
struct WindowRecord;

// Ids of the query (page-254 ids).
enum {
  TEXT_PROP_OPTION = 86,
  TEXT_PROP_SEL_START = 87,
  TEXT_PROP_SEL_END = 88,
  TEXT_PROP_SCROLL = 89,
  TEXT_PROP_CARET_LINE = 90,
  TEXT_PROP_STYLE_COLOR = 91,
  TEXT_PROP_STYLE_SIZE = 92,
  TEXT_PROP_STYLE_BYTE = 93,
  TEXT_PROP_READ_ONLY = 94,
  TEXT_PROP_CARET_RUN = 95,
  TEXT_PROP_WRAPS = 96,
  TEXT_PROP_STYLE_BITS = 97,
  TEXT_PROP_STYLE_FONT = 98,
  TEXT_PROP_UNDO_ATTRIBUTE = 99,
};

// Property `id` of `control`, a text box (type 1) or, for
// TEXT_PROP_OPTION only, a list box (type 7); 0 for anything else.
int text_field_property(const ControlRecord *control, int id, SelectedObjectAnswer *out);

// The control whose text field `id` reads in `window`: a dialog's first
// text box, the first selected text box of a worksheet, a script window's
// text (with TEXT_PROP_OPTION also list boxes); null when there is none.
ControlRecord *text_field_of_window(WindowRecord *window, int id);

// Property `id` of the front window's text field; with a cell range first
// in a worksheet's selection, TEXT_PROP_READ_ONLY reads the current cell's
// lock. 0 when nothing answers.
int text_field_answer(int id, SelectedObjectAnswer *out);

#endif
