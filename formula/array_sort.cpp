// The sort of the array command: sorts an array held in a script variable
// in place, a one-dimensional array by its values, a larger one along one
// dimension by the values of a key line, the other lines moving with it.
// The sort is stable; values of different kinds sort in a fixed order.
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/array_ops.h"
#include "formula/vm_math.h"
#include "foundation/collate_order.h"
#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

// A key element in a block that was never made sorts as the number 0.
const ValueRecord kMissing{};

// Marks a permutation entry as visited while the permutation is applied;
// positions stay below 0x8000.
constexpr uint16_t VISITED = 0x8000;

// Kind rank of a value for the order between kinds: a text ranks as 1,
// every other kind by its tag.
int kind_rank(const ValueRecord *v) {
  return v->tag == VAL_OWNED_TEXT ? static_cast<int>(VAL_HEAP_TEXT) : v->tag;
}

// <0, 0 or >0 as a sorts before, with or after b in ascending order:
// numbers, then texts by collation, then errors by code, then the other
// kinds by tag (two values of one other kind are equal).
int sort_order(const ValueRecord *a, const ValueRecord *b) {
  if (a->tag == VAL_NUMBER && b->tag == VAL_NUMBER)
    return -real_compare_tolerant(a->number, b->number);
  if (a->tag == VAL_OWNED_TEXT && b->tag == VAL_OWNED_TEXT)
    return collate_compare(val_owned_text(a), val_owned_text(b));
  if (a->tag == VAL_ERROR && b->tag == VAL_ERROR) return a->error - b->error;
  return kind_rank(a) - kind_rank(b);
}

}  // namespace

bool sort_before_ascending(const ValueRecord *a, const ValueRecord *b) {
  return sort_order(a, b) <= 0;
}

bool sort_before_descending(const ValueRecord *a, const ValueRecord *b) {
  return sort_order(a, b) >= 0;
}

namespace {

// One sort: n entries of `size` bytes (records, or pointers to blocks whose
// key lies `levels` blocks down at the positions in key_at), optionally
// with a permutation index moving along with them.
struct SortRun {
  uint8_t *entries;
  size_t size;
  int n;
  uint16_t *index;  // null: no permutation kept
  int levels;       // 0: the entry is the key record
  int key_at[2];
  bool (*before)(const ValueRecord *, const ValueRecord *);
};

const ValueRecord *sort_key(const SortRun *run, const uint8_t *entry) {
  if (run->levels == 0) return reinterpret_cast<const ValueRecord *>(entry);
  const void *block;
  std::memcpy(&block, entry, sizeof block);
  for (int l = 0; block != nullptr && l < run->levels - 1; l++)
    block = static_cast<void *const *>(block)[run->key_at[l]];
  if (block == nullptr) return &kMissing;
  return &static_cast<const ValueRecord *>(block)[run->key_at[run->levels - 1]];
}

// Whether entry i may stay before entry j.
bool entry_before(const SortRun *run, const uint8_t *i, const uint8_t *j) {
  return run->before(sort_key(run, i), sort_key(run, j));
}

// Entries and their index entries (null without a permutation): the array
// being sorted or the work buffer.
struct MergeArea {
  uint8_t *entries;
  uint16_t *index;
};

// Stable top-down merge sort of positions lo to hi - 1, which hold the same
// entries in `from` and `to`, leaving them sorted in `to`. The levels
// alternate between the two areas, so every merge reads from one and writes
// into the other, and no run is copied back.
void sort_merge(const SortRun *run, int lo, int hi, MergeArea from, MergeArea to) {
  if (hi - lo < 2) return;
  int mid = lo + (hi - lo) / 2;
  sort_merge(run, lo, mid, to, from);
  sort_merge(run, mid, hi, to, from);
  size_t sz = run->size;
  int left = lo, right = mid, out = lo;
  while (left < mid && right < hi) {
    // Ties take the left entry.
    bool take_left = entry_before(run, from.entries + left * sz, from.entries + right * sz);
    int at = take_left ? left++ : right++;
    std::memcpy(to.entries + out * sz, from.entries + at * sz, sz);
    if (to.index) to.index[out] = from.index[at];
    out++;
  }
  int rest = left < mid ? left : right;
  int count = (left < mid ? mid : hi) - rest;
  std::memcpy(to.entries + out * sz, from.entries + rest * sz, count * sz);
  if (to.index) std::memcpy(to.index + out, from.index + rest, count * sizeof(uint16_t));
}

// The fallback without work buffers: stable insertion, each place found by
// bisection.
void sort_insertion(SortRun *run) {
  size_t sz = run->size;
  uint8_t held[sizeof(ValueRecord)];
  for (int i = 1; i < run->n; i++) {
    uint8_t *entry = run->entries + i * sz;
    int lo = 0, hi = i;  // the first entry that may not stay before entry i
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (entry_before(run, run->entries + mid * sz, entry))
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == i) continue;
    std::memcpy(held, entry, sz);
    std::memmove(run->entries + (lo + 1) * sz, run->entries + lo * sz, (i - lo) * sz);
    std::memcpy(run->entries + lo * sz, held, sz);
    if (run->index) {
      uint16_t moved = run->index[i];
      std::memmove(run->index + lo + 1, run->index + lo, (i - lo) * sizeof(uint16_t));
      run->index[lo] = moved;
    }
  }
}

// Sorts the run: merge sort when its work buffers can be had, else the
// insertion sort. Needs no memory to succeed.
void sort_entries(SortRun *run) {
  if (run->index)
    for (int i = 0; i < run->n; i++) run->index[i] = static_cast<uint16_t>(i);
  auto *work = static_cast<uint8_t *>(mem_alloc_zero_quiet(run->n * run->size));
  uint16_t *work_index = nullptr;
  if (work && run->index) {
    work_index = static_cast<uint16_t *>(mem_alloc_zero_quiet(run->n * sizeof(uint16_t)));
    if (!work_index) mem_free_and_null(&work);
  }
  if (work) {
    std::memcpy(work, run->entries, run->n * run->size);
    if (work_index) std::memcpy(work_index, run->index, run->n * sizeof(uint16_t));
    sort_merge(run, 0, run->n, MergeArea{work, work_index}, MergeArea{run->entries, run->index});
  } else {
    sort_insertion(run);
  }
  mem_free_and_null(&work);
  mem_free_and_null(&work_index);
}

// Reorders a block of n entries of `size` bytes by the sorted index, cycle
// by cycle: afterwards entry k is the entry that was at index[k].
void sort_apply_permutation(uint8_t *block, size_t size, uint16_t *index, int n) {
  uint8_t saved[sizeof(ValueRecord)];
  for (int i = 0; i < n; i++) {
    if (index[i] & VISITED) continue;
    std::memcpy(saved, block + i * size, size);
    int d = i;
    for (;;) {
      int s = index[d] & ~VISITED;
      index[d] |= VISITED;
      if (s == i) {
        std::memcpy(block + d * size, saved, size);
        break;
      }
      std::memcpy(block + d * size, block + s * size, size);
      d = s;
    }
  }
  for (int i = 0; i < n; i++) index[i] &= ~VISITED;
}

// Applies the permutation of a sort of the last dimension to every leaf
// below `block` (`levels` levels above the leaves) except the key leaf.
void permute_leaves(void *block, int levels, const ArrayHead *h, uint16_t *index,
                    const void *key_leaf) {
  int n = h->extent[h->dims - 1];
  if (block == nullptr || block == key_leaf) return;
  if (levels == 0) {
    sort_apply_permutation(static_cast<uint8_t *>(block), sizeof(ValueRecord), index, n);
    return;
  }
  int extent = h->extent[h->dims - 1 - levels];
  for (int i = 0; i < extent; i++)
    permute_leaves(static_cast<void **>(block)[i], levels - 1, h, index, key_leaf);
}

// Sorts along dimension s (0-based) of a two- or three-dimensional array by
// the key line at key (0-based positions in the other dimensions, in
// order). 0 or 21.
int sort_along(ArrayHead *h, int s, const int *key,
               bool (*before)(const ValueRecord *, const ValueRecord *)) {
  int n = h->extent[s];
  void **root = static_cast<void **>(array_root(h));
  if (n <= 1 || root == nullptr) return 0;
  SortRun run{};
  run.before = before;
  run.n = n;
  int last = h->dims - 1;
  if (s == 0) {
    // Whole sub-trees move with their root pointers.
    run.entries = reinterpret_cast<uint8_t *>(root);
    run.size = sizeof(void *);
    run.levels = h->dims - 1;
    run.key_at[0] = key[0];
    run.key_at[1] = key[1];
    sort_entries(&run);
    return 0;
  }
  // Every other line moves as the key line did: keep the permutation.
  run.index = static_cast<uint16_t *>(mem_alloc_zero_quiet(n * sizeof(uint16_t)));
  if (!run.index) return ERR_OUT_OF_MEMORY;
  if (s == last) {
    void *leaf = root;
    for (int d = 0; leaf != nullptr && d < last; d++) leaf = static_cast<void **>(leaf)[key[d]];
    if (leaf != nullptr) {
      run.entries = static_cast<uint8_t *>(leaf);
      run.size = sizeof(ValueRecord);
      sort_entries(&run);
      permute_leaves(root, last, h, run.index, leaf);
    }
  } else {
    // The middle of three: pointers to leaves, keyed inside each leaf.
    void *lines = root[key[0]];
    if (lines != nullptr) {
      run.entries = static_cast<uint8_t *>(lines);
      run.size = sizeof(void *);
      run.levels = 1;
      run.key_at[0] = key[1];
      sort_entries(&run);
      for (int i = 0; i < h->extent[0]; i++)
        if (i != key[0] && root[i] != nullptr)
          sort_apply_permutation(static_cast<uint8_t *>(root[i]), sizeof(void *), run.index, n);
    }
  }
  mem_free_and_null(&run.index);
  return 0;
}

// The variable named by the operand at `ref`, looked up again since
// reading arguments may move the stack and the locals with it.
}  // namespace

int array_sort(ArrayHead *h, int along, const int key_positions[2], bool descending) {
  const int dims = h->dims;
  if (dims == 1 ? along != 0 : along < 1 || along > dims) return ARRERR_DIMENSIONS;
  auto before = descending ? sort_before_descending : sort_before_ascending;
  if (dims == 1) {
    SortRun run{};
    run.entries = static_cast<uint8_t *>(array_root(h));
    run.size = sizeof(ValueRecord);
    run.n = h->extent[0];
    run.before = before;
    if (run.entries != nullptr && run.n > 1) sort_entries(&run);
    return 0;
  }
  // The key positions are 1-based, in the dimensions other than `along`.
  int key[2] = {key_positions[0], key_positions[1]};
  for (int d = 0, k = 0; d < dims; d++) {
    if (d == along - 1) continue;
    if (key[k] < 1 || key[k] > h->extent[d]) return ARRERR_OUT_OF_RANGE;
    key[k++]--;
  }
  return sort_along(h, along - 1, key, before);
}
