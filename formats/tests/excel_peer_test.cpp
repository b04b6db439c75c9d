// Excel workbooks written by other programs, opened through the program's
// own open path and compared value by value with what gnumeric's ssconvert
// reads in them: xlwt's workbooks as they are and as ssconvert rewrites
// them in BIFF8 and BIFF5, LibreOffice's versions (shared formulas), a
// workbook in unusual compound files, and hand-built BIFF2-4 files against
// hand-written values. Numbers are compared as numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "docfile/export_values.h"
#include "docfile/save_document.h"
#include "formats/tests/excel_open_fixture.h"
#include "formats/tests/peer_tools.h"
#include "foundation/chartables.h"
#include "foundation/picture_format.h"
#include "shell/window_kinds.h"

namespace {

using Row = std::vector<std::string>;
using Grid = std::vector<Row>;

// Texts longer than this are cut by the import.
constexpr size_t CELL_TEXT_MAX = 255;

std::string quoted(const std::string &s) { return "'" + s + "'"; }

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Comma-separated text: fields in double quotes may hold commas, quotes
// (doubled) and line ends.
Grid parse_csv(const std::string &text) {
  Grid grid;
  Row row;
  std::string field;
  bool quoted_field = false;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (quoted_field) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i++;
      } else if (c == '"') {
        quoted_field = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted_field = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      grid.push_back(row);
      row.clear();
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (!field.empty() || !row.empty()) {
    row.push_back(field);
    grid.push_back(row);
  }
  return grid;
}

std::string field_at(const Grid &grid, size_t row, size_t column) {
  return row < grid.size() && column < grid[row].size() ? grid[row][column] : std::string();
}

bool parse_number(const std::string &s, double *out) {
  if (s.empty()) return false;
  char *end = nullptr;
  errno = 0;
  *out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// The code points of UTF-8 text.
std::vector<uint32_t> code_points(const std::string &utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < utf8.size(); k++) c = (c << 6) | (utf8[i + k] & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// Our text (the internal character set) as the system's characters.
std::vector<uint32_t> internal_code_points(const std::string &ours) {
  std::vector<uint32_t> out;
  for (const char c : ours) out.push_back(InternalToSystemTable[static_cast<unsigned char>(c)]);
  return out;
}

// The import keeps 255 characters of a text; characters beyond Latin-1
// have no internal form, so any character stands for them.
bool same_text(const std::string &expected, const std::string &ours) {
  std::vector<uint32_t> e = code_points(expected);
  const std::vector<uint32_t> o = internal_code_points(ours);
  if (e.size() > CELL_TEXT_MAX) e.resize(CELL_TEXT_MAX);
  // A text shown through a text picture ("@") keeps one character less.
  if (e.size() == CELL_TEXT_MAX && o.size() == PICTURE_OUTPUT_MAX) e.resize(PICTURE_OUTPUT_MAX);
  if (e.size() != o.size()) return false;
  for (size_t i = 0; i < e.size(); i++)
    if (e[i] <= 0xFF && e[i] != o[i]) return false;
  return true;
}

bool close_numbers(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-13 * std::fmax(std::fabs(a), std::fabs(b));
}

// Peers write booleans as TRUE and FALSE and name their error values;
// the worksheet keeps booleans as 1 and 0 and errors by number.
bool same_field(const std::string &expected, const std::string &ours) {
  if (expected == ours) return true;
  double x, y;
  if (parse_number(expected, &x) && parse_number(ours, &y)) return close_numbers(x, y);
  if ((expected == "TRUE" || expected == "FALSE") && parse_number(ours, &y))
    return y == (expected == "TRUE" ? 1 : 0);
  if (!expected.empty() && expected[0] == '#' && !ours.empty() && ours[0] == '#') return true;
  return same_text(expected, ours);
}

// The grid from its first row and column that hold something, as
// ssconvert writes a sheet.
Grid trimmed(Grid grid) {
  auto empty_row = [](const Row &row) {
    return std::all_of(row.begin(), row.end(), [](const std::string &f) { return f.empty(); });
  };
  grid.erase(grid.begin(), std::find_if_not(grid.begin(), grid.end(), empty_row));
  size_t skip = SIZE_MAX;
  for (const Row &row : grid) {
    size_t first = 0;
    while (first < row.size() && row[first].empty()) first++;
    if (first < row.size()) skip = std::min(skip, first);
  }
  if (skip == SIZE_MAX) return grid;
  for (Row &row : grid) row.erase(row.begin(), row.begin() + std::min(skip, row.size()));
  return grid;
}

// The texts the import adds after the last sheet's cells, where the peer
// has nothing: the page header and footer (their codes begin with "&")
// and the names that are no references ("name:definition").
bool appendix_text(const std::string &expected, const std::string &ours) {
  double number;
  return expected.empty() && !parse_number(ours, &number) &&
         (ours.rfind('&', 0) == 0 || ours.find(':') != std::string::npos);
}

// Formulas the import keeps as text on purpose: Excel's COUNT counts
// numbers only, ours every value, so no call of ours computes it.
bool kept_as_text(const std::string &what, size_t row, size_t column, const std::string &ours) {
  static const char *const cells[] = {"xlwt-formulas.xls sheet 1 row 19 column 2",
                                      "lo97-formulas.xls sheet 1 row 19 column 2"};
  const std::string place =
      what + " row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
  for (const char *cell : cells)
    if (place == cell) return ours.rfind("#XL ", 0) == 0;
  return false;
}

// Every field of both grids, the first differences reported; with
// `appendix` (the last sheet) the import's own texts are let pass.
void expect_same_values(const Grid &expected, const Grid &ours, const std::string &what,
                        bool appendix) {
  const size_t rows = std::max(expected.size(), ours.size());
  int reported = 0;
  for (size_t r = 0; r < rows; r++) {
    const size_t columns = std::max(r < expected.size() ? expected[r].size() : 0,
                                    r < ours.size() ? ours[r].size() : 0);
    for (size_t c = 0; c < columns; c++) {
      const std::string e = field_at(expected, r, c), o = field_at(ours, r, c);
      if (same_field(e, o) || (appendix && appendix_text(e, o)) || kept_as_text(what, r, c, o))
        continue;
      if (reported++ < 8)
        ADD_FAILURE() << what << " row " << r + 1 << " column " << c + 1 << ": expected \"" << e
                      << "\", ours \"" << o << "\"";
    }
  }
  EXPECT_EQ(reported, 0) << what << ": fields that differ";
}

int append_to_string(const char *bytes, size_t n, void *context) {
  static_cast<std::string *>(context)->append(bytes, n);
  return 1;
}

// How the expected values of a case are had.
enum class Expect {
  PEER,      // ssconvert reads the file itself
  REWRITE8,  // ssconvert rewrites it as BIFF8 first; both read that
  REWRITE7,  // the same in BIFF5
  INNER,     // ssconvert reads `reference`, the workbook the file holds
  HAND,      // the committed CSV `reference`, one sheet
};

struct PeerCase {
  const char *file;
  Expect expect;
  const char *reference;
};

void PrintTo(const PeerCase &c, std::ostream *os) { *os << c.file; }

class ExcelPeerBase : public ExcelOpenTest {
 protected:
  // ssconvert's values of `path`, recalculated, one grid per sheet: raw,
  // or with `shown` as its cells' formats show them.
  std::vector<Grid> peer_values(const std::string &path, bool shown = false) {
    const std::string pattern = dir_ + "/peer-%n.csv";
    const std::string command =
        std::string("env -u DISPLAY ssconvert --recalc -S -T Gnumeric_stf:stf_assistant -O '") +
        (shown ? "format=preserve" : "format=raw") + " separator=, eol=unix' " + quoted(path) +
        " " + quoted(pattern) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Grid> sheets;
    for (int n = 0;; n++) {
      const std::string sheet = dir_ + "/peer-" + std::to_string(n) + ".csv";
      if (!exists(sheet)) break;
      sheets.push_back(parse_csv(read_text(sheet)));
      std::remove(sheet.c_str());
    }
    return sheets;
  }

  // `path` rewritten by ssconvert with its exporter `type`.
  std::string rewritten(const std::string &path, const char *type) {
    const std::string target = dir_ + "/rewritten.xls";
    const std::string command =
        std::string("env -u DISPLAY ssconvert --recalc -T Gnumeric_Excel:") + type + " " +
        quoted(path) + " " + quoted(target) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return target;
  }

  // Our values of `path`, opened as a user opens it: raw (dates as
  // yyyy-mm-dd when not `raw`), one grid per sheet in tab order. Empty
  // when the open failed.
  std::vector<Grid> our_values(const std::string &path, int raw = 1) {
    WorksheetDocument *document = open_workbook(path);
    if (document == nullptr) return {};
    return document_values(document, raw);
  }

  static std::vector<Grid> document_values(WorksheetDocument *document, int raw = 1) {
    std::vector<Grid> sheets;
    for (int tab = 0; tab < document->sheet_count; tab++) {
      std::string csv;
      EXPECT_EQ(export_sheet_values_csv(document, tab, raw, append_to_string, &csv), 1);
      sheets.push_back(trimmed(parse_csv(csv)));
    }
    return sheets;
  }

  void compare(const std::vector<Grid> &expected, const std::vector<Grid> &ours,
               const std::string &what) {
    EXPECT_EQ(ours.size(), expected.size()) << what << ": sheets";
    for (size_t s = 0; s < std::min(expected.size(), ours.size()); s++)
      expect_same_values(expected[s], ours[s], what + " sheet " + std::to_string(s + 1),
                         s + 1 == ours.size());
  }
};

class ExcelPeerTest : public ExcelPeerBase, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(ExcelPeerTest, ValuesMatchThePeers) {
  const PeerCase &c = GetParam();
  const std::string file = fixture(c.file);
  if (c.expect == Expect::HAND) {
    const std::vector<Grid> ours = our_values(file);
    ASSERT_FALSE(ours.empty());
    expect_same_values(trimmed(parse_csv(read_text(fixture(c.reference)))), ours[0], c.file, true);
    return;
  }
  if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert (gnumeric) not installed";
  std::string read = file;
  if (c.expect == Expect::REWRITE8) read = rewritten(file, "excel_biff8");
  if (c.expect == Expect::REWRITE7) read = rewritten(file, "excel_biff7");
  const std::vector<Grid> expected =
      peer_values(c.expect == Expect::INNER ? fixture(c.reference) : read);
  ASSERT_FALSE(expected.empty()) << "ssconvert read nothing";
  compare(expected, our_values(read), c.file);
}

const PeerCase kCases[] = {
    {"xlwt-values.xls", Expect::PEER, nullptr},
    {"xlwt-values.xls", Expect::REWRITE8, nullptr},
    {"xlwt-values.xls", Expect::REWRITE7, nullptr},
    {"xlwt-sst.xls", Expect::PEER, nullptr},
    {"xlwt-sst.xls", Expect::REWRITE8, nullptr},
    // Not its BIFF5 rewrite: ssconvert writes texts beyond the code page
    // there as bytes of UTF-16 and reads them back cut short.
    {"xlwt-names.xls", Expect::PEER, nullptr},
    {"xlwt-names.xls", Expect::REWRITE8, nullptr},
    {"xlwt-names.xls", Expect::REWRITE7, nullptr},
    {"xlwt-formulas.xls", Expect::PEER, nullptr},
    {"xlwt-formulas.xls", Expect::REWRITE8, nullptr},
    {"xlwt-formulas.xls", Expect::REWRITE7, nullptr},
    {"lo97-values.xls", Expect::PEER, nullptr},
    {"lo97-sst.xls", Expect::PEER, nullptr},
    {"lo97-names.xls", Expect::PEER, nullptr},
    {"lo97-formulas.xls", Expect::PEER, nullptr},
    {"lo97-workbook.xls", Expect::PEER, nullptr},
    {"lo97-workbook.xls", Expect::REWRITE8, nullptr},
    // A chart sheet opened by two BOF records, before two worksheets.
    {"gnumeric-chart-sheet.xls", Expect::PEER, nullptr},
    // Not its BIFF5 rewrite either: ssconvert writes its accented texts
    // there as UTF-16 bytes.
    {"ole-oldsig.xls", Expect::INNER, "ole-inner-large.xls"},
    {"ole-4096.xls", Expect::INNER, "ole-inner-large.xls"},
    {"ole-difat.xls", Expect::INNER, "ole-inner-large.xls"},
    {"ole-minifrag.xls", Expect::INNER, "ole-inner-small.xls"},
    {"biff2.xls", Expect::HAND, "biff2.csv"},
    {"biff3.xls", Expect::HAND, "biff3.csv"},
    {"biff4.xls", Expect::HAND, "biff4.csv"},
    {"biff4w.xls", Expect::HAND, "biff4w.csv"},
};

std::string case_name(const ::testing::TestParamInfo<PeerCase> &info) {
  static const char *const kinds[] = {"", "_biff8", "_biff5", "", ""};
  std::string name = info.param.file;
  name = name.substr(0, name.find('.')) + kinds[static_cast<int>(info.param.expect)];
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Workbooks, ExcelPeerTest, ::testing::ValuesIn(kCases), case_name);

// The ISO date of a day count of the 1900 calendar that peers write
// (day 1 is 1900-01-01 and day 60 a 29 February that never was).
std::string iso_date(double serial) {
  using namespace std::chrono;
  const year_month_day date{sys_days{year{1899} / December / 30} +
                            days{static_cast<int>(std::floor(serial))}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// A date or a time of day as the peer shows it through its format.
bool shown_as_date(const std::string &text) {
  static const std::regex date(
      R"(\d{1,4}[-/](0?[1-9]|1[0-2]|[A-Za-z]{3,9})[-/]\d{1,4}( .*)?|\d{1,2}:\d\d(:\d\d)?( ?[AP]M)?)");
  return std::regex_match(text, date);
}

class ExcelWorkbookTest : public ExcelPeerBase {};

// Cells whose format shows a date or a time read as dates: the values
// export writes each as the date of its day, where the peer shows the
// date through the workbook's format.
TEST_F(ExcelWorkbookTest, DateFormatsReadAsDates) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert (gnumeric) not installed";
  struct DateCase {
    const char *file;
    const char *rewrite;  // ssconvert's own workbook of the file first, or none
  };
  const DateCase cases[] = {{"lo97-workbook.xls", nullptr},
                            {"lo97-workbook.xls", "excel_biff8"},
                            {"xlwt-values.xls", nullptr}};
  for (const DateCase &c : cases) {
    const std::string file =
        c.rewrite != nullptr ? rewritten(fixture(c.file), c.rewrite) : fixture(c.file);
    const std::string what = std::string(c.file) + (c.rewrite != nullptr ? " rewritten" : "");
    const std::vector<Grid> shown = peer_values(file, true), raw = peer_values(file);
    const std::vector<Grid> ours = our_values(file, 0);
    ASSERT_EQ(ours.size(), shown.size()) << what;
    int dates = 0;
    for (size_t s = 0; s < shown.size(); s++) {
      for (size_t r = 0; r < shown[s].size(); r++) {
        for (size_t col = 0; col < shown[s][r].size(); col++) {
          double serial;
          if (!shown_as_date(shown[s][r][col]) || !parse_number(field_at(raw[s], r, col), &serial))
            continue;
          dates++;
          EXPECT_EQ(field_at(ours[s], r, col), iso_date(serial))
              << what << " sheet " << s + 1 << " row " << r + 1 << " column " << col + 1
              << ", shown as " << shown[s][r][col];
        }
      }
    }
    EXPECT_GT(dates, 4) << what;
  }
}

// A workbook of three sheets whose formulas refer to each other, saved
// as Excel 5: ssconvert reads every formula's value as ours.
TEST_F(ExcelWorkbookTest, OurExcel5WorkbookGivesSsconvertOurValues) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert (gnumeric) not installed";
  WorksheetDocument *document = open_workbook(fixture("lo97-workbook.xls"));
  ASSERT_NE(document, nullptr);
  const std::vector<Grid> ours = document_values(document);
  ASSERT_EQ(ours.size(), 3u);
  const std::string saved = dir_ + "/ours.xls";
  LenString path[PSTR_MAX_LEN + 2];
  ASSERT_EQ(export_by_type(first_window_showing(document), to_pstr(saved, path), SAVE_TYPE_EXCEL),
            1);
  compare(peer_values(saved), ours, "lo97-workbook.xls saved as Excel 5");
}

}  // namespace
