// The undo record as the editing operations touch it (least form).
#include "objects/text_undo.h"

#include "foundation/memory.h"
#include "objects/text_edit.h"

void text_undo_close(TextEditState *text) {
  if (text->undo != nullptr) text->undo->open = 0;
}

void text_undo_follow(TextEditState *text, int32_t caret) {
  if (text->undo != nullptr && text->undo->open) text->undo->current_end = caret;
}

void text_undo_discard(TextEditState *text) { mem_free_and_null(&text->undo); }
