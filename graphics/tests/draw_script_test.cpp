// Drawing statements and drawing attributes as scripts write them,
// compiled with the built commands file and run into a context on the
// recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/tests/output_context_fixture.h"
#include "script/run_script.h"
#include "sheet/tests/model_fixture.h"

namespace {

// The commands are loaded once for the suite, while each case gets a fresh context with user
// coordinates 0 to 10 on both axes. The calls made by this set-up are cleared so that a case sees
// only its own.
class DrawScript : public OutputContextTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }
  void SetUp() override {
    OutputContextTest::SetUp();
    ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
    ASSERT_EQ(run_script_text("DRAW COORDINATES (0, 0) TO (10, 10)"), 1);
    recorded_calls.clear();
  }
};

// Ten user units span 7500 world units, so one unit is 750. Points are recorded vertical first:
// (2, 4) becomes 3000, 1500. Shapes end with a fill flag and a frame flag, and wedge angles are in
// tenths of a degree, 45 becoming 450.
TEST_F(DrawScript, StatementsReachTheirDeviceSlots) {
  const struct {
    const char *text;
    std::vector<std::vector<int64_t>> calls;  // slot, then arguments
  } cases[] = {
      {"DRAW RECTANGLE (1, 1) TO (2, 2)", {{31, 750, 750, 1500, 1500, 0, 1}}},
      {"DRAW RECTANGLE FILLED (1, 1) TO (2, 2)", {{31, 750, 750, 1500, 1500, 1, 0}}},
      {"DRAW OVAL FILLED FRAMED (1, 1) TO (2, 2)", {{37, 750, 750, 1500, 1500, 1, 1}}},
      {"DRAW ROUNDED (0, 0) TO (1, 1)", {{32, 0, 0, 750, 750, 0, 1}}},
      {"DRAW WEDGE FILLED (0, 0) TO (4, 4) FROM 45 SWEEP 90",
       {{36, 0, 0, 3000, 3000, 450, 900, 1, 0}}},
      {"DRAW MOVE (2, 4)", {{8, 3000, 1500}}},
      {"DRAW LINE +(1, 1)", {{7, 3750, 2250}}},
      {"DRAW CLIP PUSH", {{25}}},
      {"DRAW CLIP RECTANGLE (0, 0) TO (5, 5)", {{26, 0, 0, 3750, 3750}}},
      {"DRAW CLIP POP", {{29}}},
      {"DRAW SHAPE START", {{34}}},
      {"DRAW SHAPE STOP", {{35}}},
      {"DRAW POLYGON FILLED", {{33, 1, 0}}},
      {"ATTRIBUTE PEN WIDTH 40", {{4, 0x01000000, 0x01ffffff, 40}}},
      {"ATTRIBUTE PEN STYLE DASHED", {{4, 0x01000000, 0x02ffffff, 40}}},
      {"ATTRIBUTE FILL COLOUR 255", {{5, 0x140000ff, 0x01ffffff}}},
  };
  // The cases share one context, so their order matters. The relative line starts at the point the
  // move left, (2, 4), and ends at (3, 5), recorded as 3750, 2250; the dashed pen still has the
  // width 40 set just before it.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    recorded_calls.clear();
    EXPECT_EQ(run_script_text(c.text), 1);
    std::vector<std::vector<int64_t>> calls;
    for (const DeviceCall &call : recorded_calls) {
      std::vector<int64_t> row{call.slot};
      row.insert(row.end(), call.args.begin(), call.args.end());
      calls.push_back(row);
    }
    EXPECT_EQ(calls, c.calls);
  }
}

// The attributes of markers, the 3D view, shading and pictures are kept
// in the context.
TEST_F(DrawScript, AttributesAreKeptInTheContext) {
  // Some values are not kept as written. Rotation 40 turned by 330 makes 370 and wraps to 10,
  // elevation -120 is held at -90, and outline 300 is stored as 256. Colour 65280 is 0x00ff00,
  // pure green.
  const char *lines[] = {
      "ATTRIBUTE MARKER SYMBOL 3",     "ATTRIBUTE MARKER SIZE 200",
      "ATTRIBUTE MARKER PEN 10",       "ATTRIBUTE MARKER COLOUR 65280",
      "ATTRIBUTE VIEW ROTATION 40",    "ATTRIBUTE VIEW ROTATION BY 330",
      "ATTRIBUTE VIEW ELEVATION -120", "ATTRIBUTE VIEW DISTANCE 1001",
      "ATTRIBUTE VIEW ACROSS 20",      "ATTRIBUTE VIEW UP 80",
      "ATTRIBUTE SHADING AMBIENT 0.2", "ATTRIBUTE SHADING OUTLINE 300",
      "ATTRIBUTE PICTURES NATURAL",
  };
  for (const char *line : lines) EXPECT_EQ(run_script_text(line), 1) << line;
  const OutputContext *c = current_output_context;
  EXPECT_EQ(c->marker.pattern, 3);
  EXPECT_EQ(c->marker.values[0], 10);
  EXPECT_EQ(c->marker.values[1], 200);
  EXPECT_EQ(color_spec_rgb(c->marker.color), 0x00ff00u);
  EXPECT_EQ(c->view.rotation, 10);
  EXPECT_EQ(c->view.elevation, -90);
  EXPECT_EQ(c->view.distance, 1001);
  EXPECT_EQ(c->view.percents[0], 20);
  EXPECT_EQ(c->view.percents[1], 80);
  EXPECT_DOUBLE_EQ(c->shading.real, 0.2);
  EXPECT_EQ(c->shading.code, 256);
  EXPECT_EQ(c->picture_mode, 2);
  recorded_calls.clear();
  // Only the fact that the marker reaches the device is checked here, not which slots draw it.
  EXPECT_EQ(run_script_text("DRAW MARKER (5, 5)"), 1);
  EXPECT_FALSE(recorded_calls.empty());
}

// Text statements draw at the pen.
TEST_F(DrawScript, TextIsDrawnAtThePen) {
  // A single recorded call shows that the text goes out without a separate move before it.
  EXPECT_EQ(run_script_text("DRAW TEXT \"Hi\""), 1);
  ASSERT_EQ(recorded_calls.size(), 1u);
  EXPECT_EQ(recorded_calls[0].slot, 24);
  EXPECT_EQ(recorded_calls[0].text, "Hi");
}

}  // namespace
