// Opening documents of old versions: what their files keep elsewhere or
// not at all arrives where the program reads it. The files are written by
// the program's own writer (version 1, which it only reads, gets its header
// re-laid out field by field by the old header's template).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_records.h"
#include "docfile/open_document.h"
#include "docfile/tests/open_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/line_styles.h"
#include "sheet/page_setup.h"
#include "sheet/print_config.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"

namespace {

// Version 1's words by number, each with the version-2 word that holds
// the same setting.
constexpr int kWordsV1FromV2[][2] = {
    {3, 3},   {4, 4},   {5, 5},   {6, 7},   {7, 8},   {10, 11}, {11, 12},
    {12, 13}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 20}, {18, 21},
    {19, 22}, {20, 23}, {21, 24}, {24, 27}, {25, 28}, {26, 30}, {27, 31},
};

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint16_t le16(const std::string &b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

class OpenOldVersionsTest : public OpenFilesTest {
 protected:
  int open(const std::string &path) {
    LenString buf[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, buf)};
    return open_document(&request);
  }

  // Record 0 of `d` laid out as version 1 writes it, header included.
  std::string header_record_v1(WorksheetDocument *d) {
    DocHeaderFile header;
    header_from_document(&header, d, &d->sheets[0]);
    DocHeaderOld v2;
    header_to_old(&header, &v2, d);
    DocHeaderOld v1 = v2;
    std::memset(v1.words, 0, sizeof v1.words);
    for (const auto &w : kWordsV1FromV2) v1.words[w[0] - 1] = v2.words[w[1] - 1];
    const std::string path = dir_ + "/header1";
    LenString name[PSTR_MAX_LEN + 2];
    StreamRecord s{};
    EXPECT_EQ(stream_init(&s, to_pstr(path, name), 0, STREAM_MODE_UPDATE), IO_OK);
    EXPECT_EQ(stream_open_path(&s, 1), IO_OK);
    docsave_begin(&s);
    const RecBinding *binding = header_old_binding(NATIVE_V1);
    const int32_t length = rec_measure(&v1, binding, NATIVE_V1);
    EXPECT_EQ(
        rec_write_struct(NREC_HEADER, &v1, binding, 1, static_cast<uint32_t>(length), NATIVE_V1),
        1);
    EXPECT_EQ(docsave_end(0), 1);
    stream_close(&s);
    stream_dispose(&s);
    return file_bytes(path);
  }

  // A version-1 file of a new document that `setup` changed: written as
  // version 2, then record by record its signature, its header and its
  // style entries (which in version 1 have no style word and no
  // second-text flag) laid out as version 1 has them.
  std::string write_v1(const std::string &name,
                       const std::function<void(WorksheetDocument *)> &setup) {
    std::string header;
    const std::string v2 = write_native(name, {}, 0, NATIVE_V2, [&](WorksheetDocument *d) {
      setup(d);
      header = header_record_v1(d);
    });
    const std::string bytes = file_bytes(v2);
    std::string v1 = "VRLAVLSS01b1" + bytes.substr(12, 1);  // and the protection byte
    for (size_t at = 13; at + 4 <= bytes.size();) {
      const uint16_t word = le16(bytes, at);
      size_t length = le16(bytes, at + 2), head = 4;
      if (word & NREC_LONG) {
        length |= static_cast<size_t>(le16(bytes, at + 4)) << 16;
        head = 6;
      }
      if (word & NREC_HAS_INDEX) head += 2;
      std::string record = bytes.substr(at, head + length);
      at += head + length;
      const int type = word & NREC_TYPE_MASK;
      if (type == NREC_HEADER) {
        record = header;
      } else if (type == NREC_FORMAT) {
        constexpr size_t kStyleAndFlag = 6, kStyleAndFlagBytes = 3;
        EXPECT_EQ(record[head + kStyleAndFlag + 2], 0) << "no second text";
        record.erase(head + kStyleAndFlag, kStyleAndFlagBytes);
        EXPECT_FALSE(word & NREC_LONG);
        const size_t shorter = length - kStyleAndFlagBytes;
        record[2] = static_cast<char>(shorter & 0xff);
        record[3] = static_cast<char>(shorter >> 8);
      }
      v1 += record;
    }
    return write_file(name, v1);
  }

  static WorksheetDocument *opened() { return current_document; }
};

std::string text_of(const LenString *s) {
  return s == nullptr ? "(none)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// The page-break line's pattern byte: versions before 10 lose its top
// bit on opening.
TEST_F(OpenOldVersionsTest, OldVersionsLoseTheTopBitOfThePageBreakPattern) {
  struct Case {
    int version;
    uint8_t read_back;
  };
  for (const Case c : {Case{NATIVE_V1, 0x07}, Case{NATIVE_V2, 0x07}, Case{NATIVE_V3, 0x07},
                       Case{NATIVE_V10, 0x87}}) {
    SCOPED_TRACE(c.version);
    auto setup = [](WorksheetDocument *d) {
      d->line_styles[LINE_PAGE_BREAK].color.flag = 0x87;
      d->line_styles[LINE_GRID].color.flag = 0x84;
    };
    const std::string name = "v" + std::to_string(c.version) + ".vpd";
    const std::string path = c.version == NATIVE_V1 ? write_v1(name, setup)
                                                    : write_native(name, {}, 0, c.version, setup);
    ASSERT_EQ(open(path), 1);
    EXPECT_EQ(opened()->line_styles[LINE_PAGE_BREAK].color.flag, c.read_back);
    EXPECT_EQ(opened()->line_styles[LINE_GRID].color.flag, 0x84) << "other lines keep theirs";
  }
}

// Version 1 stores no automatic-save file: the document keeps the one it
// was made with; version 2 has its own. Version 1's sheet has its extents
// made again.
TEST_F(OpenOldVersionsTest, VersionOneKeepsTheDefaultSaveFileAndRemakesItsExtents) {
  auto setup = [](WorksheetDocument *d) { pstr_assign(&d->autosave_file, pstr_temp("own.bak")); };
  ASSERT_EQ(open(write_v1("one.vpd", setup)), 1) << pending_error.pending_code;
  WorksheetDocument *one = opened();
  EXPECT_EQ(text_of(one->autosave_file), text_of(msg_lookup(MSG_AUTOSAVE_FILE)));
  const int position = sheet_position(one, one->current_sheet);
  ASSERT_GE(position, 0);
  EXPECT_NE(one->sheets[position].change_flags & CHANGE_EXTENTS, 0);

  ASSERT_EQ(open(write_native("two.vpd", {}, 0, NATIVE_V2, setup)), 1);
  EXPECT_EQ(text_of(opened()->autosave_file), "own.bak");
}

// Versions 1 and 2 keep where the page sits, the margins and the print
// flags in their print configuration: the page setup takes them.
TEST_F(OpenOldVersionsTest, VersionTwoPrintSettingsReachThePageSetup) {
  struct Case {
    const char *name;
    uint16_t options;
    uint8_t placement;
    int16_t flag_a;
  };
  const Case cases[] = {
      {"centred", PRINT_OPTION_CENTRED | PRINT_OPTION_FLAG_A, PLACEMENT_CENTRED, 1},
      {"top left", PRINT_OPTION_COLOR, PLACEMENT_TOP_LEFT, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        write_native(std::string(c.name) + ".vpd", {}, 0, NATIVE_V2, [&](WorksheetDocument *d) {
          PrintConfig &config = d->print_config;
          config.options = c.options;
          config.margins[0] = 36;  // points
          config.printer_kind = PRINTER_KIND_9;
          config.printer_size = 4;
          mem_free_and_null(&config.printer_record);
          config.printer_record = static_cast<uint8_t *>(mem_alloc_zero(4));
        });
    ASSERT_EQ(open(path), 1);
    const PageSetup *setup = opened()->page_setups;
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->placement, c.placement);
    EXPECT_EQ(setup->print_flag_a, c.flag_a);
    EXPECT_EQ(setup->margins[0], 36 * 20) << "twips";
  }
}

// A foreign file's two window bits in the view's flags word become the
// window word, as old native documents' do.
TEST(ViewWindowBits, TheTwoBitsBecomeTheWindowWord) {
  struct Case {
    uint16_t flags;
    int16_t window;
    uint16_t kept;
  };
  for (const Case c : {Case{0x4904, 0x40, 0x0904}, Case{0x8904, 0x20, 0x0904},
                       Case{0xC001, 0x40, 0x0001}, Case{0x0904, 0, 0x0904}}) {
    SCOPED_TRACE(c.flags);
    ViewState view{};
    view.view_flags = c.flags;
    view.reserved3[0] = 7;
    view_take_window_bits(&view);
    EXPECT_EQ(view.reserved3[0], c.window);
    EXPECT_EQ(view.view_flags, c.kept);
  }
}

}  // namespace
