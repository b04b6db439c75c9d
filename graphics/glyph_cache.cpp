/*
 * Keeps rendered glyphs in 256 linked lists, one per character code, with a running cost for each.
 * glyph_cache_get looks for a node that matches the current glyph_font; on a miss it renders one
 * and hands it to glyph_cache_trim, which links it in and frees the least recently used nodes when
 * the list grows too big. glyph_font must therefore be set before a lookup or render. A returned
 * node can be freed by a later get for the same code.
 */
#include "graphics/glyph_cache.h"

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "graphics/afm.h"

GlyphFont glyph_font = {nullptr, 0, false};

namespace {

GlyphNode *buckets[256];
int32_t bucket_totals[256];

// Fixed part of a node's cost: its record, as the cache counts it.
constexpr int32_t kNodeCost = 36;

void free_node(GlyphNode *node) {
  mem_free_and_null(&node->elements);
  mem_free_and_null(&node);
}

bool matches(const GlyphNode *node, int code) {
  return node->font == glyph_font.record && node->size == glyph_font.size &&
         node->outline == glyph_font.outline && node->code == code;
}

}  // namespace

GlyphNode *glyph_cache_lookup(int code) {
  if (code < 0 || code > 255) return nullptr;
  // link points at the pointer that leads to the node, so unlinking needs no special case for the
  // head.
  for (GlyphNode **link = &buckets[code]; *link != nullptr; link = &(*link)->next) {
    GlyphNode *node = *link;
    if (!matches(node, code)) continue;
    *link = node->next;
    node->next = buckets[code];
    buckets[code] = node;
    return node;
  }
  return nullptr;
}

GlyphNode *glyph_render(int code) {
  if (code < 0 || code > 255 || glyph_font.record == nullptr) return nullptr;
  const char *name =
      glyph_font.record->standard_encoding ? GlyphNameTable[code] : type1_encoding(code);
  if (strcmp(name, ".notdef") == 0 || !type1_render_named_glyph(name)) return nullptr;
  const OutlineGlyph *glyph = type1_take_glyph();
  if (glyph == nullptr) return nullptr;
  auto *node = static_cast<GlyphNode *>(mem_alloc_zero(sizeof(GlyphNode)));
  if (node == nullptr) return nullptr;
  // With no elements there is nothing to copy: the node keeps null elements and costs 36.
  if (glyph->count > 0 &&
      !mem_dup_block(glyph->elements, reinterpret_cast<void **>(&node->elements),
                     sizeof(GlyphSegment) * static_cast<size_t>(glyph->count))) {
    mem_free_and_null(&node);
    return nullptr;
  }
  node->font = glyph_font.record;
  node->size = glyph_font.size;
  node->outline = glyph_font.outline;
  node->code = static_cast<uint8_t>(code);
  node->x_offset = glyph->x_offset;
  node->y_offset = glyph->y_offset;
  node->count = glyph->count > 0 ? glyph->count : 0;
  node->cost = node->count * static_cast<int32_t>(sizeof(GlyphSegment)) + kNodeCost;
  return node;
}

void glyph_cache_trim(GlyphNode *node) {
  int code = node->code;
  // The node must not be in the bucket already, or the list would loop and its cost count twice.
  node->next = buckets[code];
  buckets[code] = node;
  bucket_totals[code] += node->cost;
  if (bucket_totals[code] <= GLYPH_BUCKET_LIMIT) return;
  // The walk starts at the front, so the node just added always survives. Four nodes of 3,000 make
  // 12,000: the sum passes 8,000 at the third with 9,000, the fourth is freed and the total
  // becomes 9,000.
  int32_t sum = 0;
  GlyphNode *keep = buckets[code];
  for (; keep != nullptr; keep = keep->next) {
    sum += keep->cost;
    if (sum > GLYPH_BUCKET_KEEP) break;
  }
  // keep is never null here: the whole bucket sums past the limit.
  for (GlyphNode *rest = keep->next; rest != nullptr;) {
    GlyphNode *next = rest->next;
    free_node(rest);
    rest = next;
  }
  keep->next = nullptr;
  bucket_totals[code] = sum;
}

GlyphNode *glyph_cache_get(int code) {
  GlyphNode *node = glyph_cache_lookup(code);
  if (node != nullptr) return node;
  node = glyph_render(code);
  if (node != nullptr) glyph_cache_trim(node);
  return node;
}

int32_t glyph_cache_bucket_total(int code) {
  return code >= 0 && code <= 255 ? bucket_totals[code] : 0;
}
