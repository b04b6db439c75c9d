// The dependents index: from a precedent (a cell, a range, or a defined
// name) to the formula cells that refer to it. Dependency tracking counts
// dependents and queues roots; this index lets a change find its
// dependents and the class-0 roots above them directly, so that an
// evaluation pass walks only those roots (and the roots of classes 1 to 3,
// which every pass walks) instead of every root of the document.
//
// The index is program-wide: a formula may refer to cells of another
// document. Its store is formula/dep_graph.h: single cells and ranges of
// at most 8 cells are indexed cell by cell in 8-byte edges; a larger
// range, whatever its size, is one range vertex shared by every formula
// reading it, filed in the buckets of a grid of several levels (each range
// into the level where it spans at most two buckets each way), so a cell
// finds the ranges covering it in a few probes. A name used by formulas is
// a vertex of its own: its range leads to the name, the name to its users.
//
// A formula filled down or across is one formula record shared by many
// cells, its references relative. A cell or small range of its own sheet
// read through relative rows and columns is not indexed per cell: the
// document keeps the few distinct offsets (from formula cell to precedent)
// such references use, and a changed cell looks for its dependents at the
// cell each offset leads back to, asking that cell's formula whether it
// reads the changed one. Records used by few cells, and offsets past the
// document's limit, are indexed in edges as before.
//
// What a formula registered is kept with it, so unregistering never needs
// the references to decode as they did. Decoding depends on the sheets,
// names and links of the open documents: when those change (a structure
// signature taken at each pass), every document walks all its roots in its
// next sweep and is indexed again. A document is indexed when a change
// first needs it: after a rebuild, not before its next change.
#ifndef VORLA_FORMULA_DEP_INDEX_H
#define VORLA_FORMULA_DEP_INDEX_H

#include <cstdint>

struct DependencyTable;
struct RangeRef;
struct WorksheetDocument;

// Records

// A formula cell's position, in a document's list of formulas evaluated on
// every pass.
struct DepCell {
  int16_t sheet;
  int16_t row;
  int16_t column;
};

// The class-0 roots an evaluation pass must walk: one bit per entry of
// queue 0, with a summary bit per word so that finding the next one skips
// empty stretches 64 words at a time.
struct RootSet {
  uint64_t *bits;     // owned
  uint64_t *summary;  // owned; bit w set when bits[w] may be non-zero
  int32_t words;      // words of `bits`
  int32_t count;      // bits set
};

// The offsets a document's relative references are indexed by: formula
// cell (R, C) reading (R + rows[k], C + columns[k]), each wrapping at the
// sheet's edge. Kept until the document's formulas are indexed again.
// Each is a look at one cell for every changed cell the index follows,
// so a document keeps few.
constexpr int DEP_OFFSETS_MAX = 16;
struct DepOffsets {
  int16_t rows[DEP_OFFSETS_MAX];
  int16_t columns[DEP_OFFSETS_MAX];
  int32_t count;
};

// A running hash of what decoding references depends on (FNV-1a).
struct ShapeHash {
  uint64_t value;
};
constexpr ShapeHash SHAPE_HASH_START = {1469598103934665603ull};
inline void shape_hash_add(ShapeHash *hash, uint64_t v) {
  hash->value = (hash->value ^ v) * 1099511628211ull;
}
// Adds the document's sheets: their ids, tab positions and names.
void shape_hash_sheets(ShapeHash *hash, const WorksheetDocument *document);

// Counters (since start-up; for tests and the benchmarks).
struct DepIndexStats {
  uint64_t seeds;      // changed cells whose dependents were looked for
  uint64_t reached;    // dependents reached from them
  uint64_t reindexed;  // documents indexed again after a structure change
};

extern DepIndexStats dep_index_stats;

// Registering formulas

// Indexes the references of formula `index` as the formula cell (sheet,
// row, column) of `document` sees them, replacing what the cell indexed
// before. A formula with a reference that does not decode is kept in the
// document's list of formulas evaluated on every pass. 0 when memory ran
// out (the document's dependency state is then 4, asking for a rebuild).
int dep_index_formula(WorksheetDocument *document, unsigned index, int sheet, int row, int column);
// Removes what the formula cell indexed.
void dep_index_forget(WorksheetDocument *document, int sheet, int row, int column);
// Removes every entry the formulas of `document` made and empties its list
// of formulas evaluated on every pass; its formulas are indexed again when
// a change next needs the index (a rebuild registers them all, and most
// often nothing changes before the sweep that evaluates them all).
void dep_index_drop_owned(WorksheetDocument *document);
// Removes every entry made by or leading into `document` (it is being
// freed); formulas of other documents that referred to it are evaluated on
// every pass from now on, as their references no longer decode.
void dep_index_forget_document(WorksheetDocument *document);

// Changes

// A cell of `document` changed: marks for the next evaluation pass every
// class-0 root whose formula depends on it, directly or through other
// formulas (the cell itself too when it is one). Work is proportional to
// the dependents reached; a cell reached before since the roots were last
// cleared is not followed again. A change that reaches more than 16384
// formulas and more than an eighth of its document's makes the passes
// walk every root instead.
void dep_index_touch_cell(WorksheetDocument *document, int sheet, int row, int column);
// Marks entry `entry` of the document's queue 0 for the next pass.
void dep_index_touch_root(WorksheetDocument *document, int32_t entry);
// The document's formulas are not in the index (a new document, a changed
// structure): its passes walk every root until its sweep ends, and it is
// indexed when a change next needs the index.
void dep_index_mark_stale(WorksheetDocument *document);
// Makes the document's next passes walk every root, until its sweep ends.
void dep_index_walk_all(WorksheetDocument *document);
// Names of `document` changed their definitions: every document is indexed
// again at the next pass.
void dep_index_names_changed(WorksheetDocument *document);

// Passes

// Compares the structure of the open documents (sheets, names, links) with
// what the index was built from; after a change, every document walks all
// its roots until its sweep ends and is indexed again when a change next
// needs the index. Called when a sweep starts and when an evaluation pass
// resumes.
void dep_index_refresh();
// Touches the roots above every formula of the document that is evaluated
// on every pass (a reference that did not decode).
void dep_index_seed_unresolved(WorksheetDocument *document);
// Whether the table's passes walk every root of queue 0: this sweep asks
// for it, or the document is not indexed.
bool dep_index_walks_all(const DependencyTable *table);
// Whether every formula depending on a cell changed since the document's
// last sweep carries the reached mark: its touched roots are all its
// passes walk, and no mark was cleared since they were touched.
bool dep_index_reached_whole(const DependencyTable *table);
// The first touched entry of queue 0 at or after `from`, or -1.
int32_t dep_index_next_root(const DependencyTable *table, int32_t from);
// The end of a sweep: the document's touched roots, its walk-all mark and
// its reached marks are cleared.
void dep_index_sweep_done(WorksheetDocument *document);
// Frees the table's root set and list of unresolved formulas.
void dep_index_table_free(DependencyTable *table);
// Frees the whole index (at exit and in tests); documents still open walk
// every root from then on.
void dep_index_free();

#endif
