// The object recounts of the table compaction: the formula references
// embedded in the text boxes of a sheet's drawing objects (groups searched
// through) count as uses of their formula records; the checking walk
// gives a reference to a missing record an empty formula of its own.
#include "data/messages.h"
#include "docfile/compact_tables_impl.h"
#include "docfile/native_reader.h"
#include "formula/bytecode.h"
#include "sheet/control_record.h"
#include "sheet/draw_object.h"
#include "sheet/formula_table.h"

namespace {

// The empty formula a missing reference gets: a deleted reference alone.
constexpr uint8_t EMPTY_FORMULA[] = {OP_DELETED_REF, 0x01, OP_END};

// The control of a host whose text box holds formula references, or null.
ControlRecord *text_box_with_formulas(const DrawObject *object) {
  if ((object->type & ~OBJECT_DELETED) != OBJECT_CONTROL_HOST || object->data == nullptr)
    return nullptr;
  auto *control = static_cast<ControlRecord *>(object->data);
  bool holds = control->type == CONTROL_TEXT_BOX && (control->flags & CONTROL_HAS_FORMULAS) &&
               control->text.refs != nullptr;
  return holds ? control : nullptr;
}

// Runs `step` on every embedded reference of every text box of the list
// and of the groups in it. 0 when a step stopped.
template <typename Step>
int for_each_reference(DrawObject *list, const Step &step) {
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    if ((object->type & ~OBJECT_DELETED) == OBJECT_GROUP) {
      if (!for_each_reference(static_cast<DrawObject *>(object->data), step)) return 0;
      continue;
    }
    ControlRecord *control = text_box_with_formulas(object);
    for (int i = 0; control != nullptr && i < control->text.ref_count; i++) {
      if (!step(&control->text.refs[i])) return 0;
    }
  }
  return 1;
}

// A control's use of a formula, for its sheet and the document.
void count_control_use(WorksheetDocument *document, int sheet) {
  document->formula_cell_count++;
  if (sheet >= 0 && sheet < document->sheet_index_count)
    document->sheet_index[sheet].control_formula_count++;
}

// The empty formula for a reference whose record is missing (notice
// 1359). The store counts a cell's use, which is taken back: the use is
// the control's.
int replace_missing(WorksheetDocument *document, int sheet, LiveRef *mark) {
  uint16_t index;
  if (!formula_store(document, sheet, EMPTY_FORMULA, sizeof EMPTY_FORMULA, &index, 0)) return 0;
  document->formula_cell_count--;
  if (sheet >= 0 && sheet < document->sheet_index_count)
    document->sheet_index[sheet].formula_cell_count--;
  mark->formula = static_cast<int16_t>(index);
  return 1;
}

}  // namespace

int count_object_formula_uses(WorksheetDocument *document, DrawObject *list, int) {
  return for_each_reference(list, [document](LiveRef *mark) {
    FormulaRecord *record = formula_record(document, static_cast<uint16_t>(mark->formula));
    if (record != nullptr) record->use_count++;
    return 1;
  });
}

int check_object_formula_uses(WorksheetDocument *document, DrawObject *list, int sheet) {
  return for_each_reference(list, [document, sheet](LiveRef *mark) {
    FormulaRecord *record = formula_record(document, static_cast<uint16_t>(mark->formula));
    if (record != nullptr) {
      record->use_count++;
      count_control_use(document, sheet);
      return 1;
    }
    if (!replace_missing(document, sheet, mark)) return 0;
    count_control_use(document, sheet);
    return compact_notice(MSG_CONTROL_FORMULA_MISSING);
  });
}
