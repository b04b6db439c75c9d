#include <cstring>

#include "objects/control.h"
#include "objects/object_bindings.h"

void control_head_to_file(const ControlRecord *control, ControlHeadFile *head) {
  *head = ControlHeadFile{};
  head->texts[0] = control->label;
  head->texts[1] = control->name;
  head->script = control->script;
  head->style = control->style;
  std::memcpy(head->color, control->color, sizeof head->color);
  head->fonts[0] = control->fonts[0];
  head->fonts[1] = control->fonts[1];
  std::memcpy(head->raw4, control->raw4, sizeof head->raw4);
  head->active_state = control->active_state;
  head->bytes[0] = control->type;
  head->bytes[1] = static_cast<uint8_t>(control->flags & CONTROL_STORED_FLAGS);
  head->bytes[2] = control->mnemonic;
  head->bytes[3] = control->second_mnemonic;
  head->bytes[4] = control->extra_flags;
  head->bytes[5] = control->spare_byte;
  head->help_text = control->help_text;
  std::memcpy(head->color2, control->color2, sizeof head->color2);
  std::memcpy(head->words, control->head_words, sizeof head->words);
}

void control_head_from_file(const ControlHeadFile *head, ControlRecord *control, int version) {
  control->label = head->texts[0];
  control->name = head->texts[1];
  control->script = head->script;
  control->style = head->style;
  std::memcpy(control->color, head->color, sizeof head->color);
  control->fonts[0] = head->fonts[0];
  control->fonts[1] = head->fonts[1];
  std::memcpy(control->raw4, head->raw4, sizeof head->raw4);
  control->active_state = head->active_state;
  control->type = head->bytes[0];
  control->flags = head->bytes[1];
  control->mnemonic = head->bytes[2];
  control->second_mnemonic = head->bytes[3];
  control->extra_flags = head->bytes[4];
  control->spare_byte = head->bytes[5];
  control->help_text = head->help_text;
  std::memcpy(control->color2, head->color2, sizeof head->color2);
  std::memcpy(control->head_words, head->words, sizeof head->words);
  if (version <= 9) {
    // Older heads end before these: the values a new control starts with.
    static const int16_t defaults[5] = {0, -2, -2, -1, 0};
    std::memcpy(control->head_words + 1, defaults, sizeof defaults);
  }
}
