// Golden screenshots: scenes drawn by the screen device into a real window
// on the private Xvfb, captured with xwd and compared pixel for pixel with
// the PNGs under data/golden/ (how they were made: data/golden/README).
#include "graphics/tests/golden_shot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "graphics/img_decode.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/tests/golden_scenes.h"
#include "graphics/tests/img_test_util.h"

namespace {

using img_test::Picture;

enum SceneKind { SCENE_SHAPES, SCENE_CLIP_PICTURE };

struct Scene {
  const char *name;  // the golden's file name, without ".png"
  int depth;
  SceneKind kind;
};

// The scene's name where a failure shows its parameter.
void PrintTo(const Scene &scene, std::ostream *out) { *out << scene.name; }

const Scene kScenes[] = {
    {"shapes_24", 24, SCENE_SHAPES},
    {"shapes_8", 8, SCENE_SHAPES},
    {"clip_picture_24", 24, SCENE_CLIP_PICTURE},
};

bool decode_fixture(const char *name, Picture *p) {
  const img_test::Bytes bytes = img_test::fixture(name);
  return img_decode_memory(&p->record, bytes.data(), static_cast<int32_t>(bytes.size())) == IMG_OK;
}

class GoldenShot : public ::testing::TestWithParam<Scene> {
 protected:
  void SetUp() override {
    if (!test_device_start(GetParam().depth)) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(golden_window_open(GOLDEN_SCENE_WIDTH, GOLDEN_SCENE_HEIGHT, &window_))
        << "the window was not shown";
  }
  void TearDown() override { golden_window_close(&window_); }

  void draw(SceneKind kind) {
    if (kind == SCENE_SHAPES) {
      golden_scene_shapes();
      return;
    }
    Picture colour, mono;
    ASSERT_TRUE(decode_fixture("colour8.ras", &colour));
    ASSERT_TRUE(decode_fixture("mono16x2.xbm", &mono));
    golden_scene_clip_picture(&colour.record, &mono.record);
  }

  GoldenWindow window_;
};

TEST_P(GoldenShot, MatchesItsGolden) {
  ASSERT_NO_FATAL_FAILURE(draw(GetParam().kind));
  std::string png, error;
  ASSERT_TRUE(golden_capture(window_, &png, &error)) << error;
  EXPECT_TRUE(golden_match(GetParam().name, png, GOLDEN_SCENE_WIDTH));
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenShot, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                           return std::string(info.param.name);
                         });

// A capture that is not the golden fails naming the difference and where
// the capture went; a missing golden says how to make it.
TEST(GoldenMatch, MismatchesAreReportedWithTheCaptureKept) {
  const char *update = std::getenv("VORLA_UPDATE_GOLDEN");
  const bool had_update = update != nullptr;
  const std::string saved = had_update ? update : "";
  unsetenv("VORLA_UPDATE_GOLDEN");  // this test must never write a golden
  std::ifstream in(std::string(VORLA_TEST_DATA_DIR) + "/golden/clip_picture_24.png",
                   std::ios::binary);
  const std::string other((std::istreambuf_iterator<char>(in)), {});
  struct Case {
    const char *name;
    const char *said;
  };
  for (const Case &c : {Case{"shapes_24", "pixels differ, the first at ("},
                        Case{"no_such_scene", "VORLA_UPDATE_GOLDEN=1 makes it"}}) {
    ::testing::AssertionResult result = golden_match(c.name, other, GOLDEN_SCENE_WIDTH);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    const std::string kept = "golden_" + std::string(c.name) + "_actual.png";
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    EXPECT_EQ(std::remove(kept.c_str()), 0) << kept;
  }
  if (had_update) setenv("VORLA_UPDATE_GOLDEN", saved.c_str(), 1);
}

}  // namespace
