// The page setups of a window: a worksheet window's are its document's
// (sheet/page_setup.h), a script editor window keeps its own. Choosing,
// adding and removing a window's setups applies them to its document and
// print configuration.
#ifndef VORLA_SHEETWIN_PAGE_SETUP_H
#define VORLA_SHEETWIN_PAGE_SETUP_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/page_setup.h"

struct PrintConfig;
struct WindowRecord;

// Where a window's setups live: the list head and count, the named-setup
// flag, the modified flag and the print configuration of its owner.
struct PageSetupList {
  PageSetup **head;
  int16_t *count;
  int16_t *named_setup;
  int16_t *modified;
  PrintConfig *config;
};

// The window's list: a worksheet window's document's, a script editor
// window's own. 0 (everything null) for windows of other kinds.
int page_setup_list(WindowRecord *window, PageSetupList *out);
// Puts the setup at the front (current) and applies it; the apply's result.
int page_setup_add(WindowRecord *window, PageSetup *setup);
// Unlinks the setup; the next becomes current and is applied when it was
// the current one. 0 when it is not in the list.
int page_setup_remove(WindowRecord *window, PageSetup *setup);
// Frees every setup of the window's list.
void page_setup_free_all(WindowRecord *window);
// Makes the setup current, storing the document's layout into the one
// current before.
int page_setup_make_current(WindowRecord *window, PageSetup *setup);
// 1 when the setup became current now and was applied.
int page_setup_select(WindowRecord *window, PrintConfig *config, PageSetup *setup);
// Makes the setup named `name` (the default name when null) current,
// falling back to the default setup; 1 when it was not current before.
int page_setup_choose(WindowRecord *window, PrintConfig *config, const LenString *name);
// Sets the named-setup flag of the window's list to 0.
void page_setup_clear_named(WindowRecord *window);

// Copies the worksheet document's layout fields into its current setup.
void page_setup_store_document(WindowRecord *window);
// Copies the current setup's layout and page frame into the worksheet
// document, then the setup into the print configuration. 1, or 0 when
// memory is short.
int page_setup_apply(WindowRecord *window, PrintConfig *config);

// PAGE SETUP (command 51): sub-operation byte, then its arguments.
int page_setup_command(const uint8_t *arguments);

#endif
