// What the selection functions read of selected drawing objects: the item
// properties of an object item (kind, id, type, part), and of the first
// selected object that fits: its shape fields, name, id, text and font.
#include "objects/object_selection_answers.h"

#include <cstring>

#include "formula/selected_object_hooks.h"
#include "foundation/value.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "objects/object_style.h"
#include "objects/text_edit.h"
#include "objects/text_field_property.h"
#include "sheet/chart_hooks.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"

namespace {

// Ids of the selection functions answered here.
enum {
  ANSWER_ITEM_KIND = 24,
  ANSWER_ITEM_VALUE = 25,
  ANSWER_ITEM_TYPE = 26,
  ANSWER_ITEM_DATA = 27,
  ANSWER_SHAPE_1 = 62,
  ANSWER_SHAPE_2 = 63,
  ANSWER_OBJECT_NAME = 79,
  ANSWER_OBJECT_ID = 80,
  ANSWER_TEXT_FONT = 84,
  ANSWER_TEXT = 85,
  ANSWER_POLY_FLAG_1 = 100,
  ANSWER_POLY_FLAG_0 = 101,
  ANSWER_PLAIN_ITEM = 145,
};

constexpr int kErrorInvalid = 12;
// The top bit of a control font's style word as files hold it (the
// uninterpreted byte above the style bits).
constexpr uint8_t kPlainItemStyleBit = 0x80;
const LenString kNoName[1] = {0};
// The type a text object reports.
constexpr int kTextObjectType = 3;

const DrawObject *object_of(const SelectionItem *item) {
  return static_cast<const DrawObject *>(item->object);
}

bool holds_text_box(const DrawObject *object) {
  const auto *control = static_cast<const ControlRecord *>(object->data);
  return object->type == OBJECT_CONTROL_HOST && control != nullptr &&
         control->type == CONTROL_TEXT_BOX;
}

int number(SelectedObjectAnswer *out, double value) {
  out->kind = SELOBJ_NUMBER;
  out->number = value;
  return 1;
}

int error(SelectedObjectAnswer *out, int code) {
  out->kind = SELOBJ_ERROR;
  out->number = code;
  return 1;
}

// The first selected object from `item` on whose item kind and object
// `accept` takes.
template <typename Accept>
const DrawObject *first_object(const SelectionItem *item, Accept accept) {
  for (; item != nullptr; item = item->next) {
    if (item->object != nullptr && accept(item->kind, object_of(item))) return object_of(item);
  }
  return nullptr;
}

// Which of the chart's own selections a chart item of the front window's
// list stands for: each item selected inside a chart adds an item of
// its object to the list, so the first of them is selection 1.
int chart_selection_number(const SelectionItem *item) {
  const SheetView *view = sheet_front_view();
  int n = 1;
  for (const SelectionItem *i = view != nullptr ? &view->sel.head : nullptr;
       i != nullptr && i != item; i = i->next)
    n += i->kind == SEL_ITEM_OBJECT && i->object == item->object;
  return n;
}

// The value of the chart's selection: a number, an error or, for a data
// point or its label, the {series, point} array, which the answer hands
// on to the caller.
int chart_item_value(const VtChart *chart, int n, SelectedObjectAnswer *out) {
  ValueRecord value{};
  value.number = n;
  chart_interaction_hooks.selected_item_value(chart, &value);
  if (value.tag == VAL_NUMBER) return number(out, value.number);
  if (value.tag == VAL_ERROR) return error(out, value.error);
  out->kind = SELOBJ_VALUE;
  out->value = value;
  return 1;
}

int chart_answer(const SelectionItem *item, int id, SelectedObjectAnswer *out) {
  const auto *chart = static_cast<const VtChart *>(object_of(item)->data);
  const bool manual = chart_interaction_hooks.is_manual_layout(chart) != 0;
  switch (id) {
    case ANSWER_ITEM_KIND:
      return number(out, manual || chart_hooks.selected_item_kind(chart) != 0 ? 4 : 3);
    case ANSWER_ITEM_TYPE: {
      const int kind =
          chart_interaction_hooks.selected_item_kind_at(chart, chart_selection_number(item));
      return number(out, kind == 0 && !manual ? OBJECT_CHART : kind);
    }
    default:
      return chart_item_value(chart, chart_selection_number(item), out);
  }
}

int item_answer(const SelectionItem *item, int id, SelectedObjectAnswer *out) {
  const DrawObject *object = object_of(item);
  if (object == nullptr) return error(out, kErrorInvalid);
  const bool chart = object->type == OBJECT_CHART && item->kind != SEL_ITEM_OBJECT_PART;
  if (chart && id != ANSWER_ITEM_VALUE) return chart_answer(item, id, out);
  switch (id) {
    case ANSWER_ITEM_KIND:
      return number(out, item->kind);
    case ANSWER_ITEM_VALUE:
      return number(out, object->id);
    case ANSWER_ITEM_TYPE:
      if (item->kind == SEL_ITEM_OBJECT_PART) return number(out, item->sub_kind);
      return number(out, holds_text_box(object) ? kTextObjectType : object->type);
    default:
      if (item->kind == SEL_ITEM_OBJECT_PART)
        return number(out, item->part_index + (item->sub_kind == 6 || item->sub_kind == 7));
      return error(out, kErrorInvalid);
  }
}

// A line's arrowhead bits or a polygon's closed and smoothed bits (the
// two-bit field), and the arrowhead size (the 16-bit field).
int shape_answer(const DrawObject *object, int id, SelectedObjectAnswer *out) {
  const bool line = object->type == OBJECT_LINE;
  const bool two_bits = (id == ANSWER_SHAPE_1) == line;
  if (two_bits)
    return number(out, line ? (line_flags(object) >> 6) & 3 : polygon_shape_flags(object) & 3);
  return number(out, line ? line_arrow_size(object) : polygon_arrow_size(object));
}

// The text of a text box, at most 255 characters, valid until the next
// answer.
int text_answer(const DrawObject *object, SelectedObjectAnswer *out) {
  static LenString text[PSTR_MAX_LEN + 2];
  const TextEditState &state = static_cast<const ControlRecord *>(object->data)->text;
  const int32_t length = state.length < PSTR_MAX_LEN ? state.length : PSTR_MAX_LEN;
  text[0] = static_cast<LenString>(length);
  std::memcpy(text + 1, text_real_chars(&state), static_cast<size_t>(length));
  out->kind = SELOBJ_TEXT;
  out->text = text;
  return 1;
}

// The font name of the first selected text object's control, else of the
// current document's default font; 0 without a document.
int font_answer(const DrawObject *object, SelectedObjectAnswer *out) {
  const auto *control =
      object != nullptr ? static_cast<const ControlRecord *>(object->data) : nullptr;
  const LenString *name = nullptr;
  if (control != nullptr) {
    name = control->text_font.font_name;
  } else if (current_document != nullptr) {
    name = current_document->heading_font.name;
  } else {
    return 0;
  }
  out->kind = SELOBJ_TEXT;
  out->text = name != nullptr ? name : kNoName;
  return 1;
}

// 1 when the first selected object is a plain item whose font has the top
// style bit.
int plain_item_answer(const SelectionItem *item, SelectedObjectAnswer *out) {
  for (; item != nullptr && item->object == nullptr; item = item->next) {
  }
  const DrawObject *object = item != nullptr ? object_of(item) : nullptr;
  const auto *control = object != nullptr && object->type == OBJECT_CONTROL_HOST
                            ? static_cast<const ControlRecord *>(object->data)
                            : nullptr;
  return number(out, control != nullptr && control->type == CONTROL_PLAIN_ITEM &&
                         (control->text_font.unused & kPlainItemStyleBit) != 0);
}

}  // namespace

int objsel_answer(const SelectionItem *item, int id, SelectedObjectAnswer *out) {
  *out = SelectedObjectAnswer{};
  auto any_object = [](int16_t kind, const DrawObject *) {
    return kind == SEL_ITEM_OBJECT || kind == SEL_ITEM_CONTROL_TEXT || kind == SEL_ITEM_OBJECT_PART;
  };
  switch (id) {
    case ANSWER_ITEM_KIND:
    case ANSWER_ITEM_VALUE:
    case ANSWER_ITEM_TYPE:
    case ANSWER_ITEM_DATA:
      return item_answer(item, id, out);
    case ANSWER_SHAPE_1:
    case ANSWER_SHAPE_2: {
      const DrawObject *shape = first_object(item, [](int16_t kind, const DrawObject *o) {
        return kind == SEL_ITEM_OBJECT && (o->type == OBJECT_LINE || o->type == OBJECT_POLYGON);
      });
      return shape != nullptr ? shape_answer(shape, id, out) : 1;
    }
    case ANSWER_OBJECT_NAME: {
      const DrawObject *named = first_object(item, any_object);
      if (named == nullptr) return 0;
      if (named->type == OBJECT_GROUP && named->data != nullptr)
        named = static_cast<const DrawObject *>(named->data);
      out->kind = SELOBJ_TEXT;
      out->text = named->head_bytes;
      return 1;
    }
    case ANSWER_OBJECT_ID: {
      const DrawObject *object = first_object(item, any_object);
      return object != nullptr ? number(out, object->id) : 1;
    }
    case ANSWER_TEXT_FONT:
      return font_answer(
          first_object(item,
                       [](int16_t kind, const DrawObject *o) {
                         return (kind == SEL_ITEM_OBJECT || kind == SEL_ITEM_CONTROL_TEXT) &&
                                o->type == OBJECT_CONTROL_HOST;
                       }),
          out);
    case ANSWER_PLAIN_ITEM:
      return plain_item_answer(item, out);
    case ANSWER_TEXT: {
      const DrawObject *box = first_object(item, [](int16_t kind, const DrawObject *o) {
        return (kind == SEL_ITEM_OBJECT || kind == SEL_ITEM_CONTROL_TEXT) && holds_text_box(o);
      });
      return box != nullptr ? text_answer(box, out) : 1;
    }
    case ANSWER_POLY_FLAG_1:
    case ANSWER_POLY_FLAG_0: {
      const DrawObject *polygon = first_object(item, [](int16_t kind, const DrawObject *o) {
        return kind == SEL_ITEM_OBJECT && o->type == OBJECT_POLYGON;
      });
      if (polygon == nullptr) return 1;
      return number(out, (polygon_shape_flags(polygon) >> (id == ANSWER_POLY_FLAG_1 ? 1 : 0)) & 1);
    }
    default:
      return 0;
  }
}

void objsel_install_answers() {
  selected_object_hooks.answer = objsel_answer;
  selected_object_hooks.text_field = text_field_answer;
}
