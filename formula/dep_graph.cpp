/*
 * Keeps one dependency graph whose vertices are cells, grouped in blocks, and nodes, both found
 * through a hash map. dep_graph_link_run stores a dependent's incoming edges as one consecutive
 * run and threads each into its precedent's list, which dep_graph_first_out and dep_graph_next_out
 * walk. dep_graph_forget only marks a run dead, and the walks skip it until dep_graph_tidy
 * compacts the array. A dependent's old run must be forgotten before a new one is linked.
 * Compaction renumbers edges and may release vertices, so indices and ids must not be kept across
 * it.
 */
#include "formula/dep_graph.h"

#include <algorithm>
#include <cstring>

#include "formula/dependencies.h"
#include "foundation/memory.h"
#include "sheet/document.h"

// The -1 values are empty free lists. The recent blocks can start at 0 because block_holds rejects
// an index that is not below block_used.
DepGraph dep_graph = {{nullptr, 0, 0}, nullptr, 0, 0, -1, nullptr, 0, 0,     -1,
                      nullptr,         0,       0, 0, 0,  0,       0, {0, 0}};

namespace {

constexpr uint64_t TAG_BLOCK = 1ull << 60;
// Keeps the highest cell id, block * DEP_BLOCK_CELLS + cell, below DEP_ID_NODE, so that it is not
// taken for a node.
constexpr int32_t BLOCKS_MAX = static_cast<int32_t>(DEP_ID_NODE / DEP_BLOCK_CELLS);
constexpr int32_t NODES_MAX = static_cast<int32_t>(DEP_ID_NODE) - 2;  // ids stay below 2^31 - 1

// The map

uint64_t mix(const DepMapKey &key) {
  uint64_t h = reinterpret_cast<uintptr_t>(key.doc) * 0x9E3779B97F4A7C15ull ^ key.bits ^
               static_cast<uint64_t>(static_cast<uint32_t>(key.sheet)) << 44;
  // Folds the high bits down: the sheet enters at bit 44, yet the map picks a home slot from the
  // lowest bits.
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return h;
}

uint32_t hash_of(const DepMapKey &key) { return static_cast<uint32_t>(mix(key)); }

bool same_key(const DepMapKey &a, const DepMapKey &b) {
  return a.doc == b.doc && a.bits == b.bits && a.sheet == b.sheet;
}

// Cells of one block share a key: the tag at bit 60, the block row from bit 16 up, and the block
// column below it, which must therefore fit in 16 bits.
DepMapKey block_key(const WorksheetDocument *doc, int sheet, int row, int column) {
  return DepMapKey{doc,
                   TAG_BLOCK | static_cast<uint64_t>(row >> DEP_BLOCK_ROW_BITS) << 16 |
                       static_cast<uint64_t>(column >> DEP_BLOCK_COLUMN_BITS),
                   sheet};
}

// The key the vertex of a slot was filed under, from its record.
DepMapKey key_of(int32_t value) {
  // The map stores vertices, not keys, so the identifying fields of a record must not change while
  // it is filed.
  if (value & DEP_ID_NODE) {
    const DepNode &node = dep_graph.nodes[value & ~DEP_ID_NODE];
    return DepMapKey{node.doc, node.key, node.sheet};
  }
  const DepBlock &block = dep_graph.blocks[value];
  return block_key(block.doc, block.sheet, block.block_row << DEP_BLOCK_ROW_BITS,
                   block.block_column << DEP_BLOCK_COLUMN_BITS);
}

// The slot holding the key, or -1.
int64_t map_slot(const DepMap *map, const DepMapKey &key) {
  // Also covers a map whose slots are not allocated yet.
  if (map->count == 0) return -1;
  const uint32_t hash = hash_of(key);
  const uint32_t mask = map->capacity - 1;
  // The probe ends at an empty slot; there is one because map_insert keeps a quarter of the slots
  // free.
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const DepMapSlot &slot = map->slots[i];
    if (slot.value < 0) return -1;
    if (slot.hash == hash && same_key(key_of(slot.value), key)) return i;
  }
}

// The vertex filed under the key, or -1.
int32_t map_find(const DepMap *map, const DepMapKey &key) {
  const int64_t i = map_slot(map, key);
  return i < 0 ? -1 : map->slots[i].value;
}

DepMapSlot *slots_alloc(uint32_t capacity) {
  auto *slots = static_cast<DepMapSlot *>(mem_alloc_raw(capacity * sizeof(DepMapSlot)));
  // Bytes of 0xff make every value -1, the mark of an empty slot.
  if (slots != nullptr) std::memset(slots, 0xff, capacity * sizeof(DepMapSlot));
  return slots;
}

// Doubling from 64 keeps the capacity a power of two, so capacity - 1 works as a mask. At capacity
// 64 the 49th key triggers growth, since 49 * 4 = 196 exceeds 64 * 3 = 192. Without memory the old
// slots stay in use.
bool map_grow(DepMap *map) {
  const uint32_t capacity = map->capacity == 0 ? 64 : map->capacity * 2;
  DepMapSlot *slots = slots_alloc(capacity);
  if (slots == nullptr) return false;
  const uint32_t mask = capacity - 1;
  for (uint32_t j = 0; j < map->capacity; j++) {
    if (map->slots[j].value < 0) continue;
    // The stored hash gives the new home without reading the vertex's record.
    uint32_t i = map->slots[j].hash & mask;
    while (slots[i].value >= 0) i = (i + 1) & mask;
    slots[i] = map->slots[j];
  }
  mem_free_and_null(&map->slots);
  map->slots = slots;
  map->capacity = capacity;
  return true;
}

// Files vertex `value`, whose record holds its key already, under the key;
// false when memory ran out. The key is new.
bool map_insert(DepMap *map, const DepMapKey &key, int32_t value) {
  // At most three quarters full: the keys are few beside the edges.
  if ((map->count + 1) * 4 > map->capacity * 3 && !map_grow(map)) return false;
  const uint32_t hash = hash_of(key);
  const uint32_t mask = map->capacity - 1;
  uint32_t i = hash & mask;
  while (map->slots[i].value >= 0) i = (i + 1) & mask;
  map->slots[i] = DepMapSlot{hash, value};
  map->count++;
  return true;
}

// Takes the key out, while the record of its vertex still holds it.
void map_erase(DepMap *map, const DepMapKey &key) {
  const int64_t found = map_slot(map, key);
  if (found < 0) return;
  const uint32_t mask = map->capacity - 1;
  auto i = static_cast<uint32_t>(found);
  // Moves back every later key of the run whose home is not between the
  // hole and itself.
  for (uint32_t j = (i + 1) & mask; map->slots[j].value >= 0; j = (j + 1) & mask) {
    const uint32_t home = map->slots[j].hash & mask;
    // A key may not end up before its home, where a probe would miss it. With the hole at 5 and a
    // key at 7, home 6 stays and home 5 moves. The second case is a run that wraps: with the hole
    // at 62 and a key at 1, homes 63 and 0 stay and home 62 moves.
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    map->slots[i] = map->slots[j];
    i = j;
  }
  map->slots[i].value = -1;
  map->count--;
}

// The key is erased first, because the map reads it from the record. After that a null doc marks
// the block free, and out[0] links it to the next free one.
void block_release(int32_t b) {
  DepBlock &block = dep_graph.blocks[b];
  map_erase(&dep_graph.map, block_key(block.doc, block.sheet, block.block_row << DEP_BLOCK_ROW_BITS,
                                      block.block_column << DEP_BLOCK_COLUMN_BITS));
  block.doc = nullptr;
  block.out[0] = dep_graph.free_block;
  dep_graph.free_block = b;
  dep_graph.live_blocks--;
}

// One head of the block no longer in use.
void block_list_emptied(int32_t b) {
  // The count covers out and in heads that are not DEP_NO_EDGE. An out list holding only dead
  // edges still counts until relink_blocks empties it.
  if (--dep_graph.blocks[b].used == 0) block_release(b);
}

void node_release(int32_t n) {
  DepNode &node = dep_graph.nodes[n];
  map_erase(&dep_graph.map, DepMapKey{node.doc, node.key, node.sheet});
  node.doc = nullptr;
  // The free list reuses the out head, so no live edge may hang on it by now.
  node.out = dep_graph.free_node;
  dep_graph.free_node = n;
  dep_graph.live_nodes--;
}

bool is_node(uint32_t id) { return (id & DEP_ID_NODE) != 0; }
int32_t node_of(uint32_t id) { return static_cast<int32_t>(id & ~DEP_ID_NODE); }
int32_t block_of(uint32_t id) { return static_cast<int32_t>(id / DEP_BLOCK_CELLS); }
int cell_of(uint32_t id) { return static_cast<int>(id % DEP_BLOCK_CELLS); }

// The pointer leads into the block or node array and must not be held while that array may grow.
int32_t *out_head(uint32_t id) {
  return is_node(id) ? &dep_graph.nodes[node_of(id)].out
                     : &dep_graph.blocks[block_of(id)].out[cell_of(id)];
}
int32_t *in_head(uint32_t id) {
  return is_node(id) ? &dep_graph.nodes[node_of(id)].in
                     : &dep_graph.blocks[block_of(id)].in[cell_of(id)];
}

// Edges count towards the dependent's document, so the vertex must still have its doc when this
// runs.
void note_edges(uint32_t to, int32_t by) {
  DependencyTable *table = dep_graph_doc_of(to)->deps_table;
  if (table != nullptr) table->index_edges += by;
}

bool is_dead(int32_t e) { return dep_graph_target(e) == DEP_EDGE_DEAD; }

int32_t live_from(int32_t e) {
  while (e >= 0 && is_dead(e)) e = dep_graph.edges[e].next_out;
  return e;
}

// Compaction

// Which edges live, a bit each, and how many live before each word: an
// edge's place once the dead are gone.
struct EdgeRanks {
  uint64_t *live;
  int32_t *before;
};

// On failure one of the arrays may exist; compact frees both either way.
bool ranks_make(EdgeRanks *ranks) {
  const int32_t words = (dep_graph.edge_used + 63) / 64;
  ranks->live = static_cast<uint64_t *>(mem_alloc_raw(static_cast<size_t>(words) * 8));
  ranks->before = static_cast<int32_t *>(mem_alloc_raw(static_cast<size_t>(words) * 4));
  if (ranks->live == nullptr || ranks->before == nullptr) return false;
  int32_t count = 0;
  for (int32_t w = 0; w < words; w++) {
    uint64_t bits = 0;
    for (int32_t e = w * 64; e < std::min(w * 64 + 64, dep_graph.edge_used); e++) {
      if (!is_dead(e)) bits |= 1ull << (e & 63);
    }
    ranks->live[w] = bits;
    ranks->before[w] = count;
    count += __builtin_popcountll(bits);
  }
  return true;
}

// The new place is the number of live edges before this one. For edge 70 that is before[1] plus
// the set bits 0 to 5 of word 1: with 40 live edges in word 0 and 4 among those bits, 44.
int32_t rank_of(const EdgeRanks &ranks, int32_t e) {
  const uint64_t below = ranks.live[e >> 6] & ((1ull << (e & 63)) - 1);
  return ranks.before[e >> 6] + __builtin_popcountll(below);
}

// Relinks a list out of a precedent through the places its live edges
// take; false when none lives.
bool relink(const EdgeRanks &ranks, int32_t *head) {
  int32_t *link = head;
  for (int32_t e = *head; e >= 0;) {
    // The walk follows old edge numbers while the links receive new ones, so the old link is read
    // before it can be overwritten.
    const int32_t next = dep_graph.edges[e].next_out;
    if (!is_dead(e)) {
      *link = rank_of(ranks, e);
      link = &dep_graph.edges[e].next_out;
    }
    e = next;
  }
  *link = DEP_NO_EDGE;
  return *head >= 0;
}

// Releases the nodes of the kind that nobody uses any longer, their runs
// dying with them.
void drop_unused_nodes(uint8_t kind) {
  for (int32_t n = 0; n < dep_graph.node_used; n++) {
    const DepNode &node = dep_graph.nodes[n];
    // Dead edges may still hang on the list, so a head that is not negative does not prove that
    // the node is used.
    if (node.doc == nullptr || node.kind != kind || live_from(node.out) >= 0) continue;
    dep_graph_forget(DEP_ID_NODE | static_cast<uint32_t>(n));
    node_release(n);
  }
}

void relink_blocks(const EdgeRanks &ranks) {
  for (int32_t b = 0; b < dep_graph.block_used; b++) {
    DepBlock &block = dep_graph.blocks[b];
    if (block.doc == nullptr) continue;
    for (int c = 0; c < DEP_BLOCK_CELLS; c++) {
      if (block.out[c] >= 0 && !relink(ranks, &block.out[c])) block.used--;
      // dep_graph_forget resets the in head when it kills a run, so a head found here starts a
      // live run and has a valid rank.
      if (block.in[c] >= 0) block.in[c] = rank_of(ranks, block.in[c]);
    }
    if (block.used == 0) block_release(b);
  }
}

void relink_nodes(const EdgeRanks &ranks) {
  for (int32_t n = 0; n < dep_graph.node_used; n++) {
    DepNode &node = dep_graph.nodes[n];
    if (node.doc == nullptr) continue;
    // Nodes keep no count of used heads, so the result is not needed.
    relink(ranks, &node.out);
    if (node.in >= 0) node.in = rank_of(ranks, node.in);
  }
}

// Moves the live edges down over the dead, in their order: every list
// keeps its order, every run stays whole.
void compact() {
  // A name's range may be a range vertex, whose buckets lead to it.
  drop_unused_nodes(DEP_NODE_NAME);
  drop_unused_nodes(DEP_NODE_RANGE);
  drop_unused_nodes(DEP_NODE_BUCKET);
  EdgeRanks ranks = {nullptr, nullptr};
  // Without memory for the ranks the dead edges stay where they are, and a later dep_graph_tidy
  // tries again.
  if (ranks_make(&ranks)) {
    // Links are rewritten while the edges still stand at their old places; once the edges have
    // moved, the old numbers would lead to the wrong ones.
    relink_blocks(ranks);
    relink_nodes(ranks);
    int32_t to = 0;
    for (int32_t e = 0; e < dep_graph.edge_used; e++) {
      // The target place never passes e, so no live edge is overwritten before it is copied.
      if (!is_dead(e)) dep_graph.edges[to++] = dep_graph.edges[e];
    }
    dep_graph.edge_used = to;
    dep_graph.dead_edges = 0;
  }
  mem_free_and_null(&ranks.live);
  mem_free_and_null(&ranks.before);
}

}  // namespace

DepGraphSize dep_graph_size() {
  DepGraphSize size = {dep_graph.live_edges, dep_graph.live_blocks, 0, dep_graph.live_nodes};
  // No running count of ranges is kept, so each call passes over the nodes and skips the released
  // ones.
  for (int32_t n = 0; n < dep_graph.node_used; n++) {
    const DepNode &node = dep_graph.nodes[n];
    if (node.doc != nullptr && node.kind == DEP_NODE_RANGE) size.ranges++;
  }
  return size;
}

namespace {

bool block_holds(int32_t b, const WorksheetDocument *doc, int sheet, int row, int column) {
  // dep_graph_clear resets block_used but not recent_blocks, so a remembered index may be out of
  // range. A released block fails the next test by its null doc.
  if (b >= dep_graph.block_used) return false;
  const DepBlock &block = dep_graph.blocks[b];
  return block.doc == doc && block.sheet == sheet && block.block_row == row >> DEP_BLOCK_ROW_BITS &&
         block.block_column == column >> DEP_BLOCK_COLUMN_BITS;
}

int32_t note_recent(int32_t b) {
  // A repeat of the newest block must not push the other one out.
  if (b >= 0 && dep_graph.recent_blocks[0] != b) {
    dep_graph.recent_blocks[1] = dep_graph.recent_blocks[0];
    dep_graph.recent_blocks[0] = b;
  }
  return b;
}

}  // namespace

// Returns -1 when the block is absent and not to be made, or when memory runs out. A new block
// starts with no head in use; if no edge follows, dep_graph_block_unused gives it back.
int32_t dep_graph_block(WorksheetDocument *doc, int sheet, int row, int column, bool make) {
  for (const int32_t b : dep_graph.recent_blocks) {
    if (block_holds(b, doc, sheet, row, column)) return b;
  }
  const DepMapKey key = block_key(doc, sheet, row, column);
  const int32_t found = map_find(&dep_graph.map, key);
  if (found >= 0 || !make) return note_recent(found);
  int32_t b = dep_graph.free_block;
  if (b >= 0) {
    // Takes the next free block from out[0] before the fill below resets that head.
    dep_graph.free_block = dep_graph.blocks[b].out[0];
  } else {
    if (dep_graph.block_used == dep_graph.block_capacity &&
        !dep_grow(&dep_graph.blocks, &dep_graph.block_capacity, 64, BLOCKS_MAX)) {
      return -1;
    }
    b = dep_graph.block_used++;
  }
  DepBlock &block = dep_graph.blocks[b];
  block.doc = doc;
  block.sheet = static_cast<int16_t>(sheet);
  block.block_row = static_cast<int16_t>(row >> DEP_BLOCK_ROW_BITS);
  block.block_column = static_cast<int16_t>(column >> DEP_BLOCK_COLUMN_BITS);
  block.used = 0;
  for (int c = 0; c < DEP_BLOCK_CELLS; c++) block.out[c] = block.in[c] = DEP_NO_EDGE;
  // Returns the block to the free list. live_blocks has not been raised yet, so it needs no
  // correction.
  if (!map_insert(&dep_graph.map, key, b)) {
    block.doc = nullptr;
    block.out[0] = dep_graph.free_block;
    dep_graph.free_block = b;
    return -1;
  }
  dep_graph.live_blocks++;
  return note_recent(b);
}

// The low row bits sit above the low column bits, so the cells of a block are numbered row by row.
// dep_graph_cell_of reverses this.
uint32_t dep_graph_cell_id(int32_t block, int row, int column) {
  const int cell = (row & ((1 << DEP_BLOCK_ROW_BITS) - 1)) << DEP_BLOCK_COLUMN_BITS |
                   (column & ((1 << DEP_BLOCK_COLUMN_BITS) - 1));
  return static_cast<uint32_t>(block) * DEP_BLOCK_CELLS + static_cast<uint32_t>(cell);
}

void dep_graph_block_unused(int32_t block) {
  // A failed edge may have released it already.
  if (block < 0) return;
  const DepBlock &b = dep_graph.blocks[block];
  if (b.doc != nullptr && b.used == 0) block_release(block);
}

void dep_graph_node_unused(int32_t node) {
  if (node < 0) return;
  const DepNode &n = dep_graph.nodes[node];
  // A list of dead edges keeps the node here, because its head is not negative.
  if (n.doc != nullptr && n.out < 0 && n.in < 0) node_release(node);
}

int32_t dep_graph_node(WorksheetDocument *doc, int sheet, uint64_t key, uint8_t kind, bool make,
                       bool *added) {
  *added = false;
  // The kind is not part of the key: a node that is found keeps the kind it was made with, so keys
  // of different kinds must differ.
  const DepMapKey map_key = {doc, key, sheet};
  const int32_t found = map_find(&dep_graph.map, map_key);
  if (found >= 0) return found & ~static_cast<int32_t>(DEP_ID_NODE);
  if (!make) return -1;
  int32_t n = dep_graph.free_node;
  if (n >= 0) {
    dep_graph.free_node = dep_graph.nodes[n].out;
  } else {
    if (dep_graph.node_used == dep_graph.node_capacity &&
        !dep_grow(&dep_graph.nodes, &dep_graph.node_capacity, 64, NODES_MAX)) {
      return -1;
    }
    n = dep_graph.node_used++;
  }
  dep_graph.nodes[n] =
      DepNode{doc, key, static_cast<int16_t>(sheet), kind, 0, 0, 0, 0, DEP_NO_EDGE, DEP_NO_EDGE};
  if (!map_insert(&dep_graph.map, map_key, static_cast<int32_t>(DEP_ID_NODE) | n)) {
    dep_graph.nodes[n].doc = nullptr;
    dep_graph.nodes[n].out = dep_graph.free_node;
    dep_graph.free_node = n;
    return -1;
  }
  dep_graph.live_nodes++;
  *added = true;
  return n;
}

// Takes cell ids only; a node id would give a meaningless block index.
void dep_graph_cell_of(uint32_t id, WorksheetDocument **doc, int *sheet, int *row, int *column) {
  const DepBlock &block = dep_graph.blocks[block_of(id)];
  const int cell = cell_of(id);
  *doc = block.doc;
  *sheet = block.sheet;
  *row = block.block_row << DEP_BLOCK_ROW_BITS | cell >> DEP_BLOCK_COLUMN_BITS;
  *column =
      block.block_column << DEP_BLOCK_COLUMN_BITS | (cell & ((1 << DEP_BLOCK_COLUMN_BITS) - 1));
}

WorksheetDocument *dep_graph_doc_of(uint32_t id) {
  return is_node(id) ? dep_graph.nodes[node_of(id)].doc : dep_graph.blocks[block_of(id)].doc;
}

bool dep_graph_link_run(const uint32_t *from, int32_t count, uint32_t to) {
  if (count == 0) return true;
  // Makes room for the whole run before anything is linked, so a failure leaves the lists
  // unchanged. Subtracting count from the capacity avoids overflow in edge_used + count.
  while (dep_graph.edge_used > dep_graph.edge_capacity - count) {
    if (!dep_grow(&dep_graph.edges, &dep_graph.edge_capacity, 256, INT32_MAX)) return false;
  }
  const int32_t first = dep_graph.edge_used;
  int32_t e = first;
  for (int32_t i = 0; i < count; i++) {
    int32_t *out = out_head(from[i]);
    // A precedent read again (=if(A1>B1,A1,B1)) heads its list with an
    // edge of this run already.
    if (*out >= first) continue;
    // Only a head that was empty raises the count; a list of dead edges is counted already.
    if (*out < 0 && !is_node(from[i])) dep_graph.blocks[block_of(from[i])].used++;
    dep_graph.edges[e] = DepEdge{*out, to};
    *out = e++;
  }
  // The first precedent always gets an edge, so e - 1 is part of this run. With first at 10, A1,
  // B1, A1, B1 make edges 10 and 11 only, and 11 gets the mark.
  dep_graph.edges[e - 1].target |= DEP_EDGE_LAST;
  if (!is_node(to)) dep_graph.blocks[block_of(to)].used++;
  *in_head(to) = first;
  dep_graph.edge_used = e;
  dep_graph.live_edges += e - first;
  note_edges(to, e - first);
  return true;
}

int32_t dep_graph_first_out(uint32_t id) { return live_from(*out_head(id)); }

// dep_graph_forget leaves next_out alone, so a walk can go on from an edge that has died
// meanwhile.
int32_t dep_graph_next_out(int32_t e) { return live_from(dep_graph.edges[e].next_out); }

void dep_graph_forget(uint32_t id) {
  int32_t *in = in_head(id);
  int32_t e = *in;
  if (e < 0) return;
  *in = DEP_NO_EDGE;
  int32_t removed = 0;
  for (bool last = false; !last; e++) {
    last = (dep_graph.edges[e].target & DEP_EDGE_LAST) != 0;
    dep_graph.edges[e].target = DEP_EDGE_DEAD | (last ? DEP_EDGE_LAST : 0);
    removed++;
  }
  dep_graph.live_edges -= removed;
  dep_graph.dead_edges += removed;
  note_edges(id, -removed);
  // Comes last because it may release the block, while note_edges still needs the doc.
  if (!is_node(id)) block_list_emptied(block_of(id));
}

void dep_graph_tidy() {
  // Waiting until the dead match the living keeps the cost of a pass in proportion to what it
  // removes: with 300 live edges, 299 dead ones wait and 300 are compacted.
  if (dep_graph.dead_edges > 0 && dep_graph.dead_edges >= dep_graph.live_edges) compact();
}

void dep_graph_clear() {
  // With no keys the slots are either empty already or not allocated. The arrays are kept for
  // reuse.
  if (dep_graph.map.count > 0) {
    std::memset(dep_graph.map.slots, 0xff, dep_graph.map.capacity * sizeof(DepMapSlot));
    dep_graph.map.count = 0;
  }
  dep_graph.block_used = dep_graph.node_used = dep_graph.edge_used = 0;
  dep_graph.free_block = dep_graph.free_node = -1;
  dep_graph.live_edges = dep_graph.dead_edges = dep_graph.live_blocks = dep_graph.live_nodes = 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->deps_table == nullptr) continue;
    d->deps_table->index_edges = 0;
    std::memset(d->deps_table->range_levels, 0, sizeof d->deps_table->range_levels);
  }
}

void dep_graph_free() {
  // Runs first, while the map slots it wipes still exist. The capacities then drop to 0 so that
  // the next growth allocates again.
  dep_graph_clear();
  mem_free_and_null(&dep_graph.map.slots);
  dep_graph.map.capacity = 0;
  mem_free_and_null(&dep_graph.blocks);
  mem_free_and_null(&dep_graph.nodes);
  mem_free_and_null(&dep_graph.edges);
  dep_graph.block_capacity = dep_graph.node_capacity = dep_graph.edge_capacity = 0;
}

// Released blocks and nodes have a null doc, so the question makes sense only for a real document.
bool dep_graph_holds(const WorksheetDocument *doc) {
  for (int32_t b = 0; b < dep_graph.block_used; b++) {
    if (dep_graph.blocks[b].doc == doc) return true;
  }
  for (int32_t n = 0; n < dep_graph.node_used; n++) {
    if (dep_graph.nodes[n].doc == doc) return true;
  }
  return false;
}

// Kills the runs into the document's cells. Runs into its nodes stay, and so do edges from its
// cells to dependents elsewhere.
void dep_graph_forget_cells_of(const WorksheetDocument *doc) {
  for (int32_t b = 0; b < dep_graph.block_used; b++) {
    // The doc is tested again for each cell, because forgetting the last run can release the block
    // in the middle of the loop.
    for (int c = 0; c < DEP_BLOCK_CELLS && dep_graph.blocks[b].doc == doc; c++) {
      if (dep_graph.blocks[b].in[c] >= 0) {
        dep_graph_forget(static_cast<uint32_t>(b) * DEP_BLOCK_CELLS + static_cast<uint32_t>(c));
      }
    }
  }
}
