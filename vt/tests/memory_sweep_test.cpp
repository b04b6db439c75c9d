// Allocation failures anywhere in a store or a load: each gives a failed
// archive (1100 as a rule) and leaves nothing behind, or is not met; and
// in the names and keywords the chart library copies at start-up.
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "foundation/tests/core_messages_fixture.h"
#include "vt/base/date_time.h"
#include "vt/lib/units.h"
#include "vt/tests/graph_fixture.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

TEST_F(VtTest, EveryAllocationFailureOfALoadFailsItCleanly) {
  VtList *graph = vt_test::every_kind_graph(3, 12);
  const Bytes bytes = store(graph);
  int failures = 0;
  for (long n = 1; n < 100000; n++) {
    mem_fault_arm(n, false);
    int status = -1;
    VtObject *root = load(bytes, &VtObject::classInfo, &status);
    const long failed = mem_fault_disarm();
    if (failed == 0) {
      ASSERT_NE(root, nullptr);
      EXPECT_TRUE(root->IsEqual(graph));
      vt_test::release_graph(root);
      break;
    }
    failures++;
    EXPECT_EQ(root, nullptr) << n;
    EXPECT_EQ(status, VT_NO_MEMORY) << n;
    vt_test::release_graph(root);
  }
  EXPECT_GT(failures, 50);
  pending_error = PendingError{};
  vt_test::release_graph(graph);
}

TEST_F(VtTest, EveryAllocationFailureOfAStoreFailsItCleanly) {
  VtList *graph = vt_test::every_kind_graph(3, 12);
  const Bytes whole = store(graph);
  for (long n = 1; n < 100000; n++) {
    mem_fault_arm(n, false);
    int status = -1;
    const Bytes bytes = store(graph, &status);
    if (mem_fault_disarm() == 0) {
      EXPECT_EQ(bytes, whole);
      break;
    }
    EXPECT_EQ(status, VT_NO_MEMORY) << n;
  }
  pending_error = PendingError{};
  vt_test::release_graph(graph);
}

// Each allocation failure of copying the date names or cutting a keyword
// list gives 1100, the names gone and the keywords made before it kept.
TEST_F(VtTest, NamesAndKeywordsUnderEveryAllocationFailure) {
  static unsigned char march[] = "\5March";
  date_month_names[3] = march;
  const CoreMessages messages({{3120, "twips|twip|tw"}});
  for (long n = 1; n < 1000; n++) {
    VtDateTime::ReleaseNames();
    mem_fault_arm(n, false);
    const int built = VtDateTime::BuildNames();
    VtArray list;
    const int loaded = VtUnits::LoadKeywords(&list, 3120);
    const long failed = mem_fault_disarm();
    pending_error = PendingError{};
    if (failed == 0) {
      EXPECT_EQ(built, 0);
      EXPECT_STREQ(VtDateTime::GetMonthName(3), "March");
      EXPECT_EQ(list.GetSize(), 3);
      break;
    }
    if (built != 0) {
      EXPECT_EQ(built, VT_NO_MEMORY) << n;
      EXPECT_STREQ(VtDateTime::GetMonthName(3), "") << n;
    } else {
      EXPECT_EQ(loaded, VT_NO_MEMORY) << n;
      EXPECT_LT(list.GetSize(), 3) << n;
    }
  }
  date_month_names[3] = nullptr;
  VtDateTime::ReleaseNames();
  VtDateTime::BuildNames();
}

}  // namespace
