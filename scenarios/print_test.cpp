// Printing as a user meets it: File > Print Preview shows the sheet's
// page, Escape closes it; File > Print and OK in its dialog print the
// sheet through the print program into a PostScript file that
// Ghostscript reads to its end and that holds the sheet's texts and
// numbers.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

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

  ASSERT_TRUE(choose_menu_item(MENU_FILE, "p"));  // Print...
  ASSERT_NE(await_dialog("print_popup"), None) << "no print dialog: " << child_.err;
  key(XK_Return);  // to the printer, as it stands
  // The print program copies the spool file: read until it is whole.
  EXPECT_TRUE(await([&] { return file_exists(kPrintout) && ghostscript_reads(); }))
      << "no printout Ghostscript reads: " << child_.err;
  const std::string text = printed_text();
  for (const std::string &expected : kTexts)
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
  const std::string postscript = ps_expanded(read_file(kPrintout));
  for (const std::string &expected : kTexts)
    EXPECT_NE(postscript.find("(" + expected + ")"), std::string::npos) << expected;
  EXPECT_FALSE(quit_discarding()) << "printing changed the document";
  expect_clean_exit();
}

}  // namespace
