// The collection interface, iterators and the object array.
#include "vt/base/array.h"
#include "vt/base/numbers.h"
#include "vt/lib/btree.h"
#include "vt/lib/list.h"
#include "vt/lib/matrix.h"
#include "vt/lib/matrix2.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

// Values 1..n, held by the fixture until it ends.
class Values : public VtTest {
 protected:
  // v[i] holds the number i, 0 to 5, so a test can name an element by its value.
  VtInteger *v[6] = {};
  void SetUp() override {
    VtTest::SetUp();
    for (int i = 0; i < 6; i++) v[i] = vt_new<VtInteger>(i);
  }
  void TearDown() override {
    for (VtInteger *p : v) p->Release();
    VtTest::TearDown();
  }
  // A negative entry stands for an empty slot: {1, -1, 2} stores v[1], null and v[2].
  void fill(VtArray *a, std::initializer_list<int> which) {
    int i = 0;
    for (int w : which) a->SetAt(i++, w < 0 ? nullptr : v[w]);
  }
  // The reverse of fill, with -1 for an empty slot. The cast relies on the array holding nothing
  // but VtInteger objects.
  static std::vector<int> contents(const VtArray &a) {
    std::vector<int> out;
    for (int i = 0; i < a.GetSize(); i++) {
      out.push_back(a.GetAt(i) == nullptr ? -1 : static_cast<VtInteger *>(a.GetAt(i))->GetValue());
    }
    return out;
  }
};

TEST_F(Values, ArrayEditing) {
  VtArray a;
  fill(&a, {1, 2, 3});
  VtObject *out = nullptr;
  // Remove leaves a hole where the element stood, and Add then fills it: 1, 2, 3 becomes 1, empty,
  // 3 and then 1, 4, 3. The removed element comes back with a reference that the caller must
  // release.
  EXPECT_EQ(a.Remove(v[2], &out), 0);
  out->Release();
  VtPosition at = nullptr;
  a.Add(v[4], &at);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 4, 3}));
  // No hole is left, so the array grows and the element lands at index 3.
  a.Add(v[5], &at);
  EXPECT_EQ(a.IndexOf(at), 3);

  VtArray b;
  fill(&b, {1, 2, 3});
  // Unlike Remove, RemoveAt closes the gap: the later elements move down and the empty slot ends
  // up last, so the size stays 3 while the count falls to 2.
  b.RemoveAt(b.GetFirst(&at) != nullptr ? at : nullptr, &out);
  out->Release();
  EXPECT_EQ(contents(b), (std::vector<int>{2, 3, -1}));
  EXPECT_EQ(b.GetCount(), 2);

  VtArray c;
  // Storing past the end grows the array to index + 1 = 6 slots; GetCount counts only the filled
  // one.
  c.SetAt(5, v[1]);
  EXPECT_EQ(c.GetSize(), 6);
  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.SetAt(-1, v[1]), VT_OUT_OF_RANGE);

  VtArray d;
  fill(&d, {1, 2, 3});
  d.InsertAt(1, v[5], &at);
  EXPECT_EQ(contents(d), (std::vector<int>{1, 5, 2, 3}));

  VtArray e;
  fill(&e, {1, -1, 2, -1});
  e.Pack();
  EXPECT_EQ(contents(e), (std::vector<int>{1, 2}));

  VtArray f;
  fill(&f, {1, -1, 0});
  // Shrinking lets go of v[0] in the third slot. The reference count leaves out the first owner,
  // so 0 means that the fixture alone still holds it.
  f.SetSize(1);
  EXPECT_EQ(f.GetCount(), 1);
  EXPECT_EQ(v[0]->GetRefCount(), 0);
}

TEST_F(Values, ArrayOrder) {
  VtArray a, b, c;
  fill(&a, {1});
  fill(&b, {1, 2});
  fill(&c, {1, -1});
  // An array that is a prefix of the other sorts first, while an empty slot sorts after an element
  // in the same place.
  EXPECT_EQ(a.CompareContents(&b), -1);
  EXPECT_EQ(c.CompareContents(&b), 1);
  EXPECT_FALSE(c.IsEqual(&b));
  VtArray d;
  d.CopyFrom(&b);
  EXPECT_TRUE(d.IsEqual(&b));
  VtPosition p1 = nullptr, p2 = nullptr;
  b.GetFirst(&p1);
  // A null position ranks before the first element.
  EXPECT_EQ(b.ComparePositions(nullptr, p1), -1);
  EXPECT_EQ(b.ComparePositions(p1, p1), 0);
  b.GetLast(&p2);
  EXPECT_LT(b.ComparePositions(p1, p2), 0);
}

TEST_F(Values, DefaultsWalkUntilAnEmptySlot) {
  VtArray source;
  fill(&source, {1, 2, -1, 3});
  VtArray into;
  // The walk takes the null in the third slot for the end, so v[3] behind it is not reached.
  EXPECT_EQ(into.AddContents(&source), 0);
  EXPECT_EQ(contents(into), (std::vector<int>{1, 2}));

  VtArray twice;
  fill(&twice, {1, 2, 1});
  VtPosition first = nullptr;
  twice.GetFirst(&first);
  EXPECT_EQ(twice.Find(v[1]), first);
  EXPECT_TRUE(twice.Contains(v[1]));
  EXPECT_EQ(twice.Occurrences(v[1]), 2);
  // This is another object with the value of v[2]. Find goes by identity and misses it, FindEqual
  // goes by value, and RemoveEqual hands back the stored element, not the probe.
  VtInteger equal(2);
  EXPECT_EQ(twice.Find(&equal), nullptr);
  EXPECT_NE(twice.FindEqual(&equal), nullptr);
  VtObject *out = nullptr;
  EXPECT_EQ(twice.RemoveEqual(&equal, &out), 0);
  EXPECT_EQ(out, v[2]);
  out->Release();
  VtInteger absent(9);
  EXPECT_EQ(twice.RemoveEqual(&absent, &out), VT_NOT_FOUND);
  EXPECT_EQ(out, nullptr);
  // Each element of the other (up to its empty slot) is removed once.
  twice.RemoveContents(&source);
  // Two elements of value 1 were left. The source offers 1 and 2 before its empty slot, so one 1
  // goes, the absent 2 changes nothing, and one 1 remains.
  EXPECT_EQ(twice.GetCount(), 1);
}

// Every collection class walks alike through the collection interface:
// forward and back over the same elements, a null position standing before
// the first for GetNext and before nothing for GetPrev.
TEST_F(Values, EveryCollectionWalksAlike) {
  struct Case {
    const char *name;
    VtCollection *(*make)();
  };
  const Case cases[] = {
      {"array", []() -> VtCollection * { return vt_new<VtArray>(); }},
      {"list", []() -> VtCollection * { return vt_new<VtList>(); }},
      {"btree", []() -> VtCollection * { return vt_new<VtBtree>(); }},
      {"matrix",
       []() -> VtCollection * {
         // A matrix is given its cells beforehand, here 1 x 3, to take the three elements added
         // below; the ragged one gets the same number from rows of 2 and 1.
         VtMatrix *m = vt_new<VtMatrix>();
         m->SetSize(1, 3);
         return m;
       }},
      {"ragged matrix",
       []() -> VtCollection * {
         VtMatrix2 *m = vt_new<VtMatrix2>();
         const int sizes[] = {2, 1};
         m->SetShape(2, sizes);
         return m;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    VtCollection *walked = c.make();
    VtPosition at = nullptr;
    // The values are added in rising order, so the sorted tree and the collections that keep the
    // order of adding must give the same walk.
    for (int i = 1; i <= 3; i++) ASSERT_EQ(walked->Add(v[i], &at), VT_OK);
    EXPECT_EQ(walked->GetCount(), 3);
    std::vector<VtObject *> forward, back;
    for (VtObject *o = walked->GetFirst(&at); o != nullptr; o = walked->GetNext(&at)) {
      forward.push_back(o);
      EXPECT_EQ(walked->GetAt(at), o);
      EXPECT_EQ(walked->GetAt(walked->Find(o)), o);
    }
    EXPECT_EQ(at, nullptr);
    for (VtObject *o = walked->GetLast(&at); o != nullptr; o = walked->GetPrev(&at))
      back.push_back(o);
    EXPECT_EQ(at, nullptr);
    EXPECT_EQ(forward, (std::vector<VtObject *>{v[1], v[2], v[3]}));
    EXPECT_EQ(back, (std::vector<VtObject *>{v[3], v[2], v[1]}));
    at = nullptr;
    EXPECT_EQ(walked->GetNext(&at), v[1]);
    at = nullptr;
    EXPECT_EQ(walked->GetPrev(&at), nullptr);
    EXPECT_EQ(walked->Find(v[4]), nullptr);
    EXPECT_TRUE(walked->Contains(v[3]));
    EXPECT_EQ(walked->RemoveAll(), VT_OK);
    EXPECT_EQ(walked->GetFirst(&at), nullptr);
    walked->Release();
  }
}

TEST_F(Values, IteratorSteps) {
  VtArray a;
  fill(&a, {1, 2, 3, 4, 5});
  VtIterator it(&a);
  // A new iterator stands before the first element, so three steps reach the third. A step count
  // of 0 moves by one, as the next iterator shows.
  EXPECT_EQ(it.Next(3), v[3]);
  VtIterator fresh(&a);
  EXPECT_EQ(fresh.Next(0), v[1]);
  EXPECT_EQ(*fresh.Current(), v[1]);
  VtIterator end(&a);
  end.Next(5);
  EXPECT_EQ(end.Next(0), nullptr);  // past the end
  EXPECT_EQ(end.Next(0), v[1]);     // and round again
  VtIterator back(&a);
  // Going back from a new iterator starts at the last element.
  EXPECT_EQ(back.Prev(0), v[5]);
  VtIterator copy(it);
  EXPECT_TRUE(copy.IsEqual(&it));
  EXPECT_EQ(copy.Compare(&it), 0);
  EXPECT_GT(copy.ComparePosition(&fresh), 0);
  // The five are it, fresh, end, back and copy; the array itself, on the stack, adds nothing to
  // the count.
  EXPECT_EQ(a.GetRefCount(), 5);  // each iterator holds the array
}

TEST_F(Values, ArraysStoreEmptySlotsAsNull) {
  VtArray a;
  fill(&a, {1, -1, 2});
  const Bytes bytes = store(&a);
  int status = -1;
  auto *back = static_cast<VtArray *>(load(bytes, &VtArray::classInfo, &status));
  ASSERT_NE(back, nullptr);
  // The hole keeps its place, so the size is still 3 while the count is 2.
  EXPECT_EQ(contents(*back), (std::vector<int>{1, -1, 2}));
  EXPECT_EQ(back->GetCount(), 2);
  back->Release();
}

TEST_F(Values, CloneElementsReplacesEachElement) {
  VtArray a;
  fill(&a, {1, -1, 2});
  VtObject *deep = a.DeepClone();
  ASSERT_NE(deep, nullptr);
  auto *copy = static_cast<VtArray *>(deep);
  EXPECT_TRUE(copy->IsEqual(&a));
  // Equality compares values, so only the differing pointers show that the elements were cloned
  // and not shared.
  EXPECT_NE(copy->GetAt(0), a.GetAt(0));
  EXPECT_EQ(copy->GetAt(1), nullptr);
  deep->Release();
}

}  // namespace
