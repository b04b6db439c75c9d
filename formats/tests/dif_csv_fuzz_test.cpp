// Damaged DIF and comma-separated files opened through the open path and
// the shared line reader: seeded mutations of sound files, lines longer
// than the reader's buffer put in anywhere (so that it refills and grows
// with a line still being read), and a saved copy of every fifth file
// that opened, in DIF, CSV or SYLK, opened again. An open may fail; it
// must not crash, hang or read out of bounds, and a copy we wrote must
// open. VORLA_FUZZ_SECONDS runs each case that long instead of its rounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "docfile/export.h"
#include "formats/tests/excel_open_fixture.h"
#include "foundation/text_reader.h"

namespace {

std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string foreign(const std::string &name) {
  return read_all(std::string(VORLA_TEST_DATA_DIR) + "/foreign/" + name);
}

// A run of bytes longer than the line reader's first buffer, or than
// twice it: digits, a quoted text, commas or blanks.
std::string long_run(std::mt19937 *rng) {
  const size_t length = TEXTREADER_FIRST_CAPACITY - 8 + (*rng)() % (2 * TEXTREADER_FIRST_CAPACITY);
  const char fills[] = {'7', 'x', ',', ' ', '"'};
  std::string run(length, fills[(*rng)() % sizeof fills]);
  if (run[0] == 'x') run.front() = run.back() = '"';
  return run;
}

// A few bytes changed, cut or put in; now and then a long run put in at
// a line's start or anywhere.
void mutate(std::string *b, std::mt19937 *rng) {
  const char alphabet[] = "0123456789-.,\"\r\nVBOTEODATA1E+ \x1a";
  const int edits = 1 + static_cast<int>((*rng)() % 6);
  for (int e = 0; e < edits && !b->empty(); e++) {
    const size_t at = (*rng)() % b->size();
    switch ((*rng)() % 5) {
      case 0:
        (*b)[at] = alphabet[(*rng)() % (sizeof alphabet - 1)];
        break;
      case 1:
        b->erase(at, 1 + (*rng)() % 8);
        break;
      case 2:
        b->insert(at, 1, alphabet[(*rng)() % (sizeof alphabet - 1)]);
        break;
      case 3: {
        const size_t line = b->rfind('\n', at);
        b->insert(line == std::string::npos ? 0 : line + 1, long_run(rng));
        break;
      }
      default:
        b->insert(at, long_run(rng));
        break;
    }
  }
  if ((*rng)() % 16 == 0) b->resize((*rng)() % (b->size() + 1));
}

// The writers a copy is saved with, each with the name its reopening
// detects it by.
struct CopyKind {
  const char *name;
  int (*save)(WorksheetDocument *document, const LenString *path);
};
const CopyKind kCopies[] = {
    {"copy.dif", write_dif},
    {"copy.csv", [](WorksheetDocument *d, const LenString *p) { return export_text(d, p, 1); }},
    {"copy.slk", [](WorksheetDocument *d,
                    const LenString *p) { return export_sylk_or_lotus(d, p, EXPORT_SYLK); }},
};

class DifCsvFuzzTest : public ExcelOpenTest {
 protected:
  // Opens mutations of the seeds, each written to a file named `name`,
  // and every fifth file that opened saved and opened again.
  void open_mutations(const std::vector<std::string> &seeds, const std::string &name,
                      uint32_t salt) {
    std::mt19937 rng(salt);
    const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 0);
    int round = 0, opened = 0, copies = 0;
    for (; round < 40 || std::chrono::steady_clock::now() < until; round++) {
      std::string bytes = seeds[round % seeds.size()];
      mutate(&bytes, &rng);
      if (open_quietly(write_file(name, bytes)) && opened++ % 5 == 0) {
        const CopyKind &copy = kCopies[rng() % std::size(kCopies)];
        ASSERT_NO_FATAL_FAILURE(reopen_copy(copy)) << "round " << round;
        copies++;
      }
      forget_documents();
    }
    std::printf("%s: %d files, %d opened, %d copies reopened\n", name.c_str(), round, opened,
                copies);
  }

  // Saves the document just opened as `copy` and opens the copy.
  void reopen_copy(const CopyKind &copy) {
    const std::string path = dir_ + "/" + copy.name;
    std::remove(path.c_str());
    LenString name[PSTR_MAX_LEN + 2];
    pending_error = PendingError{};
    ASSERT_EQ(copy.save(current_document, to_pstr(path, name)), 1)
        << copy.name << ": error " << pending_error.pending_code;
    forget_documents();
    EXPECT_TRUE(open_quietly(path)) << copy.name << ": error " << pending_error.pending_code << "\n"
                                    << read_all(path).substr(0, 400);
  }

  static bool open_quietly(const std::string &path) {
    LenString name[PSTR_MAX_LEN + 2];
    pending_error = PendingError{};
    OpenRequest request{.path = to_pstr(path, name)};
    return open_document(&request) == 1;
  }

  void forget_documents() {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (doc_list != nullptr && documents_open() > 0) doc_free(doc_list, 1);
    current_document = nullptr;
    pending_error = PendingError{};
  }
};

TEST_F(DifCsvFuzzTest, DamagedDifFilesOpenOrFailCleanly) {
  open_mutations({foreign("libreoffice/values.dif"), foreign("libreoffice/formulas.dif"),
                  foreign("libreoffice/wide.dif")},
                 "fuzz.dif", 31);
}

TEST_F(DifCsvFuzzTest, DamagedCommaSeparatedFilesOpenOrFailCleanly) {
  open_mutations(
      {foreign("sources/values.csv"), foreign("sources/formulas.csv"), foreign("sources/wide.csv")},
      "fuzz.csv", 32);
}

}  // namespace
