// Per-sheet page setups are known by their names: the default name alone,
// or the default name and a sheet number.
#include <cstddef>

#include "data/messages.h"
#include "docfile/native_page_setups.h"
#include "docfile/serializer.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"

namespace {

const RecSlot manual_break_slots[] = {REC_FIELD(ManualBreak, row), REC_FIELD(ManualBreak, column)};

}  // namespace

const RecBinding manual_break_binding = {"pair16", manual_break_slots, 2, sizeof(ManualBreak)};

PageSetup *page_setup_current_sheet(const WorksheetDocument *document) {
  const int id = document->current_sheet;
  const bool own = id >= 0 && id < document->sheet_index_count &&
                   document->sheet_index != nullptr && document->sheet_index[id].own_setup;
  if (!own)
    return page_setup_find(document->page_setups, document->page_setup_count,
                           msg_lookup(MSG_DEFAULT_SETUP));
  LenString name[PSTR_MAX_LEN + 2];
  sheet_own_setup_name(name, id);
  return page_setup_find(document->page_setups, document->page_setup_count, name);
}
