/*
 * Judges by the first token of a name's code whether the name can be resolved now, then lets the
 * name lookup do the work and copies its result out of the shared name_range. Each refusal returns
 * 0 before *out is written, so a caller's old value survives it.
 */
#include "formula/name_refs.h"

#include "formula/bytecode.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference.h"

namespace {

// The link entry a linked operand names, or null.
const DocLink *operand_link(const WorksheetDocument *document, const uint8_t *operand) {
  // The link index is one byte, so it reaches entries 0 to 255; one at or past link_count gives
  // null.
  int index = operand[0];
  if (index >= document->link_count || document->links[index].name == nullptr) return nullptr;
  return &document->links[index];
}

bool link_open(const DocLink *link) {
  return link != nullptr && link->document != nullptr && doc_is_open(link->document);
}

bool class_is_linked_reference(int op_class) {
  return (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_RANGE) ||
         (op_class >= OPCLASS_LINK_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_RANGE);
}

}  // namespace

int scan_formula_refs(RefSpec *out, WorksheetDocument *document, const uint8_t *code, int index,
                      int /*mark_links*/) {
  if (document == nullptr || code == nullptr) return 0;
  int op;
  size_t size = opcode_read(code, 3, &op);
  if (size == 0) return 0;
  int op_class = opcode_fixed_class(op);
  const uint8_t *operand = code + size;
  int resolved;
  if (class_is_linked_reference(op_class)) {
    if (!link_open(operand_link(document, operand))) return 0;
    resolved = name_resolve_range(document, index);
  } else if (op_class == OPCLASS_LINK_NAME) {
    const DocLink *link = operand_link(document, operand);
    if (!link_open(link) || link->shadow != nullptr) return 0;
    // name_index_only is state shared with other lookups: it is cleared for this one search and
    // put back whatever the search gives.
    int saved_only = name_index_only;
    name_index_only = 0;
    resolved = name_find(operand + 1, link->document);
    name_index_only = saved_only;
  } else if (op_class == OPCLASS_DELETED_REF) {
    return 0;
  } else {
    resolved = name_resolve_range(document, index);
  }
  if (resolved < 0) return 0;
  *out = name_range;
  return 1;
}
