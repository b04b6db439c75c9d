// Dependency tracking: the bookkeeping that lets recalculation evaluate
// only what a change affects, in dependency order. A cell does not list
// its dependents: it counts the formula cells of its document that refer
// to it, and the formula cells nobody refers to (the roots) wait in four
// queues per document, one per recalculation class. Ranges of more than
// 1000 cells go to the document's range list instead of being counted;
// those of 8 to 1000 cells that hold no formula are counted as a whole
// (formula/range_deps.h).
#ifndef VORLA_FORMULA_DEPENDENCIES_H
#define VORLA_FORMULA_DEPENDENCIES_H

#include <cstdint>

#include "formula/dep_index.h"
#include "formula/range_cover.h"
#include "formula/recalc_schedule.h"
#include "formula/storage_order.h"
#include "formula/sweep_order.h"
#include "sheet/formula_hooks.h"

struct CellImage;
struct CellSlot;
struct RangeIterState;
struct RangeRef;
struct WorksheetDocument;

// Records

// A root's place in a queue. A free entry has sheet -1 and holds the index
// of the next free entry (-2 ends the list) in `next_free`.
struct QueueEntry {
  int16_t sheet;
  union {
    struct {
      int16_t row;
      int16_t column;
    } cell;
    int32_t next_free;
  };
};

// The roots of one recalculation class. The entry array doubles when it is
// full and has no free entry; freed entries are reused first.
struct RecalcQueue {
  int32_t used;       // entries handed out so far (high-water mark)
  int32_t capacity;   // entries allocated
  int32_t free_head;  // first free entry, QUEUE_NO_FREE when none
  int32_t live;       // entries in use
  QueueEntry *entries;
};

// A text object whose text embeds formulas, with how many are registered.
// A null user marks a free entry.
struct FormulaUser {
  void *user;
  int16_t uses;
  int16_t flags;  // FORMULA_FLAG_VOLATILE | FORMULA_FLAG_LATE_VOLATILE of its first formula
};

// One per worksheet document (deps_table), owned by it.
struct DependencyTable {
  int16_t pass_interrupted;  // 1 while a pass over the queues was broken off
  uint16_t resume_queue;     // where an interrupted pass resumes
  int32_t resume_entry;
  uint32_t progress;      // roots walked in the current pass
  int16_t flagged_users;  // users whose flags are non-zero
  int32_t user_count;
  FormulaUser *users;  // owned
  RecalcQueue queues[4];
  // The dependents index's part (formula/dep_index.h).
  RootSet touched;           // class-0 roots the next pass walks
  int16_t walk_all;          // passes walk every root until the sweep ends
  uint64_t range_levels[4];  // bucket levels holding large ranges of this document
  int16_t indexed;           // its formulas are in the index (built when first needed)
  int32_t index_edges;       // index entries its formulas and names made
  DepOffsets offsets;        // relative references indexed by offset
  // Reached marks were cleared while roots stayed touched: the marks no
  // longer show every formula the changes reach, until the sweep ends.
  int16_t reached_lost;
  // Free entries of the document's range list; RANGE_LIST_FREE_UNKNOWN
  // until a search or a rebuild has counted them (a list read from a file).
  int32_t range_list_free;
  // Entries the range list's arrays have room for, and the formulas using
  // each entry, while they are the arrays `range_list_room_of` names;
  // arrays made elsewhere (read from a file, an entry per use) have room
  // for their entries only, each of one use.
  const SheetBounds *range_list_room_of;
  uint32_t range_list_room;
  int32_t *range_list_uses;  // owned
  RangeCover cover;          // which cells the range list holds (formula/range_cover.h)
  // Ranges of 8 to 1000 cells holding no formula cell, with how many
  // formulas registered each, not yet counted into their cells' dep_link.
  RangeCover counted;
  DepCell *unresolved;  // owned: formulas evaluated on every pass
  int32_t unresolved_count;
  int32_t unresolved_capacity;
  // The recalculation driver's (formula/recalc.h).
  double test_value;           // the iteration test cell's number when the pass began
  RangeIterState *order_walk;  // owned: where an evaluation by columns or rows goes on
  int16_t sweep_finished;      // the end of this sweep has been dealt with
  SweepOrder order;            // the last full sweep's order (formula/sweep_order.h)
  ClassState classes;          // what the last class pass found (formula/recalc_schedule.h)
  // What the last rebuild's registration found (formula/storage_order.h).
  StorageOrderCheck storage_check;
};

constexpr int32_t QUEUE_NO_FREE = -2;
constexpr int32_t RANGE_LIST_FREE_UNKNOWN = -1;
constexpr int DEPS_QUEUES = 4;
// Ranges of more cells than this go to the range list.
constexpr long DEPS_RANGE_CELLS_MAX = 1000;
// Ranges of fewer cells than this are counted into their cells as they
// are registered; larger ones may be counted as a whole (formula/range_deps.h).
constexpr long DEPS_WHOLE_CELLS_MIN = 8;

// Phases of the recalculation driver (the document's deps_state word)
// that dependency tracking reads: a rebuild collecting linked documents
// (the closure moves each from the first to the second), and registering
// every formula cell again (no cycle checks then).
constexpr int16_t RECALC_PHASE_LINKS = 3;
constexpr int16_t RECALC_PHASE_LINKED = 4;
constexpr int16_t RECALC_PHASE_REGISTER = 8;

// Recalculation classes (the cell's link_flags bits 0-1).
enum RecalcClass {
  RECALC_CLASS_ORDINARY = 0,
  RECALC_CLASS_VOLATILE = 1,  // formula flag 0x01, or a precedent's
  RECALC_CLASS_CYCLE = 2,     // lies on a reference cycle
  RECALC_CLASS_LATE = 3,      // formula flag 0x80, or a precedent's
};

// Dependency bits of a cell, beside those of sheet/cell_storage.h:
// state byte: walk path and pass mark (the walk's only).
enum : uint8_t { CELL_WALK_PATH = 0x80, CELL_PASS_MARK = 0x40 };
// link_flags: CELL_LINK_DEP_CLASS the class; DEPS_QUEUED the cell is a
// queued root; DEPS_REFERENCED_ELSEWHERE a formula of another document
// refers to it. dep_link: the dependents count, or for a queued root of
// class 0, 1 or 3 the index of its queue entry. marks: CELL_MARK_RECALC
// dirty.
// DEPS_REACHED: the dependents index has touched the roots above the
// formula for the coming pass (formula/dep_index.h).
enum : uint16_t {
  DEPS_QUEUED = 0x0004,
  DEPS_REACHED = 0x0008,
  DEPS_REFERENCED_ELSEWHERE = 0x0010,
  DEPS_CELL_BITS = 0x001f,  // cleared by a rebuild
};

// Formula flags that make a change to the formula reschedule the document.
constexpr uint16_t DEPS_RESCHEDULE_FLAGS = 0x01 | 0x04 | 0x40 | 0x80;

// Tables

// Makes the document an empty table (every free head QUEUE_NO_FREE).
// 1, or 0 with error 21 posted; an existing table is kept.
int deps_table_create(WorksheetDocument *document);
// The document's table, made when it has none; null when memory is short
// (the dependency state then becomes DEPS_NO_MEMORY).
DependencyTable *deps_table_of(WorksheetDocument *document);
// Empties the queues and the user table and clears the resume point and
// progress; with `free_it` also frees the table and clears the pointer.
void deps_table_clear(WorksheetDocument *document, int free_it);
// As deps_table_clear: what freeing a document calls.
void recalc_free_document_state(WorksheetDocument *document, int free_it);

// Registration of cells

// Registers the references of a formula cell just stored at (sheet, row,
// column): counts its precedents, queues it as a root when nothing refers
// to it, applies the scheduling rule and tells the cell listeners. Nothing
// for a cell that is not a formula, in the DEPS_REBUILD or DEPS_NO_MEMORY
// states, or in a hidden clipboard or undo document. The slot may move.
void deps_register_cell(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                        int column);
// The same for a cell given by its unpacked image (the slot is found).
void deps_register_cell_at(WorksheetDocument *document, const CellImage *image, int sheet, int row,
                           int column);
// Undoes the registration before a formula cell is replaced or erased:
// precedents whose count reaches 0 become roots, the cell leaves its
// queue. Same skip rules.
void deps_unregister_cell(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                          int column);
// The same for the cell as its image held it.
void deps_unregister_cell_at(WorksheetDocument *document, const CellImage *image, int sheet,
                             int row, int column);
// Applies the scheduling rule for formula `index`: a consistent document
// becomes DEPS_CLASSES when the formula carries DEPS_RESCHEDULE_FLAGS, a
// queue other than 0 holds roots, or a user is flagged.
void deps_schedule_if_needed(WorksheetDocument *document, unsigned index);

// Reports a cycle when one of the cell's precedents leads back to it: the
// cell joins queue 2 and message 1281 with its reference is shown. 1 when
// a cycle was found. 0 without a check while the recalculation driver's
// phase (the document's deps_state word) is RECALC_PHASE_REGISTER.
int deps_check_circular(WorksheetDocument *document, int sheet, int row, int column);

// Formulas embedded in text objects

// Registers one formula of `user`'s text: its references at (current
// sheet, row 0, column 0) unless `no_refs`, then the user table.
void deps_register_name_use(WorksheetDocument *document, unsigned index, void *user, int no_refs);
// Undoes deps_register_name_use for one formula of `user`.
void deps_unregister_user(WorksheetDocument *document, unsigned index, void *user);

// Queues

// Adds (sheet, row, column) to queue `queue` (sheet -2: the document's
// current sheet). The entry's index, or -1 when the array cannot grow
// (the state becomes DEPS_NO_MEMORY). Queues 1 to 3 make a consistent
// document DEPS_CLASSES.
int32_t recalc_queue_add(WorksheetDocument *document, int queue, int sheet, int row, int column);
// Frees an entry: an index of 0 or more is looked for in queues 0, 1 and
// 3 and must hold the position; below 0 queue 2 is searched by position.
void recalc_queue_remove(WorksheetDocument *document, int32_t index, int sheet, int row,
                         int column);
// Frees the first queue-2 entry at the position; the state becomes
// DEPS_CLASSES when it was consistent.
void recalc_queue_remove_key(WorksheetDocument *document, int sheet, int row, int column);
// Adds the position of entry `index` of `queue` to `new_queue` and frees
// the old entry. The new index, or -1 (the old entry is then kept).
int32_t recalc_queue_move(WorksheetDocument *document, int queue, int32_t index, int new_queue);

// Change stamps

// Stamps the document (and every document linked with it) as changed at
// `stamp`; with `mark_volatile` a consistent document also marks its
// formulas carrying FORMULA_FLAG_DOCUMENT dirty.
void doc_note_change(WorksheetDocument *document, double stamp, int mark_volatile);
// The stamp as the file layer gives it: a document opened together with
// linked documents that changed since it was saved takes `time` as its
// change stamp, as doc_note_change does (modified, to be recalculated,
// the time carried through its links).
void doc_stamp_time(WorksheetDocument *document, double time, int mark_volatile);

// Links

// Makes `linked` list `referring` among its back links (its referrer
// table), marking the entry, then applies doc_link_closure to `linked`.
// 1, or 0 when the table is full or memory short.
int doc_link_register_back(WorksheetDocument *linked, WorksheetDocument *referring);
// During a rebuild: takes a document in phase RECALC_PHASE_LINKS, and
// every document linked with it either way, to RECALC_PHASE_LINKED,
// registering back links on the way. 1, or 0 at the first failure; a
// document in another phase gives 1 untouched.
int doc_link_closure(WorksheetDocument *document);
// Whether the document has no link with another document either way, so
// that walks from its formulas stay in its cells and no other walk enters
// them.
bool doc_walked_alone(const WorksheetDocument *document);
// The index of `other` in the document's link table (`forward`) or
// referrer table; a referrer missing is added first. -1 when none.
int doc_link_find(WorksheetDocument *document, WorksheetDocument *other, int forward);

#endif
