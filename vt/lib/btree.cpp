#include "vt/lib/btree.h"

#include <cstring>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtBtree)

namespace {

constexpr int kCap = VT_BTREE_CAPACITY;
// A node below this many elements is merged or refilled on the way down.
constexpr int kThin = 6;
// A new tree's leaf: most trees of a graph (a map's pairs) stay this small,
// and a leaf sized for them takes one block of a cache line where a full
// one takes three.
constexpr int kFirstLeaf = 2;

using Leaf = VtBtreeLeafNode;
using Inner = VtBtreeInnerNode;

Leaf *as_leaf(VtBtreeNode *node) { return static_cast<Leaf *>(node); }
Inner *as_inner(VtBtreeNode *node) { return static_cast<Inner *>(node); }

// The leftmost leaf below a node.
Leaf *first_leaf(VtBtreeNode *node) {
  while (node->level > 0) node = as_inner(node)->children[0];
  return as_leaf(node);
}

// The least element's entry, or null for an empty tree.
VtBtreeEntry *first_entry(VtBtreeNode *root) {
  if (root == nullptr) return nullptr;
  Leaf *leaf = first_leaf(root);
  return leaf->count > 0 ? &leaf->entries[0] : nullptr;
}

// The entry after `entry` in ascending order, or null.
VtBtreeEntry *entry_after(VtBtreeEntry *entry) {
  Leaf *leaf = entry->leaf;
  const int at = static_cast<int>(entry - leaf->entries);
  if (at + 1 < leaf->count) return &leaf->entries[at + 1];
  if (leaf->next != nullptr && leaf->next->count > 0) return &leaf->next->entries[0];
  return nullptr;
}

// The block of a leaf with room for `capacity` entries: the entries are last.
size_t leaf_bytes(int capacity) {
  return sizeof(Leaf) - static_cast<size_t>(kCap - capacity) * sizeof(VtBtreeEntry);
}

Leaf *new_leaf(int capacity) {
  auto *leaf = static_cast<Leaf *>(vt_part_alloc(leaf_bytes(capacity)));
  if (leaf == nullptr) return nullptr;
  leaf->capacity = capacity;
  for (int i = 0; i < capacity; i++) leaf->entries[i].leaf = leaf;
  return leaf;
}

Inner *new_inner(int level) {
  auto *inner = static_cast<Inner *>(vt_part_alloc(sizeof(Inner)));
  if (inner != nullptr) inner->level = level;
  return inner;
}

template <typename T>
void free_node(T **node) {
  const VtBtreeNode *n = *node;
  vt_part_free(node,
               n->level == 0 ? leaf_bytes(static_cast<const Leaf *>(n)->capacity) : sizeof(Inner));
}

int total_of(const VtBtreeNode *node) {
  if (node->level == 0) return node->count;
  auto *inner = static_cast<const Inner *>(node);
  int sum = 0;
  for (int i = 0; i <= inner->count; i++) sum += inner->childCounts[i];
  return sum;
}

void destroy_node(VtBtreeNode *node) {
  if (node->level == 0) {
    Leaf *leaf = as_leaf(node);
    for (int i = 0; i < leaf->count; i++) leaf->entries[i].object->Release();
  } else {
    Inner *inner = as_inner(node);
    for (int i = 0; i < inner->count; i++) inner->keys[i]->Release();
    for (int i = 0; i <= inner->count; i++) destroy_node(inner->children[i]);
  }
  free_node(&node);
}

void replace_key(Inner *parent, int at, VtObject *key) {
  key->AddRef();
  parent->keys[at]->Release();
  parent->keys[at] = key;
}

// Moves entries between the adjacent children rightIndex - 1 and
// rightIndex of `parent`: n < 0 takes -n from the right one into the left
// one, n > 0 gives n of the left one to the right one.
void shift_pair(Inner *parent, int rightIndex, int n) {
  VtBtreeNode *left = parent->children[rightIndex - 1];
  VtBtreeNode *right = parent->children[rightIndex];
  const int sep = rightIndex - 1;
  if (left->level == 0) {
    Leaf *l = as_leaf(left);
    Leaf *r = as_leaf(right);
    if (n < 0) {
      const int m = -n;
      for (int i = 0; i < m; i++) l->entries[l->count + i].object = r->entries[i].object;
      for (int i = m; i < r->count; i++) r->entries[i - m].object = r->entries[i].object;
      for (int i = r->count - m; i < r->count; i++) r->entries[i].object = nullptr;
      l->count += m;
      r->count -= m;
    } else {
      for (int i = r->count - 1; i >= 0; i--) r->entries[i + n].object = r->entries[i].object;
      for (int i = 0; i < n; i++) {
        r->entries[i].object = l->entries[l->count - n + i].object;
        l->entries[l->count - n + i].object = nullptr;
      }
      l->count -= n;
      r->count += n;
    }
    replace_key(parent, sep, r->entries[0].object);
  } else {
    Inner *l = as_inner(left);
    Inner *r = as_inner(right);
    if (n < 0) {
      const int m = -n;
      l->keys[l->count] = parent->keys[sep];
      for (int i = 0; i < m - 1; i++) l->keys[l->count + 1 + i] = r->keys[i];
      parent->keys[sep] = r->keys[m - 1];
      for (int i = 0; i < m; i++) {
        l->children[l->count + 1 + i] = r->children[i];
        l->childCounts[l->count + 1 + i] = r->childCounts[i];
      }
      for (int i = m; i < r->count; i++) r->keys[i - m] = r->keys[i];
      for (int i = m; i <= r->count; i++) {
        r->children[i - m] = r->children[i];
        r->childCounts[i - m] = r->childCounts[i];
      }
      l->count += m;
      r->count -= m;
    } else {
      for (int i = r->count - 1; i >= 0; i--) r->keys[i + n] = r->keys[i];
      for (int i = r->count; i >= 0; i--) {
        r->children[i + n] = r->children[i];
        r->childCounts[i + n] = r->childCounts[i];
      }
      r->keys[n - 1] = parent->keys[sep];
      for (int i = 0; i < n - 1; i++) r->keys[i] = l->keys[l->count - n + 1 + i];
      parent->keys[sep] = l->keys[l->count - n];
      for (int i = 0; i < n; i++) {
        r->children[i] = l->children[l->count - n + 1 + i];
        r->childCounts[i] = l->childCounts[l->count - n + 1 + i];
      }
      l->count -= n;
      r->count += n;
    }
  }
  parent->childCounts[rightIndex - 1] = total_of(left);
  parent->childCounts[rightIndex] = total_of(right);
}

// Enters `key` (with its reference) and `right` after child `left`.
void insert_child(Inner *parent, VtBtreeNode *left, VtObject *key, VtBtreeNode *right) {
  int j = 0;
  while (parent->children[j] != left) j++;
  for (int i = parent->count - 1; i >= j; i--) parent->keys[i + 1] = parent->keys[i];
  for (int i = parent->count; i > j; i--) {
    parent->children[i + 1] = parent->children[i];
    parent->childCounts[i + 1] = parent->childCounts[i];
  }
  parent->keys[j] = key;
  parent->children[j + 1] = right;
  parent->childCounts[j + 1] = total_of(right);
  parent->count++;
  parent->childCounts[j] = total_of(left);
}

}  // namespace

VtBtree::~VtBtree() { RemoveAll(); }

int VtBtree::FindChild(const Inner *node, const VtObject *key) const {
  int lo = 0, hi = node->count - 1;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareElements(key, node->keys[mid]) < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  while (lo <= hi && CompareElements(key, node->keys[lo]) >= 0) lo++;
  return lo;
}

// The insertion index of `key` in the leaf, and whether an equal element
// stands there.
int VtBtree::LeafFind(const Leaf *leaf, const VtObject *key, bool *found) const {
  int lo = 0, hi = leaf->count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareElements(key, leaf->entries[mid].object) > 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  *found = lo < leaf->count && CompareElements(key, leaf->entries[lo].object) == 0;
  return lo;
}

// Adds `delta` to the per-child counts along the key's path, from the
// root down to `stop` (not counted) or to the leaf.
void VtBtree::UndoPath(const VtObject *key, int delta, const VtBtreeNode *stop) {
  VtBtreeNode *node = root;
  while (node != nullptr && node->level > 0) {
    Inner *inner = as_inner(node);
    const int ci = FindChild(inner, key);
    if (inner->children[ci] == stop) return;
    inner->childCounts[ci] += delta;
    node = inner->children[ci];
  }
}

int VtBtree::SplitChild(VtBtreeNode *node, Inner **parent) {
  if (node->count < 2) return VT_INCONSISTENT;
  if (*parent != nullptr && (*parent)->count >= kCap) return VT_INCONSISTENT;
  Inner *newRoot = nullptr;
  if (*parent == nullptr) {
    newRoot = new_inner(node->level + 1);
    if (newRoot == nullptr) return VT_NO_MEMORY;
  }
  VtBtreeNode *sibling = node->level == 0 ? static_cast<VtBtreeNode *>(new_leaf(kCap))
                                          : static_cast<VtBtreeNode *>(new_inner(node->level));
  if (sibling == nullptr) {
    if (newRoot != nullptr) free_node(&newRoot);
    return VT_NO_MEMORY;
  }
  if (newRoot != nullptr) {
    newRoot->children[0] = node;
    newRoot->childCounts[0] = total_of(node);
    root = newRoot;
    *parent = newRoot;
  }
  VtObject *separator;
  if (node->level == 0) {
    Leaf *l = as_leaf(node);
    Leaf *r = as_leaf(sibling);
    // The last leaf keeps more: ascending insertions fill leaves better.
    int m = l->next == nullptr ? l->count / 3 : l->count / 2;
    if (m < 2) m = 2;
    for (int i = 0; i < m; i++) {
      r->entries[i].object = l->entries[l->count - m + i].object;
      l->entries[l->count - m + i].object = nullptr;
    }
    r->count = m;
    l->count -= m;
    r->next = l->next;
    r->prev = l;
    if (l->next != nullptr) l->next->prev = r;
    l->next = r;
    separator = r->entries[0].object->AddRef();
  } else {
    Inner *l = as_inner(node);
    Inner *r = as_inner(sibling);
    const int a = l->count / 2 > 4 ? l->count / 2 : 4;
    const int d = l->count - a;
    separator = l->keys[d];
    for (int i = d + 1; i < l->count; i++) r->keys[i - d - 1] = l->keys[i];
    for (int i = d + 1; i <= l->count; i++) {
      r->children[i - d - 1] = l->children[i];
      r->childCounts[i - d - 1] = l->childCounts[i];
    }
    r->count = a - 1;
    l->count = d;
  }
  insert_child(*parent, node, separator, sibling);
  return VT_OK;
}

// Elements mostly come in ascending order when they come one after another
// at the end (a stored tree read back, a copy): after such an insertion
// one compare with the last element tells whether the next one goes down
// the right edge, every separator and element below it. The tree is the
// one the searches would build.
int VtBtree::Add(VtObject *object, VtPosition *position) {
  if (root == nullptr) {
    root = new_leaf(kFirstLeaf);
    if (root == nullptr) return VT_NO_MEMORY;
  }
  if (root->level == 0 && root->count == as_leaf(root)->capacity && root->count < kCap) {
    const int status = GrowRoot();
    if (status != VT_OK) return status;
  }
  const bool atEnd = appending && count > 0 && CompareElements(object, LastElement()) > 0;
  // A tree of one leaf with room, as most trees read back are: no descent.
  if ((atEnd || count == 0) && root->level == 0 && root->count < kCap) {
    *position = PutInLeaf(as_leaf(root), root->count, object);
    return VT_OK;
  }
  return AddDown(object, atEnd, position);
}

// Add past a leaf root with room: from the root down, making room on the
// way; `atEnd` goes down the right edge without compares.
int VtBtree::AddDown(VtObject *object, bool atEnd, VtPosition *position) {
  VtBtreeNode *node = root;
  Inner *parent = nullptr;
  int ci = 0;
  for (;;) {
    if (node->count == kCap) {
      if (parent != nullptr) {
        VtBtreeNode *left = ci > 0 ? parent->children[ci - 1] : nullptr;
        VtBtreeNode *right = ci < parent->count ? parent->children[ci + 1] : nullptr;
        if (left != nullptr && left->count <= kCap - 2) {
          shift_pair(parent, ci, -((kCap - left->count) / 2));
        } else if (right != nullptr && right->count <= kCap - 2) {
          shift_pair(parent, ci + 1, (kCap - right->count) / 2);
        }
      }
      if (node->count == kCap) {
        const int status = SplitChild(node, &parent);
        if (status != VT_OK) {
          // Only the levels above this node were counted.
          UndoPath(object, -1, node);
          return status;
        }
      }
      ci = atEnd ? parent->count : FindChild(parent, object);
      node = parent->children[ci];
    }
    if (parent != nullptr) parent->childCounts[ci]++;
    if (node->level == 0) break;
    parent = as_inner(node);
    ci = atEnd ? parent->count : FindChild(parent, object);
    node = parent->children[ci];
  }
  Leaf *leaf = as_leaf(node);
  bool found = false;
  const int at = atEnd ? leaf->count : LeafFind(leaf, object, &found);
  if (found || leaf->count == kCap) {
    UndoPath(object, -1, nullptr);
    if (!found) return VT_NOT_FOUND;
    *position = &leaf->entries[at];
    return VT_DUPLICATE_KEY;
  }
  *position = PutInLeaf(leaf, at, object);
  return VT_OK;
}

// Moves the only leaf, full, to a block of a full-sized leaf: a tree past
// a few elements is seldom small enough for a middle size to pay.
int VtBtree::GrowRoot() {
  Leaf *old = as_leaf(root);
  Leaf *leaf = new_leaf(kCap);
  if (leaf == nullptr) return VT_NO_MEMORY;
  leaf->count = old->count;
  for (int i = 0; i < old->count; i++) leaf->entries[i].object = old->entries[i].object;
  free_node(&old);
  root = leaf;
  return VT_OK;
}

// Enters `object` (adding a reference) at `at` of a leaf with room.
VtBtreeEntry *VtBtree::PutInLeaf(VtBtreeLeafNode *leaf, int at, VtObject *object) {
  for (int i = leaf->count; i > at; i--) leaf->entries[i].object = leaf->entries[i - 1].object;
  leaf->entries[at].object = object->AddRef();
  leaf->count++;
  count++;
  appending = at == leaf->count - 1 && leaf->next == nullptr;
  return &leaf->entries[at];
}

VtObject *VtBtree::LastElement() const {
  VtBtreeNode *node = root;
  while (node->level > 0) node = as_inner(node)->children[node->count];
  return as_leaf(node)->entries[node->count - 1].object;
}

void VtBtree::MergePair(Inner **parent, int rightIndex) {
  Inner *p = *parent;
  VtBtreeNode *left = p->children[rightIndex - 1];
  VtBtreeNode *right = p->children[rightIndex];
  const int limit = left->level == 0 ? kCap : kCap - 1;
  if (left->count + right->count > limit) return;
  VtObject *separator = p->keys[rightIndex - 1];
  for (int i = rightIndex - 1; i < p->count - 1; i++) p->keys[i] = p->keys[i + 1];
  for (int i = rightIndex; i < p->count; i++) {
    p->children[i] = p->children[i + 1];
    p->childCounts[i] = p->childCounts[i + 1];
  }
  p->childCounts[rightIndex - 1] += total_of(right);
  p->count--;
  if (left->level == 0) {
    separator->Release();
    Leaf *l = as_leaf(left);
    Leaf *r = as_leaf(right);
    for (int i = 0; i < r->count; i++) l->entries[l->count + i].object = r->entries[i].object;
    l->count += r->count;
    l->next = r->next;
    if (r->next != nullptr) r->next->prev = l;
  } else {
    Inner *l = as_inner(left);
    Inner *r = as_inner(right);
    l->keys[l->count] = separator;
    for (int i = 0; i < r->count; i++) l->keys[l->count + 1 + i] = r->keys[i];
    for (int i = 0; i <= r->count; i++) {
      l->children[l->count + 1 + i] = r->children[i];
      l->childCounts[l->count + 1 + i] = r->childCounts[i];
    }
    l->count += r->count + 1;
  }
  // The right node's contents moved: free its block alone.
  free_node(&right);
  if (p == root && p->count == 0) {
    root = left;
    free_node(parent);
  }
}

void VtBtree::Rebalance(VtBtreeNode **node, Inner **parent, int *index, const VtObject *key) {
  Inner *p = *parent;
  const int ci = *index;
  VtBtreeNode *left = ci > 0 ? p->children[ci - 1] : nullptr;
  VtBtreeNode *right = ci < p->count ? p->children[ci + 1] : nullptr;
  if (right != nullptr && (*node)->count + right->count <= kCap - 1) {
    MergePair(parent, ci + 1);
  } else if (left != nullptr && (*node)->count + left->count <= kCap - 1) {
    MergePair(parent, ci);
  } else {
    const bool useLeft = left != nullptr && (right == nullptr || left->count > right->count);
    VtBtreeNode *neighbour = useLeft ? left : right;
    if (neighbour != nullptr && neighbour->count > (*node)->count + 1) {
      const int m = (neighbour->count - (*node)->count) / 2;
      if (useLeft) {
        shift_pair(p, ci, m);
      } else {
        shift_pair(p, ci + 1, -m);
      }
    }
  }
  if (*parent != nullptr) {
    *index = FindChild(*parent, key);
    *node = (*parent)->children[*index];
  } else {
    *node = root;
  }
}

int VtBtree::RemoveMatching(const VtObject *object, bool identity, VtObject **removed) {
  *removed = nullptr;
  if (root == nullptr || object == nullptr) return VT_NOT_FOUND;
  VtBtreeNode *node = root;
  Inner *parent = nullptr;
  int ci = 0;
  for (;;) {
    if (node != root && node->count < kThin) Rebalance(&node, &parent, &ci, object);
    if (parent != nullptr) parent->childCounts[ci]--;
    if (node->level == 0) break;
    parent = as_inner(node);
    ci = FindChild(parent, object);
    node = parent->children[ci];
  }
  Leaf *leaf = as_leaf(node);
  int at = -1;
  for (int i = 0; i < leaf->count && at < 0; i++) {
    if (identity) {
      if (leaf->entries[i].object == object) at = i;
      continue;
    }
    const int order = CompareElements(leaf->entries[i].object, object);
    if (order == 0) at = i;
    if (order > 0) break;
  }
  if (at < 0) {
    UndoPath(object, 1, nullptr);
    return VT_NOT_FOUND;
  }
  *removed = leaf->entries[at].object;
  for (int i = at; i < leaf->count - 1; i++) leaf->entries[i].object = leaf->entries[i + 1].object;
  leaf->entries[--leaf->count].object = nullptr;
  count--;
  return VT_OK;
}

int VtBtree::Remove(VtObject *object, VtObject **removed) {
  return RemoveMatching(object, true, removed);
}

int VtBtree::RemoveEqual(const VtObject *object, VtObject **removed) {
  return RemoveMatching(object, false, removed);
}

int VtBtree::RemoveAt(VtPosition position, VtObject **removed) {
  *removed = nullptr;
  if (root == nullptr) return VT_NOT_FOUND;
  auto *entry = static_cast<VtBtreeEntry *>(position);
  if (entry == nullptr || entry->object == nullptr) return VT_OUT_OF_RANGE;
  return Remove(entry->object, removed);
}

int VtBtree::RemoveAll() {
  if (root != nullptr) destroy_node(root);
  root = nullptr;
  count = 0;
  return VT_OK;
}

VtPosition VtBtree::FindEqual(const VtObject *object) const {
  VtBtreeNode *node = root;
  if (node == nullptr) return nullptr;
  while (node->level > 0) node = as_inner(node)->children[FindChild(as_inner(node), object)];
  bool found = false;
  const int at = LeafFind(as_leaf(node), object, &found);
  return found ? &as_leaf(node)->entries[at] : nullptr;
}

VtObject *VtBtree::GetAt(int index) const {
  VtBtreeNode *node = root;
  if (node == nullptr || index < 0 || index >= count) return nullptr;
  while (node->level > 0) {
    Inner *inner = as_inner(node);
    int before = 0, i = 0;
    while (i <= inner->count && index >= before + inner->childCounts[i])
      before += inner->childCounts[i++];
    if (i > inner->count) return nullptr;
    index -= before;
    node = inner->children[i];
  }
  return index < node->count ? as_leaf(node)->entries[index].object : nullptr;
}

VtObject *VtBtree::GetAt(VtPosition position) const {
  if (root == nullptr || position == nullptr) return nullptr;
  return static_cast<VtBtreeEntry *>(position)->object;
}

VtObject *VtBtree::GetFirst(VtPosition *position) const {
  if (root == nullptr) return nullptr;
  Leaf *leaf = first_leaf(root);
  // An empty root leaf gives its first entry, from which GetNext ends.
  *position = &leaf->entries[0];
  return leaf->entries[0].object;
}

VtObject *VtBtree::GetLast(VtPosition *position) const {
  VtBtreeNode *node = root;
  if (node == nullptr || count == 0) return nullptr;
  while (node->level > 0) node = as_inner(node)->children[node->count];
  *position = &as_leaf(node)->entries[node->count - 1];
  return as_leaf(node)->entries[node->count - 1].object;
}

VtObject *VtBtree::GetNext(VtPosition *position) const {
  auto *entry = static_cast<VtBtreeEntry *>(*position);
  // A null position stands before the first element, as for every collection.
  if (entry == nullptr) return GetFirst(position);
  if (root == nullptr) return nullptr;
  VtBtreeEntry *next = entry_after(entry);
  *position = next;
  return next != nullptr ? next->object : nullptr;
}

VtObject *VtBtree::GetPrev(VtPosition *position) const {
  auto *entry = static_cast<VtBtreeEntry *>(*position);
  if (root == nullptr || entry == nullptr) return nullptr;
  Leaf *leaf = entry->leaf;
  const int at = static_cast<int>(entry - leaf->entries);
  VtBtreeEntry *prev = nullptr;
  if (at > 0) {
    prev = &leaf->entries[at - 1];
  } else if (leaf->prev != nullptr && leaf->prev->count > 0) {
    prev = &leaf->prev->entries[leaf->prev->count - 1];
  }
  *position = prev;
  return prev != nullptr ? prev->object : nullptr;
}

int VtBtree::ValidateNode(const VtBtreeNode *node, const VtObject *low, const VtObject *high,
                          int expected) const {
  if (total_of(node) != expected || node->count > kCap) return VT_INCONSISTENT;
  const bool isRoot = node == root;
  if (!isRoot && node->count < 3) return VT_INCONSISTENT;
  if (node->level == 0) {
    auto *leaf = static_cast<const Leaf *>(node);
    if (leaf->count > leaf->capacity || (!isRoot && leaf->capacity != kCap)) return VT_INCONSISTENT;
    if (leaf->count == 0) return VT_OK;
    if (low != nullptr && CompareElements(low, leaf->entries[0].object) > 0) return VT_INCONSISTENT;
    if (high != nullptr && CompareElements(high, leaf->entries[leaf->count - 1].object) <= 0) {
      return VT_INCONSISTENT;
    }
    for (int i = 1; i < leaf->count; i++) {
      if (CompareElements(leaf->entries[i - 1].object, leaf->entries[i].object) >= 0)
        return VT_INCONSISTENT;
    }
    return VT_OK;
  }
  auto *inner = static_cast<const Inner *>(node);
  if (inner->count < 1) return VT_INCONSISTENT;
  if (low != nullptr && CompareElements(low, inner->keys[0]) >= 0) return VT_INCONSISTENT;
  if (high != nullptr && CompareElements(high, inner->keys[inner->count - 1]) <= 0)
    return VT_INCONSISTENT;
  for (int i = 1; i < inner->count; i++) {
    if (CompareElements(inner->keys[i - 1], inner->keys[i]) >= 0) return VT_INCONSISTENT;
  }
  for (int j = 0; j <= inner->count; j++) {
    const VtBtreeNode *child = inner->children[j];
    if (child == nullptr || child->level != inner->level - 1) return VT_INCONSISTENT;
    const int status =
        ValidateNode(child, j > 0 ? inner->keys[j - 1] : low,
                     j < inner->count ? inner->keys[j] : high, inner->childCounts[j]);
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

int VtBtree::Validate() {
  if (root == nullptr) return count != 0 ? VT_INCONSISTENT : VT_OK;
  return ValidateNode(root, nullptr, nullptr, count);
}

int VtBtree::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  auto *other = static_cast<const VtBtree *>(source);
  VtPosition at = nullptr;
  for (VtObject *e = other->GetFirst(&at); e != nullptr; e = other->GetNext(&at)) {
    VtPosition made = nullptr;
    const int status = Add(e, &made);
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

// Along the leaves: a tree added to another while loading is compared
// with the last one, and the positions' walk costs two calls an element.
int VtBtree::CompareContents(const VtBtree *other) const {
  VtBtreeEntry *a = first_entry(root);
  VtBtreeEntry *b = first_entry(other->root);
  for (; a != nullptr && b != nullptr; a = entry_after(a), b = entry_after(b)) {
    const int order = CompareElements(a->object, b->object);
    if (order != 0) return order;
  }
  if (a == nullptr && b == nullptr) return 0;
  return a == nullptr ? -1 : 1;
}

bool VtBtree::IsEqual(const VtObject *other) const {
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *them = static_cast<const VtBtree *>(other);
  return them->count == count && CompareContents(them) == 0;
}

int VtBtree::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtBtree *>(other));
}

// Stored form: the VtCollection part, then the elements in ascending
// order. Reading rebuilds the order by adding.
int VtBtree::WriteContents(VtArchive &archive) {
  VtCollection::Write(archive);
  // Leaf by leaf along the links: the positions' walk costs a call an
  // element. A large graph lies outside the caches: the leaf's elements
  // are asked for together, then their own parts, so that the misses of
  // each step overlap rather than follow one another.
  Leaf *leaf = root != nullptr ? first_leaf(root) : nullptr;
  while (leaf != nullptr && archive.IsGood()) {
    Leaf *next = leaf->next;
    const int n = leaf->count;
    VtBtreeEntry *entries = leaf->entries;
    for (int i = 0; i < n; i++) __builtin_prefetch(entries[i].object);
    for (int i = 0; i < n; i++) entries[i].object->PrefetchForStore();
    for (int i = 0; i < n && archive.IsGood(); i++) archive.WriteObject(entries[i].object);
    leaf = next;
  }
  return archive.GetStatus();
}

// The root, whose first line the walk reads first; a full leaf's
// entries take two lines more.
void VtBtree::PrefetchForStore() const {
  const char *node = reinterpret_cast<const char *>(root);
  if (node == nullptr) return;
  __builtin_prefetch(node);
  __builtin_prefetch(node + 64);
  __builtin_prefetch(node + 128);
}

int VtBtree::ReadContents(VtArchive &archive, int) { return ReadElements(archive, elementClass); }

// An empty tree's first leaf is sized for the elements to come, up to a
// full one, so that it does not grow while they are read.
int VtBtree::ExpectElements(int stored) {
  if (root != nullptr || stored <= kFirstLeaf) return VT_OK;
  root = new_leaf(stored < kCap ? stored : kCap);
  return root != nullptr ? VT_OK : VT_NO_MEMORY;
}
