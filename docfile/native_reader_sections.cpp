// The records of the native file that steer the reader rather than fill
// the document: the sheet position, linked-document sections and the end
// record.
#include "docfile/native_reader_impl.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/links.h"

namespace {

// An id outside the sheet index counts as present, so such a sheet is not skipped.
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
  // The range test comes first, as the position may reach the count. With four sheets, the first
  // two untouched, position 0 moves to 2 and the result is 1; with all four untouched it stops at
  // 4 and the result is 0.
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
  // A repeated record for the same link replaces the earlier document, which goes only once the
  // new one exists.
  if (link->shadow != nullptr) {
    WorksheetDocument *earlier = link->shadow;
    link->shadow = nullptr;
    doc_free(earlier, 1);
  }
  link->shadow = linked;
  // Called with 0, this leaves the record itself in place: it becomes the target below.
  doc_free(linked, 0);
  // Only the target changes; state->main stays, so the next section's index is again looked up
  // among the main document's links.
  state->target = linked;
  state->sheet_position = 0;
  current_document = linked;
  return native_skip_body(header->length);
}

int native_read_end_record(NativeReadState *state, const RecordHeader *header) {
  // Converted calls of real-time functions name the module "rt" (once).
  const bool add_rt = native_add_runtime_module || state->rt_link_needed;
  // Cleared before the append, so a failed one leaves no request behind.
  state->rt_link_needed = false;
  if (add_rt && !doc_add_rt_link(state->target)) return 0;
  native_runtime_file_mark = 0;
  return native_skip_body(header->length);
}
