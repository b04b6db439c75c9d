// Rendered glyphs of outline fonts, cached per character code, font, size
// and outline flag: each character's bucket is a most-recently-used list
// kept near 8,000 to 10,000 bytes.
#ifndef VORLA_GRAPHICS_GLYPH_CACHE_H
#define VORLA_GRAPHICS_GLYPH_CACHE_H

#include <cstdint>

#include "graphics/outline_engine.h"

struct OutlineFontRecord;

struct GlyphNode {
  const OutlineFontRecord *font;  // identity only
  int32_t size;                   // hundredths of a point
  bool outline;                   // edges (true) or spans
  uint8_t code;
  int16_t x_offset;
  int16_t y_offset;
  GlyphSegment *elements;  // owned
  int32_t count;
  int32_t cost;  // count * 8 + 36 bytes
  GlyphNode *next;
};

// The font glyphs are rendered in: set by the font selection of the
// screen device together with the outline engine's preparation.
struct GlyphFont {
  OutlineFontRecord *record;
  int32_t size;  // hundredths of a point
  bool outline;
};
extern GlyphFont glyph_font;

// A bucket's bytes above which it is trimmed, and what trimming keeps.
constexpr int32_t GLYPH_BUCKET_LIMIT = 10000;
constexpr int32_t GLYPH_BUCKET_KEEP = 8000;

// The glyph of `code` in glyph_font: cached, else rendered and cached.
// Null when the character has no glyph. The node stays the cache's.
GlyphNode *glyph_cache_get(int code);
// The cached node of `code` in glyph_font, moved to the front of its
// bucket, or null.
GlyphNode *glyph_cache_lookup(int code);
// Renders the glyph of `code` through the outline engine (by the program's
// glyph name for a standard-encoded font, else by the font's own encoding,
// where ".notdef" means no glyph). A new node, not yet cached, or null.
GlyphNode *glyph_render(int code);
// Puts the node at the front of its bucket, adds its cost and trims the
// bucket: past GLYPH_BUCKET_LIMIT the nodes after the one at which the
// running sum first passes GLYPH_BUCKET_KEEP are freed.
void glyph_cache_trim(GlyphNode *node);
// The bytes the bucket of `code` holds.
int32_t glyph_cache_bucket_total(int code);

#endif
