// The store of the dependents index (formula/dep_index.h): a graph whose
// vertices are cells, ranges, defined names and buckets of a grid of large
// ranges, and whose edges lead from a precedent to a dependent.
//
// Cells live in blocks of 16 rows by 2 columns, which hold the heads of the
// lists of edges leading out of each cell (as a precedent) and the first
// edge of its run (as a dependent): nearby cells share one lookup and a
// cache line or two. Formulas mostly fill down columns, so tall blocks
// leave fewer heads unused beside a sheet's last columns than square ones.
// A range of more than a few cells is one range vertex, shared by every
// formula that reads the same range on the same sheet; it is found through
// the buckets it lies in. A name is a vertex of its own: its range leads to
// the name, the name to its users.
//
// An edge takes 8 bytes. A dependent's edges are made together, one run of
// the edge array, so the run finds them all without a list of its own; the
// lists out of a precedent are singly linked. Forgetting a dependent only
// marks its run dead: walks pass over dead edges, and once they are as many
// as the live ones the array is compacted, which also lets go of vertices
// left without users. A dependent is only ever forgotten whole.
#ifndef VORLA_FORMULA_DEP_GRAPH_H
#define VORLA_FORMULA_DEP_GRAPH_H

#include <cstddef>
#include <cstdint>

#include "foundation/memory.h"

struct WorksheetDocument;

constexpr int DEP_BLOCK_ROW_BITS = 4;
constexpr int DEP_BLOCK_COLUMN_BITS = 1;
constexpr int DEP_BLOCK_CELLS = 1 << (DEP_BLOCK_ROW_BITS + DEP_BLOCK_COLUMN_BITS);
// Ranges of at most this many cells are indexed cell by cell, larger ones
// as one range vertex: a range vertex with its buckets costs at least as
// much as eight cell edges.
constexpr long DEP_RANGE_CELLS_MIN = 8;
// Bucket levels: a level-l bucket is 2^l rows or columns; 2^15 cover a sheet.
constexpr int DEP_LEVELS = 16;
// The sheet of a name vertex.
constexpr int DEP_NAME_SHEET = -1;

// Vertex ids. A cell: its block times DEP_BLOCK_CELLS plus its place in the
// block. A range, name or bucket: DEP_ID_NODE | its node.
constexpr uint32_t DEP_ID_NODE = 1u << 30;
constexpr int32_t DEP_NO_EDGE = -1;

enum DepNodeKind : uint8_t { DEP_NODE_RANGE = 1, DEP_NODE_NAME = 2, DEP_NODE_BUCKET = 3 };

struct DepBlock {
  WorksheetDocument *doc;  // null: a free block, the next free one in out[0]
  int16_t sheet;
  int16_t block_row;
  int16_t block_column;
  int16_t used;                  // heads in use, of both kinds
  int32_t out[DEP_BLOCK_CELLS];  // first edge out of each cell
  int32_t in[DEP_BLOCK_CELLS];   // first edge of each cell's run
};

struct DepNode {
  WorksheetDocument *doc;  // null: a free node, the next free one in `out`
  uint64_t key;            // its key in the lookup map
  int16_t sheet;           // DEP_NAME_SHEET for a name
  uint8_t kind;            // DepNodeKind
  int16_t first_row, last_row, first_column, last_column;  // a range's cells
  int32_t out;  // edges to a range's or name's users, or to a bucket's ranges
  int32_t in;   // the run of edges from a name's range, or from a range's buckets
};

// The target of an edge: the dependent's id, with DEP_EDGE_LAST on the last
// edge of its run; a dead edge's id is DEP_EDGE_DEAD, which no vertex has.
constexpr uint32_t DEP_EDGE_LAST = 1u << 31;
constexpr uint32_t DEP_EDGE_DEAD = DEP_EDGE_LAST - 1;

struct DepEdge {
  int32_t next_out;  // the next edge out of the same precedent
  uint32_t target;
};

struct DepMapKey {
  const WorksheetDocument *doc;
  uint64_t bits;
  int32_t sheet;
};

// One slot of the map: the vertex filed there (a block, or DEP_ID_NODE | a
// node; -1 when empty), whose record holds the key, and the low half of
// the key's hash, which finds its home and passes over most other keys
// without reading their records.
struct DepMapSlot {
  uint32_t hash;
  int32_t value;
};

// Open addressing with linear probing; deletion shifts the run back.
struct DepMap {
  DepMapSlot *slots;
  uint32_t capacity;  // a power of 2, or 0
  uint32_t count;
};

struct DepGraph {
  DepMap map;  // block and node keys -> block or node
  DepBlock *blocks;
  int32_t block_capacity, block_used, free_block;
  DepNode *nodes;
  int32_t node_capacity, node_used, free_node;
  DepEdge *edges;
  int32_t edge_capacity, edge_used;
  int32_t live_edges;
  int32_t dead_edges;  // edges of forgotten runs, until the next compaction
  int32_t live_blocks;
  int32_t live_nodes;
  // The blocks found last, tried before the map: a formula's cell and its
  // precedents' mostly lie in a few blocks. Each is checked against its
  // record, so a block released since simply fails to match.
  int32_t recent_blocks[2];
};

extern DepGraph dep_graph;

// Sizes of the index (for tests and the benchmarks).
struct DepGraphSize {
  int32_t edges;
  int32_t blocks;
  int32_t ranges;  // range vertices
  int32_t nodes;   // range, name and bucket vertices
};
DepGraphSize dep_graph_size();

// Vertices

// The block of the cell, or -1; with `make` made when missing (-1 when
// memory ran out).
int32_t dep_graph_block(WorksheetDocument *doc, int sheet, int row, int column, bool make);
// The id of a cell of block `block`.
uint32_t dep_graph_cell_id(int32_t block, int row, int column);
// The node of the key, or -1; with `make` made when missing (-1 when memory
// ran out), *added telling whether it was.
int32_t dep_graph_node(WorksheetDocument *doc, int sheet, uint64_t key, uint8_t kind, bool make,
                       bool *added);
// Releases a block without heads in use, or a node without edges (one made
// for an edge that then failed); -1 or one released already is let be.
void dep_graph_block_unused(int32_t block);
void dep_graph_node_unused(int32_t node);
// The document, sheet, row and column of a cell id.
void dep_graph_cell_of(uint32_t id, WorksheetDocument **doc, int *sheet, int *row, int *column);
// The document of a vertex.
WorksheetDocument *dep_graph_doc_of(uint32_t id);

// Edges

// Adds the edges from the `count` precedents `from` to dependent `to`, which
// has none, as one run; a precedent named twice gets one edge. False when
// memory ran out (nothing is added).
bool dep_graph_link_run(const uint32_t *from, int32_t count, uint32_t to);
// The first live edge out of the vertex, or DEP_NO_EDGE.
int32_t dep_graph_first_out(uint32_t id);
// The live edge after edge `e` out of its precedent, or DEP_NO_EDGE.
int32_t dep_graph_next_out(int32_t e);
// The dependent edge `e` leads to.
inline uint32_t dep_graph_target(int32_t e) { return dep_graph.edges[e].target & ~DEP_EDGE_LAST; }
// Removes every edge into the dependent (its run dies).
void dep_graph_forget(uint32_t id);
// Compacts the edges when the dead are as many as the live ones: edge
// numbers change, and ranges, names and buckets left without users go
// (with the blocks left without heads). Called where no edge number or
// vertex made for a registration under way is held.
void dep_graph_tidy();

// The whole graph

// Empties the graph keeping its room.
void dep_graph_clear();
// Frees it.
void dep_graph_free();
// Whether a block or node of the document is in the graph.
bool dep_graph_holds(const WorksheetDocument *doc);
// Calls forget for every cell of the document with edges into it.
void dep_graph_forget_cells_of(const WorksheetDocument *doc);

// Arrays of dependency tracking grow by doubling (from `first`, up to `most`)
// through the system reallocation, which leaves the new room untouched:
// room never used costs no memory. False when memory ran out or the
// doubled room would pass `most`.
template <typename T>
bool dep_grow(T **array, int32_t *capacity, int32_t first, int32_t most) {
  if (*capacity > most / 2) return false;
  const int32_t wanted = *capacity == 0 ? first : *capacity * 2;
  auto *grown = static_cast<T *>(mem_realloc(*array, static_cast<size_t>(wanted) * sizeof(T)));
  if (grown == nullptr) return false;
  *array = grown;
  *capacity = wanted;
  return true;
}

#endif
