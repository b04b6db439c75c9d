// The Excel import's entry and BIFF5/8 record loop: hand-built record
// streams in compound documents on disk, opened through the open path or
// read_excel on a prepared document; the size question, the workbook
// stream's name, the first BOF, the sheets, refusals, damaged records,
// the palette, zero hiding, failed allocations and mutated workbooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "docfile/detect_file_type.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "formats/excel/biff_import.h"
#include "formats/foreign_import.h"
#include "formats/ole2/compound_document.h"
#include "formats/tests/excel_test_reader.h"
#include "formula/recalc.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"
#include "sheetwin/data_table.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/precondition_stops.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records

Bytes record(uint16_t type, const Bytes &body) {
  // The four header bytes hold the type and the body's length, both low byte first, and the body
  // follows at once. The length field has 16 bits, so a body must stay below 65536 bytes for the
  // header to tell its true length.
  Bytes r(4);
  le_put_u16(r.data(), type);
  le_put_u16(r.data() + 2, static_cast<uint16_t>(body.size()));
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

Bytes u16s(std::initializer_list<int> words) {
  Bytes b;
  // Each word gives its low byte first: 0x0DBB becomes BB 0D. Bits above the sixteenth are dropped
  // by the casts.
  for (int w : words) b.insert(b.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

constexpr int kBiff5 = 0x0500, kBiff8 = 0x0600;

Bytes bof(int subtype, int version = kBiff5) {
  // A BIFF5 BOF takes 12 bytes with its header (4 + 8) and a BIFF8 one 20 (4 + 16). The offsets
  // expected in DamageKeepsItsRecordAndOffset count on the 12.
  Bytes body = u16s({version, subtype, 0x0DBB, 0x07CC});
  if (version == kBiff8) body.resize(16, 0);
  return record(0x0809, body);
}
Bytes eof() { return record(0x000A, {}); }

// A BOUNDSHEET of `type` (0 worksheet, 2 chart) named `name`.
Bytes boundsheet(const std::string &name, int type, bool biff8 = false) {
  // The first four bytes, where the format keeps the position of the sheet's substream, stay 0, so
  // a sheet can be matched to its substream only by order. The name's length is one byte, which
  // limits names to 255 characters.
  Bytes body = {0, 0, 0, 0, 0, static_cast<uint8_t>(type), static_cast<uint8_t>(name.size())};
  if (biff8) body.push_back(0);  // 8-bit characters
  body.insert(body.end(), name.begin(), name.end());
  return record(0x0085, body);
}

// A workbook: globals with `globals` records and one BOUNDSHEET per
// sheet, then each sheet's substream with its records.
using Records = std::vector<Bytes>;
Bytes join(const Records &records) {
  Bytes all;
  for (const Bytes &r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}
struct Sheet {
  std::string name;
  int type;
  Records records;
};
Bytes workbook(const Records &globals, const std::vector<Sheet> &sheets, int version = kBiff5) {
  // The globals' BOF has subtype 5. The BOUNDSHEETs come after the caller's globals records, and
  // the substreams must follow in the same order as the BOUNDSHEETs, because nothing else links
  // the two.
  Bytes b = cat({bof(5, version), join(globals)});
  for (const Sheet &s : sheets) b = cat({b, boundsheet(s.name, s.type, version == kBiff8)});
  b = cat({b, eof()});
  // A type other than 0 gets a chart BOF (0x20) in place of a worksheet one (0x10). A sheet with
  // no records still gets its BOF and EOF, so the substreams stay in step with the names.
  for (const Sheet &s : sheets)
    b = cat({b, bof(s.type == 0 ? 0x10 : 0x20, version), join(s.records), eof()});
  return b;
}

// Compound documents with any streams, each padded to 4096 bytes so that
// it lives in regular sectors (a workbook's reader stops at its last EOF).
constexpr uint32_t kEnd = 0xFFFFFFFEu, kFree = 0xFFFFFFFFu, kFatMark = 0xFFFFFFFDu;

void put_entry(uint8_t *e, const std::string &name, int type, uint32_t child, uint32_t right,
               uint32_t start, uint32_t size) {
  // Names are widened from 8 to 16 bits a character. The terminating zero is not written: it is
  // there because compound hands over a zero-filled sector.
  for (size_t i = 0; i < name.size(); i++) le_put_u16(e + 2 * i, static_cast<uint8_t>(name[i]));
  // The length counts bytes and includes the terminator: "Book" gives 2 * 4 + 2 = 10.
  le_put_u16(e + 64, static_cast<uint16_t>(2 * name.size() + 2));
  e[66] = static_cast<uint8_t>(type);
  e[67] = 1;
  // No entry gets a left sibling, so the directory is a chain running to the right. A search in
  // such a tree finds a name only if the entries ascend, hence the order that compound asks of its
  // callers.
  le_put_u32(e + 68, kFree);
  le_put_u32(e + 72, right);
  le_put_u32(e + 76, child);
  le_put_u32(e + 116, start);
  le_put_u32(e + 120, size);
}

// Streams given in the directory's order (shorter names first).
Bytes compound(const std::vector<std::pair<std::string, Bytes>> &streams) {
  std::vector<Bytes> data;
  uint32_t data_sectors = 0;
  for (const auto &s : streams) {
    Bytes d = s.second;
    // A stream below 4096 bytes would belong in the short-sector stream, which this file does not
    // have, so small ones are filled up with zeros.
    if (d.size() < 4096) d.resize(4096, 0);
    // Rounds up to whole sectors: 4097 bytes become (4097 + 511) / 512 = 9 sectors, that is 4608
    // bytes.
    d.resize((d.size() + 511) / 512 * 512, 0);
    data_sectors += static_cast<uint32_t>(d.size() / 512);
    data.push_back(d);
  }
  // An entry takes 128 bytes, so one sector holds the root and at most three streams; a fourth
  // stream would be written over the data that follows.
  const uint32_t dir_sectors = 1;  // four entries
  // The FAT has to describe its own sectors too, so its size is found by trying. A FAT sector
  // holds 128 entries: 8 data sectors need 1 + 1 + 8 = 10 entries and one FAT sector, while 127
  // data sectors need 129 entries and so two.
  uint32_t fat_sectors = 1;
  while (fat_sectors * 128 < fat_sectors + dir_sectors + data_sectors) fat_sectors++;
  const uint32_t total = fat_sectors + dir_sectors + data_sectors;
  // The header takes the first 512 bytes and is not counted as a sector. The smallest book has 10
  // sectors and so 5632 bytes.
  Bytes file(512 + 512 * total, 0);
  uint8_t *h = file.data();
  const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(h, signature, 8);
  le_put_u16(h + 24, 0x003E);
  le_put_u16(h + 26, 3);
  le_put_u16(h + 28, 0xFFFE);
  // Sector sizes are given as powers of two: 9 for the 512 bytes used all through this function,
  // and 6 on the next line for short sectors of 64 bytes.
  le_put_u16(h + 30, 9);
  le_put_u16(h + 32, 6);
  le_put_u32(h + 44, fat_sectors);
  le_put_u32(h + 48, fat_sectors);  // the directory follows the FAT
  // Has to agree with the 4096 that the streams are padded to, since a reader looks for a stream
  // below this size in the short sectors.
  le_put_u32(h + 56, 4096);
  le_put_u32(h + 60, kEnd);
  le_put_u32(h + 68, kEnd);
  // The FAT sectors are numbered from 0, so slot i names sector i. Only the 109 slots of the
  // header are filled in and no further list is written, which limits a file to 109 * 128 sectors,
  // about 7 MB.
  for (int i = 0; i < 109; i++)
    le_put_u32(h + 76 + 4 * i, i < static_cast<int>(fat_sectors) ? i : kFree);
  auto sector = [&](uint32_t n) { return file.data() + 512 + 512 * n; };
  std::vector<uint32_t> fat(fat_sectors * 128, kFree);
  // A FAT sector is marked with a value of its own, not as part of a chain; the directory after it
  // is a chain of one sector.
  for (uint32_t i = 0; i < fat_sectors; i++) fat[i] = kFatMark;
  fat[fat_sectors] = kEnd;
  uint32_t next = fat_sectors + dir_sectors;
  uint8_t *dir = sector(fat_sectors);
  // The root's child is entry 1, the first stream, from which the others are reached through their
  // right siblings. Its own start is the end mark and its size 0 because there is no short-sector
  // data.
  put_entry(dir, "Root Entry", 5, streams.empty() ? kFree : 1, kFree, kEnd, 0);
  for (size_t i = 0; i < streams.size(); i++) {
    const uint32_t count = static_cast<uint32_t>(data[i].size() / 512);
    // Links each sector to the next and ends the chain at the last. With one FAT and one directory
    // sector, a 4096-byte stream takes sectors 2 to 9: entry 2 holds 3, and so on up to entry 9,
    // which holds the end mark.
    for (uint32_t k = 0; k < count; k++) fat[next + k] = k + 1 < count ? next + k + 1 : kEnd;
    std::memcpy(sector(next), data[i].data(), data[i].size());
    // Stream i sits in directory entry i + 1, so the next stream is entry i + 2. With "Book" and
    // "Workbook", entry 1 points to entry 2 and entry 2 to nothing.
    const uint32_t right = i + 1 < streams.size() ? static_cast<uint32_t>(i + 2) : kFree;
    // A padded stream is given its padded size, so a reader sees zeros after the last EOF. A
    // longer stream keeps its real size, without the filling of its last sector.
    put_entry(dir + 128 * (i + 1), streams[i].first, 2, kFree, right, next,
              static_cast<uint32_t>(std::max<size_t>(streams[i].second.size(), 4096)));
    next += count;
  }
  // Entry i lies in FAT sector i / 128 at byte 4 * (i % 128): entry 130 is at byte 8 of sector 1.
  // This comes last because the chains are complete only after every stream has been placed.
  for (uint32_t i = 0; i < fat.size(); i++) le_put_u32(sector(i / 128) + 4 * (i % 128), fat[i]);
  return file;
}

Bytes book(const Bytes &stream) { return compound({{"Book", stream}}); }

std::string text(const Bytes &b) { return std::string(b.begin(), b.end()); }

std::string pstr_str(const LenString *s) { return from_pstr(s); }

bool store_number(WorksheetDocument *d, int row, int column, double value) {
  CellImage image{};
  image.value.number = value;
  return store_cell(d, SHEET_CURRENT, row, column, nullptr, &image, STORE_NUMBER, 0) != 0;
}

// Message boxes answer as the test says and are counted.
int box_answer = 1;
int boxes_shown = 0;
// Stands in for the message box, so that no window waits for an answer. For the size question, 1
// lets the import go on and 2 gives it up.
int answer_box(const char *, const char *, int) {
  boxes_shown++;
  return box_answer;
}

class ExcelLoopTest : public OpenFilesTest {
 protected:
  void SetUp() override {
    OpenFilesTest::SetUp();
    // The whole native table is copied first, so that just the message box is replaced and the
    // other operations stay as they were.
    box_ops = native_box_ops;
    box_ops.message_box = answer_box;
    box_answer = 1;
    boxes_shown = 0;
    // The reader outlives a single test and imports change its palette, so TearDown puts the saved
    // one back and sets the file kind to 0 again.
    saved_palette_ = test_reader()->state.palette;
  }
  void TearDown() override {
    box_ops = native_box_ops;
    test_reader()->state.palette = saved_palette_;
    test_reader()->state.file_kind = 0;
    OpenFilesTest::TearDown();
  }

  // Opens `bytes` written as `name` through the open path, without a
  // window: 1 read, 0 failed.
  int open(const std::string &name, const Bytes &bytes) {
    LenString buf[PSTR_MAX_LEN + 2];
    const std::string path = write_file(name, text(bytes));
    OpenRequest request;
    // Mode 2 opens without a window, as against mode 1 in
    // AWorkbookOpensOnItsActiveSheetWithItsMargins. A result other than DETECT_READ counts as 0,
    // so the reason has to be taken from error().
    return detect_file_type(to_pstr(path, buf), 2, &request) == DETECT_READ;
  }

  // A document of its own whose stream is the file `bytes`, made
  // current, for read_excel and what it leaves in the document.
  WorksheetDocument *prepared(const Bytes &bytes, int sheets = 1) {
    LenString buf[PSTR_MAX_LEN + 2];
    const std::string path = write_file("prepared.xls", text(bytes));
    WorksheetDocument *d = nullptr;
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_EQ(new_test_document(path, sheets, &d), 1);
    EXPECT_EQ(install_test_formats(d, 1), 1);
    d->reference_style = REF_STYLE_A1;
    d->auto_recalc = 1;
    // Puts the document at the head of the list of open documents, where the loops that free
    // doc_list find it.
    d->next = doc_list;
    doc_list = d;
    // The stream the document came with has to be given up before stream_init sets up the same
    // member for the file just written.
    stream_dispose(&d->stream);
    EXPECT_EQ(stream_init(&d->stream, to_pstr(path, buf), 0, STREAM_MODE_READ), IO_OK);
    EXPECT_EQ(stream_open(&d->stream), IO_OK);
    // read_excel takes no document argument and works on the current one. Callers may therefore
    // ignore the pointer returned here.
    current_document = d;
    return d;
  }

  int16_t error() const { return pending_error.pending_code; }

  BiffPalette saved_palette_{};
};

Bytes globals_window1(int selected) {
  // The selected tab is the sixth word, at byte 10 of the body, counted from 0.
  return record(0x003D, u16s({0, 0, 8000, 6000, 0, selected, 0, 1, 600}));
}

TEST_F(ExcelLoopTest, AsksBeforeReadingAFileAbove102400Bytes) {
  const Bytes small = book(workbook({}, {{"One", 0, {}}}));
  ASSERT_LE(small.size(), 102400u);
  // At 102400 bytes the answer is set to 2, which would stop the import if the question were
  // asked, so a successful read shows that it was not. One byte more brings the question, and then
  // the answer decides.
  const struct {
    size_t size;
    int answer;
    int asked;
    int read;
  } cases[] = {
      {102400, 2, 0, 1},
      {102401, 1, 1, 1},
      {102401, 2, 1, 0},
  };
  for (const auto &c : cases) {
    Bytes file = small;
    // The bytes added at the end belong to no sector that the FAT describes, so the file grows
    // while the workbook in it stays the same.
    file.resize(c.size, 0);
    box_answer = c.answer;
    boxes_shown = 0;
    EXPECT_EQ(open("big.xls", file), c.read) << c.size << " " << c.answer;
    EXPECT_EQ(boxes_shown, c.asked) << c.size;
    // Declining to read is not a failure: the open path gives 0 but leaves no error code behind.
    EXPECT_EQ(error(), 0);
    while (doc_list != nullptr) doc_free(doc_list, 1);
  }
}

TEST_F(ExcelLoopTest, BookIsReadBeforeWorkbook) {
  // The same sheet named apart in the two streams tells which was read.
  const Bytes biff5 = workbook({}, {{"FromBook", 0, {}}});
  const Bytes biff8 = workbook({}, {{"FromWorkbook", 0, {}}}, kBiff8);
  // With both streams present the BIFF5 one is taken. The second file has just "Workbook", which
  // shows that the BIFF8 stream is found when it stands alone.
  ASSERT_EQ(open("both.xls", compound({{"Book", biff5}, {"Workbook", biff8}})), 1);
  EXPECT_EQ(pstr_str(sheet_name_at(current_document, 0)), "FromBook");
  ASSERT_EQ(open("eight.xls", compound({{"Workbook", biff8}})), 1);
  EXPECT_EQ(pstr_str(sheet_name_at(current_document, 0)), "FromWorkbook");
}

TEST_F(ExcelLoopTest, ChartWorkbookLeavesTheDocumentAsItWas) {
  WorksheetDocument *d = prepared(compound({{"Workbook", cat({bof(0x20, kBiff8), eof()})}}));
  const std::string name = pstr_str(sheet_name_at(d, 0));
  int selected = -1;
  // BIFF_KIND_5 is passed for BIFF8 streams as well, so the version has to come from the stream
  // itself. The selected sheet starts at -1 to show that the reader sets it even when it brings in
  // nothing.
  EXPECT_EQ(read_excel(BIFF_KIND_5, &selected), 1);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(doc_sheet_count(d), 1);
  EXPECT_EQ(pstr_str(sheet_name_at(d, 0)), name);
  EXPECT_EQ(error(), 0);
}

TEST_F(ExcelLoopTest, EveryBoundsheetBecomesASheetInFileOrder) {
  // The chart sheet's substream holds a record that would fail the
  // import if it were read.
  for (int version : {kBiff5, kBiff8}) {
    const Bytes wb = workbook(
        {globals_window1(2)},
        {{"First", 0, {}}, {"Chart", 2, {record(0x002F, {0, 0})}}, {"Third", 0, {}}}, version);
    // The document starts with one sheet. The import gives that sheet the first name and adds the
    // other two, so that the count ends at three and not four.
    WorksheetDocument *d = prepared(compound({{version == kBiff8 ? "Workbook" : "Book", wb}}));
    int selected = -1;
    ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1) << version;
    EXPECT_EQ(selected, 2);
    ASSERT_EQ(doc_sheet_count(d), 3);
    EXPECT_EQ(pstr_str(sheet_name_at(d, 0)), "First");
    EXPECT_EQ(pstr_str(sheet_name_at(d, 1)), "Chart");
    EXPECT_EQ(pstr_str(sheet_name_at(d, 2)), "Third");
    EXPECT_EQ(d->current_sheet, sheet_at_position(d, 2));
    EXPECT_EQ(error(), 0);
  }
}

TEST_F(ExcelLoopTest, SixteenBitSheetNamesAreRead) {
  // "Sü" in 16-bit characters.
  Bytes body = {0, 0, 0, 0, 0, 0, 2, 1, 'S', 0, 0xFC, 0};
  // Put together by hand because boundsheet writes 8-bit names. Here the count 2 is followed by
  // option byte 1 and four bytes of characters.
  const Bytes wb = cat({bof(5, kBiff8), record(0x0085, body), eof(), bof(0x10, kBiff8), eof()});
  WorksheetDocument *d = prepared(compound({{"Workbook", wb}}));
  int selected = 0;
  ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1);
  EXPECT_EQ(pstr_str(sheet_name_at(d, 0)).substr(0, 1), "S");
  // The second character may take another byte value in the internal character set, so just the
  // number of characters is checked: two, not the four bytes of the file.
  EXPECT_EQ(pstr_str(sheet_name_at(d, 0)).size(), 2u);
}

TEST_F(ExcelLoopTest, RefusalsReportTheirErrors) {
  const Bytes password = record(0x0013, u16s({0x1234}));
  // The protection records are refused here because a password comes with them: record 0x0012 with
  // one in a sheet gives 1289, and 0x0019 with one in the globals 1290.
  // EmbeddedChartsKeepTheSheetsInStep reads a workbook whose globals hold 0x0019 alone.
  const struct {
    const char *what;
    Bytes stream;
    int error;
  } cases[] = {
      {"encrypted", workbook({record(0x002F, u16s({0, 1, 2}))}, {{"S", 0, {}}}), 1288},
      {"protected", workbook({}, {{"S", 0, {record(0x0012, u16s({1})), password}}}), 1289},
      {"windows", workbook({record(0x0019, u16s({1})), password}, {{"S", 0, {}}}), 1290},
      {"macro sheet", cat({bof(0x40), eof()}), 1286},
      {"unknown", cat({bof(0x1234), eof()}), 1287},
      {"no BOF", cat({eof(), eof()}), 1287},
      {"damaged", cat({bof(5), record(0x0092, Bytes(3000, 1)), eof()}), 1003},
      {"no EOF", cat({bof(5), boundsheet("S", 0), eof(), bof(0x10), record(0x0200, {1, 2})}), 1003},
  };
  for (const auto &c : cases) {
    // The imports share one pending error, so it is cleared for each case; otherwise a code from
    // the case before could pass for this one's.
    pending_error = PendingError{};
    prepared(book(c.stream));
    int selected = 0;
    EXPECT_EQ(read_excel(BIFF_KIND_5, &selected), 0) << c.what;
    EXPECT_EQ(error(), c.error) << c.what;
  }
  // A BIFF3 chart is refused before its reader runs.
  pending_error = PendingError{};
  // A BIFF3 file is the bare record stream without a compound document around it, so it is written
  // as it is and not through book.
  prepared(cat({record(0x0209, u16s({0, 0x20, 0})), eof()}));
  int selected = 0;
  EXPECT_EQ(read_excel(BIFF_KIND_3, &selected), 0);
  EXPECT_EQ(error(), 1285);
}

// Damage keeps, with the error, the record it was found at and the offset
// of that record's header in the workbook stream (of the stream's end when
// the stream ends outside an EOF record).
TEST_F(ExcelLoopTest, DamageKeepsItsRecordAndOffset) {
  auto header = [](uint16_t type, int length) { return cat({u16s({type, length})}); };
  const Bytes filler = record(0x00EB, Bytes(2000, 0));  // 4020 bytes with the BOF
  // The BOF and two fillers take 12 + 2004 + 2004 = 4020 bytes. A header and 72 bytes more make
  // exactly 4096, so compound adds no padding: the 200 bytes promised run past the stream's end,
  // and in the third case the end itself is at 4096. The BIFF3 BOF takes 4 + 6 bytes, which puts
  // the cell at 10.
  const struct {
    const char *what;
    int kind;
    Bytes file;
    int32_t record;
    int32_t offset;
  } cases[] = {
      {"too long for the buffer", BIFF_KIND_5,
       book(cat({bof(5), record(0x0092, Bytes(3000, 1)), eof()})), 0x0092, 12},
      {"body cut by the stream's end", BIFF_KIND_5,
       book(cat({bof(5), filler, filler, header(0x0092, 200), Bytes(72, 0)})), 0x0092, 4020},
      {"no EOF at the stream's end", BIFF_KIND_5,
       book(cat({bof(5), filler, filler, record(0x00EB, Bytes(72, 0))})), 0x00EB, 4096},
      {"BIFF3 cell too long for the buffer", BIFF_KIND_3,
       cat({record(0x0209, u16s({0, 0x10, 0})), record(0x0203, Bytes(3000, 0)), eof()}), 0x0203,
       10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    pending_error = PendingError{};
    prepared(c.file);
    int selected = 0;
    EXPECT_EQ(read_excel(c.kind, &selected), 0);
    EXPECT_EQ(error(), ERR_FILE_DAMAGED);
    EXPECT_EQ(pending_error.damage_record, c.record);
    EXPECT_EQ(pending_error.damage_offset, c.offset);
  }
}

// A caller that gives no place for the selected sheet has a bug: the test
// build stops there.
TEST(ExcelReaderEntry, NoPlaceForTheSelectedSheetStops) {
  // No document is prepared, since the check has to stop the call before one is needed. The
  // pattern looks for the argument's name in the message.
  EXPECT_PRECONDITION_STOPS(read_excel(BIFF_KIND_5, nullptr), ".*selected_sheet");
}

TEST_F(ExcelLoopTest, BareBiff5RecordsAreNoWorkbook) {
  // The same BOF and EOF would be accepted inside a stream; it is the missing compound document
  // that makes the file damaged.
  EXPECT_EQ(open("bare.xls", cat({bof(5), eof()})), 0);
  EXPECT_EQ(error(), ERR_FILE_DAMAGED);
}

TEST_F(ExcelLoopTest, OverlongDroppedRecordsAreSteppedOver) {
  // MSODRAWING is dropped; a body past the buffer is skipped unread.
  const Bytes drawing = record(0x00EC, Bytes(5000, 7));
  for (int version : {kBiff5, kBiff8}) {
    // The record stands in the globals and twice in a row in the sheet. If its 5000 bytes were not
    // stepped over exactly, the next header would be read from the filling of 7s. A 3000-byte
    // palette, which is not a dropped record, gives the damage error instead.
    const Bytes wb = workbook({drawing}, {{"S", 0, {drawing, drawing}}}, version);
    prepared(compound({{version == kBiff8 ? "Workbook" : "Book", wb}}));
    int selected = 0;
    EXPECT_EQ(read_excel(BIFF_KIND_5, &selected), 1) << version;
    EXPECT_EQ(error(), 0);
  }
}

TEST_F(ExcelLoopTest, PaletteFillsEveryEntryItHolds) {
  Bytes palette = u16s({56});
  // Entry i is red i, green 2, blue 3, so each entry can be told from the others. The fourth byte,
  // 9, must not show up in a colour.
  for (int i = 1; i <= 56; i++) palette.insert(palette.end(), {static_cast<uint8_t>(i), 2, 3, 9});
  // The fill of the Normal style's XF shows the palette entry it names.
  auto normal_fill = [this](Records globals, int biff_color) {
    Bytes xf(20, 0);
    // Bytes 18 and 19 of a BIFF8 XF hold the fill's colour number. Normal is tied to XF 0 by the
    // style record below, and the import takes the document's default format from it.
    le_put_u16(xf.data() + 18, static_cast<uint16_t>(biff_color));
    globals.push_back(record(0x00E0, xf));
    globals.push_back(record(0x0293, u16s({0x8000, 0xFF00})));
    WorksheetDocument *d =
        prepared(compound({{"Workbook", workbook(globals, {{"S", 0, {}}}, kBiff8)}}));
    int selected = 0;
    EXPECT_EQ(read_excel(BIFF_KIND_5, &selected), 1);
    return d->formats[0].background_color & 0xFFFFFF;
  };
  // Colour numbers 8 to 63 stand for palette entries 1 to 56, hence the 7 added. Entry 30 is asked
  // for as 37 and must give 0x03021E, with red in the lowest byte.
  for (uint32_t entry : {1u, 30u, 56u})
    EXPECT_EQ(normal_fill({record(0x0092, palette)}, static_cast<int>(entry) + 7),
              entry | 0x030200u)
        << entry;
  // The next import starts from the default colours again.
  EXPECT_EQ(normal_fill({}, 8), 0u);          // entry 1, black
  EXPECT_EQ(normal_fill({}, 63), 0x424242u);  // entry 56, grey
}

TEST_F(ExcelLoopTest, DefaultPaletteSetsEveryEntry) {
  // The pattern 0xAA makes an entry that the reset leaves out visible: its fourth byte would not
  // be 0.
  std::memset(&test_reader()->state.palette, 0xAA, sizeof test_reader()->state.palette);
  test_reader()->state.file_kind = BIFF_KIND_2;
  biff_palette_reset(test_reader());
  EXPECT_EQ(test_reader()->state.palette.colors[1][0], 0xAA);  // BIFF2 keeps the last palette
  test_reader()->state.file_kind = BIFF_KIND_3;
  biff_palette_reset(test_reader());
  for (int i = 1; i <= 56; i++) EXPECT_EQ(test_reader()->state.palette.colors[i][3], 0) << i;
  EXPECT_EQ(test_reader()->state.palette.colors[3][0], 255);
  EXPECT_EQ(test_reader()->state.palette.colors[33][2], 255);
}

TEST_F(ExcelLoopTest, ZeroHidingMarksTheCellsInsideTheDimensions) {
  // The document's first sheet already holds cells; rows 1-2, columns
  // 1-2 are the sheet's DIMENSIONS.
  const Bytes dims = record(0x0200, u16s({1, 2, 1, 2, 0}));
  // Of the option bits just 0x0020 is set. The clear ones turn off the grid, the headings and the
  // display of zeros, and also formula display, which is why values are expected to show.
  const Bytes window2 = record(0x023E, u16s({0x0020, 0, 0, 0, 0}));
  WorksheetDocument *d = prepared(book(workbook({}, {{"S", 0, {dims, window2}}})));
  // The zeros are stored before the import because the marks go on cells that already exist. Of
  // the 16 cells the four inside the dimensions must be marked, both edges included.
  for (int row = 0; row < 4; row++)
    for (int column = 0; column < 4; column++) ASSERT_TRUE(store_number(d, row, column, 0.0));
  int selected = 0;
  ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1);
  for (int row = 0; row < 4; row++) {
    for (int column = 0; column < 4; column++) {
      cell_lookup(d, SHEET_CURRENT, row, column);
      const bool inside = row >= 1 && row <= 2 && column >= 1 && column <= 2;
      EXPECT_EQ((cell_lookup_state.image.format & 0x0400) != 0, inside) << row << " " << column;
    }
  }
  EXPECT_NE(d->view.view_flags & VIEW_HEADINGS_OFF, 0);
  EXPECT_NE(d->view.view_flags & VIEW_GRID_HIDDEN, 0);
  EXPECT_NE(d->option_word & DOC_OPTION_SHOW_VALUES, 0);
}

Bytes real(double v) {
  uint64_t bits;
  // The bits go through an integer and le_put_u64, so the result is in the file's byte order on
  // any machine.
  std::memcpy(&bits, &v, sizeof bits);
  Bytes b(8);
  le_put_u64(b.data(), bits);
  return b;
}

TEST_F(ExcelLoopTest, WorkbookRecordsSetTheDocument) {
  // XF 0 fills with BIFF colour 10 (palette entry 3, red); the Normal
  // style names it. WINDOW2 gives BIFF8 palette index 12 (entry 5) as the
  // grid colour.
  Bytes xf(20, 0);
  le_put_u16(xf.data() + 18, 10);
  // These records turn into 25 passes, manual recalculation, R1C1 references and a largest change
  // of 0.25. Margins are in inches in the file and in points in print_config: 1.0 gives 72 and 0.5
  // gives 36.
  const Records globals = {
      record(0x000C, u16s({25})), record(0x000D, u16s({0})),
      record(0x000F, {0}),        record(0x0010, real(0.25)),
      record(0x0026, real(1.0)),  record(0x0029, real(0.5)),
      record(0x00E0, xf),         record(0x0293, u16s({0x8000, 0xFF00})),
  };
  // The data table's interior is rows 3 to 9 and columns 2 to 4. The stored range starts one row
  // and one column earlier, at 2 and 1, to take in the table's input values. The default column
  // width of 10 characters becomes 10 * 128 = 1280.
  const Records sheet = {
      record(0x0036, cat({u16s({3, 9}), Bytes{2, 4, 0, 0}, u16s({1, 1, 0})})),
      record(0x0055, u16s({10})),
      record(0x0225, u16s({0, 300})),
      record(0x023E, cat({u16s({0x0016}), u16s({5, 6}), u16s({12, 0}), Bytes(8, 0)})),
  };
  WorksheetDocument *d =
      prepared(compound({{"Workbook", workbook(globals, {{"S", 0, sheet}}, kBiff8)}}));
  d->auto_recalc = 1;
  int selected = 0;
  ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1);
  EXPECT_EQ(doc_max_passes(d), 25);
  EXPECT_EQ(d->auto_recalc, 0);
  EXPECT_EQ(d->reference_style, REF_STYLE_R1C1);
  EXPECT_EQ(d->max_change, 0.25);
  EXPECT_EQ(d->print_config.margins[1], 72);
  EXPECT_EQ(d->print_config.margins[2], 36);
  EXPECT_EQ(d->formats[0].background_color & 0xFFFFFF, 0x0000FFu);
  const SheetBounds &table = d->stored_ranges[DATA_TABLE_RANGE];
  EXPECT_EQ(table.first_row, 2);
  EXPECT_EQ(table.last_row, 9);
  EXPECT_EQ(table.first_column, 1);
  EXPECT_EQ(table.last_column, 4);
  EXPECT_EQ(d->stored_ranges[DATA_TABLE_INPUT].first_row, 1);
  // The record describes a table with one input, so the second must stay unset and not end up as
  // cell 0.
  EXPECT_EQ(d->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row, BOUNDS_UNSET);
  ASSERT_GE(d->column_width_count, 2);
  EXPECT_EQ(d->column_widths[1].size, 1280);
  ASSERT_GE(d->row_height_count, 2);
  EXPECT_EQ(d->row_heights[1].size, 300);
  EXPECT_EQ(d->view.first_row, 5);
  EXPECT_EQ(d->view.first_column, 6);
  EXPECT_EQ(color_spec_rgb(d->line_styles[2].color), 0xFF0000u);  // entry 5: blue
}

// A ROW record is read from 16 bytes on; a shorter one is dropped and its
// row keeps the default height.
TEST_F(ExcelLoopTest, RowRecordsOfSixteenBytesAreRead) {
  const Bytes default_height = record(0x0225, u16s({0, 300}));
  const struct {
    size_t length;
    int32_t height;
  } cases[] = {{15, 300}, {16, 480}, {20, 480}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    Bytes row = u16s({2, 0, 1, 480});
    // The height 480 lies in the first 8 bytes and is present in all three cases; only the length
    // decides whether the record counts.
    row.resize(c.length, 0);
    WorksheetDocument *d =
        prepared(book(workbook({}, {{"S", 0, {default_height, record(0x0208, row)}}})));
    int selected = 0;
    ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1) << error();
    // Heights are kept as runs of rows. The walk goes to the first run that reaches row 2, or
    // stays on the last run, whose size then holds for the row.
    const SizeRun *run = d->row_heights;
    while (run < d->row_heights + d->row_height_count - 1 && run->last < 2) run++;
    EXPECT_EQ(run->size, c.height);
  }
}

// Opened with a window, a workbook shows the sheet WINDOW1 names (the
// first for a tab it lacks), and its margins reach the page setup.
TEST_F(ExcelLoopTest, AWorkbookOpensOnItsActiveSheetWithItsMargins) {
  const Records margins = {record(0x0026, real(0.5)), record(0x0027, real(1.25)),
                           record(0x0028, real(0.75)), record(0x0029, real(2.0))};
  // Tab 7 does not exist in a workbook of three sheets and must fall back to the first sheet.
  const struct {
    int selected;
    int shown;
  } cases[] = {{0, 0}, {1, 1}, {7, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.selected);
    const Bytes wb = workbook({globals_window1(c.selected)},
                              {{"First", 0, margins}, {"Second", 0, {}}, {"Third", 0, {}}}, kBiff8);
    LenString buf[PSTR_MAX_LEN + 2];
    const std::string path = write_file("active" + std::to_string(c.selected) + ".xls",
                                        text(compound({{"Workbook", wb}})));
    OpenRequest request;
    ASSERT_EQ(detect_file_type(to_pstr(path, buf), 1, &request), DETECT_READ) << error();
    WorksheetDocument *d = current_document;
    ASSERT_NE(current_sheet_window, nullptr);
    ASSERT_EQ(win_document(current_sheet_window), d);
    EXPECT_EQ(d->current_sheet, sheet_at_position(d, c.shown));
    // An inch is 1440 twips: the top margin of 0.75 gives 1080 and the bottom one of 2.0 gives
    // 2880. The page setup's order is not that of the records, which come as left, right, top,
    // bottom.
    const int32_t twips[4] = {1080, 720, 2880, 1800};  // top, left, bottom, right
    ASSERT_NE(d->page_setups, nullptr);
    for (int i = 0; i < 4; i++) EXPECT_EQ(d->page_setups->margins[i], twips[i]) << i;
  }
}

TEST_F(ExcelLoopTest, EmbeddedChartsKeepTheSheetsInStep) {
  // The first sheet embeds a chart between its records; each sheet's
  // WINDOW2 scroll origin shows where its records went.
  auto window2 = [](int top) { return record(0x023E, u16s({0x0036, top, 0, 0, 0})); };
  // The chart has a password record and the globals protect the windows. If the chart's records
  // were taken for the workbook's, the two together would refuse it with 1290.
  const Bytes chart = cat({bof(0x20), record(0x0013, u16s({1})), eof()});
  const Bytes wb = workbook({record(0x0019, u16s({1}))},
                            {{"A", 0, {chart, window2(7)}}, {"B", 0, {window2(9)}}});
  WorksheetDocument *d = prepared(book(wb));
  int selected = 0;
  ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1) << error();
  ASSERT_EQ(doc_sheet_count(d), 2);
  // The origin of A has been put away in its sheet entry, while B, the last sheet read, still has
  // its view in the document itself.
  EXPECT_EQ(d->sheets[0].view.first_row, 7);
  EXPECT_EQ(d->view.first_row, 9);
}

// A BIFF5 cell record's first six bytes: row, column, XF 0.
Bytes cell_at(int row, int column) { return u16s({row, column, 0}); }

Bytes font5() {
  Bytes body = u16s({200, 0, 0x7FFF, 400, 0});
  body.insert(body.end(), {0, 0, 0, 0, 5, 'A', 'r', 'i', 'a', 'l'});
  return record(0x0031, body);
}

TEST_F(ExcelLoopTest, EndOfImportStoresBandsAndRecalculatesOnce) {
  // C1 = B1 comes before B1 = A1, both with stale results of 0; A1
  // holds 21. Dependency order gives both 21.
  auto formula = [](int column, int source) {
    // The token 0x24 is a cell reference: the row word 0xC000 is row 0 with both relative flags,
    // then comes the column byte. Source 1 is B1. The 4 before it is the length of the tokens.
    return record(0x0006, cat({cell_at(0, column), real(0), u16s({0, 0, 0}), u16s({4}),
                               Bytes{0x24, 0x00, 0xC0, static_cast<uint8_t>(source)}}));
  };
  const Records sheet = {
      record(0x0200, u16s({0, 1, 0, 3})),
      formula(2, 1),
      record(0x0203, cat({cell_at(0, 0), real(21)})),
      formula(1, 0),
      record(0x0014, {6, 'P', 'a', 'g', 'e', ' ', '1'}),
      record(0x0015, {4, 'F', 'o', 'o', 't'}),
  };
  const Records globals = {font5(), record(0x00E0, Bytes(16, 0))};
  WorksheetDocument *d = prepared(book(workbook(globals, {{"S", 0, sheet}})));
  int selected = 0;
  ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1) << error();
  double value = 0;
  cell_number_value(d, SHEET_CURRENT, 0, 2, &value);
  EXPECT_EQ(value, 21);
  LenString out[PSTR_MAX_LEN + 2];
  // Header and footer texts become cells below the sheet's data. The cells end in row 0, so the
  // header goes to row 1 and the footer to row 2, both in column 0, and the bands point there.
  cell_lookup(d, SHEET_CURRENT, 1, 0);
  cell_to_text(d, DOC_OPTION_SHOW_VALUES, out, SHEET_CURRENT, 1, 0, 2);
  EXPECT_EQ(from_pstr(out), "Page 1");
  cell_lookup(d, SHEET_CURRENT, 2, 0);
  cell_to_text(d, DOC_OPTION_SHOW_VALUES, out, SHEET_CURRENT, 2, 0, 2);
  EXPECT_EQ(from_pstr(out), "Foot");
  EXPECT_EQ(d->header_band.source[0], 1);
  EXPECT_EQ(d->header_band.source[2], 0);
  EXPECT_EQ(d->header_band.kind, 6);
  EXPECT_EQ(d->footer_band.source[1], 2);
}

// A BIFF5 sheet with cells, a formula, page texts and page breaks that
// continue in a CONTINUE record.
Bytes cells_workbook() {
  const Bytes formula = record(0x0006, cat({cell_at(0, 2), real(0), u16s({0, 0, 0}), u16s({4}),
                                            Bytes{0x24, 0x00, 0xC0, 0x01}}));
  // The page break record promises two breaks but holds just the first, 4; the second, 9, arrives
  // in the CONTINUE record. The record must not be read past its body to find it.
  const Records sheet = {
      record(0x0200, u16s({0, 3, 0, 3})),
      record(0x0203, cat({cell_at(0, 0), real(21)})),
      record(0x0204, cat({cell_at(1, 0), u16s({3}), Bytes{'a', 'b', 'c'}})),
      formula,
      record(0x001B, u16s({2, 4})),
      record(BIFF_REC_CONTINUE, u16s({9})),
      record(0x0014, {2, 'H', 'i'}),
      record(0x023E, u16s({0x0006, 0, 0, 0, 0})),
  };
  return workbook({font5(), record(0x00E0, Bytes(16, 0)), globals_window1(0)},
                  {{"A", 0, sheet}, {"B", 2, {}}});
}

TEST_F(ExcelLoopTest, FailedAllocationsGiveError21AndLeakNothing) {
  Bytes palette = u16s({2, 1, 2, 3, 0, 4, 5, 6, 0});
  const Bytes sheets = workbook({record(0x0092, palette), record(0x00E0, Bytes(16, 0)),
                                 record(0x00E0, Bytes(16, 0)), globals_window1(1)},
                                {{"A", 0, {}}, {"B", 0, {}}});
  for (const Bytes &wb : {sheets, cells_workbook()}) {
    // Allocation number n is made to fail, for one n after another. The loop ends once n is beyond
    // the last allocation of the import: then no failure was triggered and the import has to
    // succeed.
    for (long n = 1; n < 2000; n++) {
      // The document is prepared before the fault is armed, so that its own allocations neither
      // fail nor count.
      prepared(book(wb));
      pending_error = PendingError{};
      int selected = 0;
      mem_fault_arm(n, false);
      const int ok = read_excel(BIFF_KIND_5, &selected);
      if (mem_fault_disarm() == 0) {
        EXPECT_EQ(ok, 1);
        break;
      }
      // Reopening the file may survive the failure; the error is posted.
      EXPECT_EQ(error(), ERR_OUT_OF_MEMORY) << n << " " << ok;
    }
  }
}

TEST_F(ExcelLoopTest, MutatedWorkbooksNeverCrash) {
  const Bytes seeds[] = {
      workbook(
          {globals_window1(1), record(0x0092, u16s({1, 1, 2, 3, 0})), record(0x00E0, Bytes(20, 0)),
           record(0x0293, u16s({0x8000, 0}))},
          {{"A", 0, {record(0x0200, u16s({0, 3, 0, 2, 0})), record(0x023E, u16s({0, 0, 0, 1, 0}))}},
           {"B", 2, {}}},
          kBiff8),
      cells_workbook(),
  };
  // The untouched seeds must be read in full first. If they were refused early, the rounds below
  // would hardly get into the record loop.
  for (int i = 0; i < 2; i++) {
    prepared(compound({{i == 0 ? "Workbook" : "Book", seeds[i]}}));
    int selected = 0;
    ASSERT_EQ(read_excel(BIFF_KIND_5, &selected), 1) << i << " " << error();
  }
  const int rounds = fuzz_rounds(300);
  // A fixed seed gives the same edits on every run, so a failing round can be repeated.
  std::mt19937 rng(22);
  for (int round = 0; round < rounds; round++) {
    Bytes b = seeds[round % 2];
    const int edits = 1 + static_cast<int>(rng() % 6);
    // The edits are made to the workbook stream before it is wrapped, so the compound document
    // stays whole and the damage gets as far as the record loop.
    for (int e = 0; e < edits; e++) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    prepared(compound({{round % 2 == 0 ? "Workbook" : "Book", b}}));
    pending_error = PendingError{};
    int selected = 0;
    // The result is ignored, since an edit may leave the workbook readable or not. What counts is
    // that the call returns and that the documents can be freed afterwards.
    read_excel(BIFF_KIND_5, &selected);
    while (doc_list != nullptr) doc_free(doc_list, 1);
  }
}

}  // namespace
