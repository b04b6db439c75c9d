// The host application object and the numbered texts the chart library
// loads through the host.
#include "charts/vt_application.h"

#include <gtest/gtest.h>

#include <string>

#include "charts/chart_glue.h"
#include "data/messages.h"
#include "foundation/messages.h"
#include "sheet/tests/model_fixture.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"

namespace {

// The first element is the length and the text follows it, so the string is built from the count
// and needs no terminator.
std::string text_of(const LenString *counted) {
  return std::string(reinterpret_cast<const char *>(counted + 1), counted[0]);
}

TEST(VtApplicationTest, TheRegistryMakesAnApplicationByItsName) {
  chart_glue_init();
  VtApplication *only = vt_application();
  ASSERT_NE(only, nullptr);
  chart_glue_init();
  EXPECT_EQ(vt_application(), only) << "one instance for the whole run";
  const VtClassInfo *record = FindClassInfo("VtApplication");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->schemaVersion, 1);
  EXPECT_TRUE(IsDerivedFrom(record, &VtObject::classInfo));
  // The factory makes an object apart from the shared one, so the test deletes it. Its two fields
  // start at -1, and IsEqual answers false even for the object itself.
  VtObject *made = record->factory();
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsA(&VtApplication::classInfo));
  const auto *application = static_cast<VtApplication *>(made);
  EXPECT_EQ(application->first, -1);
  EXPECT_EQ(application->second, -1);
  EXPECT_FALSE(made->IsEqual(made));
  vt_delete(made);
}

TEST(VtApplicationTest, TheLibraryIsStartedByTheGlue) {
  chart_glue_init();
  for (const char *name : {"VtChart", "VtSeries", "VtStubPlotPainter", "VtBar2dMethod"})
    EXPECT_NE(FindClassInfo(name), nullptr) << name;
}

// The base supplies the message table that msg_lookup reads.
class HostMessageTest : public BuiltCommandsTest {};

// A message the table has replaces the text; one it lacks answers 0 and
// keeps the text as it was.
TEST_F(HostMessageTest, AMissingMessageKeepsTheString) {
  // A missing message comes back as a counted string of length 0, not as null. The cases below
  // need this number to be absent.
  ASSERT_EQ(msg_lookup(29999)[0], 0) << "message 29999 must not exist";
  const std::string known = text_of(msg_lookup(MSG_NOT_AVAILABLE));
  ASSERT_FALSE(known.empty());
  struct Case {
    int number;
    const char *before;
    std::string after;
  };
  const Case cases[] = {
      {MSG_NOT_AVAILABLE, "old", known},
      {MSG_NOT_AVAILABLE, "", known},
      {29999, "old text", "old text"},
      {29999, "", ""},
  };
  for (const Case &c : cases) {
    // The call returns 0 whether or not the message exists, so only the text shows what happened.
    // A null text counts as empty in the comparison.
    VtString text(c.before);
    EXPECT_EQ(host_load_message(&text, c.number), 0) << c.number;
    EXPECT_EQ(text.GetText() != nullptr ? std::string(text.GetText()) : "", c.after)
        << c.number << " over '" << c.before << "'";
  }
}

}  // namespace
