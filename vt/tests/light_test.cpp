// Light sets: clamping and fixed-point copies, matching, shading bounds,
// the host records kept in step with the list, and the stored form.
#include "vt/graphics/light.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vt/tests/vt_fixture.h"

namespace light_test {

using vt_test::Bytes;
using vt_test::VtTest;

TEST(InfLight3, IntensityClampsAndKeepsItsFixedCopy) {
  const struct {
    float in, stored;
    int fixed;
  } cases[] = {{1.5f, 1, 65536}, {-2, -1, -65536}, {0.5f, 0.5f, 32768}, {0.15f, 0.15f, 9830}};
  for (const auto &c : cases) {
    VtInfLight3 light;
    light.SetIntensity(c.in);
    EXPECT_EQ(light.GetIntensity(), c.stored);
    EXPECT_EQ(light.GetIntensityFixed(), c.fixed) << c.in;
  }
}

TEST(InfLight3, HostRecord) {
  VtInfLight3 light(VtVector3f(1, 2, 2), 0.5f);
  LightRecord record{};
  light.ToLightRecord(record);
  // The record has x and y with the opposite sign and z as it is, at the length given and not
  // scaled to one. Intensity is in percent.
  EXPECT_EQ(record.x, -1);
  EXPECT_EQ(record.y, -2);
  EXPECT_EQ(record.z, 2);
  EXPECT_EQ(record.intensity, 50);
  int32_t at[3];
  // Copied out as bytes, since these three integers are read by their place in the record. They
  // are the unit direction in the order y, x, z, in units of 1/16384: (1, 2, 2) has length 3, so y
  // is -2/3 * 16384, cut to -10922.
  std::memcpy(at, reinterpret_cast<const uint8_t *>(&record) + 32, sizeof at);
  EXPECT_EQ(at[0], -10922);
  EXPECT_EQ(at[1], -5461);
  EXPECT_EQ(at[2], 10922);
  VtInfLight3 back;
  back.FromLightRecord(record);
  // Reading turns the signs of x and y back, so the round trip gives the first direction.
  EXPECT_EQ(back.GetDirection(), VtVector3f(1, 2, 2));
  EXPECT_FLOAT_EQ(back.GetIntensity(), 0.5f);
  EXPECT_TRUE(back.IsEqual(&light));
}

TEST(Light3, EdgeShadeFollowsTheEdgesFlag) {
  VtLight3 set(0.15f, 0.5f, 0);
  set.SetEdgeShade(0.25f);
  EXPECT_EQ(set.GetEdgeShade(), 0.25f);
  // With edges off the fixed copy reads -1, while the shade itself is kept and comes back as 0.25
  // * 65536 = 16384 once edges are on.
  EXPECT_EQ(set.GetEdgeShadeFixed(), -1);
  set.SetEdgesOn(-1);
  EXPECT_EQ(set.GetEdgeShadeFixed(), 16384);
  set.SetEdgeShade(-3);
  // Edge shade is held to 0..1, unlike intensity, which may be negative.
  EXPECT_EQ(set.GetEdgeShade(), 0);
  set.SetEdgeShade(7);
  EXPECT_EQ(set.GetEdgeShadeFixed(), 65536);
}

TEST(Light3, DefaultsAndFullAmbient) {
  VtLight3 set;
  // A set starts with one light of its own, which later tests count along with those they add.
  EXPECT_EQ(set.GetLightCount(), 1);
  EXPECT_EQ(set.GetLight(0)->GetDirection(), VtVector3f(0, 0, 1));
  EXPECT_EQ(set.GetAmbientFixed(), 9830);
  EXPECT_EQ(set.GetEdgeShadeFixed(), 32768);
  // Ambient is held to 1, and at full ambient the set is made without its first light.
  VtLight3 bright(1.5f, 0.5f, 0);
  EXPECT_EQ(bright.GetLightCount(), 0);
  EXPECT_EQ(bright.GetAmbient(), 1);
}

TEST(Light3, AddRemoveAndModify) {
  VtLight3 set(0.1f, 0.5f, -1);
  // A light without intensity or without direction is refused, and the count stays as it was.
  EXPECT_EQ(set.AddLight(VtVector3f(1, 0, 0), 0), VT_OUT_OF_RANGE);
  EXPECT_EQ(set.AddLight(VtVector3f(), 1), VT_OUT_OF_RANGE);
  EXPECT_EQ(set.GetLightCount(), 1);
  ASSERT_EQ(set.AddLight(VtVector3f(1, 0, 0), 0.5f), 0);
  ASSERT_EQ(set.AddLight(VtVector3f(0, 1, 0), 0.25f), 0);
  // Matching wants the exact intensity and a direction within 2.6 degrees.
  EXPECT_EQ(set.RemoveLight(VtVector3f(0, 0.01f, 1), 0.5f), VT_NOT_FOUND);
  // The direction (0, 0.1, 1) is about 5.7 degrees off and fails; (0, 0.01, 1) is about 0.6
  // degrees off and matches.
  EXPECT_EQ(set.RemoveLight(VtVector3f(0, 0.1f, 1), 1), VT_NOT_FOUND);
  ASSERT_EQ(set.RemoveLight(VtVector3f(0, 0.01f, 1), 1), 0);
  ASSERT_EQ(set.GetLightCount(), 2);
  EXPECT_EQ(set.GetLight(0)->GetDirection(), VtVector3f(0, 1, 0));  // the last moved up
  // The new values are held to the same rules as in AddLight. The next call fails for another
  // reason: no light has the old direction and intensity.
  EXPECT_EQ(set.ModifyLight(VtVector3f(1, 0, 0), 0.5f, VtVector3f(), 1), VT_OUT_OF_RANGE);
  EXPECT_EQ(set.ModifyLight(VtVector3f(0, 0, 1), 0.5f, VtVector3f(0, 0, 1), 1), VT_NOT_FOUND);
  ASSERT_EQ(set.ModifyLight(VtVector3f(1, 0, 0), 0.5f, VtVector3f(0, 0, -1), 0.75f), 0);
  // The modified light stays at index 1, so removing index 0 leaves it as the one light.
  EXPECT_EQ(set.GetLight(1)->GetIntensity(), 0.75f);
  EXPECT_EQ(set.RemoveLightAt(5), VT_OUT_OF_RANGE);
  ASSERT_EQ(set.RemoveLightAt(0), 0);
  EXPECT_EQ(set.GetLightCount(), 1);
  EXPECT_EQ(set.GetLight(0)->GetIntensity(), 0.75f);
}

// The host reads count records from the set's block: after every change
// the block holds one record per light, in order.
TEST(Light3, HostRecordsFollowEveryChange) {
  // A failed ASSERT inside the lambda leaves the lambda alone, so the test goes on to its next
  // step; the step name tells the failures apart.
  auto check = [](const VtLight3 &set, const char *step) {
    LightSetRecord record{};
    // Fetched anew at each step, because the record points into the set's block and a change to
    // the set may replace that block.
    set.ToLightSetRecord(record);
    ASSERT_EQ(record.count, set.GetLightCount()) << step;
    for (int i = 0; i < record.count; ++i) {
      LightRecord expected{};
      set.GetLight(i)->ToLightRecord(expected);
      EXPECT_EQ(record.lights[i].intensity, expected.intensity) << step << i;
      EXPECT_EQ(record.lights[i].z, expected.z) << step << i;
    }
  };
  VtLight3 set;
  set.AddLight(VtVector3f(1, 0, 0), 0.5f);
  set.AddLight(VtVector3f(0, 0, -1), 0.25f);
  check(set, "add");
  // Removes the set's first light, so the last record has to move up with its light.
  set.RemoveLight(VtVector3f(0, 0, 1), 1);
  check(set, "remove");
  set.ModifyLight(VtVector3f(1, 0, 0), 0.5f, VtVector3f(1, 1, 1), 0.3f);
  check(set, "modify");
  set.RemoveLightAt(0);
  check(set, "remove at");
  VtLight3 other;
  other.AddLight(VtVector3f(0, 1, 0), 0.6f);
  set.Assign(other);
  check(set, "assign");
  set.Clear();
  check(set, "clear");
  LightSetRecord none{};
  set.ToLightSetRecord(none);
  // An emptied set gives no block at all, not a pointer to an empty one.
  EXPECT_EQ(none.lights, nullptr);
}

TEST(Light3, ChangingAnAssignedSetLeavesTheOtherAlone) {
  VtLight3 a, b;
  a.AddLight(VtVector3f(1, 0, 0), 0.5f);
  // Whatever the two sets share after this must be parted before b is changed: both the edit and
  // the removal below have to leave the lights of a as they were.
  ASSERT_EQ(b.Assign(a), 0);
  EXPECT_TRUE(b.IsEqual(&a));
  ASSERT_EQ(b.ModifyLight(VtVector3f(1, 0, 0), 0.5f, VtVector3f(0, 1, 0), 0.9f), 0);
  ASSERT_EQ(b.RemoveLight(VtVector3f(0, 0, 1), 1), 0);
  EXPECT_EQ(a.GetLightCount(), 2);
  EXPECT_EQ(a.GetLight(1)->GetIntensity(), 0.5f);
  EXPECT_EQ(a.GetLight(0)->GetDirection(), VtVector3f(0, 0, 1));
  EXPECT_FALSE(b.IsEqual(&a));
}

TEST(Light3, LightSetRecordRoundTrip) {
  LightRecord one{};
  one.x = 0;
  one.y = 0;
  one.z = 1;
  one.intensity = 50;
  // The fields are ambient, edge flag, light count and lights. An edge flag of 128 reads as on.
  const LightSetRecord record{0.25, 128, 1, &one};
  VtLight3 set;
  set.FromLightSetRecord(record);
  // The lights of the record replace the set's first light; they are not added to it.
  ASSERT_EQ(set.GetLightCount(), 1);
  EXPECT_FLOAT_EQ(set.GetLight(0)->GetIntensity(), 0.5f);
  EXPECT_EQ(set.GetAmbient(), 0.25f);
  EXPECT_NE(set.GetEdgesOn(), 0);
  const LightSetRecord old{0.25, 255, 0, nullptr};  // old edge flag 255: off
  // A count of zero goes with a null pointer and empties the set.
  set.FromLightSetRecord(old);
  EXPECT_EQ(set.GetEdgesOn(), 0);
  EXPECT_EQ(set.GetLightCount(), 0);
}

TEST(Light3, ShadingStaysWithinFullColour) {
  const VtVector3f facing(0, 0, -1), edgeOn(1, 0, 0), away(0, 0, 1);
  VtLight3 set(0.15f, 0.5f, -1);
  // A light shines along its direction, so the normal pointing against it gets full colour.
  // Sideways or turned away, the light adds nothing and ambient 0.15 remains, 9830.
  EXPECT_EQ(set.Shade(facing), 0x10000);
  EXPECT_EQ(set.Shade(edgeOn), 9830);
  EXPECT_EQ(set.Shade(away), 9830);
  const struct {
    float ambient, intensity;
    VtVector3f normal;
  } cases[] = {
      {-1, 1, facing}, {-0.5f, -1, facing}, {1, 1, facing}, {0.9f, 1, facing}, {-1, -1, away}};
  for (const auto &c : cases) {
    VtLight3 s(0.5f, 0.5f, 0);
    s.SetAmbient(c.ambient);
    // The set already has a light in this direction, so two of them add up: ambient 0.9 with two
    // of intensity 1 comes to 2.9, and the result must still be at most 65536. Negative sums must
    // not go below 0.
    s.AddLight(VtVector3f(0, 0, 1), c.intensity);
    const int b = s.Shade(c.normal);
    EXPECT_GE(b, 0);
    EXPECT_LE(b, 65536);
  }
}

TEST_F(VtTest, LightSetsStoreAndReadBack) {
  VtRef<VtLight3> set;
  // Adopt takes over the creator's count, so the reference releases the set without a further call
  // here.
  set.Adopt(VtLight3::Factory());
  set->AddLight(VtVector3f(1, 2, 2), 0.5f);
  set->SetAmbient(-0.25f);
  set->SetEdgesOn(0);
  int status = -1;
  const Bytes bytes = store(set.Get(), &status);
  ASSERT_EQ(status, 0);
  VtRef<VtLight3> back;
  back.Adopt(static_cast<VtLight3 *>(load(bytes, &VtLight3::classInfo, &status)));
  ASSERT_EQ(status, 0);
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_TRUE(back->IsEqual(set.Get()));
  // Negative ambient survives storing: -0.25 * 65536 = -16384.
  EXPECT_EQ(back->GetAmbientFixed(), -16384);
  EXPECT_EQ(back->GetEdgeShadeFixed(), -1);
  LightSetRecord record{};
  back->ToLightSetRecord(record);
  ASSERT_EQ(record.count, 2);
  EXPECT_EQ(record.lights[1].intensity, 50);
  // The stored unit direction also gives the record's direction.
  EXPECT_FLOAT_EQ(static_cast<float>(record.lights[1].x), -1.0f / 3);
  EXPECT_FLOAT_EQ(static_cast<float>(record.lights[1].z), 2.0f / 3);
  EXPECT_EQ(record.lights[1].unitY, -10922);
  VtInfLight3 copy;
  ASSERT_EQ(copy.CopyFrom(set->GetLight(1)), 0);
  // A direct copy keeps the direction at its given length, whereas the loaded light has it at
  // length one.
  EXPECT_EQ(copy.GetDirection(), VtVector3f(1, 2, 2));
  EXPECT_EQ(back->GetLight(1)->GetIntensityFixed(), 32768);
  VtInfLight3 other;
  // A single light is not a light set, so the copy is refused.
  EXPECT_EQ(back->CopyFrom(&other), VT_INCOMPATIBLE);
}

TEST_F(VtTest, DamagedLightSetsFailCleanly) {
  VtRef<VtLight3> set;
  set.Adopt(VtLight3::Factory());
  set->AddLight(VtVector3f(1, 0, 0), 0.5f);
  const Bytes bytes = store(set.Get());
  for (size_t at = 0; at < bytes.size(); ++at) {
    // Variant 0 cuts the bytes off at this place; the others flip the lowest or the highest bit of
    // the byte there.
    for (const int variant : {0, 0x01, 0x80}) {
      Bytes input = bytes;
      if (variant == 0) {
        input.resize(at);
      } else {
        input[at] ^= static_cast<uint8_t>(variant);
      }
      VtRef<VtLight3> back;
      back.Adopt(static_cast<VtLight3 *>(load(input, &VtLight3::classInfo)));
      // Refusing the input is a good outcome. If a set does come back, its record must still agree
      // with its light count.
      if (back.Get() == nullptr) continue;
      LightSetRecord record{};
      back->ToLightSetRecord(record);
      EXPECT_EQ(record.count, back->GetLightCount()) << at;
    }
  }
}

}  // namespace light_test
