// Page-254 functions of the front window's selection: the attributes of
// what is selected (colours, line, box, fill, font, number format) and
// the selected items (their count, kinds and references; selected objects
// and text fields; the row height and column width at the cell pointer).
#include <cstdint>

#include "formula/arg_fetch.h"
#include "formula/page_cell_states.h"
#include "formula/pages.h"
#include "formula/pages_impl.h"
#include "formula/ref_operands.h"
#include "formula/selected_object_hooks.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/picture.h"
#include "script/event_window_hooks.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheet_view.h"
#include "sheet/window_state.h"

namespace {

enum : int16_t { PAGE_ERR_NOTHING_SELECTED = 62 };

// Ids of the group (see the table of pages.h for the others).
enum {
  SEL_PAIR_COLOR_1 = 0,
  SEL_PAIR_COLOR_2 = 1,
  SEL_PAIR_KIND = 2,
  SEL_LINE_COLOR_1 = 3,
  SEL_LINE_COLOR_2 = 4,
  SEL_LINE_KIND = 5,
  SEL_LINE_WIDTH = 6,
  SEL_BOX_COLOR_1 = 7,
  SEL_BOX_COLOR_2 = 8,
  SEL_BOX_KIND_1 = 9,
  SEL_BOX_KIND_2 = 10,
  SEL_BOX_VALUE_1 = 11,
  SEL_BOX_VALUE_2 = 12,
  SEL_BOX_STYLE = 13,
  SEL_FONT_COLOR = 14,
  SEL_FONT_NAME = 15,
  SEL_FONT_SIZE = 16,
  SEL_FONT_EXTRA = 17,
  SEL_FORMAT = 18,
  SEL_FILL_COLOR = 19,
  SEL_FILL_VALUE_1 = 20,
  SEL_FILL_VALUE_2 = 21,
  SEL_FILL_KIND = 22,
  SEL_COUNT = 23,
  SEL_ITEM_KIND = 24,
  SEL_ITEM_VALUE = 25,
  SEL_ITEM_TYPE = 26,
  SEL_ITEM_DATA = 27,
  SEL_SHAPE_1 = 62,
  SEL_SHAPE_2 = 63,
  SEL_OBJECT_NAME = 79,
  SEL_OBJECT_ID = 80,
  SEL_TEXT_NAME = 84,
  SEL_TEXT = 85,
  SEL_TEXT_FIELD_FIRST = 86,
  SEL_TEXT_FIELD_LAST = 99,
  SEL_POLY_FLAG_1 = 100,
  SEL_POLY_FLAG_0 = 101,
  SEL_ROW_HEIGHT = 131,
  SEL_COLUMN_WIDTH = 132,
  SEL_PLAIN_ITEM = 145,
  SEL_FORMAT_TEXT = 153,
  SEL_CELL_FLAGS = 154,
  SEL_STYLE_FIRST = 173,
  SEL_STYLE_LAST = 180,
  SEL_CELL_STATE_1 = 207,
  SEL_CELL_STATE_2 = 208,
};

// The records an absent slot stands for.
const SelTextAttributes kDefaultText = {};
const SelAttributes kDefaultAttributes = {};
const uint16_t kDefaultFormat = 0;
const FormatPicture kDefaultPicture[1] = {0};

// The front window's attributes with each absent slot replaced by its default, so a reader may
// follow any pointer here without a null test. The pointers are borrowed from the window state or
// from the constants above; nothing here frees them.
struct SelectionState {
  const SelTextAttributes *text;
  const SelAttributes *box;
  const SelAttributes *color_pair;
  const SelAttributes *line;
  // Held by value, unlike its neighbours: the slot's number is copied out when the state is
  // gathered.
  uint16_t number_format;
  const FormatPicture *picture;
  const SelAttributes *fill;
  bool text_is_default;
};

SelectionState selection_state() {
  FrontWindowState s;
  front_window_state(&s);
  SelectionState out;
  // Noted separately because `text` is never null afterwards, and the style ids answer 0 outright
  // when the window gave no text record.
  out.text_is_default = s.text == nullptr;
  out.text = s.text != nullptr ? s.text : &kDefaultText;
  out.box = s.box != nullptr ? s.box : &kDefaultAttributes;
  out.color_pair = s.color_pair != nullptr ? s.color_pair : &kDefaultAttributes;
  out.line = s.line != nullptr ? s.line : &kDefaultAttributes;
  out.number_format = s.number_format != nullptr ? *s.number_format : kDefaultFormat;
  out.picture = s.picture != nullptr ? s.picture : kDefaultPicture;
  out.fill = s.fill != nullptr ? s.fill : &kDefaultAttributes;
  return out;
}

// Takes 0 to 22, 153 and 173 to 180. The default case of attribute_value depends on this set: it
// treats an id without a case of its own as a style bit, so an id added here needs a case there.
bool is_attribute_id(int id) {
  return id <= SEL_FILL_KIND || id == SEL_FORMAT_TEXT ||
         (id >= SEL_STYLE_FIRST && id <= SEL_STYLE_LAST);
}

// A colour word carries a kind in its top byte beside the 24-bit colour: 0x02FF0000 gives 2.
int high_byte(SelColorWord word) { return static_cast<int>(word >> 24); }

// The value of attribute id `id` into `v`, a pushed entry.
void attribute_value(ValueRecord *v, int id) {
  // Gathered afresh for each id, so no pointer into the window state is kept from one call to the
  // next.
  SelectionState s = selection_state();
  switch (id) {
    case SEL_PAIR_COLOR_1:
    case SEL_PAIR_COLOR_2:
      // The distance from the group's first id is the array index: id 0 reads colors[0] and id 1
      // colors[1]. The line and box groups work the same way, so the ids of a pair must stay
      // adjacent.
      return val_set_uint24(v, s.color_pair->colors[id - SEL_PAIR_COLOR_1]);
    case SEL_PAIR_KIND:
      return val_set_int16(v, static_cast<int16_t>(high_byte(s.color_pair->colors[0])));
    case SEL_LINE_COLOR_1:
    case SEL_LINE_COLOR_2:
      return val_set_uint24(v, s.line->colors[id - SEL_LINE_COLOR_1]);
    case SEL_LINE_KIND:
      return val_set_int16(v, static_cast<int16_t>(high_byte(s.line->colors[0])));
    case SEL_LINE_WIDTH:
      return val_set_int16(v, s.line->fields[0]);
    case SEL_BOX_COLOR_1:
    case SEL_BOX_COLOR_2:
      return val_set_uint24(v, s.box->colors[id - SEL_BOX_COLOR_1]);
    case SEL_BOX_KIND_1:
    case SEL_BOX_KIND_2:
      // The box has a kind for both colours, so id 9 reads the top byte of colors[0] and id 10
      // that of colors[1]. The pair, line and fill groups have one kind id and read colors[0]
      // alone.
      return val_set_int16(v, static_cast<int16_t>(high_byte(s.box->colors[id - SEL_BOX_KIND_1])));
    case SEL_BOX_VALUE_1:
    case SEL_BOX_VALUE_2:
      return val_set_int16(v, s.box->fields[id - SEL_BOX_VALUE_1]);
    case SEL_BOX_STYLE:
      return val_set_int16(v, s.box->style);
    case SEL_FONT_COLOR:
      return val_set_uint24(v, s.text->color);
    case SEL_FONT_NAME:
      val_set_string(v, s.text->name);
      return;
    case SEL_FONT_SIZE:
      return val_set_int16(v, s.text->size);
    case SEL_FONT_EXTRA:
      return val_set_int16(v, s.text->extra);
    case SEL_FORMAT:
      // Only this id and the style ids insist on a current document; the other attributes, the
      // format text of 153 included, are answered without one.
      if (current_document == nullptr) {
        val_set_error(v, REFERR_NO_DOCUMENT);
        return;
      }
      return val_set_uint16(v, s.number_format);
    case SEL_FILL_COLOR:
      return val_set_uint24(v, s.fill->colors[0]);
    case SEL_FILL_KIND:
      return val_set_int16(v, static_cast<int16_t>(high_byte(s.fill->colors[0])));
    case SEL_FILL_VALUE_1:
    case SEL_FILL_VALUE_2:
      return val_set_int16(v, s.fill->fields[id - SEL_FILL_VALUE_1]);
    case SEL_FORMAT_TEXT: {
      LenString text[PSTR_MAX_LEN + 1];
      val_set_string(v, format_picture_to_text(s.picture, text));
      return;
    }
    default:  // the style bits
      if (current_document == nullptr) {
        val_set_error(v, REFERR_NO_DOCUMENT);
        return;
      }
      // Id 173 reads bit 0 and id 180 bit 7: a style of 5 gives 1 for 173, 0 for 174 and 1 for
      // 175.
      val_set_int16(v, s.text_is_default ? 0 : (s.text->style >> (id - SEL_STYLE_FIRST)) & 1);
      return;
  }
}

// The selection list of the front view, or null.
SelectionItem *selected_items() {
  // The head lies inside the view's own record, so the result is non-null whenever there is a
  // view, even with nothing selected. Walkers must therefore look at the kind: counting and
  // nth_item pass over entries of kind 0.
  SheetView *view = sheet_front_view();
  return view != nullptr ? &view->sel.head : nullptr;
}

// The n-th item (from 1) whose kind is not 0, or null.
SelectionItem *nth_item(int n) {
  for (SelectionItem *item = selected_items(); item != nullptr; item = item->next) {
    // n drops only on entries that count: if the head has kind 0 and two real items follow, n = 2
    // gives the third entry. For n of 0 or below the countdown never meets 0, and the walk ends in
    // null.
    if (item->kind != 0 && --n == 0) return item;
  }
  return nullptr;
}

// Puts an answer of the objects into `v`.
void set_answer(ValueRecord *v, const SelectedObjectAnswer &answer) {
  switch (answer.kind) {
    case SELOBJ_NUMBER:
      page_set_number(v, answer.number);
      break;
    case SELOBJ_TEXT:
      val_set_string(v, answer.text);
      break;
    case SELOBJ_ERROR:
      // An error answer carries its code in the same number field as a numeric answer, hence the
      // cast.
      page_set_error(v, static_cast<int>(answer.number));
      break;
    case SELOBJ_VALUE:  // the value's blocks pass to `v`
      val_clear(v);
      *v = answer.value;
      break;
    default:
      page_set_error(v, PAGE_ERR_NOTHING_SELECTED);
      break;
  }
}

// Answers property `id` from the selected objects at `item` on; false when
// the objects do not answer it.
bool object_answer(ValueRecord *v, const SelectionItem *item, int id) {
  // Zeroed first, so set_answer never reads an indeterminate kind, whatever the hook fills in.
  SelectedObjectAnswer answer{};
  // A hook that is not installed counts as one that declines. `v` is untouched in both cases,
  // which lets each caller choose its own fallback. `item` is null when there is no front view and
  // is handed on as it is.
  if (selected_object_hooks.answer == nullptr || !selected_object_hooks.answer(item, id, &answer))
    return false;
  set_answer(v, answer);
  return true;
}

// A property of the front window's text field; error 62 when it has none.
void text_field_answer(ValueRecord *v, int id) {
  SelectedObjectAnswer answer{};
  if (selected_object_hooks.text_field == nullptr || !selected_object_hooks.text_field(id, &answer))
    return page_set_error(v, PAGE_ERR_NOTHING_SELECTED);
  set_answer(v, answer);
}

// Items of these kinds are offered to the object hook before the list entry itself is consulted;
// item_property answers the others from the entry alone.
bool is_object_item(const SelectionItem *item) {
  return item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_OBJECT_PART ||
         item->kind == SEL_ITEM_CONTROL_TEXT;
}

// 24 to 27 on the n-th item; `v` holds n.
void item_property(ValueRecord *v, int id) {
  // When the fetch fails, `v` stays as the fetch left it. Otherwise the item number is in the
  // shared vm_int16_args.
  if (!val_fetch_int16s(v, 1)) return;
  if (current_document == nullptr) return page_set_error(v, REFERR_NO_DOCUMENT);
  const SelectionItem *item = nth_item(vm_int16_args[0]);
  if (item == nullptr) return page_set_error(v, PAGE_ERR_NOTHING_SELECTED);
  // The objects come first for all four ids. If they decline, an object item still gives its kind
  // from the list, but its value, type and data end in the error at the bottom.
  if (is_object_item(item) && object_answer(v, item, id)) return;
  if (id == SEL_ITEM_KIND) return page_set_number(v, item->kind);
  if (id == SEL_ITEM_VALUE && item->kind == SEL_ITEM_CELLS) {
    // The item supplies only the rows and columns; the document and sheet are the current ones,
    // with both sheet bounds equal.
    RangeRef range = {item->first_row,  item->last_row, item->first_column, item->last_column,
                      current_document, current_sheet,  current_sheet};
    val_set_reference(v, &range);
    return;
  }
  // Reached by ids 26 and 27 when no object answered, and by id 25 on an item that is not a cell
  // range.
  page_set_error(v, VALERR_INVALID);
}

// The row height (131) or column width (132) at the front worksheet
// window's cell pointer: the size of the run that covers it.
void pointer_size(ValueRecord *v, int id) {
  // The pointer and the size runs are both taken through the front view, not current_document, so
  // they belong to the same document.
  const SheetView *front = sheet_front_view();
  WorksheetDocument *document = front != nullptr ? front->document : nullptr;
  if (document == nullptr) return page_set_error(v, PAGE_ERR_NOTHING_SELECTED);
  const ViewState *view = &front->view;
  bool rows = id == SEL_ROW_HEIGHT;
  const SizeRun *runs = rows ? document->row_heights : document->column_widths;
  int count = rows ? document->row_height_count : document->column_width_count;
  int key = rows ? view->pointer_row : view->pointer_column;
  for (int i = 0; runs != nullptr && i < count; i++) {
    // Relies on runs ascending by `last`, each starting after the one before. With runs ending at
    // 4 and 9, row 6 passes over the first and takes the second's size. A pointer past the final
    // run, or a document without runs, gives error 62.
    if (runs[i].last >= key) return page_set_number(v, runs[i].size);
  }
  page_set_error(v, PAGE_ERR_NOTHING_SELECTED);
}

}  // namespace

// False means the id belongs to another group, and the stack is then unchanged. A value that
// cannot be given is still true, with an error in the entry. Ids 24 to 27 replace their argument
// in place; the other ids push a result and move *top to it.
bool page_selection_function(ValueRecord **top, int id) {
  ValueRecord *v = *top;
  if (is_attribute_id(id)) {
    *top = v = vstack_push(v);
    if (v != nullptr) attribute_value(v, id);
    return true;
  }
  switch (id) {
    case SEL_COUNT: {
      int count = 0;
      for (SelectionItem *item = selected_items(); item != nullptr; item = item->next)
        count += item->kind != 0;
      // *top is assigned before the null test, so the caller also learns of a failed push; the
      // other pushing cases do the same.
      if ((*top = v = vstack_push(v)) != nullptr) v->number = count;
      return true;
    }
    case SEL_ITEM_KIND:
    case SEL_ITEM_VALUE:
    case SEL_ITEM_TYPE:
    case SEL_ITEM_DATA:
      item_property(v, id);
      return true;
    case SEL_ROW_HEIGHT:
    case SEL_COLUMN_WIDTH:
      if ((*top = v = vstack_push(v)) != nullptr) pointer_size(v, id);
      return true;
    case SEL_OBJECT_NAME: {
      // Without a selected object, the front window's name, which is its
      // document's.
      if ((*top = v = vstack_push(v)) == nullptr) return true;
      // The objects are asked before any window, so a selected object's name wins over the
      // document's.
      if (object_answer(v, selected_items(), id)) return true;
      WindowRecord *window = event_window_hooks.next(nullptr);
      if (window == nullptr) {
        val_set_error(v, REFERR_NO_DOCUMENT);
      } else {
        // A window that has no document passes a null text on instead of raising an error.
        WorksheetDocument *document = script_window_document(window);
        val_set_string(v, document != nullptr ? doc_name(document) : nullptr);
      }
      return true;
    }
    case SEL_CELL_FLAGS:
    case SEL_CELL_STATE_1:
    case SEL_CELL_STATE_2: {
      if ((*top = v = vstack_push(v)) == nullptr) return true;
      // One cell range anywhere in the list is enough, because page_selected_cell_states skips
      // items of other kinds itself.
      bool range = false;
      for (SelectionItem *item = selected_items(); item != nullptr; item = item->next)
        range = range || item->kind == SEL_ITEM_CELLS;
      int error = PAGE_ERR_NOTHING_SELECTED;
      // Tested before the walk, which builds its ranges on current_document. A missing document
      // also outranks a missing cell range when the error is chosen.
      if (current_document == nullptr) {
        error = REFERR_NO_DOCUMENT;
      } else if (range) {
        page_selected_cell_states(v, selected_items(), id);
        return true;
      }
      val_set_error(v, error);
      return true;
    }
    case SEL_PLAIN_ITEM:
      // The one object id whose fallback is a plain 0, so a script can test it without handling an
      // error.
      if ((*top = v = vstack_push(v)) != nullptr && !object_answer(v, selected_items(), id))
        v->number = 0;
      return true;
    // These ids have no fallback in the selection list: unless an object answers, the pushed entry
    // becomes error 62.
    case SEL_SHAPE_1:
    case SEL_SHAPE_2:
    case SEL_OBJECT_ID:
    case SEL_TEXT_NAME:
    case SEL_TEXT:
    case SEL_POLY_FLAG_1:
    case SEL_POLY_FLAG_0:
      if ((*top = v = vstack_push(v)) != nullptr && !object_answer(v, selected_items(), id))
        val_set_error(v, PAGE_ERR_NOTHING_SELECTED);
      return true;
    default:
      break;
  }
  // Ids 86 to 99 go to the text field hook, not to the selected objects; their neighbours 84, 85,
  // 100 and 101 were dealt with in the switch above.
  if (id >= SEL_TEXT_FIELD_FIRST && id <= SEL_TEXT_FIELD_LAST) {
    if ((*top = v = vstack_push(v)) != nullptr) text_field_answer(v, id);
    return true;
  }
  return false;
}
