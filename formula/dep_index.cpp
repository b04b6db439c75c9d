#include "formula/dep_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formula/dep_graph.h"
#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/formula_refs.h"
#include "formula/walk_summary.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

DepIndexStats dep_index_stats;

namespace {

// Keys of nodes: the top nibble says what the rest names.
constexpr uint64_t TAG_NAME = 2ull << 60;    // a defined name: its index
constexpr uint64_t TAG_BUCKET = 3ull << 60;  // level pair, bucket row and column
constexpr uint64_t TAG_RANGE = 4ull << 60;   // first and last row, first and last column

// Reached formula cells followed one by one, however few the document has.
constexpr int32_t REACHED_FEW = 16384;

// A record used by fewer cells indexes its relative references in edges:
// its offsets would cost every change of the document a look.
constexpr int32_t OFFSET_USERS_MIN = 4;

// A run of the reached list whose cells are all of one document: a
// change seldom leaves its document, so the list keeps 6 bytes a cell.
struct ReachedRun {
  WorksheetDocument *doc;
  int32_t first;  // its first entry in the reached list
};

// What propagation follows next: a cell of a document, or a vertex id
// (16 bytes: a change may stack every user of a range at once).
struct Item {
  WorksheetDocument *doc;  // a cell's; null for a vertex
  union {
    DepCell cell;  // with a document
    uint32_t id;   // without
  };
};

Item vertex_item(uint32_t id) {
  Item item = {nullptr, {}};
  item.id = id;
  return item;
}

// The reached list grows a block at a time: a change reaching many
// formulas neither copies the list nor holds its old room beside the new.
constexpr int32_t REACHED_BLOCK_SHIFT = 10;  // 1024 cells a block
constexpr int32_t REACHED_BLOCK_CELLS = int32_t{1} << REACHED_BLOCK_SHIFT;

struct DepIndex {
  DepCell **reached = nullptr;  // blocks of formula cells carrying DEPS_REACHED
  int32_t reached_count = 0;
  int32_t reached_blocks = 0;
  int32_t reached_block_capacity = 0;
  ReachedRun *runs = nullptr;  // the documents of the reached cells, in runs
  int32_t run_count = 0;
  int32_t run_capacity = 0;
  Item *stack = nullptr;
  int32_t stack_capacity = 0;
  // The precedents of the dependents being registered, each dependent's
  // after those of the one that asked for it (a formula for its name).
  uint32_t *precedents = nullptr;
  int32_t precedent_count = 0;
  int32_t precedent_capacity = 0;
  uint64_t signature = 0;  // the structure of the open documents last seen
  uint32_t epoch = 0;      // bumped by name changes and freed documents
  bool stale = true;       // some document waits to be indexed
  bool failed = false;     // an allocation failed in the operation under way
};

DepIndex dep_index;

int index_formula(WorksheetDocument *document, unsigned index, int sheet, int row, int column);
void forget_cell(WorksheetDocument *document, int sheet, int row, int column);

DepCell &reached_at(int32_t i) {
  return dep_index.reached[i >> REACHED_BLOCK_SHIFT][i & (REACHED_BLOCK_CELLS - 1)];
}

// Clears the reached mark of every formula cell that carries it, except in
// a document being freed. A document with roots touched no longer knows
// from the marks what its changes reach.
void forget_reached(const WorksheetDocument *gone = nullptr) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d != gone && d->deps_table != nullptr && d->deps_table->touched.count > 0) {
      d->deps_table->reached_lost = 1;
    }
  }
  for (int32_t r = 0; r < dep_index.run_count; r++) {
    WorksheetDocument *doc = dep_index.runs[r].doc;
    if (doc == gone) continue;
    const int32_t end =
        r + 1 < dep_index.run_count ? dep_index.runs[r + 1].first : dep_index.reached_count;
    for (int32_t i = dep_index.runs[r].first; i < end; i++) {
      const DepCell &c = reached_at(i);
      CellSlot *slot = cell_slot_find(doc, c.sheet, c.row, c.column);
      if (slot != nullptr) slot->link_flags &= static_cast<uint16_t>(~DEPS_REACHED);
    }
  }
  dep_index.reached_count = 0;
  dep_index.run_count = 0;
}

// Frees the reached list, which forget_reached left empty.
void free_reached() {
  while (dep_index.reached_blocks > 0) {
    mem_free_and_null(&dep_index.reached[--dep_index.reached_blocks]);
  }
  mem_free_and_null(&dep_index.reached);
  dep_index.reached_block_capacity = 0;
}

// Makes room for one more reached cell: false when the list cannot grow.
bool reached_room() {
  if (dep_index.reached_count < dep_index.reached_blocks * REACHED_BLOCK_CELLS) return true;
  if (dep_index.reached_blocks == dep_index.reached_block_capacity &&
      !dep_grow(&dep_index.reached, &dep_index.reached_block_capacity, 8,
                INT32_MAX >> REACHED_BLOCK_SHIFT)) {
    return false;
  }
  auto *block = static_cast<DepCell *>(mem_alloc_raw(sizeof(DepCell) * REACHED_BLOCK_CELLS));
  if (block == nullptr) return false;
  dep_index.reached[dep_index.reached_blocks++] = block;
  return true;
}

// Notes a reached cell of `doc`, opening a run when its document differs
// from the last one's; false when memory ran out.
bool note_reached(WorksheetDocument *doc, const DepCell &cell) {
  if (!reached_room()) return false;
  if (dep_index.run_count == 0 || dep_index.runs[dep_index.run_count - 1].doc != doc) {
    if (dep_index.run_count == dep_index.run_capacity &&
        !dep_grow(&dep_index.runs, &dep_index.run_capacity, 8, INT32_MAX)) {
      return false;
    }
    dep_index.runs[dep_index.run_count++] = ReachedRun{doc, dep_index.reached_count};
  }
  reached_at(dep_index.reached_count++) = cell;
  return true;
}

uint64_t bucket_key(int row_level, int column_level, int bucket_row, int bucket_column) {
  return TAG_BUCKET | static_cast<uint64_t>(row_level) << 34 |
         static_cast<uint64_t>(column_level) << 30 | static_cast<uint64_t>(bucket_row) << 15 |
         static_cast<uint64_t>(bucket_column);
}
uint64_t range_key(int first_row, int last_row, int first_column, int last_column) {
  return TAG_RANGE | static_cast<uint64_t>(first_row) << 45 |
         static_cast<uint64_t>(last_row) << 30 | static_cast<uint64_t>(first_column) << 15 |
         static_cast<uint64_t>(last_column);
}

// The smallest level whose buckets are at least `extent` long: a range
// then spans at most two of them.
int level_for(int extent) {
  int level = 0;
  while (level < DEP_LEVELS - 1 && (1 << level) < extent) level++;
  return level;
}

// The id of a cell, its block made when missing; false when memory ran
// out.
bool cell_id(WorksheetDocument *doc, int sheet, int row, int column, uint32_t *id, int32_t *block) {
  *block = dep_graph_block(doc, sheet, row, column, true);
  if (*block < 0) return false;
  *id = dep_graph_cell_id(*block, row, column);
  return true;
}

// Lets go of what a precedent made for a registration that failed: a block
// without heads, or a vertex without users.
void release_unused(uint32_t id) {
  if ((id & DEP_ID_NODE) == 0) {
    dep_graph_block_unused(static_cast<int32_t>(id / DEP_BLOCK_CELLS));
    return;
  }
  const auto n = static_cast<int32_t>(id & ~DEP_ID_NODE);
  if (dep_graph.nodes[n].doc == nullptr || dep_graph.nodes[n].out >= 0) return;
  dep_graph_forget(id);
  dep_graph_node_unused(n);
}

// Adds a precedent of the dependent being registered; false when memory
// ran out (the id is then let go when unused).
bool add_precedent(uint32_t id) {
  if (dep_index.precedent_count == dep_index.precedent_capacity &&
      !dep_grow(&dep_index.precedents, &dep_index.precedent_capacity, 64, INT32_MAX)) {
    release_unused(id);
    dep_index.failed = true;
    return false;
  }
  dep_index.precedents[dep_index.precedent_count++] = id;
  return true;
}

// Links the precedents added since `mark` to dependent `to` as its run and
// takes them off the list; after a failure, lets go of what they made.
void link_precedents(int32_t mark, uint32_t to) {
  const uint32_t *from = dep_index.precedents + mark;
  const int32_t count = dep_index.precedent_count - mark;
  if (!dep_index.failed && !dep_graph_link_run(from, count, to)) dep_index.failed = true;
  for (int32_t i = 0; dep_index.failed && i < count; i++) release_unused(from[i]);
  dep_index.precedent_count = mark;
}

// Adds precedent cell (doc, sheet, row, column).
bool add_cell(WorksheetDocument *doc, int sheet, int row, int column) {
  uint32_t id = 0;
  int32_t block = -1;
  if (cell_id(doc, sheet, row, column, &id, &block)) return add_precedent(id);
  dep_index.failed = true;
  return false;
}

// Takes out a range vertex nobody uses, with the edges from its buckets.
void drop_unused_range(int32_t n) {
  if (dep_graph.nodes[n].out >= 0) return;
  dep_graph_forget(DEP_ID_NODE | static_cast<uint32_t>(n));
  dep_graph_node_unused(n);
}

// The range vertex of the cells on `sheet` of `source`, made with the
// edges from its buckets when missing; -1 when memory ran out.
int32_t range_node(WorksheetDocument *source, int sheet, int first_row, int last_row,
                   int first_column, int last_column) {
  DependencyTable *table = deps_table_of(source);
  if (table == nullptr) return -1;
  bool added = false;
  const int32_t n =
      dep_graph_node(source, sheet, range_key(first_row, last_row, first_column, last_column),
                     DEP_NODE_RANGE, true, &added);
  if (n < 0 || !added) return n;
  DepNode &node = dep_graph.nodes[n];
  node.first_row = static_cast<int16_t>(first_row);
  node.last_row = static_cast<int16_t>(last_row);
  node.first_column = static_cast<int16_t>(first_column);
  node.last_column = static_cast<int16_t>(last_column);
  const int row_level = level_for(last_row - first_row + 1);
  const int column_level = level_for(last_column - first_column + 1);
  const int pair = row_level * DEP_LEVELS + column_level;
  table->range_levels[pair / 64] |= 1ull << (pair % 64);
  // The range spans at most two buckets each way.
  uint32_t buckets[4];
  int32_t count = 0;
  bool made = true;
  for (int br = first_row >> row_level; br <= last_row >> row_level && made; br++) {
    for (int bc = first_column >> column_level; bc <= last_column >> column_level && made; bc++) {
      const int32_t bucket =
          dep_graph_node(source, sheet, bucket_key(row_level, column_level, br, bc),
                         DEP_NODE_BUCKET, true, &added);
      made = bucket >= 0;
      if (made) buckets[count++] = DEP_ID_NODE | static_cast<uint32_t>(bucket);
    }
  }
  if (made && dep_graph_link_run(buckets, count, DEP_ID_NODE | static_cast<uint32_t>(n))) return n;
  for (int32_t i = 0; i < count; i++)
    dep_graph_node_unused(static_cast<int32_t>(buckets[i] & ~DEP_ID_NODE));
  drop_unused_range(n);
  return -1;
}

// Adds a decoded range as precedents, sheet by sheet in tab order as the
// walk reads it. False when it does not decode to cells.
bool index_range(const RangeRef &ref) {
  WorksheetDocument *source = ref.document;
  if (source == nullptr) return false;
  int first = sheet_position(source, ref.first_sheet);
  int last = sheet_position(source, ref.last_sheet);
  if (first < 0 || last < 0) return false;
  if (first > last) std::swap(first, last);
  const int first_row = std::min(ref.first_row, ref.last_row);
  const int last_row = std::max(ref.first_row, ref.last_row);
  const int first_column = std::min(ref.first_column, ref.last_column);
  const int last_column = std::max(ref.first_column, ref.last_column);
  const long cells = static_cast<long>(last_row - first_row + 1) * (last_column - first_column + 1);
  for (int position = first; position <= last && !dep_index.failed; position++) {
    const int sheet = sheet_at_position(source, position);
    if (sheet < 0) continue;
    if (cells > DEP_RANGE_CELLS_MIN) {
      const int32_t n = range_node(source, sheet, first_row, last_row, first_column, last_column);
      if (n < 0) {
        dep_index.failed = true;
      } else {
        add_precedent(DEP_ID_NODE | static_cast<uint32_t>(n));
      }
      continue;
    }
    for (int row = first_row; row <= last_row && !dep_index.failed; row++) {
      for (int column = first_column; column <= last_column; column++) {
        if (!add_cell(source, sheet, row, column)) break;
      }
    }
  }
  return true;
}

// Adds a use of name `name` of `owner`; the name's range is indexed with
// its first user. False when the name gives no range.
bool index_name_use(WorksheetDocument *owner, unsigned name) {
  bool added = false;
  const int32_t n =
      deps_table_of(owner) == nullptr
          ? -1
          : dep_graph_node(owner, DEP_NAME_SHEET, TAG_NAME | static_cast<uint16_t>(name),
                           DEP_NODE_NAME, true, &added);
  const uint32_t id = DEP_ID_NODE | static_cast<uint32_t>(n);
  if (n < 0) {
    dep_index.failed = true;
    return true;
  }
  if (!add_precedent(id) || dep_graph.nodes[n].in >= 0) return true;
  RangeRef range;
  if (!scan_formula_refs(&range, owner, static_cast<int>(name), 0)) return false;
  const int32_t mark = dep_index.precedent_count;
  const bool decoded = index_range(range);
  link_precedents(mark, id);
  return decoded;
}

void add_unresolved(DependencyTable *table, int sheet, int row, int column) {
  for (int32_t i = 0; i < table->unresolved_count; i++) {
    const DepCell &c = table->unresolved[i];
    if (c.sheet == sheet && c.row == row && c.column == column) return;
  }
  if (table->unresolved_count == table->unresolved_capacity &&
      !dep_grow(&table->unresolved, &table->unresolved_capacity, 8, INT32_MAX)) {
    dep_index.failed = true;
    return;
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

int32_t find_offset(const DepOffsets &table, int row, int column) {
  for (int32_t k = 0; k < table.count; k++) {
    if (table.rows[k] == row && table.columns[k] == column) return k;
  }
  return -1;
}

// Whether a range read from the cell (row, column) passes the sheet's edge.
// Its ends then wrap one without the other, and it reads other cells than
// its offsets say; a single cell wraps whole, each offset leading back to
// the cell that reads through it.
bool wraps(const RefListOffsets &offsets, int row, int column) {
  return row + offsets.first_row < 0 || row + offsets.last_row > SHEET_INDEX_MASK ||
         column + offsets.first_column < 0 || column + offsets.last_column > SHEET_INDEX_MASK;
}

// Files a relative reference of the formula cell (row, column) under its
// offsets, those missing added; false when it is indexed in edges instead:
// more cells than a range of them, a range that wraps from this cell, or
// too few offsets left.
bool take_offsets(DepOffsets *table, const RefListOffsets &offsets, int row, int column) {
  const long cells = (offsets.last_row - offsets.first_row + 1L) *
                     (offsets.last_column - offsets.first_column + 1L);
  if (cells > DEP_RANGE_CELLS_MIN || (cells > 1 && wraps(offsets, row, column))) return false;
  int32_t missing = 0;
  for (int r = offsets.first_row; r <= offsets.last_row; r++) {
    for (int c = offsets.first_column; c <= offsets.last_column; c++) {
      if (find_offset(*table, r, c) < 0) missing++;
    }
  }
  if (table->count + missing > DEP_OFFSETS_MAX) return false;
  for (int r = offsets.first_row; r <= offsets.last_row; r++) {
    for (int c = offsets.first_column; c <= offsets.last_column; c++) {
      if (find_offset(*table, r, c) >= 0) continue;
      table->rows[table->count] = static_cast<int16_t>(r);
      table->columns[table->count] = static_cast<int16_t>(c);
      table->count++;
    }
  }
  return true;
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

// Propagation

bool push(const Item &item, int32_t *top) {
  if (*top == dep_index.stack_capacity &&
      !dep_grow(&dep_index.stack, &dep_index.stack_capacity, 256, INT32_MAX)) {
    return false;
  }
  dep_index.stack[(*top)++] = item;
  return true;
}

// Takes the slot of a formula cell: one not reached before gets the
// reached mark and is touched when it is a root of class 0, and its own
// dependents follow.
bool reach_slot(WorksheetDocument *doc, CellSlot *slot, int sheet, int row, int column,
                int32_t *top) {
  if (slot->link_flags & DEPS_REACHED) return true;
  // A change reaching a large part of the document's formulas is left to
  // a pass walking every root, which costs little more than the reached
  // roots would, and keeps this list small.
  if (dep_index.reached_count >= std::max(REACHED_FEW, doc->formula_cell_count / 8)) return false;
  const DepCell cell = {static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                        static_cast<int16_t>(column)};
  if (!note_reached(doc, cell)) return false;
  slot->link_flags |= DEPS_REACHED;
  if ((slot->link_flags & DEPS_QUEUED) &&
      (slot->link_flags & CELL_LINK_DEP_CLASS) == RECALC_CLASS_ORDINARY) {
    dep_index_touch_root(doc, slot->dep_link);
  }
  dep_index_stats.reached++;
  return push(Item{doc, {cell}}, top);
}

// Takes a cell: a formula cell is reached.
bool reach_cell(WorksheetDocument *doc, int sheet, int row, int column, int32_t *top) {
  CellSlot *slot = cell_slot_find(doc, sheet, row, column);
  if (slot == nullptr || !cell_is_formula(slot->state)) return true;
  return reach_slot(doc, slot, sheet, row, column, top);
}

// Takes a dependent: a formula cell, or a range or name, which is followed
// each time (its users carry the marks).
bool reach(uint32_t id, int32_t *top) {
  if (id & DEP_ID_NODE) {
    dep_index_stats.reached++;
    return push(vertex_item(id), top);
  }
  WorksheetDocument *doc = nullptr;
  int sheet = 0, row = 0, column = 0;
  dep_graph_cell_of(id, &doc, &sheet, &row, &column);
  return reach_cell(doc, sheet, row, column, top);
}

bool reach_list(int32_t e, int32_t *top) {
  for (; e >= 0; e = dep_graph_next_out(e)) {
    if (!reach(dep_graph_target(e), top)) return false;
  }
  return true;
}

// The ranges in a bucket that hold the cell.
bool reach_ranges(int32_t e, int row, int column, int32_t *top) {
  for (; e >= 0; e = dep_graph_next_out(e)) {
    const uint32_t id = dep_graph_target(e);
    const DepNode &range = dep_graph.nodes[id & ~DEP_ID_NODE];
    if (row < range.first_row || row > range.last_row || column < range.first_column ||
        column > range.last_column) {
      continue;
    }
    if (!reach(id, top)) return false;
  }
  return true;
}

// The formula cells reading the cell through an offset of its document:
// the cell each offset leads back to, when its formula reads the cell.
bool reach_by_offsets(WorksheetDocument *doc, const DepOffsets &offsets, const DepCell &at,
                      int32_t *top) {
  for (int32_t k = 0; k < offsets.count; k++) {
    const int row = (at.row - offsets.rows[k]) & SHEET_INDEX_MASK;
    const int column = (at.column - offsets.columns[k]) & SHEET_INDEX_MASK;
    CellSlot *slot = cell_slot_find(doc, at.sheet, row, column);
    if (slot == nullptr || !cell_is_formula(slot->state) || (slot->link_flags & DEPS_REACHED) ||
        !reflist_reads_local(formula_refs(doc, slot->formula), row, column, at.row, at.column)) {
      continue;
    }
    if (!reach_slot(doc, slot, at.sheet, row, column, top)) return false;
  }
  return true;
}

// Follows every edge leading out of the item: a vertex's own list, or a
// cell's, those of the buckets of its document that may hold it and its
// offsets.
bool follow(const Item &item, int32_t *top) {
  if (item.doc == nullptr) return reach_list(dep_graph_first_out(item.id), top);
  const DepCell &at = item.cell;
  const int32_t block = dep_graph_block(item.doc, at.sheet, at.row, at.column, false);
  if (block >= 0 &&
      !reach_list(dep_graph_first_out(dep_graph_cell_id(block, at.row, at.column)), top)) {
    return false;
  }
  const DependencyTable *table = item.doc->deps_table;
  if (table == nullptr) return true;
  if (table->indexed && !reach_by_offsets(item.doc, table->offsets, at, top)) return false;
  for (int word = 0; word < 4; word++) {
    for (uint64_t bits = table->range_levels[word]; bits != 0; bits &= bits - 1) {
      const int pair = word * 64 + __builtin_ctzll(bits);
      const int row_level = pair / DEP_LEVELS;
      const int column_level = pair % DEP_LEVELS;
      bool added = false;
      const int32_t bucket = dep_graph_node(
          item.doc, at.sheet,
          bucket_key(row_level, column_level, at.row >> row_level, at.column >> column_level),
          DEP_NODE_BUCKET, false, &added);
      if (bucket >= 0 &&
          !reach_ranges(dep_graph_first_out(DEP_ID_NODE | static_cast<uint32_t>(bucket)), at.row,
                        at.column, top)) {
        return false;
      }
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
  ShapeHash hash = SHAPE_HASH_START;
  shape_hash_add(&hash, dep_index.epoch);
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    shape_hash_add(&hash, reinterpret_cast<uintptr_t>(d));
    shape_hash_sheets(&hash, d);
    shape_hash_add(&hash, static_cast<uint64_t>(d->name_count));
    const DocLink *tables[2] = {d->links, d->referrers};
    const int counts[2] = {d->link_count, d->referrer_count};
    for (int t = 0; t < 2; t++) {
      shape_hash_add(&hash, static_cast<uint64_t>(counts[t]));
      for (int i = 0; tables[t] != nullptr && i < counts[t]; i++) {
        shape_hash_add(&hash, reinterpret_cast<uintptr_t>(tables[t][i].document));
        shape_hash_add(&hash, reinterpret_cast<uintptr_t>(tables[t][i].shadow));
        shape_hash_add(&hash, reinterpret_cast<uintptr_t>(tables[t][i].name));
      }
    }
  }
  return hash.value;
}

void drop_owned_edges(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table != nullptr && table->index_edges == 0) {
    // Nothing of its own in the index.
  } else if (table != nullptr && table->index_edges == dep_graph.live_edges) {
    // Every edge is the document's: the index is emptied at once, keeping
    // its room for the registrations that follow.
    dep_graph_clear();
  } else {
    dep_graph_forget_cells_of(document);
  }
  if (table != nullptr) {
    table->unresolved_count = 0;
    table->offsets.count = 0;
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
        if (!index_formula(document, slot->formula, sheet, row, column)) return;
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
  const RefList *list = formula_refs(document, index);
  const FormulaRecord *record = formula_record(document, index);
  const bool shared = record != nullptr && record->use_count >= OFFSET_USERS_MIN;
  bool unresolved = list == nullptr;
  RefListCursor cursor = reflist_begin(list);
  // Every precedent is made before the run: a new range vertex's edges
  // from its buckets are a run of their own.
  const int32_t mark = dep_index.precedent_count;
  while (cursor.at != cursor.end && !dep_index.failed) {
    RefListOffsets offsets;
    const bool relative = shared && reflist_relative_offsets(cursor, &offsets);
    RangeRef ref;
    if (!reflist_next(&cursor, document, sheet, row, column, 0, &ref)) {
      unresolved = true;
      continue;
    }
    if (relative && take_offsets(&table->offsets, offsets, row, column)) continue;
    const bool indexed = ref.first_sheet == REFLIST_NAME_SHEET
                             ? index_name_use(ref.document, static_cast<uint16_t>(ref.last_sheet))
                             : index_range(ref);
    if (!indexed) unresolved = true;
  }
  uint32_t to = 0;
  int32_t block = -1;
  if (dep_index.precedent_count > mark && !dep_index.failed &&
      !cell_id(document, sheet, row, column, &to, &block)) {
    dep_index.failed = true;
  }
  link_precedents(mark, to);
  dep_graph_block_unused(block);
  if (unresolved && !dep_index.failed) add_unresolved(table, sheet, row, column);
  return finish(document);
}

void forget_cell(WorksheetDocument *document, int sheet, int row, int column) {
  const int32_t block = dep_graph_block(document, sheet, row, column, false);
  if (block >= 0) dep_graph_forget(dep_graph_cell_id(block, row, column));
  dep_graph_tidy();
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
  const DependencyTable *table = document->deps_table;
  if ((table == nullptr || table->index_edges == 0) && !dep_graph_holds(document)) return;
  // Edges lead both ways between it and the documents that referred to
  // it, which decode differently now: all are indexed again when needed.
  dep_graph_clear();
  dep_index.epoch++;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d != document) dep_index_mark_stale(d);
  }
}

// Changes

void dep_index_touch_cell(WorksheetDocument *document, int sheet, int row, int column) {
  if (document == nullptr) return;
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  if (dep_index.stale) build_stale();
  dep_index_stats.seeds++;
  int32_t top = 0;
  // A formula is reached like any dependent; another cell only leads on.
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  bool ok = slot != nullptr && cell_is_formula(slot->state)
                ? reach_cell(document, sheet, row, column, &top)
                : push(Item{document,
                            {DepCell{static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                                     static_cast<int16_t>(column)}}},
                       &top);
  while (ok && top > 0) {
    const Item item = dep_index.stack[--top];
    ok = follow(item, &top);
  }
  if (!ok) {
    // Whatever could not be followed is found by walking every root; the
    // list of reached cells, grown large, is let go before that walk.
    forget_reached();
    free_reached();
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
    if (!mem_resize(&set.bits, set.words * sizeof(uint64_t), words * sizeof(uint64_t))) {
      table->walk_all = 1;
      return;
    }
    if (!mem_resize(&set.summary, summary_words * sizeof(uint64_t),
                    new_summary_words * sizeof(uint64_t))) {
      // The summary keeps its old size, so the words go back to theirs
      // (released when there were none, as their size says).
      mem_resize(&set.bits, words * sizeof(uint64_t), set.words * sizeof(uint64_t));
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
  // Its references may decode otherwise: a new order is taken.
  sweep_order_forget(document);
}

void dep_index_walk_all(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table != nullptr) table->walk_all = 1;
}

void dep_index_names_changed(WorksheetDocument *document) {
  walk_summary_invalidate();
  dep_index.epoch++;
  forget_reached();
  dep_index_walk_all(document);
  sweep_order_forget(document);
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    dep_index_walk_all(d);
    sweep_order_forget(d);
  }
}

// Passes

void dep_index_refresh() {
  const uint64_t signature = structure_signature();
  if (signature == dep_index.signature) return;
  dep_index.signature = signature;
  walk_summary_invalidate();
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

bool dep_index_reached_whole(const DependencyTable *table) {
  return !dep_index_walks_all(table) && table->reached_lost == 0;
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
  table->reached_lost = 0;
}

void dep_index_table_free(DependencyTable *table) {
  mem_free_and_null(&table->touched.bits);
  mem_free_and_null(&table->touched.summary);
  table->touched.words = 0;
  table->touched.count = 0;
  mem_free_and_null(&table->unresolved);
  table->unresolved_count = 0;
  table->unresolved_capacity = 0;
  table->offsets.count = 0;
  // Its list of unresolved formulas is gone: indexed again when needed.
  table->indexed = 0;
  table->walk_all = 1;
  dep_index.stale = true;
}

void dep_index_free() {
  forget_reached();
  dep_graph_free();
  free_reached();
  mem_free_and_null(&dep_index.runs);
  dep_index.run_count = 0;
  dep_index.run_capacity = 0;
  mem_free_and_null(&dep_index.stack);
  dep_index.stack_capacity = 0;
  mem_free_and_null(&dep_index.precedents);
  dep_index.precedent_capacity = 0;
  dep_index.epoch++;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) dep_index_mark_stale(d);
}

void shape_hash_sheets(ShapeHash *hash, const WorksheetDocument *document) {
  shape_hash_add(hash, static_cast<uint64_t>(document->sheet_index_count));
  for (int id = 0; document->sheet_index != nullptr && id < document->sheet_index_count; id++) {
    const SheetIndexEntry &entry = document->sheet_index[id];
    shape_hash_add(hash, static_cast<uint16_t>(entry.position));
    for (int i = 0; entry.name != nullptr && i <= entry.name[0]; i++) {
      shape_hash_add(hash, entry.name[i]);
    }
  }
}
