// Pending: until a text box control carries its text as its tail, the
// text is reached through the control's attached-part pointer.
#include "objects/control.h"
#include "objects/textbox_draw.h"

TextEditState *textbox_text(ControlRecord *box) {
  return box != nullptr ? reinterpret_cast<TextEditState *>(box->part) : nullptr;
}
