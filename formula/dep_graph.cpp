#include "formula/dep_graph.h"

#include <cstring>

#include "formula/dependencies.h"
#include "foundation/memory.h"
#include "sheet/document.h"

DepGraph dep_graph = {
    {nullptr, nullptr, 0, 0}, nullptr, 0, 0, -1, nullptr, 0, 0, -1, nullptr, 0, 0, -1, 0, 0, 0};

namespace {

constexpr uint64_t TAG_BLOCK = 1ull << 60;
constexpr int32_t BLOCKS_MAX = static_cast<int32_t>(DEP_ID_NODE / DEP_BLOCK_CELLS);
constexpr int32_t NODES_MAX = static_cast<int32_t>(DEP_ID_NODE) - 2;  // ids stay below 2^31 - 1

// The map

uint64_t mix(const DepMapKey &key) {
  uint64_t h = reinterpret_cast<uintptr_t>(key.doc) * 0x9E3779B97F4A7C15ull ^ key.bits ^
               static_cast<uint64_t>(static_cast<uint32_t>(key.sheet)) << 44;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return h;
}

bool same_key(const DepMapKey &a, const DepMapKey &b) {
  return a.doc == b.doc && a.bits == b.bits && a.sheet == b.sheet;
}

int32_t *map_find(DepMap *map, const DepMapKey &key) {
  if (map->count == 0) return nullptr;
  const uint32_t mask = map->capacity - 1;
  for (uint32_t i = static_cast<uint32_t>(mix(key)) & mask;; i = (i + 1) & mask) {
    if (map->keys[i].doc == nullptr) return nullptr;
    if (same_key(map->keys[i], key)) return &map->values[i];
  }
}

bool map_grow(DepMap *map) {
  const uint32_t capacity = map->capacity == 0 ? 64 : map->capacity * 2;
  auto *keys = static_cast<DepMapKey *>(mem_alloc_zero(capacity * sizeof(DepMapKey)));
  auto *values = static_cast<int32_t *>(mem_alloc_raw(capacity * sizeof(int32_t)));
  if (keys == nullptr || values == nullptr) {
    mem_free_and_null(&keys);
    mem_free_and_null(&values);
    return false;
  }
  const uint32_t mask = capacity - 1;
  for (uint32_t j = 0; j < map->capacity; j++) {
    if (map->keys[j].doc == nullptr) continue;
    uint32_t i = static_cast<uint32_t>(mix(map->keys[j])) & mask;
    while (keys[i].doc != nullptr) i = (i + 1) & mask;
    keys[i] = map->keys[j];
    values[i] = map->values[j];
  }
  mem_free_and_null(&map->keys);
  mem_free_and_null(&map->values);
  map->keys = keys;
  map->values = values;
  map->capacity = capacity;
  return true;
}

// Adds the key with `value`; false when memory ran out. The key is new.
bool map_insert(DepMap *map, const DepMapKey &key, int32_t value) {
  // At most three quarters full: the keys are few beside the edges.
  if ((map->count + 1) * 4 > map->capacity * 3 && !map_grow(map)) return false;
  const uint32_t mask = map->capacity - 1;
  uint32_t i = static_cast<uint32_t>(mix(key)) & mask;
  while (map->keys[i].doc != nullptr) i = (i + 1) & mask;
  map->keys[i] = key;
  map->values[i] = value;
  map->count++;
  return true;
}

void map_erase(DepMap *map, const DepMapKey &key) {
  if (map->count == 0) return;
  const uint32_t mask = map->capacity - 1;
  uint32_t i = static_cast<uint32_t>(mix(key)) & mask;
  while (!same_key(map->keys[i], key)) {
    if (map->keys[i].doc == nullptr) return;
    i = (i + 1) & mask;
  }
  // Moves back every later key of the run whose home is not between the
  // hole and itself.
  for (uint32_t j = (i + 1) & mask; map->keys[j].doc != nullptr; j = (j + 1) & mask) {
    const uint32_t home = static_cast<uint32_t>(mix(map->keys[j])) & mask;
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    map->keys[i] = map->keys[j];
    map->values[i] = map->values[j];
    i = j;
  }
  map->keys[i] = DepMapKey{nullptr, 0, 0};
  map->count--;
}

// Arrays grow by doubling through the system reallocation, which leaves
// the new room untouched: room never used costs no memory.
template <typename T>
bool grow(T **array, int32_t *capacity, int32_t first, int32_t most) {
  const int32_t wanted = *capacity == 0 ? first : (*capacity <= most / 2 ? *capacity * 2 : most);
  if (wanted <= *capacity) return false;
  auto *grown = static_cast<T *>(mem_realloc(*array, static_cast<size_t>(wanted) * sizeof(T)));
  if (grown == nullptr) return false;
  *array = grown;
  *capacity = wanted;
  return true;
}

DepMapKey block_key(const WorksheetDocument *doc, int sheet, int row, int column) {
  return DepMapKey{doc,
                   TAG_BLOCK | static_cast<uint64_t>(row >> DEP_BLOCK_ROW_BITS) << 16 |
                       static_cast<uint64_t>(column >> DEP_BLOCK_COLUMN_BITS),
                   sheet};
}

void block_release(int32_t b) {
  DepBlock &block = dep_graph.blocks[b];
  map_erase(&dep_graph.map, block_key(block.doc, block.sheet, block.block_row << DEP_BLOCK_ROW_BITS,
                                      block.block_column << DEP_BLOCK_COLUMN_BITS));
  block.doc = nullptr;
  block.out[0] = dep_graph.free_block;
  dep_graph.free_block = b;
  dep_graph.live_blocks--;
}

// One list of the block emptied.
void block_list_emptied(int32_t b) {
  if (--dep_graph.blocks[b].used == 0) block_release(b);
}

void node_release(int32_t n) {
  DepNode &node = dep_graph.nodes[n];
  map_erase(&dep_graph.map, DepMapKey{node.doc, node.key, node.sheet});
  node.doc = nullptr;
  node.out = dep_graph.free_node;
  dep_graph.free_node = n;
  dep_graph.live_nodes--;
}

bool is_node(uint32_t id) { return (id & DEP_ID_NODE) != 0; }
int32_t node_of(uint32_t id) { return static_cast<int32_t>(id & ~DEP_ID_NODE); }
int32_t block_of(uint32_t id) { return static_cast<int32_t>(id / DEP_BLOCK_CELLS); }
int cell_of(uint32_t id) { return static_cast<int>(id % DEP_BLOCK_CELLS); }

int32_t *out_head(uint32_t id) {
  return is_node(id) ? &dep_graph.nodes[node_of(id)].out
                     : &dep_graph.blocks[block_of(id)].out[cell_of(id)];
}
int32_t *in_head(uint32_t id) {
  return is_node(id) ? &dep_graph.nodes[node_of(id)].in
                     : &dep_graph.blocks[block_of(id)].in[cell_of(id)];
}

int32_t edge_alloc() {
  if (dep_graph.free_edge >= 0) {
    const int32_t e = dep_graph.free_edge;
    dep_graph.free_edge = dep_graph.edges[e].next_out;
    return e;
  }
  if (dep_graph.edge_used == dep_graph.edge_capacity &&
      !grow(&dep_graph.edges, &dep_graph.edge_capacity, 256, INT32_MAX)) {
    return -1;
  }
  return dep_graph.edge_used++;
}

void note_edges(uint32_t to, int32_t by) {
  DependencyTable *table = dep_graph_doc_of(to)->deps_table;
  if (table != nullptr) table->index_edges += by;
}

// The precedent `from` lost its last edge out.
void out_emptied(uint32_t from) {
  if (!is_node(from)) {
    block_list_emptied(block_of(from));
    return;
  }
  const int32_t n = node_of(from);
  // A range or name nobody uses is forgotten with what leads into it.
  if (dep_graph.nodes[n].kind != DEP_NODE_BUCKET) dep_graph_forget(from);
  node_release(n);
}

// Takes edge `e` off the list of its precedent and frees it.
void edge_remove(int32_t e) {
  const DepEdge edge = dep_graph.edges[e];
  if (edge.prev_out >= 0) dep_graph.edges[edge.prev_out].next_out = edge.next_out;
  if (edge.next_out >= 0) dep_graph.edges[edge.next_out].prev_out = edge.prev_out;
  dep_graph.edges[e].next_out = dep_graph.free_edge;
  dep_graph.free_edge = e;
  dep_graph.live_edges--;
  if (edge.prev_out >= 0) return;
  const auto from = static_cast<uint32_t>(-2 - edge.prev_out);
  *out_head(from) = edge.next_out;
  if (edge.next_out < 0) out_emptied(from);
}

}  // namespace

DepGraphSize dep_graph_size() {
  DepGraphSize size = {dep_graph.live_edges, dep_graph.live_blocks, 0, dep_graph.live_nodes};
  for (int32_t n = 0; n < dep_graph.node_used; n++) {
    const DepNode &node = dep_graph.nodes[n];
    if (node.doc != nullptr && node.kind == DEP_NODE_RANGE) size.ranges++;
  }
  return size;
}

int32_t dep_graph_block(WorksheetDocument *doc, int sheet, int row, int column, bool make) {
  const DepMapKey key = block_key(doc, sheet, row, column);
  const int32_t *found = map_find(&dep_graph.map, key);
  if (found != nullptr) return *found;
  if (!make) return -1;
  int32_t b = dep_graph.free_block;
  if (b >= 0) {
    dep_graph.free_block = dep_graph.blocks[b].out[0];
  } else {
    if (dep_graph.block_used == dep_graph.block_capacity &&
        !grow(&dep_graph.blocks, &dep_graph.block_capacity, 64, BLOCKS_MAX)) {
      return -1;
    }
    b = dep_graph.block_used++;
  }
  if (!map_insert(&dep_graph.map, key, b)) {
    dep_graph.blocks[b].doc = nullptr;
    dep_graph.blocks[b].out[0] = dep_graph.free_block;
    dep_graph.free_block = b;
    return -1;
  }
  DepBlock &block = dep_graph.blocks[b];
  block.doc = doc;
  block.sheet = static_cast<int16_t>(sheet);
  block.block_row = static_cast<int16_t>(row >> DEP_BLOCK_ROW_BITS);
  block.block_column = static_cast<int16_t>(column >> DEP_BLOCK_COLUMN_BITS);
  block.used = 0;
  for (int c = 0; c < DEP_BLOCK_CELLS; c++) block.out[c] = block.in[c] = DEP_NO_EDGE;
  dep_graph.live_blocks++;
  return b;
}

uint32_t dep_graph_cell_id(int32_t block, int row, int column) {
  const int cell = (row & ((1 << DEP_BLOCK_ROW_BITS) - 1)) << DEP_BLOCK_COLUMN_BITS |
                   (column & ((1 << DEP_BLOCK_COLUMN_BITS) - 1));
  return static_cast<uint32_t>(block) * DEP_BLOCK_CELLS + static_cast<uint32_t>(cell);
}

void dep_graph_block_unused(int32_t block) {
  if (block >= 0 && dep_graph.blocks[block].used == 0) block_release(block);
}

int32_t dep_graph_node(WorksheetDocument *doc, int sheet, uint64_t key, uint8_t kind, bool make,
                       bool *added) {
  *added = false;
  const DepMapKey map_key = {doc, key, sheet};
  const int32_t *found = map_find(&dep_graph.map, map_key);
  if (found != nullptr) return *found;
  if (!make) return -1;
  int32_t n = dep_graph.free_node;
  if (n >= 0) {
    dep_graph.free_node = dep_graph.nodes[n].out;
  } else {
    if (dep_graph.node_used == dep_graph.node_capacity &&
        !grow(&dep_graph.nodes, &dep_graph.node_capacity, 64, NODES_MAX)) {
      return -1;
    }
    n = dep_graph.node_used++;
  }
  if (!map_insert(&dep_graph.map, map_key, n)) {
    dep_graph.nodes[n].doc = nullptr;
    dep_graph.nodes[n].out = dep_graph.free_node;
    dep_graph.free_node = n;
    return -1;
  }
  dep_graph.nodes[n] =
      DepNode{doc, key, static_cast<int16_t>(sheet), kind, 0, 0, 0, 0, DEP_NO_EDGE, DEP_NO_EDGE};
  dep_graph.live_nodes++;
  *added = true;
  return n;
}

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

bool dep_graph_link(uint32_t from, uint32_t to) {
  const int32_t e = edge_alloc();
  if (e < 0) return false;
  int32_t *out = out_head(from);
  if (*out < 0 && !is_node(from)) dep_graph.blocks[block_of(from)].used++;
  const int32_t next = *out;
  *out = e;
  if (next >= 0) dep_graph.edges[next].prev_out = e;
  int32_t *in = in_head(to);
  if (*in < 0 && !is_node(to)) dep_graph.blocks[block_of(to)].used++;
  dep_graph.edges[e] = DepEdge{-2 - static_cast<int32_t>(from), next, *in, to};
  *in = e;
  dep_graph.live_edges++;
  note_edges(to, 1);
  return true;
}

int32_t dep_graph_first_out(uint32_t id) { return *out_head(id); }

void dep_graph_forget(uint32_t id) {
  int32_t *in = in_head(id);
  int32_t e = *in;
  if (e < 0) return;
  *in = DEP_NO_EDGE;
  int32_t removed = 0;
  while (e >= 0) {
    const int32_t next = dep_graph.edges[e].next_in;
    edge_remove(e);
    removed++;
    e = next;
  }
  note_edges(id, -removed);
  if (!is_node(id)) block_list_emptied(block_of(id));
}

void dep_graph_clear() {
  if (dep_graph.map.count > 0) {
    std::memset(dep_graph.map.keys, 0, dep_graph.map.capacity * sizeof(DepMapKey));
    dep_graph.map.count = 0;
  }
  dep_graph.block_used = dep_graph.node_used = dep_graph.edge_used = 0;
  dep_graph.free_block = dep_graph.free_node = dep_graph.free_edge = -1;
  dep_graph.live_edges = dep_graph.live_blocks = dep_graph.live_nodes = 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->deps_table == nullptr) continue;
    d->deps_table->index_edges = 0;
    std::memset(d->deps_table->range_levels, 0, sizeof d->deps_table->range_levels);
  }
}

void dep_graph_free() {
  dep_graph_clear();
  mem_free_and_null(&dep_graph.map.keys);
  mem_free_and_null(&dep_graph.map.values);
  dep_graph.map.capacity = 0;
  mem_free_and_null(&dep_graph.blocks);
  mem_free_and_null(&dep_graph.nodes);
  mem_free_and_null(&dep_graph.edges);
  dep_graph.block_capacity = dep_graph.node_capacity = dep_graph.edge_capacity = 0;
}

bool dep_graph_holds(const WorksheetDocument *doc) {
  for (int32_t b = 0; b < dep_graph.block_used; b++) {
    if (dep_graph.blocks[b].doc == doc) return true;
  }
  for (int32_t n = 0; n < dep_graph.node_used; n++) {
    if (dep_graph.nodes[n].doc == doc) return true;
  }
  return false;
}

void dep_graph_forget_cells_of(const WorksheetDocument *doc) {
  for (int32_t b = 0; b < dep_graph.block_used; b++) {
    for (int c = 0; c < DEP_BLOCK_CELLS && dep_graph.blocks[b].doc == doc; c++) {
      if (dep_graph.blocks[b].in[c] >= 0) {
        dep_graph_forget(static_cast<uint32_t>(b) * DEP_BLOCK_CELLS + static_cast<uint32_t>(c));
      }
    }
  }
}
