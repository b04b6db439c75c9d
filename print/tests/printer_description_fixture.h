// Cases that read printer descriptions of their own: the message file's
// keywords are loaded, and the description and printer state the process
// holds are put aside for each case and put back after it.
#ifndef VORLA_PRINT_TESTS_PRINTER_DESCRIPTION_FIXTURE_H
#define VORLA_PRINT_TESTS_PRINTER_DESCRIPTION_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "extern/keyword_scan.h"
#include "foundation/messages.h"
#include "graphics/pairlist.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"

// Puts the process's description aside while it lives; what was read in
// the meantime is freed when it ends.
class PrinterDescriptionScope {
 public:
  PrinterDescriptionScope() : saved_(printer_description), saved_state_(printer_state) {
    LenString name[PSTR_MAX_LEN + 2];
    EXPECT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
    printer_description = PrinterDescription{};
    printer_state = PrinterState{};
  }
  ~PrinterDescriptionScope() {
    printer_descriptions_clear();
    printer_description = saved_;
    printer_state = saved_state_;
  }
  PrinterDescriptionScope(const PrinterDescriptionScope &) = delete;
  PrinterDescriptionScope &operator=(const PrinterDescriptionScope &) = delete;

  // Parses the text as the loader does; the line a failure is reported at
  // goes to `line`.
  static int parse(std::string text, int *line = nullptr) {
    prdesc_line_counter = 0;
    upcase_outside_quotes(text.data());
    const int ok = printer_descriptions_parse(text.data());
    if (line != nullptr) *line = prdesc_line_counter + 1;
    return ok;
  }
  // Replaces the description by one whose only printer, current, has these
  // faces; none leaves no printer at all.
  static void use_faces(const char *const *faces, size_t count) {
    printer_descriptions_clear();
    printer_state.current = 0;
    if (count == 0) return;
    std::string text = "FONTSET \"Postscript\"\n";
    for (size_t i = 0; i < count; i++) text += std::string("FACE \"") + faces[i] + "\"\n";
    EXPECT_EQ(parse(text + "FAMILY \"Any\"\nEND SET\n"), 1);
  }
  // Replaces the description by the one the product ships, its first
  // printer current.
  static void use_shipped() {
    printer_descriptions_clear();
    printer_state.current = 0;
    std::ifstream file(VORLA_BUILD_DATA_DIR "/printers.def");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(parse(text.str()), 1);
  }

 private:
  PrinterDescription saved_;
  PrinterState saved_state_;
};

class PrinterDescriptionTest : public ::testing::Test {
 protected:
  static int parse(std::string text, int *line = nullptr) {
    return PrinterDescriptionScope::parse(std::move(text), line);
  }

 private:
  PrinterDescriptionScope scope_;
};

#endif
