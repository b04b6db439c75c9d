// The page setup dialog: printer, paper, orientation, the four margins,
// the header and footer cells, the print area (set to the selection or
// cleared) and the printout's place on the page. OK runs the statements
// that make the answers the current page setup's.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "data/messages.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "shell/message_box_motif.h"
#include "shell/print_dialog.h"
#include "shell/print_dialog_fields.h"

namespace {

// The order must match the initialiser of `fields` in page_setup_dialog_run, since these values
// index that array; ROWS is its length.
enum Row {
  PRINTER,
  PAPER,
  ORIENTATION,
  MARGIN_TOP,
  MARGIN_LEFT,
  MARGIN_RIGHT,
  MARGIN_BOTTOM,
  HEADER,
  FOOTER,
  PRINT_AREA,
  PLACEMENT,
  ROWS
};

constexpr int kTwipsPerInch = 1440;
constexpr double kMostInches = 10;
// The margins' rows and statement words, and their slots in the setup
// (top, left, bottom, right).
struct MarginRow {
  Row row;
  const char *word;
  int slot;
};
// The entry order is also the order of the `twips` array, which differs from the slots: twips[2]
// is the right margin and is compared with margins[3].
constexpr MarginRow kMargins[] = {{MARGIN_TOP, "TOP", 0},
                                  {MARGIN_LEFT, "LEFT", 1},
                                  {MARGIN_RIGHT, "RIGHT", 3},
                                  {MARGIN_BOTTOM, "BOTTOM", 2}};
// The choices of the header and footer rows after "as it is", by the
// alignment words of the statements.
constexpr const char *kAlignWords[] = {"LEFT", "CENTER", "RIGHT"};
constexpr uint8_t kPlacementCentred = 0x22;

// The form fields point into these arrays, so this object has to outlive every run of the form.
struct Choices {
  NameChoices printers, papers;
  const char *orientations[2];
  const char *bands[4];
  const char *areas[3];
  const char *placements[2];
};

// Keeps the pointer without copying the items, and preselects the first one.
void choice(FormField *field, const char *const *items, int count) {
  field->choices = items;
  field->choice_count = count;
  field->chosen = 0;
}

void fill(const PageSetup *setup, FormField *fields, Choices *c) {
  print_fields_printers(setup, &c->printers, &fields[PRINTER]);
  print_fields_papers(setup, &c->papers, &fields[PAPER]);
  print_fields_orientation(setup, c->orientations, &fields[ORIENTATION]);
  // Shows inches with two decimals: 1080 twips appear as "0.75".
  for (const MarginRow &m : kMargins)
    std::snprintf(fields[m.row].text, FORM_TEXT_MAX, "%.2f",
                  setup->margins[m.slot] / double(kTwipsPerInch));
  // Choices 1 to 3 must follow the order of kAlignWords, which apply_band indexes with the choice
  // less one.
  const int bands[] = {MSG_CHOICE_KEEP, MSG_CHOICE_CELLS_LEFT, MSG_CHOICE_CELLS_CENTRE,
                       MSG_CHOICE_CELLS_RIGHT};
  for (int i = 0; i < 4; i++) c->bands[i] = msgfile_cstr(bands[i]);
  choice(&fields[HEADER], c->bands, 4);
  choice(&fields[FOOTER], c->bands, 4);
  c->areas[0] = msgfile_cstr(MSG_CHOICE_KEEP);
  c->areas[1] = msgfile_cstr(MSG_CHOICE_SELECTED_CELLS);
  c->areas[2] = msgfile_cstr(MSG_CHOICE_WHOLE_SHEET);
  choice(&fields[PRINT_AREA], c->areas, 3);
  c->placements[0] = msgfile_cstr(MSG_CHOICE_TOP_LEFT);
  c->placements[1] = msgfile_cstr(MSG_CHOICE_CENTRED);
  choice(&fields[PLACEMENT], c->placements, 2);
  // Any placement other than the centred code is shown as the first choice.
  fields[PLACEMENT].chosen = setup->placement == kPlacementCentred ? 1 : 0;
}

// The margins in twips, or false when one is no number of inches in range.
bool margins_of(const FormField *fields, int twips[4]) {
  for (int i = 0; i < 4; i++) {
    const char *text = fields[kMargins[i].row].text;
    char *end = nullptr;
    // strtod reports a range error only through errno and does not clear it, so an old value must
    // be reset first.
    errno = 0;
    const double inches = std::strtod(text, &end);
    while (end != nullptr && *end == ' ') end++;
    // Empty text leaves `end` at the start, and "1.25in" leaves a rest. The negated range test
    // also turns away "nan", which strtod accepts but which fails every comparison.
    if (errno != 0 || end == text || *end != '\0' || !(inches >= 0 && inches <= kMostInches))
      return false;
    // Adding one half rounds to the nearest twip: 0.29 inch is 417.6, which is stored as 418.
    twips[i] = static_cast<int>(inches * kTwipsPerInch + 0.5);
  }
  return true;
}

// Choice 0 keeps the band and runs nothing. Choice 2 for the header runs "PRINT HEADER SELECTION"
// and then "PRINT HEADER ALIGN CENTER".
bool apply_band(const char *band, int chosen) {
  if (chosen <= 0) return true;
  char statement[64];
  std::snprintf(statement, sizeof statement, "PRINT %s SELECTION", band);
  if (!print_fields_run(statement)) return false;
  std::snprintf(statement, sizeof statement, "PRINT %s ALIGN %s", band, kAlignWords[chosen - 1]);
  return print_fields_run(statement);
}

// Runs one statement after another and gives up at the first that fails; nothing here takes back
// the statements already run.
bool apply(const PageSetup *setup, const FormField *fields, const int twips[4]) {
  if (!print_fields_apply(setup, fields[PRINTER], fields[PAPER], fields[ORIENTATION])) return false;
  char statement[64];
  for (int i = 0; i < 4; i++) {
    // Unchanged margins produce no statement.
    if (twips[i] == setup->margins[kMargins[i].slot]) continue;
    std::snprintf(statement, sizeof statement, "PAGE SETUP MARGIN %s %d", kMargins[i].word,
                  twips[i]);
    if (!print_fields_run(statement)) return false;
  }
  if (!apply_band("HEADER", fields[HEADER].chosen) || !apply_band("FOOTER", fields[FOOTER].chosen))
    return false;
  const int area = fields[PRINT_AREA].chosen;
  if (area != 0 && !print_fields_run(area == 1 ? "PRINT AREA" : "PRINT AREA CLEAR")) return false;
  const bool centred = fields[PLACEMENT].chosen == 1;
  // Compares only centred against not centred, so another placement code in the setup is left
  // alone unless the user picks centred.
  if (centred == (setup->placement == kPlacementCentred)) return true;
  return print_fields_run(centred ? "PAGE SETUP PLACEMENT 5" : "PAGE SETUP PLACEMENT 1");
}

}  // namespace

// Returns 0 when the document has no page setup or a statement fails, and 1 after a cancel or when
// all the statements ran.
int page_setup_dialog_run(WorksheetDocument *document) {
  const PageSetup *setup = document->page_setups;
  if (setup == nullptr) return 0;
  FormField fields[ROWS] = {
      print_field(MSG_FIELD_SETUP_PRINTER, FORM_CHOICE),
      print_field(MSG_FIELD_PAPER, FORM_CHOICE),
      print_field(MSG_FIELD_ORIENTATION, FORM_CHOICE),
      print_field(MSG_FIELD_MARGIN_TOP, FORM_TEXT),
      print_field(MSG_FIELD_MARGIN_LEFT, FORM_TEXT),
      print_field(MSG_FIELD_MARGIN_RIGHT, FORM_TEXT),
      print_field(MSG_FIELD_MARGIN_BOTTOM, FORM_TEXT),
      print_field(MSG_FIELD_HEADER, FORM_CHOICE),
      print_field(MSG_FIELD_FOOTER, FORM_CHOICE),
      print_field(MSG_FIELD_PRINT_AREA, FORM_CHOICE),
      print_field(MSG_FIELD_PLACEMENT, FORM_CHOICE),
  };
  Choices choices{};
  fill(setup, fields, &choices);
  FormDialog form{"page_setup", msgfile_cstr(MSG_PAGE_SETUP_TITLE), fields, ROWS, PAPER};
  // A margin that cannot be read brings up the message and then the same form again. The fields
  // are not refilled in between, so they keep what the last run left in them.
  for (;;) {
    // A cancelled dialog changed nothing, which is no failure.
    if (!form_dialog_run(&form)) return 1;
    int twips[4];
    if (margins_of(fields, twips)) return apply(setup, fields, twips) ? 1 : 0;
    message_box(msgfile_cstr(MSG_REFUSE_MARGIN), msgfile_cstr(MSG_PAGE_SETUP_TITLE), 1);
  }
}
