// Pointer arrays, observer links, lists, trees, maps and matrices.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "vt/base/array.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/lib/btree.h"
#include "vt/lib/list.h"
#include "vt/lib/map.h"
#include "vt/lib/matrix.h"
#include "vt/lib/matrix2.h"
#include "vt/lib/observer.h"
#include "vt/lib/ptr_array.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

// The caller holds the creator's count of the result and must release it, also after a collection
// has taken the integer.
VtInteger *number(int v) { return vt_new<VtInteger>(v); }

// Adds a new integer and drops the creator's count.
int add(VtCollection *c, int v) {
  VtInteger *n = number(v);
  const int status = c->AddObject(n);
  // Released whatever the status: after a successful add the collection's own count keeps the
  // integer alive.
  n->Release();
  return status;
}

// The position is a cookie that GetFirst sets and GetNext moves on; null ends the walk, so an
// empty collection gives an empty vector. The cast is unchecked, so the collection must hold
// nothing but VtInteger elements.
std::vector<int> walk(const VtCollection &c) {
  std::vector<int> out;
  VtPosition at = nullptr;
  for (VtObject *e = c.GetFirst(&at); e != nullptr; e = c.GetNext(&at)) {
    out.push_back(static_cast<VtInteger *>(e)->GetValue());
  }
  return out;
}

TEST_F(VtTest, PointerArrays) {
  // The array stores and compares bare addresses, so these need no values.
  int p, q;
  VtPtrArray a;
  VtPosition at = nullptr;
  a.Add(&p, &at);
  a.Add(&q, &at);
  EXPECT_EQ(a.FindEqual(&q), a.Find(&q));
  // Remove empties slot 0 without moving &q down from slot 1, so the next Add has a free slot to
  // fill and &q then stands in both.
  a.Remove(&p);
  a.Add(&q, &at);
  EXPECT_EQ(a.IndexOf(at), 0);  // the emptied slot is reused
  a.SetAt(2, &p);
  a.SetAt(0, nullptr);
  // Before the cut the slots are null, &q, &p. A size of 2 drops &p, which leaves one pointer in
  // slot 1 behind the empty slot 0.
  a.SetSize(2);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.Find(&q), nullptr);  // the walk stops at the empty slot
  EXPECT_EQ(a.Remove(&p), VT_NOT_FOUND);
}

// Records each update it receives as "name:what:data", so a test can compare both who was called
// and in which order.
struct Probe : VtObserverLink {
  // Not owned: the log must outlive the notifications, so tests declare it ahead of their probes.
  std::vector<std::string> *log;
  std::string name;
  Probe(std::vector<std::string> *log, const char *name) : log(log), name(name) {}
  void Update(VtObserverLink *subject, const VtClassInfo *sender, int what,
              intptr_t data) override {
    log->push_back(name + ":" + std::to_string(what) + ":" + std::to_string(data));
    // The base passes the update on to this probe's own observers. Logging before the call puts
    // the nearer observer first in a chain.
    VtObserverLink::Update(subject, sender, what, data);
  }
};

TEST_F(VtTest, ObserverChainsAndSlots) {
  std::vector<std::string> log;
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
  // The receiver of Attach is the observer and the argument its subject: a watches b and b watches
  // c, so a change in c reaches a through b.
  a.Attach(&b);
  b.Attach(&c);
  // Notify takes what, data and sender, an order different from Update's: 0 and 7 are logged as
  // "0:7".
  c.Notify(0, 7, &VtObject::classInfo);
  EXPECT_EQ(log, (std::vector<std::string>{"b:0:7", "a:0:7"}));

  log.clear();
  Probe s(&log, "s"), o1(&log, "1"), o2(&log, "2"), o3(&log, "3");
  o1.Attach(&s);
  o2.Attach(&s);
  o3.Attach(&s);
  // The entry of o1 is emptied in place, so o2 and o3 keep their order and o4's first Attach below
  // takes the free slot ahead of them.
  o1.Detach(&s);
  s.Notify(1, 0, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"2:1:0", "3:1:0"}));
  log.clear();
  Probe o4(&log, "4");
  o4.Attach(&s);
  o4.Attach(&s);  // twice: two entries, two calls
  s.Notify(1, 0, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"4:1:0", "2:1:0", "3:1:0", "4:1:0"}));
  // One Detach drops one entry, here the first. The second entry of o4, after o3, stays and is
  // still called at the end of the test.
  EXPECT_EQ(o4.Detach(&s), 0);
  EXPECT_EQ(o1.Detach(&s), VT_NOT_FOUND);
  log.clear();
  {
    Probe gone(&log, "gone");
    // The two links run both ways, so the destructor of gone has to take it out of the observers
    // of s and also end its own notifications to s.
    gone.Attach(&s);
    s.Attach(&gone);
  }
  s.Notify(2, 0, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"2:2:0", "3:2:0", "4:2:0"}));
}

TEST_F(VtTest, ListCursorAndEnds) {
  VtList list;
  for (int v : {1, 2, 3}) add(&list, v);
  list.ResetCursor();
  std::vector<VtObject *> seen;
  // Three elements and five calls: 1, 2, 3, then null at the end, after which the cursor starts
  // again at the first.
  for (int i = 0; i < 5; i++) seen.push_back(list.NextItem());
  EXPECT_EQ(seen[3], nullptr);
  EXPECT_EQ(seen[4], list.GetAtIndex(0));
  // The two ends differ: a negative index is taken as the first element, an index past the last
  // gives null.
  EXPECT_EQ(list.GetAtIndex(-1), list.GetAtIndex(0));
  EXPECT_EQ(list.GetAtIndex(3), nullptr);
  // A null position stands before the first element, so there is nothing previous to it and the
  // next is element 0.
  VtPosition at = nullptr;
  EXPECT_EQ(list.GetPrev(&at), nullptr);
  EXPECT_EQ(list.GetNext(&at), list.GetAtIndex(0));

  VtList empty;
  // Any recognisable non-null address would do; it shows that GetFirst on an empty list leaves the
  // caller's position unwritten.
  VtPosition untouched = &at;
  EXPECT_EQ(empty.FirstItem(), nullptr);
  EXPECT_EQ(empty.GetFirst(&untouched), nullptr);
  EXPECT_EQ(untouched, &at);
  // Starts non-null, so the null found afterwards proves that a failed removal clears the out
  // argument.
  VtObject *out = &list;
  EXPECT_EQ(empty.RemoveAt(nullptr, &out), VT_NOT_FOUND);
  EXPECT_EQ(out, nullptr);
  VtInteger absent(9);
  EXPECT_EQ(list.Remove(&absent, &out), VT_NOT_FOUND);
}

TEST_F(VtTest, ListInsertionAndOrder) {
  VtList abc, x;
  for (int v : {1, 2, 3}) add(&abc, v);
  add(&x, 9);
  VtList prepended, appended;
  prepended.CopyFrom(&x);
  appended.CopyFrom(&x);
  // The block goes in front with its own order kept: 1, 2, 3 ahead of 9, not 3, 2, 1.
  prepended.PrependContents(&abc);
  appended.AppendContents(&abc);
  EXPECT_EQ(walk(prepended), (std::vector<int>{1, 2, 3, 9}));
  EXPECT_EQ(walk(appended), (std::vector<int>{9, 1, 2, 3}));
  VtList ends;
  VtPosition at = nullptr;
  VtInteger *first = number(5);
  ends.AddTail(first, &at);
  ends.AddHead(number(4), &at);
  // AddHead left at on the new 4, the one way here to reach that integer and drop its creator's
  // count.
  ends.GetAt(at)->Release();
  first->Release();
  // From 4, 5 the insert after index 1 gives 4, 5, 1, and the insert before index 0 then gives 2,
  // 4, 5, 1.
  ends.InsertAfterIndex(1, abc.GetAtIndex(0));
  ends.InsertBeforeIndex(0, abc.GetAtIndex(1));
  EXPECT_EQ(walk(ends), (std::vector<int>{2, 4, 5, 1}));
  // The pointer is still good after its release above because the list holds a count on it.
  EXPECT_EQ(ends.InsertAfterIndex(9, first), VT_NOT_FOUND);
  VtList shorter;
  add(&shorter, 1);
  add(&shorter, 2);
  // The first two elements are equal, so the list that ends first is the lesser.
  EXPECT_EQ(shorter.Compare(&abc), -1);
  EXPECT_EQ(abc.Compare(&shorter), 1);
  VtList none, nothing;
  EXPECT_EQ(none.Compare(&nothing), 0);
  // GetRefCount reads one less than the number of holders: four lists share this integer, which
  // gives 3.
  EXPECT_EQ(abc.GetAtIndex(0)->GetRefCount(), 3);  // abc, prepended, appended, ends
}

TEST_F(VtTest, TreeOrderAndShape) {
  VtBtree tree;
  for (int v = 1; v <= 11; v++) {
    ASSERT_EQ(add(&tree, v), 0);
    EXPECT_EQ(tree.Validate(), 0) << v;
  }
  // Eleven elements need two leaves, so the root stands one level above them.
  EXPECT_EQ(tree.GetRootLevel(), 1);
  for (int v = 12; v <= 100; v++) ASSERT_EQ(add(&tree, v), 0);
  for (int i = 0; i < 100; i++) {
    ASSERT_NE(tree.GetAt(i), nullptr);
    EXPECT_EQ(static_cast<VtInteger *>(tree.GetAt(i))->GetValue(), i + 1);
  }
  EXPECT_EQ(tree.GetAt(100), nullptr);
  EXPECT_EQ(tree.GetAt(-1), nullptr);
  // Equal to the element at index 49 but another object. The refused Add points at to the element
  // already there, so a caller can find what stood in the way.
  VtInteger again(50);
  VtPosition at = nullptr;
  EXPECT_EQ(tree.Add(&again, &at), VT_DUPLICATE_KEY);
  EXPECT_EQ(tree.GetAt(at), tree.GetAt(49));
  EXPECT_EQ(tree.GetCount(), 100);
  EXPECT_EQ(tree.Validate(), 0);
  VtObject *out = nullptr;
  // Remove goes by identity and does not know this object; RemoveEqual goes by value and takes out
  // the tree's own 50. What it hands back in out carries a count that the caller must release.
  EXPECT_EQ(tree.Remove(&again, &out), VT_NOT_FOUND);
  EXPECT_EQ(tree.Validate(), 0);
  EXPECT_EQ(tree.RemoveEqual(&again, &out), 0);
  out->Release();
  // Removing in a scattered order keeps the tree valid to the end.
  for (int step = 0; step < 100; step++) {
    // 37 and 100 share no factor, so the hundred steps visit each of 1 to 100 once, beginning 1,
    // 38, 75, 12. The 50 is already gone, so step 77 (77 * 37 = 2849, key 50) finds nothing, hence
    // the condition on the release.
    VtInteger key((step * 37) % 100 + 1);
    if (tree.RemoveEqual(&key, &out) == 0) out->Release();
    ASSERT_EQ(tree.Validate(), 0) << step;
  }
  EXPECT_EQ(tree.GetCount(), 0);
  EXPECT_EQ(tree.GetRootLevel(), 0);
  EXPECT_EQ(tree.GetFirst(&at), nullptr);
}

TEST_F(VtTest, ElevenAscendingInsertsSplitSevenAndFour) {
  VtBtree tree;
  for (int v = 1; v <= 11; v++) add(&tree, v);
  VtPosition at = nullptr;
  tree.GetFirst(&at);
  // A tree's position is a pointer to its entry, which leads to the leaf and through next to the
  // leaf's neighbour.
  auto *entry = static_cast<VtBtreeEntry *>(at);
  // The split is uneven: seven elements stay on the left and four go right, which leaves room
  // where ascending keys arrive.
  EXPECT_EQ(entry->leaf->count, 7);
  EXPECT_EQ(entry->leaf->next->count, 4);
  VtPosition last = nullptr;
  tree.GetLast(&last);
  // Stepping past the last element returns null and also resets the position to null.
  EXPECT_EQ(tree.GetNext(&last), nullptr);
  EXPECT_EQ(last, nullptr);
}

// A tree's first leaf has room for two: the third element, in any order,
// moves the two to a larger leaf, and a refused block leaves the tree as
// it was.
TEST_F(VtTest, FirstLeafGrowsWithoutLosingAnElement) {
  // The third element falls after the first two, before them, before them again and between them.
  const std::vector<int> orders[] = {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}, {1, 3, 2}};
  for (const std::vector<int> &order : orders) {
    VtBtree tree;
    add(&tree, order[0]);
    add(&tree, order[1]);
    // Built before the fault is armed, so that the block refused is one the tree asks for and not
    // the integer itself.
    VtInteger *third = number(order[2]);
    VtPosition at = nullptr;
    mem_fault_arm(1, false);
    EXPECT_EQ(tree.Add(third, &at), VT_NO_MEMORY) << order[2];
    EXPECT_EQ(mem_fault_disarm(), 1);
    // The failed call leaves its error in this shared variable, which is reset before the tree is
    // used again.
    pending_error = PendingError{};
    std::vector<int> two = {order[0], order[1]};
    std::sort(two.begin(), two.end());
    EXPECT_EQ(walk(tree), two) << order[2];
    EXPECT_EQ(tree.Validate(), 0) << order[2];
    // The same object goes in on the second try, so the failed Add must not have kept it or taken
    // over its count.
    ASSERT_EQ(tree.Add(third, &at), 0) << order[2];
    EXPECT_EQ(tree.GetAt(at), third) << order[2];
    EXPECT_EQ(walk(tree), (std::vector<int>{1, 2, 3})) << order[2];
    EXPECT_EQ(tree.Validate(), 0) << order[2];
    third->Release();
  }
}

// Trees order element by element along their leaves: a difference or an
// end past the first leaf decides as one in it does.
TEST_F(VtTest, TreesOrderAcrossLeaves) {
  struct Case {
    int countA;
    int countB;
    int changedInB;  // the element of B made greater, or -1
    int order;
  };
  // Keys are ten apart and a change adds 5, so a changed element keeps its place: with changedInB
  // 14 the trees agree on 14 elements and then 140 meets 145. Of 24 and 25 elements the shorter,
  // being the start of the longer, is the lesser.
  const Case cases[] = {
      {0, 0, -1, 0},   {0, 1, -1, -1},   {1, 0, -1, 1},    {25, 25, -1, 0}, {25, 25, 14, -1},
      {25, 25, 0, -1}, {25, 25, 24, -1}, {24, 25, -1, -1}, {25, 24, -1, 1}, {11, 12, -1, -1},
  };
  for (const Case &c : cases) {
    VtBtree a, b;
    for (int v = 0; v < c.countA; v++) ASSERT_EQ(add(&a, 10 * v), 0);
    for (int v = 0; v < c.countB; v++) ASSERT_EQ(add(&b, 10 * v + (v == c.changedInB ? 5 : 0)), 0);
    const std::string label = std::to_string(c.countA) + " " + std::to_string(c.countB) + " " +
                              std::to_string(c.changedInB);
    EXPECT_EQ(a.CompareContents(&b), c.order) << label;
    // Swapping the sides must turn the sign round, and equality must agree with an order of 0.
    EXPECT_EQ(b.CompareContents(&a), -c.order) << label;
    EXPECT_EQ(a.IsEqual(&b), c.order == 0) << label;
  }
}

TEST_F(VtTest, TreesRoundTrip) {
  VtBtree tree;
  for (int v : {5, 3, 9, 1, 7}) add(&tree, v);
  int status = -1;
  auto *back = static_cast<VtBtree *>(load(store(&tree), &VtBtree::classInfo, &status));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(walk(*back), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_TRUE(back->IsEqual(&tree));
  // Read back into a leaf of its size, the tree still grows in any order.
  for (int v : {4, 11, 0, 6, 2, 8, 10}) ASSERT_EQ(add(back, v), 0) << v;
  // Five loaded and seven new elements make twelve, more than one leaf holds, so the loaded leaf
  // had to grow and then split.
  EXPECT_EQ(walk(*back), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(back->Validate(), 0);
  back->Release();
  // Past a full leaf the stored count sizes the first leaf no further.
  for (int size : {10, 11, 37}) {
    // Ten elements fill one leaf, eleven need a second and 37 need more, so the stored count is
    // tried at the limit, just past it and far past it.
    VtBtree big;
    std::vector<int> values;
    for (int v = 0; v < size; v++) {
      add(&big, v);
      values.push_back(v);
    }
    auto *read = static_cast<VtBtree *>(load(store(&big), &VtBtree::classInfo, &status));
    ASSERT_NE(read, nullptr) << size;
    EXPECT_EQ(walk(*read), values) << size;
    EXPECT_EQ(read->Validate(), 0) << size;
    read->Release();
  }
}

// Storing a tree asks its elements for their parts ahead: elements of
// every shape (empty, one leaf, several levels, a pair with no value) and
// an array's empty slots store and load back alike.
TEST_F(VtTest, TreesOfEveryShapeRoundTrip) {
  VtBtree outer;
  for (int size : {0, 1, 11, 37}) {
    // Trees of different lengths are unequal, so the outer tree refuses none of them as a
    // duplicate.
    auto *tree = vt_new<VtBtree>();
    for (int v = 0; v < size; v++) ASSERT_EQ(add(tree, v), 0);
    ASSERT_EQ(outer.AddObject(tree), 0) << size;
    tree->Release();
  }
  auto *map = vt_new<VtMap>();
  auto *key = vt_new<VtInteger>(1);
  VtPosition at = nullptr;
  ASSERT_EQ(map->AddPair(key, nullptr, &at), 0);
  key->Release();
  ASSERT_EQ(outer.AddObject(map), 0);
  map->Release();
  VtArray array;
  ASSERT_EQ(array.SetAt(0, &outer), 0);
  // Slots 0 and 6 hold the same tree, with slots 1 to 5 empty between them.
  ASSERT_EQ(array.SetAt(6, &outer), 0);
  VtObject *back = reload(&array, &VtArray::classInfo);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsEqual(&array));
  back->Release();
}

TEST_F(VtTest, MapsNeverReplaceAValue) {
  // Declared ahead of the map, and so destroyed after it, because the map refers to these very
  // objects.
  VtString k, a, b;
  VtMap map;
  k.SetText("k");
  a.SetText("a");
  b.SetText("b");
  VtPosition at = nullptr;
  EXPECT_EQ(map.AddPair(&k, &a, &at), 0);
  // The refused pair leaves the first value in place. A value is changed by removing the key and
  // adding it again, as below.
  EXPECT_EQ(map.AddPair(&k, &b, &at), VT_DUPLICATE_KEY);
  EXPECT_EQ(map.Lookup(&k), &a);
  VtObject *out = nullptr;
  EXPECT_EQ(map.RemoveKey(&k, &out), 0);
  out->Release();
  EXPECT_EQ(map.AddPair(&k, &b, &at), 0);
  VtMap copy;
  copy.CopyFrom(&map);
  EXPECT_TRUE(copy.IsEqual(&map));
  int status = -1;
  auto *back = static_cast<VtMap *>(load(store(&map), &VtMap::classInfo, &status));
  ASSERT_NE(back, nullptr);
  // The loaded value is a new object, so it is compared by its text and not by its address.
  EXPECT_TRUE(static_cast<VtString *>(back->Lookup(&k))->EqualsString(&b));
  back->Release();
}

TEST_F(VtTest, StoredMapsHoldOnlyPairs) {
  // A stored pair renamed as a string: a map element must be a pair.
  VtString text;
  text.SetText("x");
  VtMap map;
  VtAssociation *pair = vt_new<VtAssociation>(&text, &text);
  map.AddObject(pair);
  pair->Release();
  Bytes good = store(&map);
  const std::string s(good.begin(), good.end());
  // The explicit length, one zero byte and 13 letters, is needed because a plain C string would
  // end at the leading zero.
  const size_t at = s.find(std::string("\0noitaicossAtV", 14));
  ASSERT_NE(at, std::string::npos);
  good.erase(good.begin() + static_cast<long>(at), good.begin() + static_cast<long>(at) + 14);
  const std::string string_name("\0gnirtStV", 9);
  // The offset stays valid through the erase while iterators do not, so begin() is asked for
  // again.
  good.insert(good.begin() + static_cast<long>(at), string_name.begin(), string_name.end());
  // The byte two before the name takes the new length, 9 with the zero byte, in place of 14. The
  // reader then gets past the name and fails on the class, not on the length.
  good[at - 2] = 9;
  int status = -1;
  EXPECT_EQ(load(good, &VtMap::classInfo, &status), nullptr);
  EXPECT_EQ(status, VT_WRONG_CLASS);
}

TEST_F(VtTest, MatrixShapes) {
  VtMatrix m;
  m.SetSize(2, 3);
  for (int i = 0; i < 6; i++) {
    VtInteger *n = number(i);
    m.SetAtIndex(i, n);
    n->Release();
  }
  // Cells lie row by row, index = row * columns + column, and a column past the row runs on into
  // the next: 0 * 3 + 3 is also 1 * 3 + 0.
  EXPECT_EQ(m.GetAt(0, 3), m.GetAt(1, 0));
  VtObject *old02 = m.GetAt(0, 2);
  // A new shape keeps the flat order: index 2 was row 0, column 2 of three columns and becomes row
  // 1, column 0 of two.
  m.SetSize(3, 2);
  EXPECT_EQ(m.GetAt(1, 0), old02);
  EXPECT_EQ(m.GetCount(), 6);

  VtMatrix g;
  g.SetSize(2, 2);
  g.SetAt(0, 0, number(1));
  g.GetAt(0, 0)->Release();
  g.InsertColumns(1, 2);
  EXPECT_EQ(g.GetColumnCount(), 4);
  EXPECT_EQ(g.GetAt(0, 1), nullptr);
  g.DeleteColumns(1, 2);
  EXPECT_EQ(g.GetColumnCount(), 2);
  EXPECT_NE(g.GetAt(0, 0), nullptr);
  VtObject *out = nullptr;
  VtPosition at = nullptr;
  // This cell is empty; RemoveAt reports an error for the position obtained here, and the count of
  // filled cells stays 1.
  g.GetAt(1, 1, &at);
  EXPECT_EQ(g.RemoveAt(at, &out), VT_OUT_OF_RANGE);
  EXPECT_EQ(g.GetCount(), 1);
  // The product, 1,600,000,000, still fits an int, so a test for int overflow of the cell count
  // alone would not refuse it.
  EXPECT_EQ(g.SetSize(40000, 40000), VT_OUT_OF_RANGE);
  EXPECT_EQ(g.SetSize(-1, 2), VT_OUT_OF_RANGE);
}

TEST_F(VtTest, MatrixBlocksAndText) {
  VtMatrix row;
  row.SetSize(1, 5);
  for (int i = 0; i < 4; i++) {
    VtInteger *n = number(i);
    row.SetAtIndex(i, n);
    n->Release();
  }
  VtObject *right = row.GetAt(0, 3);
  // Keeps the integer readable after the matrix has let go of it.
  right->AddRef();
  // Columns 0 to 2 move one to the right, over themselves in part. From 0, 1, 2, 3, empty the row
  // becomes empty, 0, 1, 2, empty: the 3 is overwritten and released, and three cells stay filled.
  EXPECT_EQ(row.MoveBlock(0, 0, 0, 2, 1, 0), 0);
  EXPECT_EQ(row.GetAt(0, 0), nullptr);
  EXPECT_EQ(right->GetRefCount(), 0);  // released by the matrix
  right->Release();
  EXPECT_EQ(static_cast<VtInteger *>(row.GetAt(0, 3))->GetValue(), 2);
  EXPECT_EQ(row.GetCount(), 3);

  VtMatrix grid;
  grid.SetSize(2, 2);
  for (int i = 0; i < 4; i++) {
    VtInteger *n = number(i + 1);
    grid.SetAtIndex(i, n);
    n->Release();
  }
  VtString text;
  EXPECT_EQ(grid.ToText(&text), 0);
  // Tabs stand between cells and a line break between rows, with neither after the last cell.
  EXPECT_STREQ(text.GetText(), "1\t2\r\n3\t4");
  VtPosition at = nullptr;
  std::vector<int> back;
  VtMatrix line;
  line.SetSize(1, 3);
  // GetAtIndex lends its result, so unlike the integers made above these need no release.
  for (int i = 0; i < 3; i++) line.SetAtIndex(i, grid.GetAtIndex(i));
  for (VtObject *e = line.GetLast(&at); e != nullptr; e = line.GetPrev(&at)) {
    back.push_back(static_cast<VtInteger *>(e)->GetValue());
  }
  EXPECT_EQ(back, (std::vector<int>{3, 2, 1}));
  int status = -1;
  auto *read = static_cast<VtMatrix *>(load(store(&grid), &VtMatrix::classInfo, &status));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsEqual(&grid));
  EXPECT_EQ(read->GetCount(), 4);
  read->Release();
}

TEST_F(VtTest, RaggedMatrices) {
  VtMatrix2 m;
  // Row lengths. Row 0 takes indices 0 to 2, so index 3 is row 1, column 0, and index 4 is past
  // the end.
  const int sizes[] = {3, 1};
  ASSERT_EQ(m.SetShape(2, sizes), 0);
  EXPECT_EQ(m.GetTotal(), 4);
  VtPosition at = nullptr;
  VtObject *x = number(7);
  EXPECT_EQ(m.SetAtIndex(3, x), 0);
  EXPECT_EQ(m.GetAt(1, 0), x);
  EXPECT_EQ(m.GetAtIndex(3), x);
  EXPECT_EQ(m.GetAtIndex(4, &at), nullptr);
  EXPECT_EQ(m.GetColumns(0), 3);
  EXPECT_EQ(m.GetColumns(1), 1);
  int status = -1;
  auto *read = static_cast<VtMatrix2 *>(load(store(&m), &VtMatrix2::classInfo, &status));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsEqual(&m));
  EXPECT_EQ(read->GetTotal(), 4);
  read->Release();
  // Deleting the row of three leaves the one cell of the other: 4 - 3 = 1.
  EXPECT_EQ(m.DeleteRow(0), 0);
  EXPECT_EQ(m.GetRowCount(), 1);
  EXPECT_EQ(m.GetTotal(), 1);
  x->Release();
}

}  // namespace

namespace {

using vt_test::VtTest;

// Keys in a scattered order, checked against a plain sorted list after
// every insert and remove.
TEST_F(VtTest, TreesStayValidUnderScatteredEdits) {
  VtBtree tree;
  std::vector<int> expected;
  uint32_t seed = 12345;
  // The fixed seed makes a failing run repeatable. Unsigned arithmetic wraps by definition, and
  // the upper 16 bits are used because the low bits of such a generator repeat quickly.
  auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 400; i++) {
    const int key = static_cast<int>(next() % 1000);
    const bool fresh = std::find(expected.begin(), expected.end(), key) == expected.end();
    ASSERT_EQ(add(&tree, key), fresh ? 0 : VT_DUPLICATE_KEY) << key;
    // Inserting at the lower bound keeps the model sorted, so it can be compared with the walk
    // directly.
    if (fresh) expected.insert(std::lower_bound(expected.begin(), expected.end(), key), key);
    ASSERT_EQ(tree.Validate(), 0) << i;
  }
  EXPECT_EQ(walk(tree), expected);
  for (size_t i = 0; i < expected.size(); i += 7) {
    EXPECT_EQ(static_cast<VtInteger *>(tree.GetAt(static_cast<int>(i)))->GetValue(), expected[i]);
  }
  while (!expected.empty()) {
    // The loop condition keeps the divisor above zero.
    const size_t at = next() % expected.size();
    VtInteger key(expected[at]);
    VtObject *out = nullptr;
    ASSERT_EQ(tree.RemoveEqual(&key, &out), 0);
    out->Release();
    expected.erase(expected.begin() + static_cast<long>(at));
    ASSERT_EQ(tree.Validate(), 0) << expected.size();
    ASSERT_EQ(tree.GetCount(), static_cast<int>(expected.size()));
  }
  EXPECT_EQ(tree.GetRootLevel(), 0);
}

// Keys past the last go down the right edge without a search: also after
// the greatest were removed, and a key equal to the last is still found.
TEST_F(VtTest, AscendingRunsAfterRemovalsStayValid) {
  VtBtree tree;
  std::vector<int> expected;
  for (int v = 1; v <= 60; v++) {
    ASSERT_EQ(add(&tree, v), 0);
    expected.push_back(v);
  }
  // Takes out 60 down to 46, so 45 becomes the last key and anything the tree remembers about its
  // right edge has to follow.
  for (int v = 60; v > 45; v--) {
    VtInteger key(v);
    VtObject *out = nullptr;
    ASSERT_EQ(tree.RemoveEqual(&key, &out), 0);
    out->Release();
    expected.pop_back();
    ASSERT_EQ(tree.Validate(), 0) << v;
  }
  for (int v = 50; v <= 120; v += 2) {
    ASSERT_EQ(add(&tree, v), 0);
    expected.push_back(v);
    ASSERT_EQ(tree.Validate(), 0) << v;
  }
  // Equal to the last key, not past it, so the short way down the right edge must not accept it.
  VtInteger last(120);
  VtPosition at = nullptr;
  EXPECT_EQ(tree.Add(&last, &at), VT_DUPLICATE_KEY);
  EXPECT_EQ(static_cast<VtInteger *>(tree.GetAt(at))->GetValue(), 120);
  // 47 falls between 45 and 50 and needs an ordinary search; 121 then goes past the end again.
  ASSERT_EQ(add(&tree, 47), 0);
  expected.insert(std::lower_bound(expected.begin(), expected.end(), 47), 47);
  ASSERT_EQ(add(&tree, 121), 0);
  expected.push_back(121);
  EXPECT_EQ(tree.Validate(), 0);
  EXPECT_EQ(walk(tree), expected);
  EXPECT_EQ(tree.GetCount(), static_cast<int>(expected.size()));
}

}  // namespace
