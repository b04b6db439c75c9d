// Until windows keep update regions, every rectangle counts as needing
// paint and nothing is ever pending: drawing is never skipped.
#include "shell/update_region.h"

int upd_invalidate_rect(int32_t, int32_t, int32_t, int32_t) { return 1; }

int upd_rect_needs_paint(int32_t, int32_t, int32_t, int32_t) { return 1; }

int upd_clip_to_update(Rect *) { return 1; }

void upd_install_screen_table() {
  UpdateRegionOps &t = update_region_tables[0];
  t.invalidate = upd_invalidate_rect;
  t.needs_paint = upd_rect_needs_paint;
  t.clip_to_update = upd_clip_to_update;
  update_ops = &t;
}

// No image restore is ever pending yet.
void win_port_closed(Port *) {}
