// Copying a control: the record duplicated, then every block it owns.
#include "objects/control_copy.h"

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "objects/control.h"
#include "script/script_copy.h"

namespace {

// The copy's pointers to blocks it does not own yet, cleared so that a
// failed copy can be freed without touching the source's.
void clear_owned(ControlRecord *copy) {
  copy->label = copy->title = copy->aux_text = copy->static_text = nullptr;
  copy->title_font.font_name = copy->text_font.font_name = nullptr;
  copy->script = nullptr;
  copy->items = nullptr;
  copy->item_capacity = 0;
  copy->widths = nullptr;
  copy->width_capacity = 0;
  copy->part = nullptr;
}

int dup_text(const LenString *source, LenString **out) {
  if (source == nullptr) return 1;
  *out = pstr_dup(source);
  return *out != nullptr;
}

// The owned texts, font names and script of the common part.
int copy_common(const ControlRecord *source, ControlRecord *copy) {
  int done = dup_text(source->label, &copy->label);
  done &= dup_text(source->title, &copy->title);
  done &= dup_text(source->aux_text, &copy->aux_text);
  done &= dup_text(source->title_font.font_name, &copy->title_font.font_name);
  done &= dup_text(source->text_font.font_name, &copy->text_font.font_name);
  if (source->script != nullptr) done &= script_copy_object(source->script, &copy->script);
  return done;
}

// Types whose own blocks the copy cannot carry yet.
bool copied_later(const ControlRecord *control) {
  return control->items != nullptr || control->widths != nullptr || control->part != nullptr;
}

}  // namespace

ControlRecord *ctl_copy(const ControlRecord *control) {
  if (control == nullptr || copied_later(control)) return nullptr;
  void *block = nullptr;
  if (!mem_dup_block(control, &block, sizeof(ControlRecord))) return nullptr;
  auto *copy = static_cast<ControlRecord *>(block);
  clear_owned(copy);
  int done = 1;
  if (copy->type == CONTROL_TEXT_BOX) done = text_copy_tail(&copy->text, copy);
  if (copy->type == CONTROL_STATIC_TEXT) done &= dup_text(control->static_text, &copy->static_text);
  done &= copy_common(control, copy);
  if (!done) control_free(&copy);
  return copy;
}
