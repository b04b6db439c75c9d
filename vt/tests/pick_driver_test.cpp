// The pick driver: which of the primitives drawn through it is found at
// the pick point, with a real display driver giving 96 dpi and y down.
#include "vt/graphics/pick_driver.h"

#include <functional>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_target.h"
#include "vt/lib/path.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace {

using vt_test::FixedText;

constexpr const char *kText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Records what the pick tells it; the key doubles as the part.
class Target : public VtPickTarget {
 public:
  explicit Target(const char *name) : name(name) {}
  int AcquirePart(intptr_t key, intptr_t *part) override {
    if (refuse) return VT_NO_MEMORY;
    *part = key;
    held++;
    return 0;
  }
  void ReleasePart(intptr_t) override { held--; }
  void OnPicked(intptr_t part) override {
    picked++;
    pickedPart = part;
  }
  std::string name;
  bool refuse = false;
  int held = 0;
  int picked = 0;
  intptr_t pickedPart = 0;
};

// A solid pen of pattern 0: it strokes nothing.
const VtPen kNoPattern = [] {
  VtPen pen = VtPen::Black;
  pen.pattern = 0;
  return pen;
}();

// One primitive drawn for a target.
struct Drawing {
  Target *target;
  std::function<void(VtPickDriver &)> draw;
};

class PickDriverTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    display.SetChart(&window);
  }

  // Picks around `at` (±`half` device units) over the drawings; the name
  // of the target told, or "" when none.
  std::string pick(VtPoint2f at, const std::vector<Drawing> &drawings, float half = 6.0f) {
    driver.BeginPick(1, VtRect2f(at - VtPoint2f(half, half), at + VtPoint2f(half, half)));
    for (const Drawing &d : drawings) {
      if (d.target != nullptr) driver.SetPickTargetPart(d.target, 7);
      d.draw(driver);
      driver.ClearPickTarget();
    }
    Target *found =
        driver.GetHit().target != nullptr ? static_cast<Target *>(driver.GetHit().target) : nullptr;
    const int result = driver.EndPick();
    EXPECT_EQ(result, found != nullptr ? 1 : 0);
    if (found == nullptr) return "";
    EXPECT_EQ(found->pickedPart, 7);
    return found->name;
  }

  static std::function<void(VtPickDriver &)> line(VtPoint2f a, VtPoint2f b) {
    return [a, b](VtPickDriver &d) { d.DrawLineF(a, b, VtPen::Black); };
  }
  static std::function<void(VtPickDriver &)> filled(VtRect2f r) {
    return [r](VtPickDriver &d) { d.DrawRectF(r, VtBrush::SolidBlack, VtPen::Null); };
  }

  Target a{"a"};
  Target b{"b"};
  VtWindow window;
  VtDisplayDriver display;
  FixedText text;
  VtPickDriver driver{&text, &display};
};

// The pick point is (100, 100) and the rectangle ±6 around it.
TEST_F(PickDriverTest, TheWinnerAmongCandidates) {
  const VtPoint2f p(100, 100);
  struct Case {
    const char *what;
    std::vector<Drawing> drawings;
    const char *winner;
  };
  const VtRect2f around(VtPoint2f(90, 90), VtPoint2f(110, 110));
  const std::vector<Case> cases = {
      {"no target names the primitives", {{nullptr, filled(around)}}, ""},
      {"a filled rectangle after a nearer line",
       {{&a, line({0, 100}, {200, 100})}, {&b, filled(around)}},
       "b"},
      {"a line after an area", {{&a, filled(around)}, {&b, line({0, 104}, {200, 104})}}, "b"},
      {"the nearer line, drawn first",
       {{&a, line({0, 102}, {200, 102})}, {&b, line({0, 97}, {200, 97})}},
       "a"},
      {"at equal distance the later line",
       {{&a, line({0, 103}, {200, 103})}, {&b, line({97, 0}, {97, 200})}},
       "b"},
      {"a line at exactly half the pick width", {{&a, line({0, 106}, {200, 106})}}, "a"},
      {"a line just beyond it", {{&a, line({0, 106.01f}, {200, 106.01f})}}, ""},
      {"a slanted line passing at 5",
       {{&a, line({0, -5 * 1.41421356f}, {200, 200 - 5 * 1.41421356f})}},
       "a"},
      {"a segment ending 5 short of the point", {{&a, line({0, 100}, {95, 100})}}, "a"},
      {"a segment ending 7 short of the point", {{&a, line({0, 100}, {93, 100})}}, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(pick(p, c.drawings), c.winner) << c.what;
}

// Areas and outlines: a filled closed path is hit inside it (even-odd
// over its rings), its frame only near its edges.
TEST_F(PickDriverTest, PathsAreAreasOrOutlines) {
  auto ring = [](VtPath2i *path, float lo, float hi, bool sub) {
    const VtPoint2f corners[] = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    if (sub) path->StartSubPath(corners[0], 4);
    for (size_t i = sub ? 1 : 0; i < 4; i++) path->AddPoint(corners[i]);
  };
  struct Case {
    const char *what;
    VtPoint2f at;
    bool hole;
    const VtBrush *brush;
    const VtPen *pen;
    int closed;
    const char *winner;
  };
  const Case cases[] = {
      {"inside a filled square", {50, 50}, false, &VtBrush::SolidBlack, &VtPen::Null, 1, "a"},
      {"in the hole of a filled square", {50, 50}, true, &VtBrush::SolidBlack, &VtPen::Null, 1, ""},
      {"in the ring around the hole", {15, 50}, true, &VtBrush::SolidBlack, &VtPen::Null, 1, "a"},
      {"inside a framed square, far from its edges",
       {50, 50},
       false,
       &VtBrush::Null,
       &VtPen::Black,
       1,
       ""},
      {"near the closing edge of a framed square",
       {50, 3},
       false,
       &VtBrush::Null,
       &VtPen::Black,
       1,
       "a"},
      {"near the closing edge of an open polyline",
       {50, 3},
       false,
       &VtBrush::Null,
       &VtPen::Black,
       0,
       ""},
      {"near an edge, with neither brush nor pen",
       {92, 50},
       false,
       &VtBrush::Null,
       &VtPen::Null,
       1,
       ""},
      {"near an edge, with a pen of pattern 0",
       {97, 50},
       false,
       &VtBrush::Null,
       &kNoPattern,
       1,
       ""},
      {"an open path ignores its brush",
       {50, 50},
       false,
       &VtBrush::SolidBlack,
       &VtPen::Black,
       0,
       ""},
  };
  for (const Case &c : cases) {
    auto draw = [&c, &ring](VtPickDriver &d) {
      VtPath2i path;
      ring(&path, 0, 100, false);
      if (c.hole) ring(&path, 30, 70, true);
      d.DrawPath(path, *c.brush, *c.pen, c.closed);
    };
    EXPECT_EQ(pick(c.at, {{&a, draw}}), c.winner) << c.what;
  }
}

// A display's y grows downward, so the pick driver mirrors the angles:
// the arc from 0 to 180 degrees is the half above the centre on the
// device, at smaller y.
TEST_F(PickDriverTest, ArcsByKind) {
  const VtArc2f upper(VtSegment2f({100, 100}, {50, 50}), 0.0f, 180.0f);
  struct Case {
    const char *what;
    VtArc2f arc;
    int kind;
    const VtBrush *brush;
    const VtPen *pen;
    VtPoint2f at;
    const char *winner;
  };
  const Case cases[] = {
      {"kind 1 has no chord", upper, 1, &VtBrush::Null, &VtPen::Black, {100, 100}, ""},
      {"kind 1 is found on its curve", upper, 1, &VtBrush::Null, &VtPen::Black, {100, 52}, "a"},
      {"not on the mirrored half", upper, 1, &VtBrush::Null, &VtPen::Black, {100, 148}, ""},
      {"kind 1 fills nothing", upper, 1, &VtBrush::SolidBlack, &VtPen::Null, {100, 70}, ""},
      {"kind 0 frames its chord", upper, 0, &VtBrush::Null, &VtPen::Black, {100, 100}, "a"},
      {"kind 0 fills inside", upper, 0, &VtBrush::SolidBlack, &VtPen::Null, {100, 70}, "a"},
      {"kind 2 is a wedge", upper, 2, &VtBrush::SolidBlack, &VtPen::Null, {120, 90}, "a"},
      {"and only above the centre", upper, 2, &VtBrush::SolidBlack, &VtPen::Null, {120, 110}, ""},
      {"an arc of no sweep is never drawn",
       VtArc2f(upper, 90.0f, 0.0f),
       1,
       &VtBrush::Null,
       &VtPen::Black,
       {100, 50},
       ""},
      {"nor one of no height",
       VtArc2f(VtSegment2f({100, 100}, {50, 0}), 0.0f, 180.0f),
       0,
       &VtBrush::SolidBlack,
       &VtPen::Black,
       {100, 100},
       ""},
  };
  for (const Case &c : cases) {
    auto draw = [&c](VtPickDriver &d) { d.DrawArc(c.arc, c.kind, *c.brush, *c.pen); };
    EXPECT_EQ(pick(c.at, {{&a, draw}}), c.winner) << c.what;
  }
  auto ellipse = [](VtPickDriver &d) {
    d.DrawEllipse(VtSegment2f({100, 100}, {20, 10}), VtBrush::SolidBlack, VtPen::Null);
  };
  EXPECT_EQ(pick({115, 100}, {{&a, ellipse}}, 0.5f), "a");
  EXPECT_EQ(pick({117, 108}, {{&a, ellipse}}, 0.5f), "");
}

// Text drawn as DrawTextF is its box: at 96 dpi the 36 characters are 24
// units wide, 13 1/3 above the baseline and 4 below it, cap height 9 1/3;
// code 16 puts the bottom on the point, 32 the middle of the ascent, 64
// the cap height and 128 the top.
TEST_F(PickDriverTest, TextIsPickedByItsBoxOnly) {
  struct Case {
    int align;
    VtPoint2f at;
    const char *winner;
  };
  const Case cases[] = {
      {0x00, {101, 89}, "a"},  {0x00, {123, 103}, "a"}, {0x00, {125, 95}, ""},
      {0x00, {110, 105}, ""},  {0x01, {89, 95}, "a"},   {0x01, {87, 95}, ""},
      {0x02, {77, 95}, "a"},   {0x02, {101, 95}, ""},   {0x10, {110, 99}, "a"},
      {0x10, {110, 101}, ""},  {0x20, {110, 109}, "a"}, {0x20, {110, 112}, ""},
      {0x40, {110, 113}, "a"}, {0x40, {110, 95}, ""},   {0x80, {110, 115}, "a"},
      {0x80, {110, 101}, "a"}, {0x80, {110, 99}, ""},
  };
  for (const Case &c : cases) {
    auto draw = [&c](VtPickDriver &d) { d.DrawTextF(kText, {100, 100}, c.align, 0); };
    EXPECT_EQ(pick(c.at, {{&a, draw}}, 0.5f), c.winner)
        << c.align << " " << c.at.x << "," << c.at.y;
  }
  auto boxed = [](VtPickDriver &d) {
    VtPath2i box;
    for (VtPoint2f p :
         {VtPoint2f(90, 90), VtPoint2f(130, 90), VtPoint2f(130, 110), VtPoint2f(90, 110)})
      box.AddPoint(p);
    d.DrawTextInBox(kText, 0, box);
  };
  EXPECT_EQ(pick({110, 100}, {{&a, boxed}}), "");
  EXPECT_EQ(pick({90, 100}, {{&a, boxed}}), "");
}

// Markers and pictures are areas: a marker of 200 twips is a square of
// ±6 pixels at 96 dpi.
TEST_F(PickDriverTest, MarkersAndPicturesAreAreas) {
  const VtMarker marker;
  auto dot = [&marker](VtPickDriver &d) { d.DrawMarker({100, 100}, marker); };
  auto picture = [](VtPickDriver &d) { d.DrawPicture(0, 0, VtRect2i({10, 10}, {20, 20})); };
  EXPECT_EQ(pick({106, 94}, {{&a, dot}}, 0.5f), "a");
  EXPECT_EQ(pick({107, 100}, {{&a, dot}}, 0.5f), "");
  EXPECT_EQ(pick({15, 15}, {{&a, picture}}, 0.5f), "a");
  EXPECT_EQ(pick({21, 15}, {{&a, picture}}, 0.5f), "");
}

// Coordinates are the primitive's plus the origin; so are clip
// rectangles, and one away from the point turns testing off until popped.
TEST_F(PickDriverTest, OriginAndClip) {
  driver.SetOrigin({1000, 2000});
  const VtRect2f square(VtPoint2f(0, 0), VtPoint2f(10, 10));
  auto framed = [&square](VtPickDriver &d) { d.DrawRectF(square, VtBrush::Null, VtPen::Black); };
  EXPECT_EQ(pick({1005, 2010}, {{&a, filled(square)}}), "a");
  EXPECT_EQ(pick({5, 10}, {{&a, filled(square)}}), "");
  EXPECT_EQ(pick({1005, 2012}, {{&a, framed}}), "a");
  EXPECT_EQ(pick({1005, 2005}, {{&a, framed}}, 0.5f), "");

  auto clipped = [&](const VtRect2f &clip, int pops) {
    return [&square, clip, pops](VtPickDriver &d) {
      EXPECT_EQ(d.PushClipRectF(clip), VT_OK);
      d.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
      for (int i = 0; i < pops; i++) d.PopClip();
      d.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
    };
  };
  const VtRect2f away(VtPoint2f(50, 50), VtPoint2f(60, 60));
  const VtRect2f over(VtPoint2f(0, 0), VtPoint2f(20, 20));
  EXPECT_EQ(pick({1005, 2005}, {{&a, clipped(away, 0)}}), "");
  EXPECT_EQ(pick({1005, 2005}, {{&a, clipped(away, 1)}}), "a");
  EXPECT_EQ(pick({1005, 2005}, {{&a, clipped(over, 0)}}), "a");
  // A clip inside one that misses stays off, its intersection empty.
  auto nested = [&](VtPickDriver &d) {
    d.PushClipRectF(away);
    d.PushClipRectF(over);
    d.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
    d.PopClip();
    d.PopClip();
  };
  EXPECT_EQ(pick({1005, 2005}, {{&a, nested}}), "");
}

TEST_F(PickDriverTest, AClipWithoutMemoryLeavesTheStack) {
  driver.BeginPick(1, VtRect2f(VtPoint2f(0, 0), VtPoint2f(12, 12)));
  driver.SetPickTarget(&a);
  ASSERT_EQ(driver.PushClipRectF(VtRect2f(VtPoint2f(50, 50), VtPoint2f(60, 60))), VT_OK);
  mem_fault_arm(1, false);
  EXPECT_EQ(driver.PushClipRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(60, 60))), VT_NO_MEMORY);
  EXPECT_EQ(mem_fault_disarm(), 1);
  pending_error = PendingError{};
  driver.PopClip();
  driver.DrawRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(10, 10)), VtBrush::SolidBlack, VtPen::Null);
  EXPECT_EQ(driver.EndPick(), 1);
  EXPECT_EQ(a.picked, 1);
}

// Parts come from the target for the key and go back when a hit is
// replaced or the pick ends; a target that refuses the part is dropped.
TEST_F(PickDriverTest, PartsAreHeldOnlyByTheHit) {
  const VtRect2f square(VtPoint2f(0, 0), VtPoint2f(10, 10));
  driver.BeginPick(2, VtRect2f(VtPoint2f(0, 0), VtPoint2f(12, 12)));
  EXPECT_EQ(driver.GetPickMode(), 2);
  EXPECT_EQ(driver.GetPickPoint(), VtPoint2i(6, 6));
  EXPECT_EQ(driver.GetPickRect(), VtRect2i(VtPoint2i(0, 0), VtPoint2i(12, 12)));
  driver.SetPickTargetKey(&a, 11);
  driver.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
  EXPECT_EQ(a.held, 1);
  driver.SetPickTargetPart(&b, 12);
  driver.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
  EXPECT_EQ(a.held, 0);
  EXPECT_EQ(b.held, 1);
  a.refuse = true;
  driver.SetPickTargetPart(&a, 11);
  driver.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
  EXPECT_EQ(b.held, 0);
  EXPECT_EQ(driver.GetHit().target, nullptr);
  EXPECT_EQ(driver.EndPick(), 0);
  EXPECT_EQ(a.picked + b.picked, 0);
  EXPECT_EQ(driver.GetPickMode(), 0);

  // Without a key the part is 0 and nothing is acquired.
  driver.BeginPick(1, VtRect2f(VtPoint2f(0, 0), VtPoint2f(12, 12)));
  driver.SetPickTarget(&b);
  driver.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
  EXPECT_EQ(driver.EndPick(), 1);
  EXPECT_EQ(b.picked, 1);
  EXPECT_EQ(b.pickedPart, 0);
  EXPECT_EQ(b.held, 0);
  // EndPick forgets the target: later drawing finds nothing.
  driver.BeginPick(1, VtRect2f(VtPoint2f(0, 0), VtPoint2f(12, 12)));
  driver.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null);
  EXPECT_EQ(driver.EndPick(), 0);
}

TEST_F(PickDriverTest, ResolutionAndDisplayComeFromTheDisplayDriver) {
  EXPECT_EQ(driver.GetResolution(), VtPoint2i(96, 96));
  EXPECT_NE(driver.IsDisplay(), 0);
}

}  // namespace
