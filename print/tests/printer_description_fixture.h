// Cases that read printer descriptions of their own: the message file's
// keywords are loaded, and the description and printer state the process
// holds are put aside for each case and put back after it.
#ifndef VORLA_PRINT_TESTS_PRINTER_DESCRIPTION_FIXTURE_H
#define VORLA_PRINT_TESTS_PRINTER_DESCRIPTION_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "extern/keyword_scan.h"
#include "foundation/messages.h"
#include "print/pairlist.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"

class PrinterDescriptionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
  }
  void SetUp() override {
    saved_ = printer_description;
    saved_state_ = printer_state;
    printer_description = PrinterDescription{};
    printer_state = PrinterState{};
  }
  void TearDown() override {
    printer_descriptions_clear();
    printer_description = saved_;
    printer_state = saved_state_;
  }

  // Parses the text as the loader does; the line a failure is reported at
  // goes to `line`.
  static int parse(std::string text, int *line = nullptr) {
    prdesc_line_counter = 0;
    upcase_outside_quotes(text.data());
    const int ok = printer_descriptions_parse(text.data());
    if (line != nullptr) *line = prdesc_line_counter + 1;
    return ok;
  }

 private:
  PrinterDescription saved_{};
  PrinterState saved_state_{};
};

#endif
