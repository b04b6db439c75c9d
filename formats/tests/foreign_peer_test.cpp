// Files other spreadsheets wrote, opened through the real open path: the
// SYLK, DIF and HTML that ssconvert makes from small sources at test time
// and that LibreOffice made once (committed), each against the raw values
// ssconvert reads from the same file; and the 1-2-3 files the fixture
// script built, against the values it put in.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/save_document.h"
#include "docfile/tests/open_fixture.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/tests/peer_tools.h"
#include "formula/dependencies.h"
#include "formula/error_names.h"
#include "formula/recalc.h"
#include "sheet/cell_store.h"
#include "shell/window_kinds.h"

namespace {

const std::string kFixtures = std::string(VORLA_TEST_DATA_DIR) + "/foreign";

using Grid = std::vector<std::vector<std::string>>;

// One CSV record per line as ssconvert writes them: quoted fields with
// doubled quotes, no line breaks inside the sources' fields.
std::vector<std::string> csv_fields(const std::string &line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    const char ch = line[i];
    if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      i++;
    } else if (ch == '"') {
      quoted = !quoted;
    } else if (ch == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += ch;
    }
  }
  return fields;
}

Grid read_csv(const std::string &path) {
  Grid grid;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // ssconvert ends the lines of what it read from CSV with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    grid.push_back(csv_fields(line));
  }
  return grid;
}

bool parse_number(const std::string &text, double *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

int run(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::vector<std::string> files_in(const std::string &dir, const std::string &suffix) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int answer_stop_asking(const char *, double *answer) {
  *answer = LOTUS_ANSWER_STOP_ASKING;
  return 1;
}

class ForeignPeerTest : public OpenFilesTest {
 protected:
  void SetUp() override {
    OpenFilesTest::SetUp();
    saved_runner_ = lotus_prompt_runner;
    lotus_prompt_runner = answer_stop_asking;
  }
  void TearDown() override {
    lotus_prompt_runner = saved_runner_;
    OpenFilesTest::TearDown();
  }

  // Opens the file as the batch does: any type, no questions, a page as
  // HTML tables; with `recalc` everything recalculated, as the batch
  // does with --recalc (the peers store no values for some formulas).
  WorksheetDocument *open(const std::string &path, bool recalc) {
    LenString buf[PSTR_MAX_LEN + 2];
    pending_error = PendingError{};
    const bool page = path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0;
    OpenRequest request{.path = to_pstr(path, buf), .import_kind = page ? IMPORT_KIND_HTML : 0};
    if (!open_document(&request)) return nullptr;
    WorksheetDocument *d = current_document;
    if (d != nullptr && recalc) {
      doc_deps_state(d) = DEPS_REBUILD;
      doc_recalc_requested(d) = 1;
      recalculate(1);
    }
    return d;
  }

  // The raw values ssconvert reads from the file.
  Grid peer_values(const std::string &path) {
    const std::string out = dir_ + "/peer.csv";
    EXPECT_EQ(run("ssconvert -T Gnumeric_stf:stf_assistant -O 'format=raw separator=, "
                  "quoting-mode=auto' '" +
                  path + "' '" + out + "'"),
              0);
    return read_csv(out);
  }

  // Our cell as text: its text, its error's name, or its number printed
  // with full precision.
  static std::string value(WorksheetDocument *d, int row, int column, double *number) {
    cell_lookup(d, 0, row, column);
    const CellImage c = cell_lookup_state.image;
    const int kind = cell_kind(c.state);
    if ((c.state & CELL_ERASED) != 0) return "";
    if (kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT) return from_pstr(cell_image_text(&c));
    if (kind == CELL_ERROR) {
      const char *name = error_counterpart(c.value.error);
      return name != nullptr ? name : "<error>";
    }
    if (kind != CELL_NUMBER) return "";
    cell_number_value(d, 0, row, column, number);
    return "<number>";
  }

  // Every cell of the peer's grid against ours, numbers as numbers; one
  // failure per file naming the first difference. `fixes` mends what
  // ssconvert reads wrongly: LibreOffice doubles the quotes inside DIF
  // strings and ssconvert keeps them doubled.
  void expect_same_values(const std::string &path, const std::string &from = "",
                          const std::string &to = "") {
    SCOPED_TRACE(path);
    const Grid expected = peer_values(path);
    ASSERT_FALSE(expected.empty());
    expect_grid(path, expected, from, to);
  }

  // The file opened, recalculated, holds `expected`, `from` read as `to`.
  void expect_grid(const std::string &path, const Grid &expected, const std::string &from = "",
                   const std::string &to = "") {
    WorksheetDocument *d = open(path, true);
    ASSERT_NE(d, nullptr) << "error " << pending_error.pending_code;
    // A page's text before its table (its caption, a paragraph) takes
    // rows of its own with us: the table may start a few rows down.
    const int offsets = path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0 ? 4 : 1;
    int differences = -1;
    std::string first;
    for (int offset = 0; offset < offsets && differences != 0; offset++) {
      std::string first_here;
      const int here = count_differences(d, expected, offset, from, to, &first_here);
      if (differences < 0 || here < differences) {
        differences = here;
        first = first_here;
      }
    }
    EXPECT_EQ(differences, 0) << first;
  }

  static int count_differences(WorksheetDocument *d, const Grid &expected, int offset,
                               const std::string &from, const std::string &to, std::string *first) {
    int differences = 0;
    for (size_t r = 0; r < expected.size(); r++) {
      for (size_t c = 0; c < expected[r].size(); c++) {
        std::string want = expected[r][c];
        if (!from.empty() && want == from) want = to;
        const std::string difference =
            compare_cell(d, static_cast<int>(r) + offset, static_cast<int>(c), want);
        if (!difference.empty() && differences++ == 0) *first = difference;
      }
    }
    return differences;
  }

  // Their error text as we write it back: one native error stands for
  // several of theirs (#NUM! and #VALUE!, #NULL! and #REF!).
  static std::string as_ours(const std::string &want) {
    uint16_t code = 0;
    size_t length = 0;
    if (!error_by_counterpart(want.c_str(), &code, &length) || length != want.size()) return want;
    const char *name = error_counterpart(code);
    return name != nullptr ? name : want;
  }

  // Empty when our cell holds `want` (a number when it reads as one), else
  // what differs.
  static std::string compare_cell(WorksheetDocument *d, int row, int column,
                                  const std::string &want) {
    double number = 0;
    const std::string got = value(d, row, column, &number);
    double want_number = 0;
    const std::string where = "row " + std::to_string(row) + " column " + std::to_string(column);
    if (parse_number(want, &want_number)) {
      if (got == "<number>" &&
          std::fabs(number - want_number) <= 1e-9 * std::max(1.0, std::fabs(want_number)))
        return "";
      return where + ": '" + got + "' (" + std::to_string(number) + ") for " + want;
    }
    return got == as_ours(want) ? "" : where + ": '" + got + "' for '" + want + "'";
  }

  int (*saved_runner_)(const char *, double *) = nullptr;
};

struct PeerKind {
  const char *exporter;
  const char *extension;
};

const PeerKind kGnumericKinds[] = {
    {"Gnumeric_sylk:sylk", ".slk"},
    {"Gnumeric_dif:dif", ".dif"},
    {"Gnumeric_html:html40", ".html"},
};

TEST_F(ForeignPeerTest, FilesSsconvertWritesGiveItsValues) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  for (const std::string &source : files_in(kFixtures + "/sources", ".csv")) {
    for (const PeerKind &kind : kGnumericKinds) {
      const std::string target = dir_ + "/" + source + kind.extension;
      ASSERT_EQ(run(std::string("ssconvert -T ") + kind.exporter + " '" + kFixtures + "/sources/" +
                    source + "' '" + target + "'"),
                0);
      expect_same_values(target);
    }
  }
}

TEST_F(ForeignPeerTest, FilesLibreOfficeWroteGiveSsconvertsValues) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const std::string dir = kFixtures + "/libreoffice";
  for (const char *extension : {".slk", ".dif", ".html"}) {
    for (const std::string &name : files_in(dir, extension)) {
      expect_same_values(dir + "/" + name, "\"\"quoted\"\"", "\"quoted\"");
    }
  }
}

struct OurKind {
  const char *extension;
  int save_type;
  // ssconvert reads the formulas of 1-2-3 files with their relative
  // references turned around and no text results (LibreOffice reads
  // them as written): only the values of these are compared.
  bool formulas_compared;
};

const OurKind kOurKinds[] = {
    {".wks", SAVE_TYPE_LOTUS, false}, {".wk1", SAVE_TYPE_LOTUS_1, false},
    {".slk", SAVE_TYPE_SYLK, true},   {".dif", SAVE_TYPE_DIF, true},
    {".html", SAVE_TYPE_HTML, true},  {".xls", SAVE_TYPE_EXCEL, true},
};

// Our files of the sources (Excel 5 workbooks too; read from ssconvert's SYLK, formulas and all,
// shown as values, so DIF and the page carry the results) give
// ssconvert the values we read from them. With VORLA_KEEP_OURS naming a
// folder they are left there: the fixture script has LibreOffice read
// them too.
TEST_F(ForeignPeerTest, OurFilesGiveSsconvertOurValues) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const char *keep = std::getenv("VORLA_KEEP_OURS");
  const std::string out = keep != nullptr ? keep : dir_;
  for (const std::string &source : files_in(kFixtures + "/sources", ".csv")) {
    const std::string stem = out + "/" + source.substr(0, source.size() - 4);
    ASSERT_EQ(run("ssconvert -T Gnumeric_sylk:sylk '" + kFixtures + "/sources/" + source + "' '" +
                  stem + ".source.slk'"),
              0);
    WorksheetDocument *d = open(stem + ".source.slk", true);
    ASSERT_NE(d, nullptr);
    d->view.view_flags |= DOC_OPTION_SHOW_VALUES;
    for (const OurKind &kind : kOurKinds) {
      LenString path[PSTR_MAX_LEN + 2];
      ASSERT_EQ(export_by_type(first_window_showing(d), to_pstr(stem + kind.extension, path),
                               kind.save_type),
                1)
          << stem << kind.extension;
    }
    const bool formulas = source == "formulas.csv";
    for (const OurKind &kind : kOurKinds) {
      if (kind.formulas_compared || !formulas) expect_same_values(stem + kind.extension);
    }
  }
}

// A document whose window shows values (one read from CSV here) leaves
// as values: our page and DIF hold the formulas' results, which ssconvert
// reads, and our workbook shows them values, not formulas. A window that
// shows formulas writes them into the page.
TEST_F(ForeignPeerTest, FormulasLeaveAsTheWindowShowsThem) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const std::string source = write_file("typed.csv", "1,2\n=A1+B1,=A2*10\n");
  struct Case {
    const char *extension;
    int save_type;
    bool values_shown;
  };
  const Case cases[] = {{".html", SAVE_TYPE_HTML, true},
                        {".dif", SAVE_TYPE_DIF, true},
                        {".xls", SAVE_TYPE_EXCEL, true},
                        {".html", SAVE_TYPE_HTML, false}};
  WorksheetDocument *d = open(source, true);
  ASSERT_NE(d, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.extension) + (c.values_shown ? " values" : " formulas"));
    if (c.values_shown)
      d->view.view_flags |= DOC_OPTION_SHOW_VALUES;
    else
      d->view.view_flags &= static_cast<uint16_t>(~DOC_OPTION_SHOW_VALUES);
    const std::string ours = dir_ + "/ours" + c.extension;
    LenString path[PSTR_MAX_LEN + 2];
    ASSERT_EQ(export_by_type(first_window_showing(d), to_pstr(ours, path), c.save_type), 1);
    const std::string written = command_output("cat '" + ours + "'");
    EXPECT_EQ(written.find("=A1+B1") != std::string::npos, !c.values_shown) << written;
    if (!c.values_shown) continue;
    const Grid grid = peer_values(ours);
    const std::vector<std::string> results = {"3", "30"};
    EXPECT_NE(std::find(grid.begin(), grid.end(), results), grid.end())
        << "ssconvert read " << grid.size() << " rows";
    if (c.save_type != SAVE_TYPE_EXCEL) continue;
    const std::string workbook = command_output(
        "env -u DISPLAY ssconvert -T Gnumeric_XmlIO:sax:0 '" + ours + "' fd://1 2>/dev/null");
    EXPECT_NE(workbook.find("DisplayFormulas=\"0\""), std::string::npos);
    EXPECT_EQ(workbook.find("DisplayFormulas=\"1\""), std::string::npos);
  }
}

// ssconvert's SYLK of lookups with an exact-match argument, concatenate
// and error values (constants, results and cells) reads as ssconvert reads
// it; our SYLK of that sheet gives ssconvert every error by its name, and
// our 1-2-3 files give it an error wherever we hold one.
TEST_F(ForeignPeerTest, LookupsConcatenationAndErrorsTravelWithSsconvert) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const std::string source = dir_ + "/errors.csv";
  std::ofstream(source) << "1,a,\"=VLOOKUP(2,A1:B3,2,FALSE)\",\"=CONCATENATE(B1,\"\"-\"\",A1)\"\n"
                           "2,b,=1/0,=NA()\n"
                           "3,c,=#N/A,\"=HLOOKUP(1,A1:B3,3,FALSE)\"\n"
                           "#N/A,#DIV/0!,#REF!,#NAME?\n"
                           "#NUM!,=SQRT(-1),\"=IF(A1>0,#N/A,1)\",x\n";
  const std::string theirs = dir_ + "/errors.slk";
  ASSERT_EQ(run("ssconvert -I Gnumeric_stf:stf_csvtab -T Gnumeric_sylk:sylk '" + source + "' '" +
                theirs + "'"),
            0);
  expect_same_values(theirs);
  // Opened again under another name: the first stays open.
  ASSERT_EQ(run("cp '" + theirs + "' '" + dir_ + "/again.slk'"), 0);
  WorksheetDocument *d = open(dir_ + "/again.slk", true);
  ASSERT_NE(d, nullptr) << "error " << pending_error.pending_code;
  for (const OurKind &kind : {kOurKinds[0], kOurKinds[1], kOurKinds[2]}) {
    SCOPED_TRACE(kind.extension);
    const std::string ours = dir_ + "/ours" + kind.extension;
    LenString path[PSTR_MAX_LEN + 2];
    ASSERT_EQ(export_by_type(first_window_showing(d), to_pstr(ours, path), kind.save_type), 1);
    if (kind.formulas_compared) {
      expect_same_values(ours);
      continue;
    }
    const Grid peer = peer_values(ours);
    for (int row = 0; row < 5; row++) {
      for (int column = 0; column < 4; column++) {
        double number = 0;
        if (value(d, row, column, &number)[0] != '#') continue;
        const std::string read =
            row < static_cast<int>(peer.size()) && column < static_cast<int>(peer[row].size())
                ? peer[row][column]
                : "";
        EXPECT_EQ(read.substr(0, 1), "#") << "row " << row << " column " << column;
      }
    }
  }
}

// Files in UTF-8 (LibreOffice's CSV, SYLK and page; ssconvert's CSV and
// page, with the character beyond Latin-1 as an entity, of LibreOffice's
// page) and in Latin-1 read as LibreOffice reads its source: accents
// kept, the character beyond the internal set as "?".
TEST_F(ForeignPeerTest, FilesInUtf8AndLatin1GiveTheSameTexts) {
  const std::string lo = kFixtures + "/encoding/";
  const Grid expected = read_csv(lo + "accents-latin1.csv");
  ASSERT_EQ(expected.size(), 3u);
  std::vector<std::string> files = {lo + "accents-latin1.csv", lo + "accents-utf8.csv",
                                    lo + "accents.slk", lo + "accents.html"};
  if (program_installed("ssconvert")) {
    const std::string source = lo + "accents.html";
    const std::string csv = dir_ + "/ssconvert-accents.csv";
    const std::string page = dir_ + "/ssconvert-accents.html";
    ASSERT_EQ(run("ssconvert -T Gnumeric_stf:stf_csv '" + source + "' '" + csv + "'"), 0);
    ASSERT_EQ(run("ssconvert -T Gnumeric_html:html40 '" + source + "' '" + page + "'"), 0);
    files.push_back(csv);
    files.push_back(page);
  }
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    expect_grid(file, expected);
  }
}

// LibreOffice's page shows 4.2e-20 as 0 and 2.75 as 3 and keeps their
// values in the cells' sdval attributes.
TEST_F(ForeignPeerTest, APageGivesTheExactValuesLibreOfficeKept) {
  expect_grid(kFixtures + "/encoding/exact.html", {{"4.2e-20", "2.75", "caf\xe9"}});
}

// ssconvert's DIF of 800 rows, longer than the line reader's buffer many
// times over, with a truth value in column Q (read as 1), gives every
// cell ssconvert reads from it.
TEST_F(ForeignPeerTest, ALongDifSsconvertWroteKeepsEveryCell) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const std::string source = dir_ + "/rows.csv";
  {
    std::ofstream out(source);
    for (int row = 1; row <= 800; row++) {
      for (int column = 0; column < 16; column++)
        out << (column % 4 == 3 ? "t" + std::to_string(row) : std::to_string(row * 16 + column))
            << ",";
      out << "TRUE\n";
    }
  }
  const std::string dif = dir_ + "/rows.dif";
  ASSERT_EQ(run("ssconvert -T Gnumeric_dif:dif '" + source + "' '" + dif + "'"), 0);
  expect_same_values(dif, "TRUE", "1");
}

// ssconvert writes #N/A as a numeric item marked NA and other errors
// marked ERROR: they read as errors. ssconvert reads NA back as #N/A and
// ERROR as nothing; ERROR becomes the invalid-argument error, which is
// what #VALUE! and #NUM! become.
TEST_F(ForeignPeerTest, DifErrorMarksReadAsErrorValues) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const std::string source = dir_ + "/errors.slk";
  std::ofstream(source) << "ID;PWXL;N;E\nC;Y1;X1;K0;ENA()\nC;Y1;X2;K0;E1/0\nC;Y1;X3;K7\nE\n";
  const std::string dif = dir_ + "/errors.dif";
  ASSERT_EQ(run("ssconvert --recalc -T Gnumeric_dif:dif '" + source + "' '" + dif + "'"), 0);
  const Grid peer = peer_values(dif);
  ASSERT_FALSE(peer.empty());
  ASSERT_EQ(peer[0][0], "#N/A");
  WorksheetDocument *d = open(dif, false);
  ASSERT_NE(d, nullptr);
  const struct {
    int column;
    uint16_t error;
  } cases[] = {{0, 0xFFFF}, {1, 12}};
  for (const auto &c : cases) {
    cell_lookup(d, 0, 0, c.column);
    EXPECT_EQ(cell_kind(cell_lookup_state.image.state), CELL_ERROR) << c.column;
    EXPECT_EQ(cell_lookup_state.image.value.error, c.error) << c.column;
  }
  double seven = 0;
  EXPECT_EQ(value(d, 0, 2, &seven), "<number>");
  EXPECT_EQ(seven, 7);
}

// Our DIF, CSV and page of texts with quotes, a text that reads as a
// number and error values give ssconvert the texts and its own errors.
// ssconvert types the strings of a DIF file and the fields of a CSV file,
// quoted or not, as input: "007" reads as the number 7 from them
// (LibreOffice reads the DIF string as text). The page marks such a
// text with an apostrophe, which ssconvert takes as the mark of typed
// text (LibreOffice shows it).
TEST_F(ForeignPeerTest, OurTextsAndErrorsReadBackInSsconvert) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  const std::string source = dir_ + "/texts.csv";
  std::ofstream(source) << "\"a \"\"q\"\" b\",\"\"\"quoted\"\"\",\"007\"\n";
  WorksheetDocument *d = open(source, false);
  ASSERT_NE(d, nullptr);
  CellImage error{};
  error.value.error = 0xFFFF;
  ASSERT_EQ(store_cell(d, 0, 0, 3, nullptr, &error, STORE_ERROR, 0), 1);
  error.value.error = 9;
  ASSERT_EQ(store_cell(d, 0, 0, 4, nullptr, &error, STORE_ERROR, 0), 1);
  const struct {
    const char *extension;
    int save_type;
    const char *text_as_number;
  } kinds[] = {
      {".dif", SAVE_TYPE_DIF, "7"}, {".csv", SAVE_TYPE_CSV, "7"}, {".html", SAVE_TYPE_HTML, "007"}};
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.extension);
    const std::string file = dir_ + "/ours" + kind.extension;
    LenString path[PSTR_MAX_LEN + 2];
    ASSERT_EQ(export_by_type(first_window_showing(d), to_pstr(file, path), kind.save_type), 1);
    const Grid peer = peer_values(file);
    const std::vector<std::string> want = {"a \"q\" b", "\"quoted\"", kind.text_as_number, "#N/A",
                                           "#DIV/0!"};
    std::string read;
    for (const auto &row : peer)
      for (const std::string &field : row) read += "[" + field + "]";
    EXPECT_NE(std::find(peer.begin(), peer.end(), want), peer.end()) << read;
  }
}

// "B12,value" per line, the value a number or a text.
struct Expected {
  int row;
  int column;
  std::string value;
};

std::vector<Expected> read_expected(const std::string &path) {
  std::vector<Expected> cells;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    Expected e{0, 0, line.substr(comma + 1)};
    size_t i = 0;
    for (; i < comma && std::isalpha(static_cast<unsigned char>(line[i])); i++)
      e.column = e.column * 26 + (line[i] - 'A' + 1);
    e.column--;
    e.row = std::atoi(line.c_str() + i) - 1;
    cells.push_back(e);
  }
  return cells;
}

TEST_F(ForeignPeerTest, LotusFilesGiveTheValuesTheyHold) {
  const std::string dir = kFixtures + "/lotus";
  const std::vector<std::string> expected_files = files_in(dir, ".expected");
  ASSERT_EQ(expected_files.size(), 4u);
  for (const std::string &name : expected_files) {
    const std::string file = dir + "/" + name.substr(0, name.size() - 9);
    SCOPED_TRACE(file);
    WorksheetDocument *d = open(file, false);
    EXPECT_NE(d, nullptr) << "error " << pending_error.pending_code;
    if (d == nullptr) continue;
    for (const Expected &e : read_expected(dir + "/" + name))
      EXPECT_EQ(compare_cell(d, e.row, e.column, e.value), "");
  }
}

TEST_F(ForeignPeerTest, ALotusRowPastTheLastIsRefused) {
  EXPECT_EQ(open(kFixtures + "/lotus/row8192.wk1", false), nullptr);
  EXPECT_EQ(pending_error.pending_code, ERR_FILE_MALFORMED);
}

// Damaged 1-2-3 files open, recalculated, to a sound document that
// saves and opens again, or are refused with the reader's 1075.
TEST_F(ForeignPeerTest, DamagedLotusFilesOpenSoundOrAreRefused) {
  const struct {
    const char *file;
    int error;  // 0: the file opens
  } cases[] = {
      {"format-record-one-sheet.wk1", 0},
      {"formula-text-over-255.wk1", ERR_FILE_MALFORMED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    WorksheetDocument *d = open(kFixtures + "/lotus/" + c.file, true);
    if (c.error != 0) {
      EXPECT_EQ(d, nullptr);
      EXPECT_EQ(pending_error.pending_code, c.error);
      continue;
    }
    ASSERT_NE(d, nullptr) << "error " << pending_error.pending_code;
    LenString path[PSTR_MAX_LEN + 2];
    const std::string copy = dir_ + "/copy.wk1";
    ASSERT_EQ(export_by_type(first_window_showing(d), to_pstr(copy, path), SAVE_TYPE_LOTUS_1), 1);
    EXPECT_NE(open(copy, true), nullptr) << "error " << pending_error.pending_code;
  }
}

}  // namespace
