// The cover index of a document's range list: whether some listed range
// holds a cell, answered without reading the whole list. Every formula
// naming a large range adds an entry to the list, so a sheet of many such
// formulas has a long one, and every change of a cell asks it.
//
// The index keeps each distinct range (sheet and bounds) once, with how
// many list entries name it, found again by hashing. The ranges are sorted
// by sheet and first row, each sheet's run searched as a balanced tree
// whose nodes carry the largest last row below them; ranges added since
// the last sort are read one by one until there are enough of them to sort
// again. A range whose entries all went stays as a dead one until dead
// ones outnumber the living. It also knows where the list's first free
// entry and each range's first entry can be, so that adding and removing
// do not read the list from its top.
//
// The index lives in the document's dependency table and follows the
// list's own add and remove; a list changed any other way (read from a
// file, emptied by a rebuild) is noticed by its arrays or length, or told
// by range_cover_forget, and the index is made again from the list when
// next asked. When memory is short, the list is read entry by entry.
#ifndef VORLA_FORMULA_RANGE_COVER_H
#define VORLA_FORMULA_RANGE_COVER_H

#include <cstdint>

struct SheetBounds;
struct WorksheetDocument;

// One distinct range of the list.
struct CoverRange {
  int16_t sheet;
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  int32_t uses;  // list entries naming it; 0: dead
  // No entry of the list before this one names it.
  int32_t first_at;
};

struct RangeCover {
  bool built;  // false: made again from the list when next asked
  // What the index was made from: the list's arrays and length then.
  const SheetBounds *list;
  const int16_t *keys;
  uint16_t list_count;
  // Every entry of the list before this one is in use: a new entry takes
  // the first free one at or after it.
  int32_t first_free;
  CoverRange *ranges;  // owned
  int32_t count;
  int32_t capacity;
  int32_t dead;
  int32_t *slots;  // owned: hash of `ranges` indices, -1 empty
  int32_t slot_count;
  // ranges[order[i]] sorted by sheet and first row for i < sorted;
  // tree_max[i]: the largest last row of the node at i and below it.
  int32_t *order;     // owned
  int16_t *tree_max;  // owned
  int32_t sorted;
  // A set only: the rows and columns of every range added since it was
  // last empty, so that a cell outside them is answered without a search.
  int16_t span_first_row, span_last_row, span_first_column, span_last_column;
};

// Whether a range of the document's list holds the cell.
bool range_cover_contains(const WorksheetDocument *document, int sheet, int row, int column);
// Whether a range of the document's list may hold a cell of the block of
// `sheet` from (first_row, first_column) to (last_row, last_column): true
// also when the list is too long to be worth reading for it or memory is
// short, so that false means no cell of the block is held.
bool range_cover_meets(const WorksheetDocument *document, int sheet, const SheetBounds &block);
// The index of the document's list as it stands, made again when the list
// changed behind it; null without a dependency table or when memory is
// short. Taken before the list's add or remove changes the list.
RangeCover *range_cover_ready(const WorksheetDocument *document);
// The list, once `cover` was ready for it, gained (`uses` 1) or lost (-1)
// its entry at `position`, for `bounds` on `sheet`. A gained entry is the
// first free one at or after first_free.
void range_cover_note(RangeCover *cover, const WorksheetDocument *document, int position, int sheet,
                      const SheetBounds &bounds, int uses);
// Where the list's first entry for `bounds` on `sheet` is to be looked
// for: no entry before names them. -1 when no entry does; 0 without an
// index.
int range_cover_first_at(RangeCover *cover, int sheet, const SheetBounds &bounds);
// The list changed as a whole: the index is made again when next asked.
void range_cover_forget(RangeCover *cover);
// Frees the index's arrays.
void range_cover_free(RangeCover *cover);

// The same index kept as a set of its own, with no list behind it: each
// range with how many times it was added.

// Whether the set holds no range with a use.
inline bool range_set_empty(const RangeCover *set) { return set->count <= set->dead; }
// One more use of the range; false when memory is short (nothing changed).
bool range_set_add(RangeCover *set, int sheet, const SheetBounds &bounds);
// One use less; false when the set holds no use of the range.
bool range_set_remove(RangeCover *set, int sheet, const SheetBounds &bounds);
// The uses the set holds of exactly this range.
int32_t range_set_uses(const RangeCover *set, int sheet, const SheetBounds &bounds);
// False when no range of the set holds the cell of any sheet at (row,
// column); true when one may. Inline: every formula registered asks it.
inline bool range_set_may_hold(const RangeCover *set, int row, int column) {
  return set->count > set->dead && row >= set->span_first_row && row <= set->span_last_row &&
         column >= set->span_first_column && column <= set->span_last_column;
}
// Whether a range of the set holds the cell.
bool range_set_holds(const RangeCover *set, int sheet, int row, int column);
// Whether a range of the set may hold a cell of the block (as
// range_cover_meets).
bool range_set_meets(const RangeCover *set, int sheet, const SheetBounds &block);
// Takes one range out of the set with all its uses: one holding the cell
// (row -1: any range); false when there is none.
bool range_set_take(RangeCover *set, int sheet, int row, int column, CoverRange *taken);

#endif
