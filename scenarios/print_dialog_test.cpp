// The print and page setup dialogs as a user meets them: File > Print
// asks for the printer, copies, pages and a PostScript file before it
// prints, and the printout holds the sheet's drawing objects where the
// screen shows them (Ghostscript renders the page); File > Page Setup >
// Page Setup opens a dialog, not a question; a print job whose print
// program fails says so in a message box.
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "scenarios/scenario.h"
#include "shell/form_dialog.h"

namespace {

// The print dialog's rows (shell/print_dialog.cpp).
enum PrintRow { FILE_NAME_ROW = 4 };

constexpr uint32_t kRed = 0xff0000, kBlue = 0x0000ff;
// How far the box may stand from where the screen shows it, as a share of
// the distance between the two marks.
constexpr double kTolerance = 0.04;

// The bounds of the pixels of one colour in a picture.
struct Bounds {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  void add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  bool found() const { return right >= 0; }
};

// A picture as rows of 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  // The pixels of `colour` left and right of column `split`.
  Bounds of(uint32_t colour, int from_x = 0, int to_x = 1 << 30) const {
    Bounds b;
    for (int y = 0; y < height; y++)
      for (int x = std::max(from_x, 0); x < std::min(to_x, width); x++)
        if (rgb[size_t(y) * size_t(width) + size_t(x)] == colour) b.add(x, y);
    return b;
  }
};

// Where the box lies measured from the first mark (B2) towards the second
// (F9), as shares of the distance between them: left, top, right, bottom.
std::vector<double> relative_box(const Picture &p) {
  const Bounds box = p.of(kRed), marks = p.of(kBlue);
  if (!box.found() || !marks.found()) return {};
  const int middle = (marks.left + marks.right) / 2;
  const Bounds first = p.of(kBlue, 0, middle), second = p.of(kBlue, middle);
  const double x0 = first.left, y0 = first.top;
  const double dx = second.left - x0, dy = second.top - y0;
  if (dx <= 0 || dy <= 0) return {};
  return {(box.left - x0) / dx, (box.top - y0) / dy, (box.right - x0) / dx, (box.bottom - y0) / dy};
}

class PrintDialogScenario : public Scenario {
 protected:
  // Ghostscript's rendering of the PostScript file `name`, or an empty
  // picture when it cannot read it.
  Picture render(const std::string &name) const {
    const std::string out = path(name + ".ppm");
    const std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 '-sOutputFile=" + out + "' '" +
        path(name) + "' >/dev/null 2>&1";
    Picture p;
    if (std::system(command.c_str()) != 0) return p;
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    int depth = 0;
    in >> magic;
    // Ghostscript writes a comment line after the magic number.
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 16, '\n');
    in >> p.width >> p.height >> depth;
    in.get();
    if (magic != "P6" || p.width <= 0 || p.height <= 0 || depth != 255) return Picture{};
    std::vector<unsigned char> bytes(size_t(p.width) * size_t(p.height) * 3);
    in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
      p.rgb.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    return p;
  }
  Picture screen(Window sheet) const {
    const Box box = root_box(sheet);
    const XPixels x = picture(sheet, 0, 0, box.width, box.height);
    return Picture{x.width, x.height, x.rgb};
  }
  void click_row(Window dialog, int row, int dx) {
    click(dialog, kFormLayout.field_x + dx,
          kFormLayout.first_row_y + row * kFormLayout.row_step + kFormLayout.row_height / 2);
  }
};

TEST_F(PrintDialogScenario, APrintoutToAFileHoldsTheDrawingWhereTheScreenShowsIt) {
  ASSERT_TRUE(make_document(
      "drawing.vpd",
      {"PUT \"X\" INTO B2", "PUT \"X\" INTO F9", "SELECT B2", "SELECT MORE F9",
       "ATTRIBUTE FONT COLOUR 16711680", "OBJECT CREATE BOX C4..D6", "ATTRIBUTE FILL PATTERN 1",
       "ATTRIBUTE FILL COLOUR 255", "ATTRIBUTE FILL BACKGROUND 255"}));
  const Window sheet = start({"drawing.vpd"}, "drawing.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  std::vector<double> shown;
  ASSERT_TRUE(await([&] { return (shown = relative_box(screen(sheet))).size() == 4; }))
      << "the box and the marks do not show";

  ASSERT_TRUE(choose_menu_item(MENU_FILE, "p"));  // Print...
  const Window dialog = await_dialog("print_popup");
  ASSERT_NE(dialog, None) << "no print dialog: " << child_.err;
  click_row(dialog, FILE_NAME_ROW, 40);
  type("page.ps\n");
  Picture page;
  EXPECT_TRUE(await([&] {
    return file_exists("page.ps") && !(page = render("page.ps")).rgb.empty();
  })) << "no printout Ghostscript reads: "
      << child_.err;
  EXPECT_FALSE(file_exists(kPrintout)) << "the printout went to the printer as well";
  const std::vector<double> printed = relative_box(page);
  ASSERT_EQ(printed.size(), 4u) << "the printout lacks the box or the marks";
  for (int i = 0; i < 4; i++)
    EXPECT_NEAR(printed[size_t(i)], shown[size_t(i)], kTolerance) << "edge " << i;
  EXPECT_FALSE(quit_discarding()) << "printing changed the document";
  expect_clean_exit();
}

TEST_F(PrintDialogScenario, PageSetupIsADialogAndAFailedPrintJobSaysSo) {
  // The print program cannot copy the printout there.
  extra_env_["VORLA_PRINT_TO"] = path("no-such-folder/printed.ps");
  ASSERT_TRUE(make_document("sales.vpd", {"PUT \"Apples\" INTO A1", "PUT 1234 INTO B1"}));
  const Window sheet = start({"sales.vpd"}, "sales.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "up"));  // Page Setup > Page Setup...
  const Window setup = await_dialog("page_setup_popup");
  ASSERT_NE(setup, None) << "no page setup dialog: " << child_.err;
  EXPECT_EQ(window_named("msg_popup"), None) << "Page Setup asked a question";
  key(XK_Escape);
  ASSERT_TRUE(await([&] { return window_named("page_setup_popup") == None; }));

  ASSERT_TRUE(choose_menu_item(MENU_FILE, "p"));
  const Window dialog = await_dialog("print_popup");
  ASSERT_NE(dialog, None) << "no print dialog: " << child_.err;
  key(XK_Return);
  EXPECT_NE(await_dialog("msg_popup"), None) << "the failed job said nothing: " << child_.err;
  key(XK_Return);
  EXPECT_FALSE(quit_discarding()) << "printing changed the document";
  expect_clean_exit();
}

}  // namespace
