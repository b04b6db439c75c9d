// Bringing the worksheet windows up to date after a change: the statements
// of scripts do so after every command that may change cells.
#ifndef VORLA_SHEETWIN_WINDOW_REFRESH_H
#define VORLA_SHEETWIN_WINDOW_REFRESH_H

// Brings every worksheet window up to date with its sheet's pending
// changes; with `recalculate`, the pending automatic recalculation runs
// first.
void update_sheet_windows(int recalculate);

#endif
