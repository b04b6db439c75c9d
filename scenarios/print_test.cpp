// Printing as a user meets it: File > Print Preview shows the sheet's
// page, Escape closes it; File > Print and OK in its dialog print the
// sheet through the print program into a PostScript file that
// Ghostscript reads to its end and that holds the sheet's texts and
// numbers. A document of version 2 set to print centred prints centred
// when it is opened again. A plain sheet printed after a charted document
// was printed and closed has as many pages as printed alone.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "scenarios/scenario.h"
#include "testsupport/ps_expand.h"

namespace {

class PrintScenario : public Scenario {
 protected:
  // Whether Ghostscript reads the printout to its end without an error.
  bool ghostscript_reads() const {
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" +
                                path(kPrintout) + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // Prints the document in front through File > Print and OK; whether a
  // printout Ghostscript reads came.
  bool print_front_document() {
    if (!choose_menu_item(MENU_FILE, "p") || await_dialog("print_popup") == None) return false;
    key(XK_Return);  // to the printer, as it stands
    // The print program copies the spool file: read until it is whole.
    return await([&] { return file_exists(kPrintout) && ghostscript_reads(); });
  }
  // The middle of what the printout inks, in points from the page's
  // lower left corner; (-1, -1) when Ghostscript gives no bounds.
  std::pair<double, double> printed_middle() const {
    const std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + path(kPrintout) + "' 2>&1 >/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    char line[256];
    while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr)
      std::sscanf(line, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1);
    if (pipe != nullptr) pclose(pipe);
    if (x1 < 0) return {-1, -1};
    return {(x0 + x1) / 2, (y0 + y1) / 2};
  }
  // The pages of a PostScript file of the scenario's directory.
  int pages_of(const std::string &name) const {
    const std::string text = read_file(name);
    int pages = 0;
    for (size_t at = text.find("%%Page: "); at != std::string::npos;
         at = text.find("%%Page: ", at + 1))
      pages += at == 0 || text[at - 1] == '\n' ? 1 : 0;
    return pages;
  }
  // The text Ghostscript finds on the printout's pages.
  std::string printed_text() const {
    const std::string command = "ps2ascii '" + path(kPrintout) + "' 2>/dev/null";
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
  }
};

const std::vector<std::string> kTexts = {"Quarter", "Apples", "Pears", "1234", "5678"};

TEST_F(PrintScenario, ThePreviewShowsThePageAndThePrintoutHoldsTheSheet) {
  ASSERT_TRUE(make_document(
      "sales.vpd", {"PUT \"Quarter\" INTO A1", "PUT \"Apples\" INTO A2", "PUT \"Pears\" INTO A3",
                    "PUT 1234 INTO B2", "PUT 5678 INTO B3"}));
  const Window sheet = start({"sales.vpd"}, "sales.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<Window> before = program_windows();
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "t"));  // Print Preview
  Window preview = None;
  ASSERT_TRUE(await([&] {
    for (Window w : program_windows())
      if (std::find(before.begin(), before.end(), w) == before.end() && has_focus(w))
        return (preview = w) != None;
    return false;
  })) << "no preview: "
      << child_.err;
  const Box box = root_box(preview);
  EXPECT_TRUE(await([&] { return has_ink(picture(preview, 0, 0, box.width, box.height)); }))
      << "the preview shows nothing";
  key(XK_Escape);
  ASSERT_TRUE(await([&] {
    const std::vector<Window> now = program_windows();
    return std::find(now.begin(), now.end(), preview) == now.end();
  })) << "Escape left the preview";
  ASSERT_TRUE(await([&] { return has_focus(sheet); }));

  EXPECT_TRUE(print_front_document()) << "no printout Ghostscript reads: " << child_.err;
  const std::string text = printed_text();
  for (const std::string &expected : kTexts)
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
  const std::string postscript = ps_expanded(read_file(kPrintout));
  for (const std::string &expected : kTexts)
    EXPECT_NE(postscript.find("(" + expected + ")"), std::string::npos) << expected;
  EXPECT_FALSE(quit_discarding()) << "printing changed the document";
  expect_clean_exit();
}

// Version 2 keeps where the page sits in its print settings: a document
// saved so, set to print centred, prints in the middle of the page (a US
// letter page, 612 by 792 points) when opened again, not at the top left.
TEST_F(PrintScenario, AVersionTwoDocumentSetToPrintCentredPrintsCentred) {
  ASSERT_TRUE(make_document("new.vpd", {"PUT \"Centred text\" INTO A1", "PAGE SETUP PLACEMENT 5",
                                        "SAVE COPY \"2\" AS \"" + path("old.vpd") + "\""}));
  ASSERT_NE(start({"old.vpd"}, "old.vpd"), None) << child_.err;
  ASSERT_TRUE(print_front_document()) << "no printout Ghostscript reads: " << child_.err;
  const auto [x, y] = printed_middle();
  EXPECT_NEAR(x, 612 / 2, 12) << "across";
  EXPECT_NEAR(y, 792 / 2, 12) << "down";
  EXPECT_FALSE(quit_discarding()) << "printing changed the document";
  expect_clean_exit();
}

// One run of the program prints a charted document, closes it and then
// prints a sheet of plain numbers: nothing the chart's printing left
// behind costs that sheet a page.
TEST_F(PrintScenario, APlainSheetPrintedAfterAChartedDocumentWasClosedHasAllItsPages) {
  ASSERT_TRUE(
      make_document("chart.vpd", {"PUT \"North\" INTO B1", "PUT 10 INTO B2", "PUT 20 INTO B3",
                                  "OBJECT CREATE CHART D2..H14 DATA B1..B3"}));
  const auto plain = [&](const std::string &printout) {
    return std::vector<std::string>{"OPEN NEW WORKSHEET \"plain\"", "PUT 1234.5 INTO A1..Y400",
                                    "PRINT PAGES 1 TO 999 AS \"" + path(printout) + "\""};
  };
  ASSERT_TRUE(run_batch(plain("alone.ps")));
  std::vector<std::string> after = {"OPEN \"" + path("chart.vpd") + "\"",
                                    "PRINT PAGES 1 TO 999 AS \"" + path("chart.ps") + "\"",
                                    "SAVE CLOSE QUIETLY"};
  for (const std::string &line : plain("after.ps")) after.push_back(line);
  ASSERT_TRUE(run_batch(after));
  EXPECT_GE(pages_of("chart.ps"), 1) << "the chart was not printed";
  // 400 rows of 25 numbers take many pages.
  EXPECT_GT(pages_of("alone.ps"), 10);
  EXPECT_EQ(pages_of("after.ps"), pages_of("alone.ps"));
}

}  // namespace
