#include "sheet/clipboard.h"

#include "sheet/document.h"
#include "sheetwin/selection.h"

// There is no worksheet window whose selection could be copied yet: the
// old copy goes and nothing replaces it.
int16_t clipboard_copy_selection(WorksheetDocument **store, SelectionItem *selection,
                                 const LenString *) {
  list_free_all(selection);
  doc_free(*store, 1);
  *store = nullptr;
  return 0;
}
