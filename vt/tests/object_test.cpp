// Counted objects and the class registry.
#include "vt/base/array.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::VtTest;

// Reports its own destruction through a flag owned by the test, so the flag must outlive the
// object.
class Watched : public VtArray {
 public:
  explicit Watched(bool *gone) : gone(gone) {}
  ~Watched() override { *gone = true; }
  bool *gone;
};

TEST_F(VtTest, CountsDecideWhenAnObjectGoes) {
  bool gone = false;
  // Creation leaves the count at 0, and a Release at 0 destroys the object.
  vt_new<Watched>(&gone)->Release();
  EXPECT_TRUE(gone);

  gone = false;
  auto *held = vt_new<Watched>(&gone);
  // The count goes from 0 to 1 and back to 0 with the object alive; the Release after that
  // destroys it. A count of 0 therefore means one remaining owner, not none.
  held->AddRef();
  held->Release();
  EXPECT_FALSE(gone);
  held->Release();
  EXPECT_TRUE(gone);

  gone = false;
  {
    VtObjectRef ref;
    ref.Adopt(vt_new<Watched>(&gone));
    // Releasing the old object before counting the new one would destroy it here, because both are
    // the same object at count 0.
    ref.Assign(ref.Get());  // the held object assigned to itself stays
    EXPECT_FALSE(gone);
    // Adopt takes over the creator's share without an AddRef, so the count is still 0 while the
    // reference holds the object.
    EXPECT_EQ(ref->GetRefCount(), 0);
  }
  EXPECT_TRUE(gone);
}

TEST_F(VtTest, RegistryAndDerivation) {
  VtClassInfo *select = FindClassInfo("VtSelectManager");
  VtClassInfo *mouse = FindClassInfo("VtMouseManager");
  ASSERT_NE(select, nullptr);
  ASSERT_NE(mouse, nullptr);
  // The first argument is the class asked about and the second its possible base; swapped, the
  // answer is false.
  EXPECT_TRUE(IsDerivedFrom(select, mouse));
  EXPECT_TRUE(IsDerivedFrom(select, &VtObject::classInfo));
  EXPECT_FALSE(IsDerivedFrom(mouse, select));
  int registered = 0;
  // GetByIndex answers null just past the last record, which ends the walk and leaves the number
  // of records in `registered`.
  for (; VtClassInfo::GetByIndex(registered) != nullptr; registered++) {
    VtClassInfo *record = VtClassInfo::GetByIndex(registered);
    EXPECT_TRUE(IsDerivedFrom(record, record)) << record->name;
    EXPECT_TRUE(IsDerivedFrom(record, &VtObject::classInfo)) << record->name;
    EXPECT_EQ(VtClassInfo::IndexOf(record), registered);
    // Looking up each name must lead back to the same index, so two records sharing a name would
    // fail here.
    EXPECT_EQ(VtClassInfo::IndexOfName(record->name), registered);
  }
  ASSERT_GT(registered, 40);
  // The serials the storing archive keys class headers by: one each.
  for (int i = 0; i < registered; i++)
    EXPECT_EQ(VtClassInfo::GetByIndex(i)->serial, registered - 1 - i);
  // Names are matched with their case.
  EXPECT_EQ(FindClassInfo("vtarray"), nullptr);
  // A record outside the registry is reported as -1 rather than taken for a neighbour.
  VtClassInfo never{};
  EXPECT_EQ(VtClassInfo::IndexOf(&never), -1);
  EXPECT_EQ(VtClassInfo::IndexOfName("VtNothing"), -1);
  EXPECT_EQ(FindClassInfo("VtWindow")->schemaVersion, 2);
  EXPECT_EQ(FindClassInfo("VtTextBlock")->schemaVersion, 2);
  // Later calls register nothing more.
  VtChartLibraryStartup();
  EXPECT_EQ(VtClassInfo::GetByIndex(registered), nullptr);
}

TEST_F(VtTest, KindsOrderAndClones) {
  VtInteger one(1);
  VtString text;
  EXPECT_TRUE(one.IsA(&VtInteger::classInfo));
  // IsA wants the exact class, while IsKindOf also accepts a base: a VtInteger is a kind of
  // VtValue but not a VtValue itself.
  EXPECT_FALSE(one.IsA(&VtValue::classInfo));
  EXPECT_TRUE(one.IsKindOf(&VtValue::classInfo));
  EXPECT_EQ(vt_cast_check(&one, &VtValue::classInfo), &one);
  EXPECT_EQ(vt_cast_check(&one, &VtString::classInfo), nullptr);
  EXPECT_STREQ(one.GetClassName(), "VtInteger");
  // Null sorts before an object and equals another null, so lists with empty slots still have an
  // order.
  EXPECT_EQ(VtObject::CompareObjects(nullptr, &one), -1);
  EXPECT_EQ(VtObject::CompareObjects(&one, nullptr), 1);
  EXPECT_EQ(VtObject::CompareObjects(nullptr, nullptr), 0);
  // Classes order by name first.
  EXPECT_LT(VtObject::CompareObjects(&one, &text), 0);
  EXPECT_TRUE(one != text);

  VtObject *copy = one.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEqual(&one));
  copy->Release();
  // Copying between different classes is refused with a status, not converted.
  EXPECT_EQ(one.CopyFrom(&text), VT_INCOMPATIBLE);
  // An abstract class makes no instance, so no clone.
  class Abstract : public VtObject {};
  Abstract abstract;
  EXPECT_EQ(abstract.Clone(), nullptr);
}

}  // namespace
