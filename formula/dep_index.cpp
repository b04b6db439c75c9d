#include "formula/dep_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/formula_refs.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

DepIndexStats dep_index_stats;

namespace {

// Keys: a document and 64 bits whose top byte says what they name.
enum : uint64_t {
  TAG_CELL = 1ull << 56,    // sheet, row, column
  TAG_NAME = 2ull << 56,    // a defined name of the document: its index
  TAG_BUCKET = 3ull << 56,  // sheet, level pair, bucket row and column
  TAG_BLOCK = 4ull << 56,   // sheet, block row and column
};
constexpr uint64_t TAG_MASK = 0xffull << 56;
constexpr int NAME_NODE_SHEET = -1;
constexpr int LEVELS = 16;  // 2^15 rows or columns cover a sheet

struct MapKey {
  const WorksheetDocument *doc;  // null: an empty slot
  uint64_t bits;
};

// Open addressing with linear probing; deletion shifts the run back, so no
// tombstones accumulate.
struct IndexMap {
  MapKey *keys;
  int32_t *values;
  uint32_t capacity;  // a power of 2, or 0
  uint32_t count;
};

// The list heads of the precedent cells of one block of 8 rows by 4
// columns: nearby cells share one lookup and a cache line or two, which is
// what a change running down a column or along a row meets.
constexpr int BLOCK_ROW_BITS = 3;
constexpr int BLOCK_COLUMN_BITS = 2;
constexpr int BLOCK_CELLS = 1 << (BLOCK_ROW_BITS + BLOCK_COLUMN_BITS);
struct DepBlock {
  int32_t heads[BLOCK_CELLS];  // first edge of each cell, -1 for none
  int32_t used;                // cells with a list; a free block: next free in heads[0]
};

// One precedent-to-dependent link, on two lists: the precedent's (a cell,
// a name, or a bucket of large ranges) and the dependent's.
struct DepEdge {
  WorksheetDocument *source;  // null: a free edge
  WorksheetDocument *target;
  uint64_t source_bits;
  int16_t first_row, last_row, first_column, last_column;  // a bucket edge's range
  int16_t target_sheet, target_row, target_column;         // NAME_NODE_SHEET: a name, index in row
  int32_t prev_source, next_source;
  int32_t prev_target, next_target;
};

// A dependent: a formula cell or a name.
struct Node {
  WorksheetDocument *doc;
  int16_t sheet, row, column;
};

struct DepIndex {
  IndexMap sources{};  // precedent name or bucket -> first edge; cell block -> block
  IndexMap targets{};  // dependent -> first edge
  DepBlock *blocks = nullptr;
  int32_t block_capacity = 0;
  int32_t block_used = 0;
  int32_t free_block = -1;
  Node *reached = nullptr;  // formula cells carrying DEPS_REACHED
  int32_t reached_count = 0;
  int32_t reached_capacity = 0;
  DepEdge *edges = nullptr;
  int32_t edge_capacity = 0;
  int32_t edge_used = 0;
  int32_t free_edge = -1;
  int32_t live_edges = 0;
  Node *stack = nullptr;
  int32_t stack_capacity = 0;
  uint64_t signature = 0;  // the structure of the open documents last seen
  uint32_t epoch = 0;      // bumped by name changes and freed documents
  bool stale = true;       // some document waits to be indexed
  bool failed = false;     // an allocation failed in the operation under way
};

DepIndex dep_index;

int index_formula(WorksheetDocument *document, unsigned index, int sheet, int row, int column);
void forget_cell(WorksheetDocument *document, int sheet, int row, int column);

// The map

uint64_t mix(const MapKey &key) {
  uint64_t h = reinterpret_cast<uintptr_t>(key.doc) * 0x9E3779B97F4A7C15ull ^ key.bits;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return h;
}

bool same_key(const MapKey &a, const MapKey &b) { return a.doc == b.doc && a.bits == b.bits; }

void map_free(IndexMap *map) {
  mem_free_and_null(&map->keys);
  mem_free_and_null(&map->values);
  map->capacity = 0;
  map->count = 0;
}

int32_t *map_find(IndexMap *map, const MapKey &key) {
  if (map->count == 0) return nullptr;
  const uint32_t mask = map->capacity - 1;
  for (uint32_t i = static_cast<uint32_t>(mix(key)) & mask;; i = (i + 1) & mask) {
    if (map->keys[i].doc == nullptr) return nullptr;
    if (same_key(map->keys[i], key)) return &map->values[i];
  }
}

bool map_grow(IndexMap *map) {
  const uint32_t capacity = map->capacity == 0 ? 64 : map->capacity * 2;
  auto *keys = static_cast<MapKey *>(mem_alloc_zero(capacity * sizeof(MapKey)));
  auto *values = static_cast<int32_t *>(mem_alloc_zero(capacity * sizeof(int32_t)));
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

// The value of the key, added as -1 when missing; null when memory ran out.
// The pointer lasts until the next insertion.
int32_t *map_insert(IndexMap *map, const MapKey &key, bool *added) {
  if ((map->count + 1) * 2 > map->capacity && !map_grow(map)) return nullptr;
  const uint32_t mask = map->capacity - 1;
  uint32_t i = static_cast<uint32_t>(mix(key)) & mask;
  for (; map->keys[i].doc != nullptr; i = (i + 1) & mask) {
    if (same_key(map->keys[i], key)) {
      *added = false;
      return &map->values[i];
    }
  }
  map->keys[i] = key;
  map->values[i] = -1;
  map->count++;
  *added = true;
  return &map->values[i];
}

void map_erase(IndexMap *map, const MapKey &key) {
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
  map->keys[i] = MapKey{nullptr, 0};
  map->count--;
}

// Empties a map keeping its room: what is added next needs no regrowth.
void map_clear(IndexMap *map) {
  if (map->count == 0) return;
  std::memset(map->keys, 0, map->capacity * sizeof(MapKey));
  map->count = 0;
}

// Clears the reached mark of every formula cell that carries it, except in
// a document being freed.
void forget_reached(const WorksheetDocument *gone = nullptr) {
  for (int32_t i = 0; i < dep_index.reached_count; i++) {
    const Node &n = dep_index.reached[i];
    if (n.doc == gone) continue;
    CellSlot *slot = cell_slot_find(n.doc, n.sheet, n.row, n.column);
    if (slot != nullptr) slot->link_flags &= static_cast<uint16_t>(~DEPS_REACHED);
  }
  dep_index.reached_count = 0;
}

// The doubled room of an array, or 0 past what an int32 index reaches.
int32_t doubled(int32_t capacity, int32_t first) {
  if (capacity == 0) return first;
  return capacity <= INT32_MAX / 2 ? capacity * 2 : 0;
}

// Keys of nodes

uint64_t cell_bits(int sheet, int row, int column) {
  return TAG_CELL | static_cast<uint64_t>(static_cast<uint16_t>(sheet)) << 32 |
         static_cast<uint64_t>(static_cast<uint16_t>(row)) << 16 | static_cast<uint16_t>(column);
}
uint64_t name_bits(unsigned name) { return TAG_NAME | static_cast<uint16_t>(name); }
uint64_t node_bits(const Node &n) {
  return n.sheet == NAME_NODE_SHEET ? name_bits(static_cast<uint16_t>(n.row))
                                    : cell_bits(n.sheet, n.row, n.column);
}
uint64_t bucket_bits(int sheet, int row_level, int column_level, int bucket_row,
                     int bucket_column) {
  return TAG_BUCKET | static_cast<uint64_t>(static_cast<uint16_t>(sheet)) << 40 |
         static_cast<uint64_t>(row_level) << 36 | static_cast<uint64_t>(column_level) << 32 |
         static_cast<uint64_t>(bucket_row) << 16 | static_cast<uint64_t>(bucket_column);
}

// The smallest level whose buckets are at least `extent` long: a range
// then spans at most two of them.
int level_for(int extent) {
  int level = 0;
  while (level < LEVELS - 1 && (1 << level) < extent) level++;
  return level;
}

// List heads. A precedent cell's head lives in its block; names, buckets
// and dependents have theirs in a map.

MapKey block_key(const MapKey &cell) {
  const uint64_t sheet = (cell.bits >> 32) & 0xffff;
  const uint64_t row = (cell.bits >> 16) & 0xffff;
  const uint64_t column = cell.bits & 0xffff;
  return MapKey{cell.doc, TAG_BLOCK | sheet << 32 | (row >> BLOCK_ROW_BITS) << 16 |
                              column >> BLOCK_COLUMN_BITS};
}
int block_cell(const MapKey &cell) {
  const int row = static_cast<int>((cell.bits >> 16) & 0xffff);
  const int column = static_cast<int>(cell.bits & 0xffff);
  return (row & ((1 << BLOCK_ROW_BITS) - 1)) << BLOCK_COLUMN_BITS |
         (column & ((1 << BLOCK_COLUMN_BITS) - 1));
}
bool is_cell(const MapKey &key) { return (key.bits & TAG_MASK) == TAG_CELL; }

int32_t block_alloc() {
  if (dep_index.free_block >= 0) {
    const int32_t b = dep_index.free_block;
    dep_index.free_block = dep_index.blocks[b].heads[0];
    return b;
  }
  if (dep_index.block_used == dep_index.block_capacity) {
    const int32_t capacity = doubled(dep_index.block_capacity, 64);
    if (capacity == 0 || !mem_resize(&dep_index.blocks, dep_index.block_capacity * sizeof(DepBlock),
                                     capacity * sizeof(DepBlock))) {
      return -1;
    }
    dep_index.block_capacity = capacity;
  }
  return dep_index.block_used++;
}

// The head of the list of `key`, or null when it has none.
int32_t *head_find(IndexMap *map, const MapKey &key) {
  if (map != &dep_index.sources || !is_cell(key)) return map_find(map, key);
  const int32_t *block = map_find(map, block_key(key));
  if (block == nullptr) return nullptr;
  int32_t *head = &dep_index.blocks[*block].heads[block_cell(key)];
  return *head >= 0 ? head : nullptr;
}

// The head of the list of `key`, made (as -1) when missing; null when
// memory ran out. The pointer lasts until the next insertion.
int32_t *head_insert(IndexMap *map, const MapKey &key) {
  bool added = false;
  if (map != &dep_index.sources || !is_cell(key)) return map_insert(map, key, &added);
  int32_t *block = map_insert(map, block_key(key), &added);
  if (block == nullptr) return nullptr;
  if (added) {
    const int32_t b = block_alloc();
    if (b < 0) {
      map_erase(map, block_key(key));
      return nullptr;
    }
    block = map_find(map, block_key(key));
    *block = b;
    DepBlock &fresh = dep_index.blocks[b];
    for (int32_t &h : fresh.heads) h = -1;
    fresh.used = 0;
  }
  int32_t *head = &dep_index.blocks[*block].heads[block_cell(key)];
  if (*head < 0) dep_index.blocks[*block].used++;
  return head;
}

// Removes the head of `key` (its list is empty).
void head_erase(IndexMap *map, const MapKey &key) {
  if (map != &dep_index.sources || !is_cell(key)) {
    map_erase(map, key);
    return;
  }
  const int32_t *found = map_find(map, block_key(key));
  if (found == nullptr) return;
  const int32_t b = *found;
  DepBlock &block = dep_index.blocks[b];
  block.heads[block_cell(key)] = -1;
  if (--block.used > 0) return;
  map_erase(map, block_key(key));
  block.heads[0] = dep_index.free_block;
  dep_index.free_block = b;
}

// Edges

int32_t edge_alloc() {
  if (dep_index.free_edge >= 0) {
    const int32_t e = dep_index.free_edge;
    dep_index.free_edge = dep_index.edges[e].next_source;
    return e;
  }
  if (dep_index.edge_used == dep_index.edge_capacity) {
    const int32_t capacity = doubled(dep_index.edge_capacity, 256);
    if (capacity == 0 || !mem_resize(&dep_index.edges, dep_index.edge_capacity * sizeof(DepEdge),
                                     capacity * sizeof(DepEdge))) {
      return -1;
    }
    dep_index.edge_capacity = capacity;
  }
  return dep_index.edge_used++;
}

// Puts edge `e` at the head of the list of `key` in `map`; false when
// memory ran out (the edge then stays off the list).
bool link_head(IndexMap *map, const MapKey &key, int32_t e, bool source) {
  int32_t *head = head_insert(map, key);
  if (head == nullptr) return false;
  DepEdge &edge = dep_index.edges[e];
  const int32_t next = *head;
  *head = e;
  if (source) {
    edge.prev_source = -1;
    edge.next_source = next;
    if (next >= 0) dep_index.edges[next].prev_source = e;
  } else {
    edge.prev_target = -1;
    edge.next_target = next;
    if (next >= 0) dep_index.edges[next].prev_target = e;
  }
  return true;
}

void unlink(IndexMap *map, const MapKey &key, int32_t prev, int32_t next, bool source) {
  if (prev >= 0) {
    DepEdge &p = dep_index.edges[prev];
    (source ? p.next_source : p.next_target) = next;
  } else if (next >= 0) {
    int32_t *head = head_find(map, key);
    if (head != nullptr) *head = next;
  } else {
    head_erase(map, key);
  }
  if (next >= 0) {
    DepEdge &n = dep_index.edges[next];
    (source ? n.prev_source : n.prev_target) = prev;
  }
}

Node target_of(const DepEdge &edge) {
  return Node{edge.target, edge.target_sheet, edge.target_row, edge.target_column};
}

void edge_remove(int32_t e) {
  DepEdge &edge = dep_index.edges[e];
  unlink(&dep_index.sources, MapKey{edge.source, edge.source_bits}, edge.prev_source,
         edge.next_source, true);
  unlink(&dep_index.targets, MapKey{edge.target, node_bits(target_of(edge))}, edge.prev_target,
         edge.next_target, false);
  if (edge.target->deps_table != nullptr) edge.target->deps_table->index_edges--;
  if (edge.source->deps_table != nullptr) edge.source->deps_table->index_sources--;
  dep_index.live_edges--;
  edge.source = nullptr;
  edge.target = nullptr;
  edge.next_source = dep_index.free_edge;
  dep_index.free_edge = e;
}

// Adds the edge from the precedent (source, bits) to `target`; a bucket
// edge carries the range it stands for.
bool edge_add(WorksheetDocument *source, uint64_t bits, const Node &target, int first_row,
              int last_row, int first_column, int last_column) {
  DependencyTable *table = deps_table_of(target.doc);
  DependencyTable *from = deps_table_of(source);
  const int32_t e = table != nullptr && from != nullptr ? edge_alloc() : -1;
  if (e < 0) return false;
  DepEdge &edge = dep_index.edges[e];
  edge.source = source;
  edge.target = target.doc;
  edge.source_bits = bits;
  edge.first_row = static_cast<int16_t>(first_row);
  edge.last_row = static_cast<int16_t>(last_row);
  edge.first_column = static_cast<int16_t>(first_column);
  edge.last_column = static_cast<int16_t>(last_column);
  edge.target_sheet = target.sheet;
  edge.target_row = target.row;
  edge.target_column = target.column;
  if (!link_head(&dep_index.sources, MapKey{source, bits}, e, true)) {
    edge.source = nullptr;
    edge.next_source = dep_index.free_edge;
    dep_index.free_edge = e;
    return false;
  }
  if (!link_head(&dep_index.targets, MapKey{target.doc, node_bits(target)}, e, false)) {
    // Off the target list only: taken off the source list again.
    unlink(&dep_index.sources, MapKey{source, bits}, -1, edge.next_source, true);
    edge.source = nullptr;
    edge.next_source = dep_index.free_edge;
    dep_index.free_edge = e;
    return false;
  }
  table->index_edges++;
  from->index_sources++;
  dep_index.live_edges++;
  return true;
}

// Removes every edge of the dependent; a name left without users loses
// the edges of its range too.
void forget_node(const Node &node) {
  int32_t *head = map_find(&dep_index.targets, MapKey{node.doc, node_bits(node)});
  int32_t e = head != nullptr ? *head : -1;
  while (e >= 0) {
    const int32_t next = dep_index.edges[e].next_target;
    WorksheetDocument *source = dep_index.edges[e].source;
    const uint64_t bits = dep_index.edges[e].source_bits;
    edge_remove(e);
    if ((bits & TAG_MASK) == TAG_NAME &&
        head_find(&dep_index.sources, MapKey{source, bits}) == nullptr) {
      forget_node(Node{source, NAME_NODE_SHEET, static_cast<int16_t>(bits & 0xffff), 0});
    }
    e = next;
  }
}

// Indexing references

// Indexes a decoded range as precedent of `target`, sheet by sheet in tab
// order as the walk reads it. False when it does not decode to cells.
bool index_range(const Node &target, const RangeRef &ref) {
  WorksheetDocument *source = ref.document;
  if (source == nullptr) return false;
  int first = sheet_position(source, ref.first_sheet);
  int last = sheet_position(source, ref.last_sheet);
  if (first < 0 || last < 0) return false;
  if (first > last) std::swap(first, last);
  const int32_t cells = (ref.last_row - ref.first_row + 1) *
                        static_cast<int32_t>(ref.last_column - ref.first_column + 1);
  for (int position = first; position <= last && !dep_index.failed; position++) {
    const int sheet = sheet_at_position(source, position);
    if (sheet < 0) continue;
    if (cells <= DEPS_RANGE_CELLS_MAX) {
      for (int row = ref.first_row; row <= ref.last_row; row++) {
        for (int column = ref.first_column; column <= ref.last_column; column++) {
          if (!edge_add(source, cell_bits(sheet, row, column), target, row, row, column, column)) {
            dep_index.failed = true;
            return true;
          }
        }
      }
      continue;
    }
    const int first_row = std::min(ref.first_row, ref.last_row);
    const int last_row = std::max(ref.first_row, ref.last_row);
    const int first_column = std::min(ref.first_column, ref.last_column);
    const int last_column = std::max(ref.first_column, ref.last_column);
    const int row_level = level_for(last_row - first_row + 1);
    const int column_level = level_for(last_column - first_column + 1);
    DependencyTable *table = deps_table_of(source);
    if (table == nullptr) {
      dep_index.failed = true;
      return true;
    }
    const int pair = row_level * LEVELS + column_level;
    table->range_levels[pair / 64] |= 1ull << (pair % 64);
    for (int br = first_row >> row_level; br <= last_row >> row_level; br++) {
      for (int bc = first_column >> column_level; bc <= last_column >> column_level; bc++) {
        if (!edge_add(source, bucket_bits(sheet, row_level, column_level, br, bc), target,
                      first_row, last_row, first_column, last_column)) {
          dep_index.failed = true;
          return true;
        }
      }
    }
  }
  return true;
}

// Indexes a use of name `name` of `owner` by `target`; the name's range is
// indexed with its first user. False when the name gives no range.
bool index_name_use(const Node &target, WorksheetDocument *owner, unsigned name) {
  const Node node = {owner, NAME_NODE_SHEET, static_cast<int16_t>(name), 0};
  if (!edge_add(owner, name_bits(name), target, 0, 0, 0, 0)) {
    dep_index.failed = true;
    return true;
  }
  if (map_find(&dep_index.targets, MapKey{owner, node_bits(node)}) != nullptr) return true;
  RangeRef range;
  if (!scan_formula_refs(&range, owner, static_cast<int>(name), 0)) return false;
  return index_range(node, range);
}

void add_unresolved(DependencyTable *table, int sheet, int row, int column) {
  for (int32_t i = 0; i < table->unresolved_count; i++) {
    const DepCell &c = table->unresolved[i];
    if (c.sheet == sheet && c.row == row && c.column == column) return;
  }
  if (table->unresolved_count == table->unresolved_capacity) {
    const int32_t capacity = doubled(table->unresolved_capacity, 8);
    if (capacity == 0 ||
        !mem_resize(&table->unresolved, table->unresolved_capacity * sizeof(DepCell),
                    capacity * sizeof(DepCell))) {
      dep_index.failed = true;
      return;
    }
    table->unresolved_capacity = capacity;
  }
  table->unresolved[table->unresolved_count++] =
      DepCell{static_cast<int16_t>(sheet), static_cast<int16_t>(row), static_cast<int16_t>(column)};
}

void remove_unresolved(DependencyTable *table, int sheet, int row, int column) {
  for (int32_t i = 0; i < table->unresolved_count; i++) {
    const DepCell &c = table->unresolved[i];
    if (c.sheet == sheet && c.row == row && c.column == column) {
      table->unresolved[i] = table->unresolved[--table->unresolved_count];
      return;
    }
  }
}

// An operation that ran out of memory leaves the document to be rebuilt,
// which indexes it again.
int finish(WorksheetDocument *document) {
  if (!dep_index.failed) return 1;
  dep_index.failed = false;
  document->recalc_phase = DEPS_NO_MEMORY;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) dep_index_walk_all(d);
  return 0;
}

// Every edge for which `drop` holds is removed; names left without users
// lose the edges of their ranges.
template <typename Drop>
void remove_edges_where(Drop drop) {
  for (int32_t e = 0; e < dep_index.edge_used; e++) {
    if (dep_index.edges[e].source != nullptr && drop(dep_index.edges[e])) edge_remove(e);
  }
  for (int32_t e = 0; e < dep_index.edge_used; e++) {
    const DepEdge &edge = dep_index.edges[e];
    if (edge.source == nullptr || edge.target_sheet != NAME_NODE_SHEET) continue;
    if (head_find(&dep_index.sources, MapKey{edge.target, name_bits(edge.target_row & 0xffff)}) ==
        nullptr) {
      edge_remove(e);
    }
  }
}

// Propagation

bool push(const Node &node, int32_t *top) {
  if (*top == dep_index.stack_capacity) {
    const int32_t capacity = doubled(dep_index.stack_capacity, 256);
    if (capacity == 0 || !mem_resize(&dep_index.stack, dep_index.stack_capacity * sizeof(Node),
                                     capacity * sizeof(Node))) {
      return false;
    }
    dep_index.stack_capacity = capacity;
  }
  dep_index.stack[(*top)++] = node;
  return true;
}

// Takes a dependent: a formula cell not reached before gets the reached
// mark and is touched when it is a root of class 0, and its own dependents
// follow. A name is followed each time (its users carry the marks).
bool reach(const Node &node, int32_t *top) {
  if (node.sheet != NAME_NODE_SHEET) {
    CellSlot *slot = cell_slot_find(node.doc, node.sheet, node.row, node.column);
    if (slot == nullptr || !cell_is_formula(slot->state)) return true;
    if (slot->link_flags & DEPS_REACHED) return true;
    if (dep_index.reached_count == dep_index.reached_capacity) {
      const int32_t capacity = doubled(dep_index.reached_capacity, 256);
      if (capacity == 0 ||
          !mem_resize(&dep_index.reached, dep_index.reached_capacity * sizeof(Node),
                      capacity * sizeof(Node))) {
        return false;
      }
      dep_index.reached_capacity = capacity;
    }
    dep_index.reached[dep_index.reached_count++] = node;
    slot->link_flags |= DEPS_REACHED;
    if ((slot->link_flags & DEPS_QUEUED) &&
        (slot->link_flags & CELL_LINK_DEP_CLASS) == RECALC_CLASS_ORDINARY) {
      dep_index_touch_root(node.doc, slot->dep_link);
    }
  }
  dep_index_stats.reached++;
  return push(node, top);
}

bool reach_list(int32_t e, int32_t *top, const Node *inside) {
  for (; e >= 0; e = dep_index.edges[e].next_source) {
    const DepEdge &edge = dep_index.edges[e];
    if (inside != nullptr &&
        (inside->row < edge.first_row || inside->row > edge.last_row ||
         inside->column < edge.first_column || inside->column > edge.last_column)) {
      continue;
    }
    if (!reach(target_of(edge), top)) return false;
  }
  return true;
}

// Follows every edge leading out of the node: its own list, and for a cell
// the buckets of large ranges of its document that may cover it.
bool follow(const Node &node, int32_t *top) {
  int32_t *head = head_find(&dep_index.sources, MapKey{node.doc, node_bits(node)});
  if (head != nullptr && !reach_list(*head, top, nullptr)) return false;
  if (node.sheet == NAME_NODE_SHEET) return true;
  const DependencyTable *table = node.doc->deps_table;
  if (table == nullptr) return true;
  for (int word = 0; word < 4; word++) {
    for (uint64_t bits = table->range_levels[word]; bits != 0; bits &= bits - 1) {
      const int pair = word * 64 + __builtin_ctzll(bits);
      const int row_level = pair / LEVELS;
      const int column_level = pair % LEVELS;
      head = map_find(
          &dep_index.sources,
          MapKey{node.doc, bucket_bits(node.sheet, row_level, column_level, node.row >> row_level,
                                       node.column >> column_level)});
      if (head != nullptr && !reach_list(*head, top, &node)) return false;
    }
  }
  return true;
}

void set_bit(uint64_t *words, int32_t bit) { words[bit >> 6] |= 1ull << (bit & 63); }

void root_set_clear(RootSet *set) {
  const int32_t summary_words = (set->words + 63) >> 6;
  for (int32_t s = 0; s < summary_words; s++) {
    for (uint64_t bits = set->summary[s]; bits != 0; bits &= bits - 1) {
      set->bits[s * 64 + __builtin_ctzll(bits)] = 0;
    }
    set->summary[s] = 0;
  }
  set->count = 0;
}

// The hash of what decoding references depends on: the open documents,
// their sheets (ids, tab order, names), names and links.
uint64_t structure_signature() {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  add(dep_index.epoch);
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    add(reinterpret_cast<uintptr_t>(d));
    add(d->sheet_index_count);
    for (int id = 0; d->sheet_index != nullptr && id < d->sheet_index_count; id++) {
      const SheetIndexEntry &entry = d->sheet_index[id];
      add(static_cast<uint16_t>(entry.position));
      for (int i = 0; entry.name != nullptr && i <= entry.name[0]; i++) add(entry.name[i]);
    }
    add(d->name_count);
    const DocLink *tables[2] = {d->links, d->referrers};
    const int counts[2] = {d->link_count, d->referrer_count};
    for (int t = 0; t < 2; t++) {
      add(static_cast<uint64_t>(counts[t]));
      for (int i = 0; tables[t] != nullptr && i < counts[t]; i++) {
        add(reinterpret_cast<uintptr_t>(tables[t][i].document));
        add(reinterpret_cast<uintptr_t>(tables[t][i].shadow));
        add(reinterpret_cast<uintptr_t>(tables[t][i].name));
      }
    }
  }
  return h;
}

void drop_owned_edges(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table != nullptr && table->index_edges == 0) {
    // Nothing of its own in the index.
  } else if (table != nullptr && table->index_edges == dep_index.live_edges) {
    // Every edge is the document's: the index is emptied at once, keeping
    // its room for the registrations that follow.
    map_clear(&dep_index.sources);
    map_clear(&dep_index.targets);
    dep_index.block_used = 0;
    dep_index.free_block = -1;
    dep_index.edge_used = 0;
    dep_index.free_edge = -1;
    dep_index.live_edges = 0;
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      if (d->deps_table != nullptr) d->deps_table->index_sources = 0;
    }
    table->index_sources = 0;
    table->index_edges = 0;
  } else {
    remove_edges_where([document](const DepEdge &edge) { return edge.target == document; });
  }
  if (table != nullptr) {
    table->unresolved_count = 0;
    std::memset(table->range_levels, 0, sizeof table->range_levels);
  }
  forget_reached();
}

// Indexes every formula cell of the document again.
void reindex(WorksheetDocument *document) {
  drop_owned_edges(document);
  const int count = doc_sheet_count(document);
  for (int position = 0; position < count; position++) {
    const int sheet = sheet_at_position(document, position);
    const SheetRecord *record = sheet_record_of(document, sheet);
    if (record == nullptr || record->rows == nullptr) continue;
    for (int row = 0; row <= record->last_row; row++) {
      RowVector *vector = record->rows[row];
      for (int column = vector != nullptr ? vector->first : 1;
           vector != nullptr && column <= vector->last; column++) {
        const CellSlot *slot = row_slot(vector, column);
        if (!cell_is_formula(slot->state)) continue;
        if (!index_formula(document, slot->payload.ext->formula, sheet, row, column)) return;
      }
    }
  }
  dep_index_stats.reindexed++;
}

// Indexes every tracked document that waits for it.
void build_stale() {
  dep_index.stale = false;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    DependencyTable *table = d->deps_table;
    if (table == nullptr || table->indexed || !deps_tracking(d)) continue;
    table->indexed = 1;
    reindex(d);
  }
}

}  // namespace

// Registering formulas

int dep_index_formula(WorksheetDocument *document, unsigned index, int sheet, int row, int column) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return 0;
  if (!table->indexed) return 1;  // indexed with the whole document later
  return index_formula(document, index, sheet, row, column);
}

namespace {

int index_formula(WorksheetDocument *document, unsigned index, int sheet, int row, int column) {
  DependencyTable *table = document->deps_table;
  forget_cell(document, sheet, row, column);
  const Node target = {document, static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                       static_cast<int16_t>(column)};
  const RefList *list = formula_refs(document, index);
  bool unresolved = list == nullptr;
  RefListCursor cursor = reflist_begin(list);
  while (cursor.at != cursor.end && !dep_index.failed) {
    RangeRef ref;
    if (!reflist_next(&cursor, document, sheet, row, column, 0, &ref)) {
      unresolved = true;
      continue;
    }
    const bool indexed =
        ref.first_sheet == REFLIST_NAME_SHEET
            ? index_name_use(target, ref.document, static_cast<uint16_t>(ref.last_sheet))
            : index_range(target, ref);
    if (!indexed) unresolved = true;
  }
  if (unresolved && !dep_index.failed) add_unresolved(table, sheet, row, column);
  return finish(document);
}

void forget_cell(WorksheetDocument *document, int sheet, int row, int column) {
  forget_node(Node{document, static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                   static_cast<int16_t>(column)});
  DependencyTable *table = document->deps_table;
  if (table != nullptr && table->unresolved_count > 0) {
    remove_unresolved(table, sheet, row, column);
  }
}

}  // namespace

void dep_index_forget(WorksheetDocument *document, int sheet, int row, int column) {
  const DependencyTable *table = document->deps_table;
  if (table != nullptr && table->indexed) forget_cell(document, sheet, row, column);
}

void dep_index_drop_owned(WorksheetDocument *document) {
  drop_owned_edges(document);
  dep_index_mark_stale(document);
}

void dep_index_forget_document(WorksheetDocument *document) {
  forget_reached(document);
  // Every edge leads from or into a document with a table counting it.
  const DependencyTable *table = document->deps_table;
  if (table == nullptr || (table->index_edges == 0 && table->index_sources == 0)) return;
  remove_edges_where([document](const DepEdge &edge) {
    return edge.source == document || edge.target == document;
  });
  // The documents that referred to it decode differently now.
  dep_index.epoch++;
}

// Changes

void dep_index_touch_cell(WorksheetDocument *document, int sheet, int row, int column) {
  if (document == nullptr) return;
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  if (dep_index.stale) build_stale();
  dep_index_stats.seeds++;
  int32_t top = 0;
  const Node seed = {document, static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                     static_cast<int16_t>(column)};
  // A formula is reached like any dependent; another cell only leads on.
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  bool ok = slot != nullptr && cell_is_formula(slot->state) ? reach(seed, &top) : push(seed, &top);
  while (ok && top > 0) {
    const Node node = dep_index.stack[--top];
    ok = follow(node, &top);
  }
  if (!ok) {
    // Whatever could not be followed is found by walking every root.
    forget_reached();
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) dep_index_walk_all(d);
    dep_index_walk_all(document);
  }
}

void dep_index_touch_root(WorksheetDocument *document, int32_t entry) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr || entry < 0) return;
  RootSet &set = table->touched;
  const int32_t word = entry >> 6;
  if (word >= set.words) {
    const int32_t words = std::max(word + 1, (table->queues[0].capacity + 63) >> 6);
    const int32_t summary_words = (set.words + 63) >> 6;
    const int32_t new_summary_words = (words + 63) >> 6;
    if (!mem_resize(&set.bits, set.words * sizeof(uint64_t), words * sizeof(uint64_t)) ||
        !mem_resize(&set.summary, summary_words * sizeof(uint64_t),
                    new_summary_words * sizeof(uint64_t))) {
      // The summary keeps its old size: the words stay as they were.
      table->walk_all = 1;
      return;
    }
    set.words = words;
  }
  const uint64_t bit = 1ull << (entry & 63);
  if (set.bits[word] & bit) return;
  set.bits[word] |= bit;
  set_bit(set.summary, word);
  set.count++;
}

void dep_index_mark_stale(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return;
  table->indexed = 0;
  table->walk_all = 1;
  dep_index.stale = true;
}

void dep_index_walk_all(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table != nullptr) table->walk_all = 1;
}

void dep_index_names_changed(WorksheetDocument *document) {
  dep_index.epoch++;
  forget_reached();
  dep_index_walk_all(document);
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) dep_index_walk_all(d);
}

// Passes

void dep_index_refresh() {
  const uint64_t signature = structure_signature();
  if (signature == dep_index.signature) return;
  dep_index.signature = signature;
  forget_reached();
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) dep_index_mark_stale(d);
}

void dep_index_seed_unresolved(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  for (int32_t i = 0; table != nullptr && i < table->unresolved_count; i++) {
    const DepCell c = table->unresolved[i];
    dep_index_touch_cell(document, c.sheet, c.row, c.column);
    table = document->deps_table;
  }
}

bool dep_index_walks_all(const DependencyTable *table) {
  return table->walk_all != 0 || !table->indexed;
}

int32_t dep_index_next_root(const DependencyTable *table, int32_t from) {
  const RootSet &set = table->touched;
  int32_t word = from >> 6;
  if (from < 0 || word >= set.words) return -1;
  const uint64_t here = set.bits[word] & (~0ull << (from & 63));
  if (here != 0) return word * 64 + __builtin_ctzll(here);
  // The next non-empty word, through the summary.
  word++;
  const int32_t summary_words = (set.words + 63) >> 6;
  for (int32_t s = word >> 6; s < summary_words; s++) {
    uint64_t bits = set.summary[s];
    if (s == word >> 6) bits &= ~0ull << (word & 63);
    for (; bits != 0; bits &= bits - 1) {
      const int32_t w = s * 64 + __builtin_ctzll(bits);
      if (set.bits[w] != 0) return w * 64 + __builtin_ctzll(set.bits[w]);
    }
  }
  return -1;
}

void dep_index_sweep_done(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return;
  root_set_clear(&table->touched);
  table->walk_all = 0;
  // A dependent reached before may lead to roots no longer touched.
  forget_reached();
}

void dep_index_table_free(DependencyTable *table) {
  mem_free_and_null(&table->touched.bits);
  mem_free_and_null(&table->touched.summary);
  table->touched.words = 0;
  table->touched.count = 0;
  mem_free_and_null(&table->unresolved);
  table->unresolved_count = 0;
  table->unresolved_capacity = 0;
  // Its list of unresolved formulas is gone: indexed again when needed.
  table->indexed = 0;
  table->walk_all = 1;
  dep_index.stale = true;
}

void dep_index_free() {
  forget_reached();
  map_free(&dep_index.sources);
  map_free(&dep_index.targets);
  mem_free_and_null(&dep_index.blocks);
  dep_index.block_capacity = 0;
  dep_index.block_used = 0;
  dep_index.free_block = -1;
  mem_free_and_null(&dep_index.reached);
  dep_index.reached_count = 0;
  dep_index.reached_capacity = 0;
  mem_free_and_null(&dep_index.edges);
  dep_index.edge_capacity = 0;
  dep_index.edge_used = 0;
  dep_index.free_edge = -1;
  dep_index.live_edges = 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->deps_table == nullptr) continue;
    d->deps_table->index_edges = 0;
    d->deps_table->index_sources = 0;
  }
  mem_free_and_null(&dep_index.stack);
  dep_index.stack_capacity = 0;
  dep_index.epoch++;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) dep_index_mark_stale(d);
}
