/*
 * Keeps distinct ranges with use counts and tells whether one holds a cell or meets a block. A
 * range is found by its bounds through hash slots, and by a cell through a sorted order with a
 * tree of largest last rows, plus an unsorted tail read one by one. The range_cover functions use
 * this as an index of a document's range list and make it again when it no longer matches; the
 * range_set functions use it as a set of its own. A range without uses stays in place as dead
 * until the ranges are compacted or cleared.
 */
#include "formula/range_cover.h"

#include <algorithm>
#include <cstring>

#include "formula/dependencies.h"
#include "foundation/memory.h"
#include "sheet/document.h"

namespace {

// Ranges added since the last sort are read one by one; past this many
// (and past the square root of all of them) they are sorted in.
constexpr int32_t kTailMin = 64;
// Slot counts start here and double, so they stay powers of two, as the mask in probe needs.
constexpr int32_t kSlotsMin = 64;
constexpr int32_t kRangesMin = 16;

SheetBounds bounds_of(const CoverRange &r) {
  return SheetBounds{r.first_row, r.last_row, r.first_column, r.last_column};
}

bool same(const CoverRange &r, int sheet, const SheetBounds &b) {
  return r.sheet == sheet && r.first_row == b.first_row && r.last_row == b.last_row &&
         r.first_column == b.first_column && r.last_column == b.last_column;
}

bool holds(const CoverRange &r, int row, int column) {
  // A dead range keeps its bounds, so the uses test is what stops it from answering.
  return r.uses > 0 && row >= r.first_row && row <= r.last_row && column >= r.first_column &&
         column <= r.last_column;
}

// The ranges a block is checked against one by one; past them, it is
// taken as met.
constexpr int32_t kBlockCheckRanges = 64;

bool meets_block(const RangeCover *c, int sheet, const SheetBounds &b) {
  // Only living ranges count towards the limit. Callers must read true as "may meet"; only false
  // is certain.
  if (c->count - c->dead > kBlockCheckRanges) return true;
  for (int32_t i = 0; i < c->count; i++) {
    const CoverRange &r = c->ranges[i];
    // Shared edges count: rows 3 to 5 meet rows 5 to 9, since 3 <= 9 and 5 <= 5.
    if (r.uses > 0 && r.sheet == sheet && r.first_row <= b.last_row && b.first_row <= r.last_row &&
        r.first_column <= b.last_column && b.first_column <= r.last_column)
      return true;
  }
  return false;
}

uint32_t hash_of(int sheet, const SheetBounds &b) {
  // The casts to uint16_t keep a negative bound from spreading its sign over the other fields.
  const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(b.first_row)) << 48 |
                       static_cast<uint64_t>(static_cast<uint16_t>(b.last_row)) << 32 |
                       static_cast<uint64_t>(static_cast<uint16_t>(b.first_column)) << 16 |
                       static_cast<uint16_t>(b.last_column);
  // The upper half of the product is taken because the lower half would not depend on the rows,
  // which sit in the key's upper 32 bits.
  return static_cast<uint32_t>(
      ((key ^ static_cast<uint64_t>(sheet) << 24) * 0x9E3779B97F4A7C15ull) >> 32);
}

// Moves the first `used` elements of the array into a block of `capacity`;
// false when memory is short (the array is kept). The index is a cache of
// the list: a failure falls back to reading the list, so it posts nothing.
template <typename T>
bool grow(T **array, int32_t used, int32_t capacity) {
  // The elements past `used` are zero. The old array is freed only once the new one exists.
  auto *grown = static_cast<T *>(mem_alloc_zero_quiet(sizeof(T) * static_cast<size_t>(capacity)));
  if (grown == nullptr) return false;
  if (used > 0) std::memcpy(grown, *array, sizeof(T) * static_cast<size_t>(used));
  mem_free_and_null(array);
  *array = grown;
  return true;
}

// The hash slot holding the range, or the empty one it would take.
int32_t *probe(RangeCover *c, int sheet, const SheetBounds &b) {
  // Needs slot_count above 0. The loop ends because add keeps at least half of the slots empty.
  const uint32_t mask = static_cast<uint32_t>(c->slot_count) - 1;
  for (uint32_t at = hash_of(sheet, b) & mask;; at = (at + 1) & mask) {
    const int32_t i = c->slots[at];
    if (i < 0 || same(c->ranges[i], sheet, b)) return &c->slots[at];
  }
}

CoverRange *find(RangeCover *c, int sheet, const SheetBounds &b) {
  if (c->slot_count == 0) return nullptr;
  // The range found may be dead, since dead ranges keep their slots; callers test uses where it
  // matters.
  const int32_t at = *probe(c, sheet, b);
  return at >= 0 ? &c->ranges[at] : nullptr;
}

// Files every range in the hash slots, emptied first.
void index_slots(RangeCover *c) {
  // An empty slot is -1, as 0 is a valid index. Dead ranges are filed too, so one that is added
  // again finds its old entry.
  std::fill(c->slots, c->slots + c->slot_count, -1);
  for (int32_t i = 0; i < c->count; i++) {
    const CoverRange &r = c->ranges[i];
    *probe(c, r.sheet, bounds_of(r)) = i;
  }
}

bool rehash(RangeCover *c, int32_t slot_count) {
  auto *slots = static_cast<int32_t *>(
      mem_alloc_zero_quiet(sizeof(int32_t) * static_cast<size_t>(slot_count)));
  // On failure the old slots are still in place and valid.
  if (slots == nullptr) return false;
  mem_free_and_null(&c->slots);
  c->slots = slots;
  c->slot_count = slot_count;
  index_slots(c);
  return true;
}

// Fills tree_max for the node of [lo, hi) (at its middle) and those below;
// the largest last row there.
int16_t fill_tree(RangeCover *c, int32_t lo, int32_t hi) {
  // The identity for max, so an empty side does not affect its parent.
  if (lo >= hi) return INT16_MIN;
  // The tree has no links: the middle of [lo, hi) is the node and the halves are its children.
  // Last rows 4, 9, 2 put 9 at the middle. tree_find must split in the same way.
  const int32_t mid = lo + (hi - lo) / 2;
  const int16_t below = std::max(fill_tree(c, lo, mid), fill_tree(c, mid + 1, hi));
  c->tree_max[mid] = std::max(c->ranges[c->order[mid]].last_row, below);
  return c->tree_max[mid];
}

void sort_all(RangeCover *c) {
  for (int32_t i = 0; i < c->count; i++) c->order[i] = i;
  const CoverRange *ranges = c->ranges;
  // First rows ascend within a sheet, which lets tree_find drop everything after a node that
  // starts below the wanted row.
  std::sort(c->order, c->order + c->count, [ranges](int32_t a, int32_t b) {
    const CoverRange &ra = ranges[a], &rb = ranges[b];
    return ra.sheet != rb.sheet ? ra.sheet < rb.sheet : ra.first_row < rb.first_row;
  });
  // Each sheet's stretch of order gets a tree of its own, over the same bounds that cover_find
  // later searches out.
  for (int32_t lo = 0, hi = 0; lo < c->count; lo = hi) {
    const int16_t sheet = ranges[c->order[lo]].sheet;
    for (hi = lo + 1; hi < c->count && ranges[c->order[hi]].sheet == sheet;) hi++;
    fill_tree(c, lo, hi);
  }
  c->sorted = c->count;
}

// The list's entry at `position` names the range.
bool add(RangeCover *c, int sheet, const SheetBounds &b, int position) {
  // 64 slots serve 32 ranges; the 33rd needs 66 and doubles them to 128. This comes before probe,
  // because rehash would leave its slot pointer dangling.
  if (2 * (c->count + 1) > c->slot_count && !rehash(c, std::max(kSlotsMin, 2 * c->slot_count))) {
    return false;
  }
  int32_t *slot = probe(c, sheet, b);
  if (*slot >= 0) {
    CoverRange &r = c->ranges[*slot];
    // A dead range's first entry is the one it gains.
    r.first_at = r.uses == 0 ? position : std::min(r.first_at, position);
    if (r.uses == 0) c->dead--;
    r.uses++;
    return true;
  }
  if (c->count == c->capacity) {
    const int32_t capacity = std::max(kRangesMin, 2 * c->capacity);
    // order and tree_max hold only `sorted` entries worth copying. capacity is raised after all
    // three have grown, so a failure partway leaves a limit that every array can meet.
    if (!grow(&c->ranges, c->count, capacity) || !grow(&c->order, c->sorted, capacity) ||
        !grow(&c->tree_max, c->sorted, capacity)) {
      return false;
    }
    c->capacity = capacity;
  }
  c->ranges[c->count] = CoverRange{static_cast<int16_t>(sheet),
                                   b.first_row,
                                   b.last_row,
                                   b.first_column,
                                   b.last_column,
                                   1,
                                   position};
  *slot = c->count++;
  // With 10000 ranges in all, a tail of 100 is left alone and one of 101 is sorted in, since 101 *
  // 101 = 10201. The 64-bit type keeps the square from overflowing.
  const int64_t tail = c->count - c->sorted;
  if (tail > kTailMin && tail * tail > c->count) sort_all(c);
  return true;
}

// The range's entry at `position`, its first, went. False when the range
// is not known: the index no longer matches the list.
bool remove(RangeCover *c, int sheet, const SheetBounds &b, int position) {
  CoverRange *r = find(c, sheet, b);
  if (r == nullptr || r->uses <= 0) return false;
  if (--r->uses == 0) c->dead++;
  // The next entry with these bounds cannot come before position + 1, so first_at is a place to
  // start searching from, not always an exact position.
  r->first_at = position + 1;
  return true;
}

void note_list(RangeCover *c, const WorksheetDocument *document) {
  c->list = document->range_list;
  c->keys = document->range_list_keys;
  c->list_count = document->range_list_count;
}

bool matches_list(const RangeCover *c, const WorksheetDocument *document) {
  // Only the pointers and the count are compared. An entry changed in place goes unnoticed, so
  // such a change has to be reported through range_cover_note or range_cover_forget.
  return c->built && c->list == document->range_list && c->keys == document->range_list_keys &&
         c->list_count == document->range_list_count;
}

bool make(RangeCover *c, const WorksheetDocument *document) {
  // The arrays and their capacity are kept for the new contents; only the counts and slots are
  // cleared.
  c->count = c->dead = c->sorted = 0;
  if (c->slots != nullptr) std::fill(c->slots, c->slots + c->slot_count, -1);
  for (int i = 0; document->range_list_keys != nullptr && i < document->range_list_count; i++) {
    const int16_t sheet = document->range_list_keys[i];
    // Entries with a negative key belong to no sheet and are passed over. Equal ranges merge into
    // one, with the smallest i as first_at.
    if (sheet >= 0 && !add(c, sheet, document->range_list[i], i)) return false;
  }
  sort_all(c);
  // Stops at the first entry whose key is -1, or at the list's count when there is none.
  c->first_free = 0;
  while (document->range_list_keys != nullptr && c->first_free < document->range_list_count &&
         document->range_list_keys[c->first_free] != -1) {
    c->first_free++;
  }
  note_list(c, document);
  c->built = true;
  return true;
}

// The index in `ranges` of a range of the tree of order[lo, hi) holding
// the cell, or -1.
int32_t tree_find(const RangeCover *c, int32_t lo, int32_t hi, int row, int column) {
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    // Every range below this node ends above the row, so the whole subtree is ruled out. Dead
    // ranges may still raise tree_max, which costs time but not correctness.
    if (c->tree_max[mid] < row) return -1;
    const CoverRange &r = c->ranges[c->order[mid]];
    // Ranges after the node start at or below its first row.
    if (r.first_row > row) {
      hi = mid;
      continue;
    }
    if (holds(r, row, column)) return c->order[mid];
    // The left side is searched by recursion, the right side by going round the loop with a new
    // lo.
    const int32_t below = tree_find(c, lo, mid, row, column);
    if (below >= 0) return below;
    lo = mid + 1;
  }
  return -1;
}

// The index in `ranges` of a range holding the cell, or -1.
int32_t cover_find(const RangeCover *c, int sheet, int row, int column) {
  // The tail is not in order or tree_max, so it has to be read by itself or recent ranges would be
  // missed.
  for (int32_t i = c->sorted; i < c->count; i++) {
    if (c->ranges[i].sheet == sheet && holds(c->ranges[i], row, column)) return i;
  }
  // A small set is never sorted: every formula registered asks it.
  if (c->sorted == 0) return -1;
  const CoverRange *ranges = c->ranges;
  const int32_t *first = c->order, *end = c->order + c->sorted;
  // Finds the stretch of this sheet; a sheet without sorted ranges gives lo == hi, and tree_find
  // returns -1.
  const int32_t *lo = std::lower_bound(first, end, sheet,
                                       [ranges](int32_t i, int s) { return ranges[i].sheet < s; });
  const int32_t *hi =
      std::upper_bound(lo, end, sheet, [ranges](int s, int32_t i) { return s < ranges[i].sheet; });
  return tree_find(c, static_cast<int32_t>(lo - first), static_cast<int32_t>(hi - first), row,
                   column);
}

bool cover_holds(const RangeCover *c, int sheet, int row, int column) {
  return cover_find(c, sheet, row, column) >= 0;
}

// A range of the set lost its last use: an empty set starts again, and
// dead ranges go once they outnumber the living.
void set_range_died(RangeCover *c) {
  c->dead++;
  if (c->dead == c->count) {
    c->count = c->dead = c->sorted = 0;
    if (c->slots != nullptr) std::fill(c->slots, c->slots + c->slot_count, -1);
    return;
  }
  // With 10 living ranges, 74 dead ones are tolerated and the 75th starts the compaction.
  if (c->dead <= c->count - c->dead + kTailMin) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < c->count; i++) {
    if (c->ranges[i].uses > 0) c->ranges[kept++] = c->ranges[i];
  }
  c->count = kept;
  c->dead = 0;
  // Compaction moves ranges to new indices, so the slots and the order, which both store indices,
  // must be made again. Pointers into ranges held from before are stale.
  index_slots(c);
  sort_all(c);
}

bool list_holds(const WorksheetDocument *document, int sheet, int row, int column) {
  for (int i = 0; i < document->range_list_count; i++) {
    // A free entry's key of -1 matches no real sheet, so it needs no test of its own.
    if (document->range_list_keys[i] != sheet) continue;
    const SheetBounds &b = document->range_list[i];
    if (row >= b.first_row && row <= b.last_row && column >= b.first_column &&
        column <= b.last_column) {
      return true;
    }
  }
  return false;
}

}  // namespace

RangeCover *range_cover_ready(const WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return nullptr;
  RangeCover *c = &table->cover;
  if (matches_list(c, document)) return c;
  // built was cleared first, so a make that fails halfway is not taken for a finished index and
  // the next call tries again.
  c->built = false;
  return make(c, document) ? c : nullptr;
}

void range_cover_note(RangeCover *cover, const WorksheetDocument *document, int position, int sheet,
                      const SheetBounds &bounds, int uses) {
  if (cover == nullptr || !cover->built) return;
  // first_free moves back to an entry that went and forward past one that was filled: from 5,
  // losing entry 2 gives 2, and filling 2 again gives 3. This counts on new entries taking the
  // first free place.
  if (uses < 0) {
    cover->first_free = std::min(cover->first_free, position);
  } else {
    cover->first_free = std::max(cover->first_free, position + 1);
  }
  const bool kept =
      uses > 0 ? add(cover, sheet, bounds, position) : remove(cover, sheet, bounds, position);
  // Dead ranges go when the index is made again from the list.
  if (!kept || cover->dead > cover->count - cover->dead + kTailMin) {
    range_cover_forget(cover);
    return;
  }
  // Records the list as it is now, so the document's list must already be changed when this is
  // called; otherwise the next lookup makes the index again.
  note_list(cover, document);
}

bool range_cover_contains(const WorksheetDocument *document, int sheet, int row, int column) {
  if (document == nullptr || document->range_list == nullptr ||
      document->range_list_keys == nullptr) {
    return false;
  }
  const RangeCover *c = range_cover_ready(document);
  // Without an index the list itself is read, so the answer is the same and only slower.
  return c != nullptr ? cover_holds(c, sheet, row, column)
                      : list_holds(document, sheet, row, column);
}

bool range_cover_meets(const WorksheetDocument *document, int sheet, const SheetBounds &block) {
  if (document == nullptr || document->range_list == nullptr ||
      document->range_list_keys == nullptr) {
    return false;
  }
  const RangeCover *c = range_cover_ready(document);
  // Without an index the block is taken as met, the cautious answer that meets_block gives as
  // well.
  return c == nullptr || meets_block(c, sheet, block);
}

int range_cover_first_at(RangeCover *cover, int sheet, const SheetBounds &bounds) {
  // Without a cover the search has to start at entry 0; -1 means that the range is known to have
  // no entry.
  if (cover == nullptr) return 0;
  const CoverRange *r = find(cover, sheet, bounds);
  return r != nullptr && r->uses > 0 ? r->first_at : -1;
}

// The arrays stay allocated for the next make; only the flag changes.
void range_cover_forget(RangeCover *cover) { cover->built = false; }

void range_cover_free(RangeCover *cover) {
  mem_free_and_null(&cover->ranges);
  mem_free_and_null(&cover->slots);
  mem_free_and_null(&cover->order);
  mem_free_and_null(&cover->tree_max);
  *cover = RangeCover{};
}

bool range_set_add(RangeCover *set, int sheet, const SheetBounds &bounds) {
  // Taken before add raises the count. A set whose ranges all died counts as empty, since
  // set_range_died resets it.
  const bool was_empty = set->count == 0;
  if (!add(set, sheet, bounds, 0)) return false;
  if (was_empty) {
    set->span_first_row = bounds.first_row;
    set->span_last_row = bounds.last_row;
    set->span_first_column = bounds.first_column;
    set->span_last_column = bounds.last_column;
  } else {
    // The span covers all sheets together and only widens: rows 2 to 4 and then 10 to 12 give 2 to
    // 12. Removing a range does not narrow it; it starts afresh with the first range after the set
    // was emptied.
    set->span_first_row = std::min(set->span_first_row, bounds.first_row);
    set->span_last_row = std::max(set->span_last_row, bounds.last_row);
    set->span_first_column = std::min(set->span_first_column, bounds.first_column);
    set->span_last_column = std::max(set->span_last_column, bounds.last_column);
  }
  return true;
}

bool range_set_remove(RangeCover *set, int sheet, const SheetBounds &bounds) {
  CoverRange *r = find(set, sheet, bounds);
  if (r == nullptr || r->uses <= 0) return false;
  // set_range_died may move the ranges, so r must not be used after it.
  if (--r->uses == 0) set_range_died(set);
  return true;
}

int32_t range_set_uses(const RangeCover *set, int sheet, const SheetBounds &bounds) {
  // find takes a non-const cover but changes nothing in it, so the cast is harmless. A dead range
  // gives its 0 uses.
  const CoverRange *r = find(const_cast<RangeCover *>(set), sheet, bounds);
  return r != nullptr ? r->uses : 0;
}

bool range_set_holds(const RangeCover *set, int sheet, int row, int column) {
  // Skips the search when no living range is left.
  return set->count > set->dead && cover_find(set, sheet, row, column) >= 0;
}

bool range_set_meets(const RangeCover *set, int sheet, const SheetBounds &block) {
  return set->count > set->dead && meets_block(set, sheet, block);
}

bool range_set_take(RangeCover *set, int sheet, int row, int column, CoverRange *taken) {
  int32_t at = -1;
  // A negative row asks for the first living range on whatever sheet, and sheet and column are
  // then ignored. Repeating that call until it gives false empties the set.
  if (row >= 0) {
    if (set->count > set->dead) at = cover_find(set, sheet, row, column);
  } else {
    for (int32_t i = 0; at < 0 && i < set->count; i++) {
      if (set->ranges[i].uses > 0) at = i;
    }
  }
  if (at < 0) return false;
  *taken = set->ranges[at];
  // All uses go at once. The copy in `taken` is made before this and keeps the old count, and it
  // must come before set_range_died, which can move or clear the ranges.
  set->ranges[at].uses = 0;
  set_range_died(set);
  return true;
}
