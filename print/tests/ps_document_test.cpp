// Whole PostScript documents: the structure of the header, pages and
// trailer, and Ghostscript's rendering of them compared pixel by pixel
// with what the page function drew. The screen device is started for the
// metrics and font lists it shares with the PostScript device.
#include "print/ps_document.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "print/ps_device.h"
#include "print/ps_output.h"
#include "print/tests/ghostscript_raster.h"
#include "shell/window_kinds.h"
#include "testsupport/ps_expand.h"
#include "testsupport/x_session.h"

namespace {

constexpr ColorSpec kBlack = color_spec(0x000000, 1);
constexpr ColorSpec kWhite = color_spec(0xffffff, 1);
const LenString kHelvetica[] = "\x09Helvetica";

struct Drawn {
  std::vector<int32_t> pages;
};

// Each page: a black box whose left edge moves with the page number, a
// grey checkerboard box, and a line of text.
int draw_page(Port *, int32_t *page, void *user) {
  static_cast<Drawn *>(user)->pages.push_back(*page);
  if (*page < 0) return 1;
  dev_ops->set_fill(kBlack, kWhite);
  const int32_t left = 100 + 20 * *page;
  dev_ops->rect(100, left, 199, left + 49, 1, 0);
  dev_ops->set_fill(color_spec(0x0000ff, 4), kWhite);
  dev_ops->rect(300, 100, 363, 163, 1, 0);
  FontRequest font{kBlack, 24, 0, 0, kHelvetica};
  dev_ops->set_font(&font);
  const LenString text[] = "\x0cHello (100%)";
  dev_ops->pstring_at(500, 100, text);
  return *page < 3;
}

// One page of a table: 40 lines of 8 texts each under a rule, as a sheet
// of numbers prints.
int draw_table(Port *, int32_t *page, void *user) {
  static_cast<Drawn *>(user)->pages.push_back(*page);
  if (*page < 0) return 1;
  FontRequest font{kBlack, 9, 0, 0, kHelvetica};
  dev_ops->set_font(&font);
  dev_ops->set_pen(kBlack, kWhite, 20);
  for (int row = 0; row < 40; row++) {
    const int32_t y = 60 + 16 * row;
    for (int column = 0; column < 8; column++) {
      char text[16];
      std::snprintf(text, sizeof text, "%d.%d", row * 37 + column, column);
      dev_ops->text_at(y, 40 + 66 * column, text, int16_t(std::strlen(text)));
    }
    dev_ops->hv_line(y + 4, 36, y + 4, 570, 0);
  }
  return 0;
}

class PsDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    saved_ops_ = dev_ops;
    saved_port_ = current_port;
    port_.resolution_x = port_.resolution_y = 72;
    port_.view = Rect{0, 0, 791, 611};
    port_.window_kind = WINDOW_KIND_WORKSHEET;
    ps_device()->clip_depth = 0;
    ps_device()->written_depth = 0;
  }
  void TearDown() override {
    mem_free_and_null(&port_.font_name);
    if (saved_ops_ == nullptr) return;
    dev_ops = saved_ops_;
    current_port = saved_port_;
  }
  std::string render(int16_t first, int16_t last, int16_t landscape = 0,
                     PsPageFn page_fn = draw_page) {
    PsRenderRequest r{};
    r.port = &port_;
    r.page_fn = page_fn;
    r.user = &drawn_;
    r.box = Rect{0, 0, 792, 612};
    r.landscape = landscape;
    r.first_page = first;
    r.last_page = last;
    r.origin_y = 792;
    int32_t length = 0;
    char *text = ps_render_document(&r, &length);
    std::string s = text != nullptr ? std::string(text, size_t(length)) : std::string();
    mem_free_and_null(&text);
    EXPECT_EQ(ps_page_scale, 1.0);
    return s;
  }

  Port port_{};
  Drawn drawn_;
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

TEST_F(PsDocumentTest, ThreePagesRenderWhereTheyWereDrawn) {
  const std::string doc = render(1, 9);
  ASSERT_EQ(drawn_.pages, (std::vector<int32_t>{-1, 1, 2, 3}));
  // Three pages make no encapsulated file.
  EXPECT_EQ(doc.rfind("%!PS-Adobe-3.0\n%%Creator: ", 0), 0u);
  EXPECT_NE(doc.find("%%BoundingBox: 0 0 612 792\n"), std::string::npos);
  EXPECT_NE(doc.find("\n%%Page: 3 3\n"), std::string::npos);
  EXPECT_NE(doc.find("(Hello \\050100\\045\\051)"), std::string::npos);
  EXPECT_NE(doc.find("%%Trailer\n%%Pages: 3\n"), std::string::npos);
  // A grey port's prolog has the grey procedures only.
  EXPECT_NE(doc.find("/GF {"), std::string::npos);
  EXPECT_EQ(doc.find("/CF {"), std::string::npos);
  EXPECT_EQ(doc.find("/SC "), std::string::npos);

  ASSERT_TRUE(ghostscript(doc, "nullpage", 72, nullptr));
  std::vector<Raster> pages;
  ASSERT_TRUE(ghostscript(doc, "pgmraw", 72, &pages));
  ASSERT_EQ(pages.size(), 3u);
  for (int p = 1; p <= 3; p++) {
    const Raster &r = pages[size_t(p - 1)];
    ASSERT_EQ(r.width, 612);
    ASSERT_EQ(r.height, 792);
    const int left = 100 + 20 * p;
    EXPECT_GT(r.ink(left + 1, 101, left + 48, 198), 0.99) << "page " << p;
    EXPECT_LT(r.ink(left - 10, 101, left - 2, 198), 0.01) << "page " << p;
    EXPECT_LT(r.ink(left + 51, 101, left + 60, 198), 0.01) << "page " << p;
    EXPECT_NEAR(r.ink(100, 300, 163, 363), 0.5, 0.05) << "page " << p;
    // The text sits on its baseline at y 500, right of x 100.
    EXPECT_GT(r.ink(100, 482, 250, 499), 0.05) << "page " << p;
    EXPECT_LT(r.ink(100, 505, 250, 520), 0.01) << "page " << p;
    EXPECT_LT(r.ink(0, 0, 90, 90), 0.001) << "page " << p;
  }
}

TEST_F(PsDocumentTest, PatternFillHasItsInkAtPrinterResolution) {
  port_.resolution_x = port_.resolution_y = 300;
  port_.color_flag = 1;
  const std::string doc = render(1, 1);
  EXPECT_EQ(doc.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);  // one page: encapsulated
  EXPECT_NE(doc.find("/CF {"), std::string::npos);
  EXPECT_NE(doc.find("/SC /setrgbcolor load def"), std::string::npos);
  Raster page;
  ASSERT_TRUE(ghostscript_one_page(doc, 300, &page));
  ASSERT_EQ(page.width, 2550);
  // The box of 64 pixels at 300 dpi, the checkerboard of pattern 4.
  EXPECT_NEAR(page.ink(100, 300, 163, 363), 0.5, 0.1);
  EXPECT_GT(page.ink(141, 101, 168, 198), 0.99);
}

TEST_F(PsDocumentTest, PageRange) {
  struct Case {
    int16_t first, last;
    std::vector<int32_t> pages;
    const char *count;
  } cases[] = {
      {0, 2, {-1, 1, 2}, "%%Pages: 2\n"},
      {3, 1, {-1, 3}, "%%Pages: 1\n"},
      {2, 9, {-1, 2, 3}, "%%Pages: 2\n"},
  };
  for (const Case &c : cases) {
    drawn_.pages.clear();
    const std::string doc = render(c.first, c.last);
    EXPECT_EQ(drawn_.pages, c.pages) << c.first;
    EXPECT_NE(doc.find(c.count), std::string::npos) << c.first;
  }
}

// The header names the user from the password entry, and leaves the line
// out when there is none: the real user id is moved to one without an
// entry for the rendering (root can, and can take its own back).
TEST_F(PsDocumentTest, TheForLineNeedsAPasswordEntry) {
  const passwd *entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string user = entry->pw_name;
  const std::string with = render(1, 1);
  EXPECT_NE(with.find("\n%%For: "), std::string::npos);
  EXPECT_NE(with.find(" (" + user + ")\n"), std::string::npos);
  if (getuid() != 0 || getlogin() != nullptr) GTEST_SKIP() << "needs root without a login name";
  constexpr uid_t kNobodyKnown = 54321;
  ASSERT_EQ(getpwuid(kNobodyKnown), nullptr);
  ASSERT_EQ(setresuid(kNobodyKnown, 0, 0), 0);
  const std::string without = render(1, 1);
  ASSERT_EQ(setresuid(0, 0, 0), 0);
  EXPECT_EQ(without.find("%%For"), std::string::npos);
  EXPECT_NE(without.find("%%BoundingBox: 0 0 612 792\n"), std::string::npos);
}

TEST_F(PsDocumentTest, LandscapeTurnsBeforeItMoves) {
  const std::string portrait = render(1, 1);
  const std::string landscape = render(1, 1, 1);
  EXPECT_NE(portrait.find("save\n2 setlinecap\n0 792 TR\n[1 0 0 -1 0 0] CN\n1.000 1.000 SL\n"),
            std::string::npos);
  EXPECT_NE(landscape.find("save\n2 setlinecap\n[-1 0 0 1 0 0] CN 90 RO\n0 792 TR\n"),
            std::string::npos);
}

// A long page drawing is written compressed, and Ghostscript renders it
// as it renders the drawing itself.
TEST_F(PsDocumentTest, ALongDrawingIsCompressedAndRendersAsItself) {
  const std::string doc = render(1, 1, 0, draw_table);
  ASSERT_NE(doc.find("\nLZ\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("%%LanguageLevel: 2\n"), std::string::npos);
  const std::string plain = ps_expanded(doc);
  EXPECT_EQ(plain.find("\nLZ\n"), std::string::npos);
  EXPECT_NE(plain.find("(1450.7)"), std::string::npos) << plain;
  EXPECT_LT(doc.size(), plain.size());
  std::vector<Raster> compressed, expanded;
  ASSERT_TRUE(ghostscript(doc, "pgmraw", 100, &compressed));
  ASSERT_TRUE(ghostscript(plain, "pgmraw", 100, &expanded));
  ASSERT_EQ(compressed.size(), 1u);
  ASSERT_EQ(expanded.size(), 1u);
  EXPECT_EQ(compressed[0].pixels, expanded[0].pixels);
  EXPECT_GT(compressed[0].ink(0, 0, compressed[0].width - 1, compressed[0].height - 1), 0.001);
}

}  // namespace
