// The clipboard statement in a worksheet window: cut and copy build the
// hidden clipboard document and claim the X selections; paste is
// clipboard_paste's.
#include "sheet/chart_hooks.h"
#include "sheet/clear_cells.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/oprec.h"
#include "sheet/sheets.h"

namespace {

enum { SUB_CUT = 0, SUB_COPY = 1, SUB_PASTE = 2 };

const LenString kClipboardName[] =
    "\x06"
    "CLIPWS";

// Offers text for cells, pictures for objects; a clipboard of objects
// only is marked so in its document.
void claim_selections(int seen) {
  if (seen == 2) {
    clipboard_document->doc_flags |= DOC_FLAG_OBJECTS_ONLY;
    clip_take_ownership(CLIP_PIXMAP);
    return;
  }
  clip_take_ownership(CLIP_TEXT);
  if (seen & 2) clip_take_ownership(CLIP_PIXMAP);
}

int copy_or_cut(bool cut) {
  clip_release();
  clipboard_cut_source = nullptr;
  if (cut && current_document != nullptr) doc_mark_changed(current_document, -1, true);
  if (!clipboard_copy_selection(&clipboard_document, &clipboard_selection, kClipboardName))
    return 0;
  // Charts copied along take their data from the clipboard's own cells.
  claim_selections(sel_list_relink_charts(clipboard_document, &clipboard_selection));
  if (!cut) return 1;
  int status = sheet_clear_selection();
  if (status) {
    clipboard_cut_source = current_document;
    oprec_begin(OPREC_CUT);
  }
  return status;
}

}  // namespace

int clipboard_command(const uint8_t *block) {
  switch (block[0]) {
    case SUB_CUT:
      return copy_or_cut(true);
    case SUB_COPY:
      return copy_or_cut(false);
    case SUB_PASTE:
      return clipboard_paste(block[1]);
    default:
      return 0;
  }
}

int sel_list_relink_charts(WorksheetDocument *document, const SelectionItem *list) {
  int seen = 0;
  for (const SelectionItem *item = list; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) {
      seen |= 1;
    } else if (item->kind == SEL_ITEM_OBJECT) {
      seen |= 2;
      object_relink_charts(document, static_cast<DrawObject *>(item->object), 1);
    }
  }
  return seen;
}

int16_t object_relink_charts(WorksheetDocument *document, DrawObject *object, int relink) {
  if (object == nullptr) return 0;
  switch (object->type & ~OBJECT_DELETED) {
    case OBJECT_CHART:
      return static_cast<int16_t>(
          relink ? chart_hooks.relink_ranges(document, static_cast<VtChart *>(object->data)) : 1);
    case OBJECT_GROUP: {
      int16_t result = 0;
      for (auto *member = static_cast<DrawObject *>(object->data); member != nullptr;
           member = member->next) {
        result = object_relink_charts(document, member, relink);
        if (!relink && result) return 1;
      }
      return result;
    }
    default:
      return 0;
  }
}
