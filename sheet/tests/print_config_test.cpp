// The printer record a print configuration carries as document data: its
// stored form written and read through the serializer's callbacks.
#include "sheet/print_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"

namespace {

// What the record callbacks exchanged.
std::vector<uint8_t> stored;

// Replaces what an earlier write left, so stored holds the bytes of the last call alone. The
// result 1 reports success to the serializer.
int write_bytes(const uint8_t *bytes, int32_t count) {
  stored.assign(bytes, bytes + count);
  return 1;
}

// Refuses any count but the exact stored size, so a reader and writer that disagree about the
// length fail here. Emptying stored makes the next read fail.
int read_bytes(uint8_t *destination, int32_t count) {
  if (stored.size() != size_t(count)) return 0;
  std::memcpy(destination, stored.data(), stored.size());
  return 1;
}

class PrintConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration owns this record: TearDown releases it through print_config_free_printer,
    // so it has to come from the program's allocator.
    auto *record = static_cast<PrinterRecord *>(mem_alloc_zero(sizeof(PrinterRecord)));
    ASSERT_NE(record, nullptr);
    record->marker = 1;
    config_.printer_record = reinterpret_cast<uint8_t *>(record);
    config_.printer_kind = PRINTER_KIND_PAPER;
    config_.printer_size = int16_t(sizeof(PrinterRecord));
  }
  void TearDown() override {
    print_config_free_printer(&config_);
    stored.clear();
  }

  PrintConfig config_{};
};

TEST_F(PrintConfigTest, AStoredRecordKeepsA255CharacterName) {
  PrinterRecord *record = print_config_record(&config_);
  ASSERT_NE(record, nullptr);
  // 255 is the longest name a length byte can express.
  const std::string long_name(255, 'n');
  c_to_pstr(long_name.c_str(), record->name);
  record->paper_number = 2;
  record->orientation = PRINTER_LANDSCAPE;
  ASSERT_EQ(print_config_write_printer(&config_, write_bytes, 10), 1);
  // Ten bytes come before the name, then 255 characters and a closing NUL: 10 + 255 + 1 = 266. The
  // name thus fills bytes 10 to 264 and the NUL is byte 265.
  ASSERT_EQ(stored.size(), 266u);
  // The paper number is stored in two bytes, the low one first.
  EXPECT_EQ(stored[0] + stored[1] * 256, 2);
  EXPECT_EQ(stored[10], 'n');
  EXPECT_EQ(stored[265], 0);
  ASSERT_EQ(print_config_read_printer(&config_, read_bytes), 1);
  // The record is fetched again, since a read may replace the one the old pointer refers to.
  record = print_config_record(&config_);
  EXPECT_EQ(from_pstr(record->name), long_name);
  EXPECT_EQ(record->orientation, PRINTER_LANDSCAPE);
  EXPECT_EQ(record->marker, 1);
  // A stored name without its NUL is read up to 255 bytes.
  std::fill(stored.begin() + 10, stored.end(), uint8_t('x'));
  ASSERT_EQ(print_config_read_printer(&config_, read_bytes), 1);
  EXPECT_EQ(from_pstr(print_config_record(&config_)->name), std::string(255, 'x'));
  // A failed read leaves no record.
  stored.clear();
  EXPECT_EQ(print_config_read_printer(&config_, read_bytes), 0);
  // The record held before the failed read is gone as well; the configuration does not fall back
  // to it.
  EXPECT_EQ(config_.printer_record, nullptr);
}

}  // namespace
