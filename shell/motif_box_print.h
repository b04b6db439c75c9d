// The printing box: counts the printed pages and lets the user stop the
// job. It is not modal: between pages only its own events are handled.
#ifndef VORLA_SHELL_MOTIF_BOX_PRINT_H
#define VORLA_SHELL_MOTIF_BOX_PRINT_H

// Shows the box (made on first use) at page `page`; 1 to go on, 0 when the
// user stopped the job.
int print_box_show(int page);
// Shows page `page` and handles the box's queued events, leaving the
// others queued; 1 to go on, 0 when the user stopped the job (and 0 when
// the box was never shown).
int print_box_update(int page);
void print_box_hide();

#endif
