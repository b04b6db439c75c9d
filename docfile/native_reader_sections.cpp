// The records of the native file that steer the reader rather than fill
// the document: the sheet position, linked-document sections and the end
// record.
#include "docfile/native_reader_impl.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/links.h"

namespace {

// The module the end record appends when the runtime switch is set.
const LenString RUNTIME_MODULE[] = "\x02rt";

// Appends the runtime module to the document's module table. 1, or 0 when
// the table is full or memory is short.
int append_runtime_module(WorksheetDocument *document) {
  const int count = document->module_count;
  if (count >= DOC_MODULES_MAX) return 0;
  LenString *name = pstr_dup(RUNTIME_MODULE);
  if (name == nullptr) return 0;
  if (!mem_resize(&document->modules, count * sizeof(DocModule), (count + 1) * sizeof(DocModule))) {
    mem_free_and_null(&name);
    return 0;
  }
  document->modules[count].name = name;
  document->module_count = static_cast<uint16_t>(count + 1);
  return 1;
}

bool sheet_is_absent(const WorksheetDocument *document, int position) {
  const int id = document->sheets[position].sheet_id;
  return id >= 0 && id < document->sheet_index_count && document->sheet_index[id].untouched;
}

}  // namespace

int16_t native_runtime_file_mark;

SheetRecord *native_state_sheet(const NativeReadState *state) {
  WorksheetDocument *document = state->target;
  const int position = state->sheet_position;
  if (document->sheets == nullptr || position < 0 || position >= document->sheet_count) {
    return nullptr;
  }
  return &document->sheets[position];
}

int native_skip_absent_sheets(NativeReadState *state) {
  const WorksheetDocument *document = state->target;
  while (state->sheet_position < document->sheet_count &&
         sheet_is_absent(document, state->sheet_position)) {
    state->sheet_position++;
  }
  return state->sheet_position < document->sheet_count;
}

int native_begin_linked_section(NativeReadState *state, const RecordHeader *header) {
  WorksheetDocument *main = state->main;
  if (header->index >= main->link_count || main->links[header->index].name == nullptr) return 0;
  DocLink *link = &main->links[header->index];
  WorksheetDocument *linked = doc_new_record(nullptr, link->name);
  if (linked == nullptr) return 0;
  if (link->shadow != nullptr) {
    WorksheetDocument *earlier = link->shadow;
    link->shadow = nullptr;
    doc_free(earlier, 1);
  }
  link->shadow = linked;
  doc_free(linked, 0);
  state->target = linked;
  state->sheet_position = 0;
  current_document = linked;
  return native_skip_body(header->length);
}

int native_read_end_record(NativeReadState *state, const RecordHeader *header) {
  if (native_add_runtime_module && !append_runtime_module(state->target)) return 0;
  native_runtime_file_mark = 0;
  return native_skip_body(header->length);
}
