// Damaged workbooks opened through the open path: seeded mutations of
// real BIFF8 streams inside sound compound documents (so that the damage
// reaches the record loop, CONTINUE records and the formula decoder) and
// of the BIFF2-4 files; records moved into a substream of another kind
// (the workbook's globals into worksheets and back). The open may fail; it
// must not crash, hang or read out of bounds. A file that opened is saved
// as CSV, as DIF and as Excel, and the Excel copy must open again.
// VORLA_FUZZ_ROUNDS sets the rounds per seed (60 by default: a short run;
// the long runs ask for more).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "docfile/export.h"
#include "docfile/open_state.h"
#include "formats/ole2/compound_document.h"
#include "formats/tests/excel_open_fixture.h"
#include "foundation/byteorder.h"
#include "sheet/current_cell.h"
#include "sheet/range_walk.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using Bytes = std::vector<uint8_t>;

int rounds() { return fuzz_rounds(60); }

Bytes read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The named stream of a compound file, empty when it cannot be read.
Bytes compound_stream(const std::string &path, const char *name) {
  CompoundFile *file = ole2_open(path.c_str(), O_RDONLY, 0);
  if (file == nullptr) return {};
  int32_t size = 0;
  uint8_t *data = ole2_read_stream(name, file, &size);
  ole2_close(file);
  Bytes out(data, data + (data != nullptr ? size : 0));
  std::free(data);
  return out;
}

// A few bytes from `from` on changed; when the whole file may change, now
// and then the file cut short.
void mutate(Bytes *b, std::mt19937 *rng, size_t from) {
  if (b->size() <= from) return;
  const int edits = 1 + static_cast<int>((*rng)() % 6);
  for (int e = 0; e < edits; e++) {
    const size_t at = from + (*rng)() % (b->size() - from);
    const uint32_t kind = (*rng)() % 4;
    (*b)[at] = kind == 0 ? 0xFF : kind == 1 ? 0 : static_cast<uint8_t>((*rng)());
  }
  if (from == 0 && (*rng)() % 12 == 0) b->resize((*rng)() % b->size());
}

// The records of a workbook stream, as offsets, by substream: BOF to EOF.
struct Substream {
  std::vector<size_t> records;  // the records between its BOF and its EOF
  size_t end;                   // the offset of its EOF
};

std::vector<Substream> substreams(const Bytes &b) {
  std::vector<Substream> found;
  bool open = false;
  for (size_t at = 0; at + 4 <= b.size();) {
    const uint16_t type = le_get_u16(b.data() + at);
    const size_t next = at + 4 + le_get_u16(b.data() + at + 2);
    if (next > b.size()) break;
    if (type == 0x0809) {
      found.push_back(Substream{{}, 0});
      open = true;
    } else if (type == 0x000A && open) {
      found.back().end = at;
      open = false;
    } else if (open) {
      found.back().records.push_back(at);
    }
    at = next;
  }
  if (open) found.pop_back();
  return found;
}

// Moves one to three records each into a substream of another kind: from
// the globals (the first substream) into a worksheet, or back. The
// stream keeps its size, so that it stays where its compound file has it.
void move_records(Bytes *b, std::mt19937 *rng) {
  const int moves = 1 + static_cast<int>((*rng)() % 3);
  for (int m = 0; m < moves; m++) {
    const std::vector<Substream> subs = substreams(*b);
    if (subs.size() < 2) return;
    const size_t sheet = 1 + (*rng)() % (subs.size() - 1);
    const bool outward = (*rng)() % 2 == 0;
    const Substream &from = subs[outward ? 0 : sheet];
    const Substream &to = subs[outward ? sheet : 0];
    if (from.records.empty()) continue;
    const size_t at = from.records[(*rng)() % from.records.size()];
    const size_t length = 4 + le_get_u16(b->data() + at + 2);
    const size_t slot = (*rng)() % (to.records.size() + 1);
    size_t into = slot < to.records.size() ? to.records[slot] : to.end;
    const Bytes moved(b->begin() + static_cast<std::ptrdiff_t>(at),
                      b->begin() + static_cast<std::ptrdiff_t>(at + length));
    b->erase(b->begin() + static_cast<std::ptrdiff_t>(at),
             b->begin() + static_cast<std::ptrdiff_t>(at + length));
    if (into > at) into -= length;
    b->insert(b->begin() + static_cast<std::ptrdiff_t>(into), moved.begin(), moved.end());
  }
}

class ExcelFuzzTest : public ExcelOpenTest {
 protected:
  // Opens every mutation of `seed`, written by `write`, and forgets what
  // each open left behind.
  // Opens every change of `seed` that `change` makes, written by
  // `write`; saves what opened and forgets what each open left behind.
  template <typename Change, typename Write>
  void open_changes(const Bytes &seed, uint32_t salt, Change change, Write write,
                    int count = rounds()) {
    ASSERT_FALSE(seed.empty());
    std::mt19937 rng(salt);
    const std::string path = dir_ + "/fuzz.xls";
    int opened = 0;
    for (int round = 0; round < count; round++) {
      Bytes b = seed;
      change(&b, &rng);
      ASSERT_TRUE(write(path, b));
      pending_error = PendingError{};
      if (open_workbook_quietly(path)) {
        opened++;
        save_and_reopen(current_document);
      }
      forget_documents();
    }
    pending_error = PendingError{};
    RecordProperty("opened of " + std::to_string(count) + " (salt " + std::to_string(salt) + ")",
                   opened);
  }

  template <typename Write>
  void open_mutations(const Bytes &seed, uint32_t salt, Write write, size_t from = 0) {
    open_changes(
        seed, salt, [from](Bytes *b, std::mt19937 *rng) { mutate(b, rng, from); }, write);
  }

  static int open_workbook_quietly(const std::string &path) {
    LenString name[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, name)};
    return open_document(&request);
  }

  // A document that opened saves as CSV and DIF (every number written as
  // its format shows it; not when a damaged cell address makes its used
  // range large) and as Excel, whose copy opens again.
  void save_and_reopen(WorksheetDocument *document) {
    LenString name[PSTR_MAX_LEN + 2];
    const std::string csv = dir_ + "/copy.csv", dif = dir_ + "/copy.dif", xls = dir_ + "/copy.xls";
    pending_error = PendingError{};
    if (used_cells(document) <= kTextSaveCells) {
      export_text(document, to_pstr(csv, name), 1);
      write_dif(document, to_pstr(dif, name));
    }
    pending_error = PendingError{};
    if (export_excel(document, to_pstr(xls, name)) != 1) return;
    EXPECT_EQ(open_workbook_quietly(xls), 1)
        << "the saved copy: error " << pending_error.pending_code;
  }

  // The cells from A1 to the last used row and column of the current
  // sheet, which the text saves write.
  static long used_cells(WorksheetDocument *document) {
    CurrentCellGuard position;
    current_document = document;
    current_sheet = document->current_sheet;
    sheet_used_range(1);
    return (used_last_row + 1L) * (used_last_col + 1L);
  }
  static constexpr long kTextSaveCells = 20000;

  void forget_documents() {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (documents_open() > 0) doc_free(doc_list, 1);
    current_document = nullptr;
  }

  static bool write_plain(const std::string &path, const Bytes &b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
  }

  static bool write_compound(const std::string &path, const Bytes &b) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const Bytes body = b.empty() ? Bytes{0} : b;
    const int ok = ole2_write(f, body.data(), static_cast<int32_t>(body.size()));
    return std::fclose(f) == 0 && ok == 1;
  }
};

// ole-4096.xls holds its "Workbook" stream in the sectors after the
// 4096-byte header, the FAT and the directory: damage there reaches the
// BIFF8 loop with the compound document sound.
TEST_F(ExcelFuzzTest, DamagedBiff8StreamsOpenOrFailCleanly) {
  constexpr size_t STREAM_OFFSET = 3 * 4096;
  const Bytes file = read_bytes(fixture("ole-4096.xls"));
  const Bytes stream = compound_stream(fixture("ole-4096.xls"), "Workbook");
  ASSERT_GT(file.size(), STREAM_OFFSET + stream.size());
  ASSERT_TRUE(std::equal(stream.begin(), stream.end(), file.begin() + STREAM_OFFSET));
  open_mutations(file, 21, write_plain, STREAM_OFFSET);
}

// ole2_write names its stream "Book": BIFF8 streams there are read as
// BIFF5, a damage of their own kind, with CONTINUE records and shared
// formulas in them.
TEST_F(ExcelFuzzTest, DamagedBookStreamsOpenOrFailCleanly) {
  uint32_t salt = 22;
  for (const char *file : {"xlwt-names.xls", "lo97-formulas.xls"}) {
    SCOPED_TRACE(file);
    open_mutations(compound_stream(fixture(file), "Workbook"), salt++, write_compound);
  }
}

TEST_F(ExcelFuzzTest, DamagedBiff2To4FilesOpenOrFailCleanly) {
  uint32_t salt = 24;
  for (const char *file : {"biff2.xls", "biff3.xls", "biff4.xls", "biff4w.xls"}) {
    SCOPED_TRACE(file);
    open_mutations(read_bytes(fixture(file)), salt++, write_plain);
  }
}

// The records of the globals moved into the worksheets and back, in
// BIFF8 streams in place (ole-4096.xls) and in streams read as BIFF5;
// now and then a byte changed as well.
TEST_F(ExcelFuzzTest, RecordsInTheWrongSubstreamOpenOrFailCleanly) {
  constexpr size_t STREAM_OFFSET = 3 * 4096;
  auto moved = [](size_t from) {
    return [from](Bytes *b, std::mt19937 *rng) {
      Bytes stream(b->begin() + static_cast<std::ptrdiff_t>(from), b->end());
      move_records(&stream, rng);
      if ((*rng)() % 3 == 0) mutate(&stream, rng, 1);
      std::copy(stream.begin(), stream.end(), b->begin() + static_cast<std::ptrdiff_t>(from));
    };
  };
  const Bytes file = read_bytes(fixture("ole-4096.xls"));
  ASSERT_GT(substreams(Bytes(file.begin() + STREAM_OFFSET, file.end())).size(), 1u);
  // A third of the rounds: each move is one of few.
  const int count = rounds() / 3;
  open_changes(file, 31, moved(STREAM_OFFSET), write_plain, count);
  uint32_t salt = 32;
  for (const char *name : {"xlwt-values.xls", "lo97-formulas.xls", "xlwt-names.xls"}) {
    SCOPED_TRACE(name);
    const Bytes stream = compound_stream(fixture(name), "Workbook");
    ASSERT_GT(substreams(stream).size(), 1u);
    open_changes(stream, salt++, moved(0), write_compound, count);
  }
}

}  // namespace
