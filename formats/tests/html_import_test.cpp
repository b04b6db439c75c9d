// The HTML import: tables, spans, nesting, lists and preformatted text
// placed from the current cell, typed cell texts, entities, the elements
// whose text never reaches a cell, damaged pages, pages ssconvert writes,
// and a seeded mutation loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "docfile/import_services.h"
#include "formats/foreign_import.h"
#include "formats/tests/cell_values.h"
#include "formats/tests/peer_tools.h"
#include "formats/tests/served_lines.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "sheet/cell_store.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// A source whose second line is interrupted, as the shared line reader
// reports an interrupt key.
int interrupted_line(char **line) {
  if (served_next++ == 0) {
    static char first[] = "<table><tr><td>a";
    *line = first;
    return 1;
  }
  report_error(ERR_INTERRUPTED);
  return 0;
}

std::string repeated(const std::string &part, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += part;
  return out;
}

class HtmlImportTest : public DepsTest {
 protected:
  int import(const std::string &page, int row = 0, int column = 0) {
    serve_lines(page);
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    pending_error = PendingError{};
    return html_import(next_served_line, nullptr);
  }
  int error() const { return pending_error.pending_code; }
  std::string text(int row, int column) { return cell_text_or(doc_, row, column, ""); }
  double number(int row, int column) { return cell_number_or(doc_, row, column, -1); }
  int kind(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_kind(cell_lookup_state.image.state);
  }
  uint16_t format(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image.format;
  }
  // The texts of rows 0..rows-1, columns 0..columns-1, "." for empty,
  // numbers as their shortest text; rows joined by "|".
  std::string grid(int rows, int columns) {
    std::string out;
    for (int r = 0; r < rows; r++) {
      if (r > 0) out += "|";
      for (int c = 0; c < columns; c++) {
        if (c > 0) out += ",";
        const int k = kind(r, c);
        if (k == CELL_EMPTY) {
          out += ".";
        } else if (k == CELL_NUMBER) {
          std::ostringstream s;
          s << number(r, c);
          out += s.str();
        } else {
          out += text(r, c);
        }
      }
    }
    return out;
  }
};

TEST_F(HtmlImportTest, ATableFillsItsBlockFromTheCurrentCell) {
  ASSERT_EQ(
      import("<table><tr><td>a</td><td>b</td></tr>\n<tr><td>c</td><td>d</td></tr></table>", 4, 2),
      1);
  EXPECT_EQ(text(4, 2), "a");
  EXPECT_EQ(text(4, 3), "b");
  EXPECT_EQ(text(5, 2), "c");
  EXPECT_EQ(text(5, 3), "d");
  EXPECT_EQ(kind(4, 4), CELL_EMPTY);
  EXPECT_EQ(kind(6, 2), CELL_EMPTY);
  EXPECT_EQ(kind(4, 1), CELL_EMPTY);
}

// Each page against the grid it gives from A1.
TEST_F(HtmlImportTest, PagesGiveTheirGrids) {
  const struct {
    const char *what;
    const char *page;
    int rows, columns;
    const char *grid;
  } cases[] = {
      {"rowspan in the first column",
       "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
       "<tr><td>e</td></tr></table>",
       3, 3, "a,b,.|.,c,d|e,.,."},
      {"colspan, quoted",
       "<table><tr><td colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>", 2, 3,
       "a,.,b|c,.,."},
      {"spans side by side",
       "<table><tr><td rowspan=2>a</td><td rowspan=2>b</td><td>c</td></tr>"
       "<tr><td>d</td></tr></table>",
       2, 3, "a,b,c|.,.,d"},
      {"head and foot rows are rows",
       "<table><thead><tr><th>h</th></tr></thead><tfoot><tr><td>f</td></tr></tfoot>"
       "<tbody><tr><td>1</td></tr></tbody></table>",
       3, 1, "h|f|1"},
      {"a line break inside a cell",
       "<table><tr><td>a<br>b</td><td>c</td></tr><tr><td>d</td></tr></table>", 3, 2, "a,c|b,.|d,."},
      {"nested table and the enclosing span",
       "<table><tr><td rowspan=2>s</td><td><table><tr><td>x</td></tr><tr><td>y</td></tr>"
       "<tr><td>z</td></tr></table></td></tr><tr><td>n</td></tr></table>",
       4, 2, "s,x|.,y|.,z|.,n"},
      {"nested table then the next cell",
       "<table><tr><td>a</td><td><table><tr><td>x</td><td>y</td></tr></table></td>"
       "<td>b</td></tr></table>",
       1, 4, "a,x,y,b"},
      {"skipped elements",
       "<html><head><title>T</title><script>s</script></head><body>"
       "<form>f<select><option>o</select></form>a<marquee>m</marquee></body></html>",
       2, 2, "a,.|.,."},
      {"paragraphs", "<p>one\ntwo</p><p>three</p>", 3, 1, "one two|three|."},
      {"repeated breaks leave empty rows", "a<br><br><br>b", 4, 1, "a|.|.|b"},
      {"lists indent one column", "<ul><li>a<li>b</ul>c", 3, 2, ".,a|.,b|c,."},
      {"definition lists", "<dl><dt>t<dd>d<dt>u<dd>e</dl>", 2, 2, "t,d|u,e"},
      {"preformatted lines and tabs", "<pre>a\tb\nc\t\td</pre>", 2, 3, "a,b,.|c,.,d"},
      {"text before a table takes its own row", "T<table><tr><td>a</td></tr></table>b", 3, 1,
       "T|a|b"},
      {"entities", "a &amp; b &lt;script&gt; &eacute;&#65;&#x42; &nosuch; x&amp", 1, 1,
       "a & b <script> \xe9"
       "AB &nosuch; x&amp"},
      {"a minus sign", "<table><td>&#8722;3.5</td><td>&minus;2</td></table>", 1, 2, "-3.5,-2"},
      {"a page of frames",
       "<html><frameset cols=\"50%,50%\"><frame src=\"a.html\"><frame src=\"b.html\">"
       "</frameset></html>",
       1, 1, "."},
      {"a page without body goes on after closing tags", "<p>a</p></div><p>b</p>", 2, 1, "a|b"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(import(c.page), 1) << c.what << " error " << error();
    EXPECT_EQ(grid(c.rows, c.columns), c.grid) << c.what;
    for (int r = 0; r < 6; r++) {
      for (int col = 0; col < 6; col++) {
        CellSlot *slot = cell_slot_find(doc_, 0, r, col);
        if (slot != nullptr) cell_remove_content(doc_, slot, 1, 0, r, col);
      }
    }
  }
}

// A cell's tag may carry its exact number (shown rounded) and a text
// format, as other spreadsheets write them; each belongs to its own cell,
// also where the cells have no closing tags. A character beyond the
// internal set, by its number, reads as "?".
TEST_F(HtmlImportTest, CellsTakeTheValuesTheirTagsCarry) {
  ASSERT_EQ(import("<table><tr><td sdval=\"4.2E-020\" sdnum=\"1033;0;0\">0</td>"
                   "<td sdnum=\"1033;0;@\">00123</td><td sdval=\"x\">5</td></tr>"
                   "<tr><td>1<td sdval=2.5>3<td>&#8364;uro&#x1F600;</tr></table>"),
            1);
  EXPECT_EQ(number(0, 0), 4.2e-20);
  EXPECT_EQ(text(0, 1), "00123");
  EXPECT_EQ(number(0, 2), 5);
  EXPECT_EQ(number(1, 0), 1);
  EXPECT_EQ(number(1, 1), 2.5);
  EXPECT_EQ(text(1, 2), "?uro?");
}

TEST_F(HtmlImportTest, CellTextsAreTyped) {
  ASSERT_EQ(import("<table><tr><td>12</td><td>$12</td><td>12%</td><td>1.5e3</td>"
                   "<td>12abc</td><td>-3.25</td></tr></table>"),
            1);
  EXPECT_EQ(number(0, 0), 12);
  EXPECT_EQ(format(0, 0), cell_default_format);
  EXPECT_EQ(number(0, 1), 12);
  EXPECT_EQ(format(0, 1) & CELL_FORMAT_FAMILY, 0x20);
  EXPECT_DOUBLE_EQ(number(0, 2), 0.12);
  EXPECT_EQ(format(0, 2) & CELL_FORMAT_FAMILY, 0x30);
  EXPECT_EQ(number(0, 3), 1500);
  EXPECT_EQ(format(0, 3) & CELL_FORMAT_FAMILY, 0x40);
  EXPECT_EQ(format(0, 3) & 0x0f, 1);
  EXPECT_EQ(text(0, 4), "12abc");
  EXPECT_EQ(number(0, 5), -3.25);
  EXPECT_EQ(format(0, 5) & 0x0f, 2);
}

// Split at the last space before the 255th character; the rest goes on
// in the next row.
TEST_F(HtmlImportTest, ALongParagraphIsSplitAtItsLastSpace) {
  std::string words;
  for (int i = 0; i < 30; i++) words += "abcdefghi ";  // 300 characters
  ASSERT_EQ(import("<p>" + words + "</p>"), 1);
  std::string first;
  for (int i = 0; i < 25; i++) first += (i > 0 ? " " : "") + std::string("abcdefghi");
  EXPECT_EQ(text(0, 0), first);
  EXPECT_EQ(text(1, 0), "abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi");
  // No space at all: the 255 characters are kept whole.
  ASSERT_EQ(import(std::string(300, 'x')), 1);
  EXPECT_EQ(text(0, 0), std::string(255, 'x'));
  EXPECT_EQ(text(1, 0), std::string(45, 'x'));
}

TEST_F(HtmlImportTest, DamagedPagesFailWithTheirError) {
  const struct {
    const char *what;
    std::string page;
    int error;
  } cases[] = {
      {"empty input", "", ERR_HTML_UNREADABLE},
      {"tag name too long", "<" + std::string(40, 'a') + ">", ERR_HTML_MALFORMED_TAG},
      {"input ends in a tag", "<table><tr><td colspan=2", ERR_HTML_MALFORMED_TAG},
      {"nesting too deep", repeated("<ul>", 300), ERR_HTML_MALFORMED_TAG},
      {"past the last column",
       "<table><tr><td>x</td><td colspan=32767>a</td><td>b</td></tr></table>", ERR_HTML_TOO_LARGE},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(import(c.page), 0) << c.what;
    EXPECT_EQ(error(), c.error) << c.what;
  }
  EXPECT_EQ(import("<table><tr><td>a</td></tr><tr><td>b</td></tr></table>", 32766), 0);
  EXPECT_EQ(error(), ERR_HTML_TOO_LARGE);
  EXPECT_EQ(text(32766, 0), "a");  // cells stored before the failure stay
  served_next = 0;
  pending_error = PendingError{};
  EXPECT_EQ(html_import(interrupted_line, nullptr), 0);
  EXPECT_EQ(error(), ERR_INTERRUPTED);
}

// A page nested within the limit, and a rowspan of the largest size.
TEST_F(HtmlImportTest, DeepButBoundedPagesAreRead) {
  const std::string page =
      repeated("<table><tr><td>", 100) + "x" + repeated("</td></tr></table>", 100);
  ASSERT_EQ(import(page), 1) << error();
  EXPECT_EQ(text(0, 0), "x");
  ASSERT_EQ(import("<table><tr><td rowspan=32767>a</td><td>b</td></tr><tr><td>c</td></tr>"
                   "</table>",
                   10),
            1);
  EXPECT_EQ(text(11, 1), "c");
}

std::string read_file(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fields of a line of ssconvert's comma-separated values.
std::vector<std::string> csv_fields(const std::string &line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    const char c = line[i];
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += c;
      i++;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// ssconvert's HTML 4 pages come back with the values ssconvert itself
// gives as comma-separated text.
TEST_F(HtmlImportTest, PagesWrittenBySsconvertReadBack) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert not installed";
  char pattern[] = "/tmp/vlhtmlXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/in.txt") << "name\tamount\tshare\nalpha\t12\t0.5\n"
                                    "b & <c> \"q\"\t-3.25\t1e3\n\t7\t\u00e9t\u00e9\n";
  const std::string convert = "cd '" + dir +
                              "' && ssconvert -T Gnumeric_html:html40 in.txt out.html && "
                              "ssconvert -T Gnumeric_stf:stf_csv in.txt out.csv";
  ASSERT_EQ(std::system((convert + " >/dev/null 2>&1").c_str()), 0);
  const std::vector<std::string> rows = split_lines(read_file(dir + "/out.csv"));
  // The page is read from disk through the open path's line reader.
  LenString path[PSTR_MAX_LEN + 2];
  ASSERT_EQ(import_lines_begin(to_pstr(dir + "/out.html", path)), 1);
  current_row = current_column = 0;
  const int ok = html_import(import_line_converted, nullptr);
  import_lines_end();
  std::system(("rm -rf '" + dir + "'").c_str());
  ASSERT_EQ(ok, 1) << error();
  // An empty paragraph and the caption come first.
  int top = 0;
  while (top < 5 && text(top, 0) != "name") top++;
  ASSERT_LT(top, 5) << grid(6, 4);
  for (size_t r = 0; r < rows.size(); r++) {
    const std::vector<std::string> fields = csv_fields(rows[r]);
    for (size_t c = 0; c < fields.size(); c++) {
      const int row = top + static_cast<int>(r), column = static_cast<int>(c);
      char *end = nullptr;
      const double value = std::strtod(fields[c].c_str(), &end);
      if (fields[c].empty()) {
        EXPECT_EQ(kind(row, column), CELL_EMPTY) << r << "," << c;
      } else if (*end == 0) {
        EXPECT_EQ(number(row, column), value) << r << "," << c;
      } else if (fields[c].find('\xc3') == std::string::npos) {
        // The page is UTF-8 and the test reads it unconverted: only plain
        // texts compare.
        EXPECT_EQ(text(row, column), fields[c]) << r << "," << c;
      }
    }
  }
}

// Random mutations of a page with deep nesting, long tags, entities and
// large spans: never a crash, and any failure is a posted error.
TEST_F(HtmlImportTest, MutatedPagesFailCleanly) {
  const int rounds = fuzz_rounds(300);
  std::string seed = "<html><body><table><tr><td rowspan=32767 colspan=\"32767\">&amp;&#x41;";
  seed += repeated("<table><tr><td>", 40);
  seed += "<pre>a\tb\n</pre><" + std::string(30, 't') + " x=\"y>\">&nosuch;" +
          std::string(40, 'e') + "</td></tr></table><ul><li>l<dl><dt>t<dd>d</dl></ul>" +
          "<frame src=x></body></html>";
  std::mt19937 random(12345);
  const char alphabet[] = "<>/\"=& ;\t\ntdrpx#0123456789";
  for (int round = 0; round < rounds; round++) {
    std::string page = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; e++) {
      const size_t at = random() % page.size();
      switch (random() % 3) {
        case 0:
          page[at] = alphabet[random() % (sizeof alphabet - 1)];
          break;
        case 1:
          page.erase(at, 1 + random() % 16);
          if (page.empty()) page = "x";
          break;
        default:
          page.insert(at, page.substr(random() % page.size(), 1 + random() % 64));
          break;
      }
    }
    const int ok = import(page, static_cast<int>(random() % 3), 0);
    if (!ok) {
      EXPECT_NE(error(), 0) << page;
    }
  }
}

}  // namespace
