// The exact stored sizes of controls, computed before a control is written
// so that its record header can carry the length. They follow the control
// templates field by field; the tests compare them with the bytes the
// serializer writes for every type and version.
#include "docfile/native_writer.h"
#include "objects/control.h"
#include "script/doctype.h"
#include "script/script_file.h"

namespace {

int32_t text_size(const LenString *text) { return text != nullptr ? text[0] + 1 : 1; }
int32_t font_size(const LenString *name) { return 7 + (name != nullptr ? name[0] : 0); }
// Codes 33 (32 bits, 16 in old versions) and 43 (16 bits, 8 in old ones).
int32_t long_size(int version) { return version <= 2 ? 2 : 4; }
int32_t short_size(int version) { return version <= 2 ? 1 : 2; }

int32_t head_size(const ControlRecord *c, int version) {
  constexpr int32_t STYLE = 16 + 10;  // two raw values and the valued one
  int32_t size = text_size(c->label) + text_size(c->title) + 1 + script_file_size(c->script) +
                 STYLE + 2 * long_size(version) + 8 + font_size(c->title_font.font_name) +
                 font_size(c->text_font.font_name) + 4 + 2 + 6;
  if (version >= 3) size += text_size(c->aux_text) + 8 + (version >= 10 ? 12 : 2);
  return size;
}

// The fixed fields, the characters, the styles (as fonts), the rulers
// (as paragraphs without tab items), the runs and the live references.
int32_t text_box_size(const TextEditState *t, int version) {
  int32_t size = 2 + 16 + 12 + 6 * long_size(version) + 10 + 2 + t->length;
  for (int i = 0; t->styles != nullptr && i < t->style_count; i++) {
    const LenString *name = t->styles[i].font_name;
    size += 7 + (name != nullptr ? name[0] : 0);
  }
  size += t->ruler_count * (4 + 4 * long_size(version) + 2 + 2);
  return size + 6 * t->run_count + 10 * t->ref_count;
}

int32_t list_block_size(int version) {
  if (version <= 2) return 0;
  return version <= 9 ? 2 : 2 * 2 + 8 + 4;
}

int32_t items_size(const ControlRecord *c, int version) {
  const int16_t *count = control_item_count(const_cast<ControlRecord *>(c));
  return count != nullptr ? control_items_size(*count, c->items, version) : 0;
}

int32_t tail_size(const ControlRecord *c, int version) {
  const bool current = version >= 10;
  switch (c->type) {
    case CONTROL_TEXT_BOX:
      return text_box_size(&c->text, version);
    case CONTROL_RADIO_GROUP:
      return (current ? 16 : 4) + items_size(c, version);
    case CONTROL_CHECK_GROUP:
      return (current ? 12 : 2) + items_size(c, version);
    case CONTROL_SCROLL_BAR:
      return 6 * 8 + 1;
    case CONTROL_VALUE_SLIDER:
      return 5 * 8 + 6 + 1;
    case CONTROL_EMBEDDED_TEXT:
      return 4 * 8 + 2;
    case CONTROL_LIST_BOX:
      return 6 + short_size(version) + items_size(c, version) + list_block_size(version);
    case CONTROL_CHOICE_PICKER:
    case CONTROL_STYLE_PICKER:
      return 6;
    case CONTROL_POPUP_BUTTON:
      return (current ? 16 : 8) + items_size(c, version);
    case CONTROL_STATIC_TEXT:
      return text_size(c->static_text) + 4;
    case CONTROL_COLOUR_PICKER:
      return 10;
    case CONTROL_ITEM_PICKER:
      return (current ? 28 : 14) + c->tail[2] * long_size(version);
    case CONTROL_TEXT_FIELD:
      return 6 + short_size(version) + items_size(c, version);
    default:
      return 0;
  }
}

}  // namespace

int32_t object_record_size(const ControlRecord *control, int version) {
  return head_size(control, version) + tail_size(control, version);
}

int32_t control_items_size(int count, const void *entries, int version) {
  const auto *items = static_cast<const ControlTextItem *>(entries);
  int32_t size = 0;
  for (int i = 0; items != nullptr && i < count; i++) {
    size += text_size(items[i].text) + 4;
    if (version >= 3) size += text_size(items[i].second_text) + text_size(items[i].third_text) + 2;
  }
  return size;
}

int type_ref_size(uint16_t type_code) {
  if (!(type_code & 0x8000)) return 2;
  const LenString *name =
      namedset_lookup(static_cast<int16_t>(type_code), nullptr, nullptr, nullptr, nullptr);
  return 2 + name[0];
}
