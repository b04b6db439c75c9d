// Releasing the links no formula or name of a document uses (declared in
// formula/recalc_impl.h). Passes walk only the roots a change reached, so
// a link that no walk decoded through may still be named by formulas that
// did not need evaluating: the code of every formula and name is read
// instead.
#include <bitset>

#include "formula/recalc_impl.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/token_scan.h"

namespace {

using LinkSet = std::bitset<DOC_LINKS_MAX>;

// Adds the link indexes the code names to `used`; false when the code does
// not read to its end.
bool note_links_of_code(bool sound, LinkSet *used) {
  while (sound) {
    const int op_class = bytecode_next_token(SCAN_LINKED_REFS);
    if (op_class == TOKEN_CLASS_END) break;
    used->set(token_scan.operand[0]);
    token_scan_skip();
  }
  return sound && !token_scan.damaged;
}

// The links the document's formulas and names name; false when some code
// cannot be read, so that nothing is released on a guess.
bool links_in_use(const WorksheetDocument *document, LinkSet *used) {
  const TokenScanState saved = token_scan;
  bool readable = true;
  for (unsigned i = 0;
       readable && document->formulas != nullptr && i < document->formula_slot_count; i++) {
    if (document->formulas[i] == nullptr) continue;
    readable = note_links_of_code(token_scan_formula(document, i) != 0, used);
  }
  for (unsigned i = 0; readable && document->names != nullptr && i < document->name_count; i++) {
    const NameRecord *name = document->names[i];
    if (name == nullptr) continue;
    const int length = name_record_code_length(name);
    readable = note_links_of_code(
        length > 0 && token_scan_begin(name->code, static_cast<size_t>(length)) != 0, used);
  }
  token_scan = saved;
  return readable;
}

void free_shadow(DocLink *link) {
  WorksheetDocument *shadow = link->shadow;
  link->shadow = nullptr;
  if (shadow != nullptr) doc_free(shadow, 1);
}

// Empties a link entry: its copy, its names and its document.
void clear_link(DocLink *link) {
  free_shadow(link);
  mem_free_and_null(&link->name);
  mem_free_and_null(&link->path);
  link->document = nullptr;
}

// Releases link `link` of `document`, and the other document's back links
// to this one.
void release_link(WorksheetDocument *document, DocLink *link) {
  WorksheetDocument *other = link->document;
  for (int i = 0; other != nullptr && other->referrers != nullptr && i < other->referrer_count;
       i++) {
    if (other->referrers[i].document == document) clear_link(&other->referrers[i]);
  }
  clear_link(link);
}

}  // namespace

void recalc_release_unused_links(WorksheetDocument *document) {
  if (document->links == nullptr || document->link_count == 0) return;
  LinkSet used;
  if (!links_in_use(document, &used)) return;
  int kept = 0;
  for (int i = 0; i < document->link_count; i++) {
    DocLink &link = document->links[i];
    if (link.name == nullptr) continue;
    // The operation undo may restore keeps the links its cells named.
    if (used.test(i) || (link.document != nullptr && link.document == operation_record.document)) {
      kept = i + 1;
      continue;
    }
    release_link(document, &link);
  }
  if (kept == document->link_count ||
      !mem_resize(&document->links, document->link_count * sizeof(DocLink),
                  kept * sizeof(DocLink))) {
    return;
  }
  document->link_count = static_cast<uint16_t>(kept);
}
