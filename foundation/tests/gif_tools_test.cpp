// The GIF codec against well-kept ones, run as programs: giflib's gif2rgb
// and ImageMagick read what we write, and we read what ImageMagick and
// giflib's gifbuild write, to the same pixels. Fixtures are made in a
// scratch directory at test time; a missing tool skips its test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/tests/gif_fixture.h"

namespace {

using gif_test::Bytes;
using gif_test::decode;
using gif_test::Decoded;
using gif_test::Image;
using gif_test::random_image;

const char kGif2Rgb[] = "/usr/bin/gif2rgb";
const char kGifBuild[] = "/usr/bin/gifbuild";
// The real ImageMagick, not a stand-in that may sit earlier on the path.
const char kConvert[] = "/usr/bin/convert";

bool have(const char *tool) { return access(tool, X_OK) == 0; }

class GifTools : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    char tmpl[] = "/tmp/vlgifXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string path(const std::string &name) const { return dir + "/" + name; }

  static void write(const std::string &file, const Bytes &bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
  }
  static Bytes read(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Runs a command of our own making (the paths are the scratch
  // directory's); true when it exited with 0.
  static bool run(const std::string &command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
  }

  // The red, green and blue bytes of every pixel, as ImageMagick reads them.
  Bytes convert_rgb(const std::string &gif) const {
    const std::string out = path("convert.rgb");
    EXPECT_TRUE(run(std::string(kConvert) + " '" + gif + "' -depth 8 'rgb:" + out + "'"));
    return read(out);
  }

  // The same, as giflib's gif2rgb reads them.
  Bytes gif2rgb(const std::string &gif) const {
    const std::string out = path("gif2rgb.rgb");
    EXPECT_TRUE(run(std::string(kGif2Rgb) + " -1 -o '" + out + "' '" + gif + "'"));
    return read(out);
  }

  // A binary PPM of the image's pixels: what ImageMagick makes its GIFs of.
  static Bytes ppm(const Image &image) {
    const std::string head =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    Bytes bytes(head.begin(), head.end());
    const Bytes rgb = image.rgb();
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return bytes;
  }

  // Decodes the GIF file with ours and compares with ImageMagick's pixels.
  void expect_as_imagemagick(const std::string &gif) const {
    const Decoded d = decode(read(gif));
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.failed, 0);
    const Bytes ours = d.image.rgb();
    const Bytes theirs = convert_rgb(gif);
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs);
  }
};

// A two-colour image whose table has black first.
Image black_and_white(int32_t width, int32_t height, uint32_t seed) {
  Image image = random_image(width, height, 2, seed);
  image.palette = {0, 0, 0, 255, 255, 255};
  return image;
}

TEST_F(GifTools, OurGifsReadBackToTheSourcePixels) {
  if (!have(kGif2Rgb) || !have(kConvert)) GTEST_SKIP() << "giflib-tools or imagemagick missing";
  struct {
    const char *what;
    Image image;
  } cases[] = {
      {"black and white", black_and_white(37, 11, 1)},
      {"three colours", random_image(5, 3, 3, 2)},
      {"sixteen colours in runs", random_image(300, 120, 16, 3, true)},
      {"256 colours filling the code table", random_image(200, 100, 256, 4)},
      {"one colour, long strings", random_image(1500, 1400, 1, 5)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string gif = path("ours.gif");
    write(gif, gif_test::encode(c.image));
    const Bytes expect = c.image.rgb();
    EXPECT_TRUE(gif2rgb(gif) == expect);
    EXPECT_TRUE(convert_rgb(gif) == expect);
  }
}

TEST_F(GifTools, GifsImageMagickWritesReadAsImageMagickReadsThem) {
  if (!have(kConvert)) GTEST_SKIP() << "imagemagick missing";
  struct {
    const char *what;
    Image image;
    bool interlaced;
  } cases[] = {
      {"256 colours filling the code table", random_image(200, 100, 256, 6), false},
      {"interlaced", random_image(83, 77, 200, 7), true},
      {"interlaced runs", random_image(64, 10, 16, 8, true), true},
      {"black and white", black_and_white(50, 20, 9), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = path("source.ppm");
    const std::string gif = path("im.gif");
    write(source, ppm(c.image));
    ASSERT_TRUE(run(std::string(kConvert) + " '" + source + "'" +
                    (c.interlaced ? " -interlace GIF" : "") + " '" + gif + "'"));
    const Bytes bytes = read(gif);
    ASSERT_GT(bytes.size(), 16u);
    if (c.image.colours() == 2) {
      // The case of the swap: a two-colour table with black first.
      EXPECT_EQ(bytes[10] & 0x87, 0x80);
      EXPECT_EQ(Bytes(bytes.begin() + 13, bytes.begin() + 16), (Bytes{0, 0, 0}));
    }
    expect_as_imagemagick(gif);
  }
}

// The text gifbuild makes a GIF of: a global table of four colours and
// one image with a local table of the image's colours.
std::string gifbuild_text(const Image &image, bool interlaced) {
  const char keys[] = "0123456789abcdefghijklmnopqrstuv";
  std::string text = "screen width " + std::to_string(image.width) + "\nscreen height " +
                     std::to_string(image.height) +
                     "\nscreen colors 4\nscreen background 0\npixel aspect byte 0\n\n"
                     "screen map\n\trgb 001 002 003 is 0\n\trgb 004 005 006 is 1\n"
                     "\trgb 007 008 009 is 2\n\trgb 010 011 012 is 3\nend\n\n"
                     "image # 1\nimage left 0\nimage top 0\n";
  if (interlaced) text += "image interlaced\n";
  text += "image map\n";
  for (int32_t c = 0; c < image.colours(); c++) {
    text += "\trgb";
    for (int i = 0; i < 3; i++) text += " " + std::to_string(image.palette[3 * c + i]);
    text += std::string(" is ") + keys[c] + "\n";
  }
  text += "end\nimage bits " + std::to_string(image.width) + " by " + std::to_string(image.height) +
          "\n";
  for (int32_t y = 0; y < image.height; y++) {
    for (int32_t x = 0; x < image.width; x++) text += keys[image.pixels[y * image.width + x]];
    text += "\n";
  }
  return text;
}

TEST_F(GifTools, LocalColourTablesOfGifbuildReadAsImageMagickReadsThem) {
  if (!have(kGifBuild) || !have(kConvert)) GTEST_SKIP() << "giflib-tools or imagemagick missing";
  struct {
    const char *what;
    Image image;
    bool interlaced;
  } cases[] = {
      {"sixteen colours", random_image(20, 13, 16, 10), false},
      {"thirty-two colours, interlaced", random_image(33, 19, 32, 11), true},
      {"black and white", black_and_white(9, 5, 12), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = path("image.txt");
    const std::string gif = path("local.gif");
    const std::string body = gifbuild_text(c.image, c.interlaced);
    write(text, Bytes(body.begin(), body.end()));
    ASSERT_TRUE(run(std::string(kGifBuild) + " '" + text + "' > '" + gif + "'"));
    const Bytes bytes = read(gif);
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(bytes[13 + 12 + 9] & 0x80, 0x80);  // the image has a local table
    expect_as_imagemagick(gif);
    EXPECT_TRUE(decode(bytes).image.rgb() == c.image.rgb());
  }
}

}  // namespace
