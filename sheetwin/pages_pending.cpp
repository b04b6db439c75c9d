// Pending: sheet switching replaces this.
#include "sheetwin/sheet_window.h"

void sheetwin_switch_sheet_temp(WindowRecord *window, int position) {
  (void)window;
  (void)position;
}
