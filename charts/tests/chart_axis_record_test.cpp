// An axis through the older engine's axis record as documents of version
// 2 and 3 store it: converted, written by the serializer, read back and
// converted again.
#include <gtest/gtest.h>

#include <string>

#include "charts/chart_record.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;

// The literal's text starts with its length: for "Units", text[0] is 5 and the characters follow
// from text + 1. A record without a literal, or a literal without text, gives the same empty
// string as an empty title.
std::string title_text(const ChartAxis &record) {
  const LiteralText *literal = record.title.lines.literal;
  const LenString *text = literal != nullptr ? literal->text : nullptr;
  return text != nullptr ? std::string(reinterpret_cast<const char *>(text + 1), text[0]) : "";
}

class ChartAxisRecord : public vt_test::VtTest {
 protected:
  // The record as a document of `version` holds it, read back.
  void through_document(const ChartAxis &record, int version, ChartAxis *back) {
    // The serializer writes at rec_io.out_pos and moves it on, so it must point into the medium
    // before the write. Its final value tells end_write where the record stops.
    uint8_t *cursor = medium.begin_write(4096);
    rec_io.out_pos = cursor;
    ASSERT_NE(rec_write_struct(0, &record, chart_axis_binding(version), 1, 0,
                               static_cast<uint16_t>(version)),
              0);
    const Bytes bytes = medium.end_write(rec_io.out_pos);
    medium.begin_read(bytes, 8192);
    // The binding and the version must match those of the write, as both decide the stored layout.
    // A failed ASSERT leaves only this function: the test goes on with `back` as far as it was
    // filled.
    ASSERT_NE(rec_read_struct(back, chart_axis_binding(version), 1, static_cast<uint16_t>(version)),
              0);
  }
};

TEST_F(ChartAxisRecord, SettingsSurviveADocument) {
  for (int version : {2, 3}) {
    for (int type : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "version " << version << ", scale type " << type);
      VtAxis axis;
      axis.Reset();
      axis.SetScaleType(type);
      axis.SetFixedScale(-1);
      axis.SetFixedMinimum(-2.5);
      axis.SetFixedMaximum(7.5);
      axis.SetMajorDivisions(4);
      axis.SetMinorDivisions(3);
      axis.SetLogBase(3);
      axis.SetTickStyle(1);
      axis.SetTickLength(240);
      axis.SetLabelInterval(3);
      axis.SetTitleHidden(0);
      axis.SetMinorGridPen(VtPen(2, VtColor::Green, 20));
      VtRef<VtString> text;
      text.Adopt(vt_new<VtString>("Units"));
      axis.GetTitle().SetText(text.Get());

      ChartAxis record{};
      axis.ToAxisRecord(&record);
      ChartAxis stored{};
      through_document(record, version, &stored);
      if (version >= 3) {
        EXPECT_EQ(stored.title.lines.kind, DATAREF_LITERAL);
        EXPECT_EQ(title_text(stored), "Units");
      } else {
        EXPECT_EQ(stored.title.lines.kind, DATAREF_NONE) << "version 2 keeps no literal title";
      }

      VtAxis back;
      back.FromAxisRecord(stored);
      EXPECT_EQ(back.GetScaleType(), type);
      // A percent scale comes back without its fixed flag, yet the minimum and maximum below still
      // survive.
      EXPECT_EQ(back.IsFixedScale(), type == VT_SCALE_PERCENT ? 0 : -1);
      EXPECT_EQ(back.GetFixedMinimum(), -2.5);
      EXPECT_EQ(back.GetFixedMaximum(), 7.5);
      EXPECT_EQ(back.GetUserMajorDivisions(), 4);
      EXPECT_EQ(back.GetUserMinorDivisions(), 3);
      EXPECT_EQ(back.GetLogBase(), 3);
      EXPECT_EQ(back.GetTickStyle(), 1);
      EXPECT_EQ(back.GetTickLength(), 240);
      EXPECT_EQ(back.GetDisplayMode(), VT_AXIS_DISPLAY_FULL);
      EXPECT_EQ(back.GetTitle().GetOrientation(), 2);
      if (version >= 3) {
        // Version 3 keeps the whole pen. In version 2 style 2 comes back as 1, and only the width
        // of 20 is expected to hold.
        EXPECT_FALSE(back.GetMinorGridPen().Differs(axis.GetMinorGridPen()));
      } else {
        EXPECT_EQ(back.GetMinorGridPen().style, 1) << "version 2 pens are all solid";
        EXPECT_EQ(back.GetMinorGridPen().width, 20);
      }
      EXPECT_EQ(back.GetLabelInterval(), version >= 3 ? 3 : 1)
          << "version 2 documents keep no label interval";
      // Each record holds its title reference separately, so both are cleared on every pass, also
      // in version 2 where `stored` has no literal.
      chart_dataref_clear(&record.title.lines);
      chart_dataref_clear(&stored.title.lines);
    }
  }
}

}  // namespace
