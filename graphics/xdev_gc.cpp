#include "graphics/xdev_gc.h"

#include "graphics/port.h"
#include "graphics/xdev_state.h"
#include "graphics/xl_draw.h"

namespace {

// Per context, the values of the cache that have been sent at least once
// since the context was made (until then the server holds its defaults).
unsigned long known_bits[GC_CLIPPED_COUNT];

struct FieldCache {
  unsigned long known, *mask;
  bool send_all;

  // Keeps `value` as sent, or drops `bit` from the mask when it is there.
  template <typename T, typename U>
  void field(unsigned long bit, T &sent, U value) {
    if (!(*mask & bit)) return;
    if (!send_all && (known & bit) && sent == static_cast<T>(value)) {
      *mask &= ~bit;
      return;
    }
    sent = static_cast<T>(value);
  }
};

}  // namespace

void xdev_gc_sync_clip(int which) {
  if (!xdev.clip_stale[which] || current_port == nullptr || current_port->clip_region == nullptr)
    return;
  xl_set_region(xdev.gc[which], current_port->clip_region);
  xdev.clip_stale[which] = false;
}

void xdev_gc_send(int which, XGCValues *v, unsigned long mask) {
  GcValuesSent &s = xdev.sent[which];
  if (!s.known) {
    known_bits[which] = 0;
    s.known = true;
  }
  FieldCache c{known_bits[which], &mask, !xdev.gc_cache_valid};
  c.field(GCForeground, s.foreground, v->foreground);
  c.field(GCBackground, s.background, v->background);
  c.field(GCFillStyle, s.fill_style, v->fill_style);
  c.field(GCStipple, s.stipple, v->stipple);
  c.field(GCTile, s.tile, v->tile);
  c.field(GCLineWidth, s.line_width, v->line_width);
  c.field(GCCapStyle, s.cap_style, v->cap_style);
  c.field(GCJoinStyle, s.join_style, v->join_style);
  c.field(GCFont, s.font, v->font);
  c.field(GCFunction, s.function, v->function);
  c.field(GCLineStyle, s.line_style, v->line_style);
  if (mask == 0) return;
  known_bits[which] |= mask;
  xl_change_gc(xdev.gc[which], mask, v);
}
