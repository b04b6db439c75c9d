// Compound documents: our writer and reader against each other, against
// outside tools (python's olefile, gsf) and against hand-built and damaged
// files.
#include "formats/ole2/compound_document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/tests/peer_tools.h"
#include "foundation/stream.h"
#include "foundation/tests/mem_sweep.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The three special values a table entry can hold in place of a next sector number: unused, last
// of its chain, and a sector that holds the FAT itself. The tests also expect END in a header
// field that points at no table, and use FREE for a directory link that leads nowhere.
constexpr uint32_t FREE = 0xFFFFFFFFu;
constexpr uint32_t END = 0xFFFFFFFEu;
constexpr uint32_t FAT_MARK = 0xFFFFFFFDu;

// Each test gets a scratch directory of its own, made before it and removed with its contents
// after it, so fixed file names such as "m.xls" can't clash between tests or parallel runs.
class CompoundDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/vorla-ole2-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  std::string dir;
};

// Test data whose nearby sectors differ, so that a reader joining them in the wrong order is
// noticed. With i * 7 alone the bytes would repeat every 256; the i / 251 term shifts them. Byte 0
// is 0, while byte 512 is 3584 + 2, which leaves 2 in eight bits.
Bytes pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return b;
}

// Writes `data` as a compound document through our writer; the tests find it again as the stream
// "Book". The result of fclose counts too, because buffered bytes may fail only when they are
// flushed there, and the file is closed even when ole2_write has failed.
bool write_doc(const std::string &file, const Bytes &data) {
  FILE *f = fopen(file.c_str(), "wb");
  if (f == nullptr) return false;
  const int ok = ole2_write(f, data.data(), static_cast<int32_t>(data.size()));
  return fclose(f) == 0 && ok == 1;
}

void write_raw(const std::string &file, const Bytes &b) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes read_raw(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream `name` through our reader; `found` false when it gives null.
Bytes read_doc(const std::string &file, const char *name, bool *found) {
  *found = false;
  CompoundFile *f = ole2_open(file.c_str(), O_RDONLY, 0);
  if (f == nullptr) return {};
  int32_t size = -1;
  uint8_t *data = ole2_read_stream(name, f, &size);
  // The buffer belongs to the caller and outlives the file handle: it is copied after this close
  // and released with free. A refused open and a failed read both leave `found` false, so a test
  // that must tell them apart calls ole2_open itself.
  ole2_close(f);
  if (data == nullptr) return {};
  *found = true;
  Bytes out(data, data + size);
  free(data);
  return out;
}

uint32_t get32(const Bytes &b, size_t at) {
  // The top byte is widened to unsigned before its shift, since a byte of 128 or more shifted by
  // 24 wouldn't fit a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void set32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void set16(Bytes &b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// True only when Python runs and the module imports; otherwise the output isn't "1" and the checks
// that need olefile are left out.
bool have_olefile() {
  return command_output("/usr/bin/python3 -c 'import olefile; print(1)' 2>/dev/null") == "1\n";
}
bool have_gsf() { return program_installed("gsf"); }

// The lengths lie on both sides of the limits that matter: 64 bytes for a mini sector and 4096,
// from which a stream gets ordinary sectors. The header takes 512 bytes, so sector n starts at 512
// * (n + 1). For 100 bytes the file has header, FAT, directory, MiniFAT and one data sector, 2560
// bytes in all.
TEST_F(CompoundDocument, RoundTripsEverySize) {
  const size_t sizes[] = {1, 63, 64, 100, 600, 4095, 4096, 4097, 60000};  // one FAT sector each
  for (size_t n : sizes) {
    const Bytes data = pattern(n);
    const std::string file = path("rt.xls");
    ASSERT_TRUE(write_doc(file, data)) << n;
    bool found;
    EXPECT_EQ(read_doc(file, "Book", &found), data) << n;
    EXPECT_TRUE(found) << n;
    const Bytes raw = read_raw(file);
    const bool small = n < 4096;
    // Small data: FAT, directory, MiniFAT, data; large: FAT, directory, data.
    EXPECT_EQ(raw.size(), 512 * (1 + 2 + (small ? 1 : 0) + (n + 511) / 512)) << n;
    // Offset 60 of the header holds the first MiniFAT sector, which is 2, right after FAT and
    // directory, or END when there is none.
    EXPECT_EQ(get32(raw, 60), small ? 2u : END) << n;
    const size_t book = 512 * 2 + 128;  // directory sector 1, entry 1
    // The entry's first sector is counted in mini sectors for small data, hence 0, and in ordinary
    // sectors for large data, where sector 2 follows the directory directly.
    EXPECT_EQ(get32(raw, book + 116), small ? 0u : 2u) << n;
    EXPECT_EQ(get32(raw, book + 120), n) << n;
  }
}

// Small data is cut into 64-byte mini sectors, linked in order. 600 bytes need 10 of them, so
// entries 0 to 8 each name the next, entry 9 is END and the other entries of the 128 are FREE.
TEST_F(CompoundDocument, MiniFatChainsTheMiniSectors) {
  struct Case {
    size_t length;
    uint32_t last;  // the mini sector that ends the chain
  } cases[] = {{100, 1}, {600, 9}, {4095, 63}};
  for (const Case &c : cases) {
    ASSERT_TRUE(write_doc(path("m.xls"), pattern(c.length)));
    const Bytes raw = read_raw(path("m.xls"));
    const size_t minifat = 512 * 3;
    for (uint32_t j = 0; j < 128; ++j) {
      const uint32_t want = j < c.last ? j + 1 : j == c.last ? END : FREE;
      EXPECT_EQ(get32(raw, minifat + 4 * j), want) << c.length << " entry " << j;
    }
    // The root entry's size covers the mini stream in whole sectors, not the bytes in use: 600
    // bytes of data give 1024.
    EXPECT_EQ(get32(raw, 512 * 2 + 120), (c.length + 511) / 512 * 512);  // root size
  }
}

TEST_F(CompoundDocument, EmptyStreamIsWrittenAndReadsAsNothing) {
  ASSERT_TRUE(write_doc(path("e.xls"), {}));
  bool found;
  read_doc(path("e.xls"), "Book", &found);
  EXPECT_FALSE(found);  // size 0 gives no buffer
  if (have_olefile()) {
    EXPECT_EQ(command_output(
                  "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                  "print(len(o.openstream('Book').read()))\" " +
                  path("e.xls")),
              "0\n");
  }
}

// Every block the reader takes is a memory block: each one failing makes
// the open or the read give null with error 21, small and large streams.
TEST_F(CompoundDocument, EveryAllocationFailsWithOutOfMemory) {
  // The two lengths take the two read paths: 100 bytes go through the MiniFAT and 6000 through
  // ordinary sectors.
  for (size_t n : {size_t{100}, size_t{6000}}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(write_doc(path("oom.xls"), pattern(n)));
    const std::string file = path("oom.xls");
    const long allocations = mem_sweep(
        false,
        [&] {
          bool found;
          // Success means the right bytes as well as a non-null result, so a read that went on
          // after a failed allocation with wrong data doesn't pass for a good one.
          return read_doc(file, "Book", &found) == pattern(n) && found ? 1 : 0;
        },
        expect_out_of_memory);
    EXPECT_GT(allocations, 0);
  }
}

TEST_F(CompoundDocument, DifatBeyondTheHeaderEntries) {
  // 109 FAT sectors cover 109 * 127 other sectors; two sectors more need a
  // DIFAT sector, which comes right after the directory.
  struct Case {
    uint32_t data_sectors;
    uint32_t fat_sectors, difat_sectors;
  } cases[] = {{109 * 127 - 1, 109, 0}, {109 * 127 + 1, 110, 1}};
  // A FAT sector has 128 entries, and one of them goes to the FAT sector itself, which leaves 127.
  // In the first case the 13842 data sectors and the directory fill the 109 * 127 = 13843 places
  // exactly. In the second there are 13844 data sectors, so a 110th FAT sector is needed, and its
  // number no longer fits the header.
  for (const Case &c : cases) {
    const Bytes data = pattern(size_t{c.data_sectors} * 512);
    ASSERT_TRUE(write_doc(path("big.xls"), data));
    const Bytes raw = read_raw(path("big.xls"));
    EXPECT_EQ(get32(raw, 44), c.fat_sectors);
    EXPECT_EQ(get32(raw, 72), c.difat_sectors);
    // With 110 FAT sectors numbered 0 to 109, the directory is sector 110 and the DIFAT sector is
    // 111, that is, fat_sectors + 1.
    EXPECT_EQ(get32(raw, 68), c.difat_sectors ? c.fat_sectors + 1 : END);
    bool found;
    EXPECT_TRUE(read_doc(path("big.xls"), "Book", &found) == data);
    EXPECT_TRUE(found);
    if (c.difat_sectors) {
      // One more than the sector number, because the header comes first in the file.
      const size_t difat = 512 * (c.fat_sectors + 2);
      // The first entry names the 110th FAT sector, number 109; the next is unused. The last of
      // the 128 entries is no FAT sector but the link to a further DIFAT sector, here END.
      EXPECT_EQ(get32(raw, difat), 109u);
      EXPECT_EQ(get32(raw, difat + 4), FREE);
      EXPECT_EQ(get32(raw, difat + 4 * 127), END);
    }
    if (have_olefile()) {
      EXPECT_EQ(command_output(
                    "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                    "print(len(o.openstream('Book').read()))\" " +
                    path("big.xls")),
                std::to_string(data.size()) + "\n");
    }
  }
}

TEST_F(CompoundDocument, OutsideReadersReadOurs) {
  const bool ole = have_olefile(), gsf = have_gsf();
  if (!ole && !gsf) GTEST_SKIP() << "neither olefile nor gsf installed";
  for (size_t n : {100, 4095, 4096, 4097, 20000}) {
    const Bytes data = pattern(n);
    const std::string file = path("ours.xls");
    ASSERT_TRUE(write_doc(file, data));
    if (ole) {
      const std::string out = command_output(
          "/usr/bin/python3 -c \"import olefile,sys,hashlib; o=olefile.OleFileIO(sys.argv[1]); "
          "print(o.listdir(), hashlib.sha1(o.openstream('Book').read()).hexdigest())\" " +
          file);
      // The expected digest comes from sha1sum over the same bytes in a plain file. Its line feed
      // survives the cut and matches the one that Python's print adds.
      write_raw(path("plain"), data);
      const std::string want = command_output("sha1sum " + path("plain") + " | cut -d' ' -f1");
      EXPECT_EQ(out, "[['Book']] " + want) << n;
    }
    if (gsf) {
      EXPECT_NE(command_output("gsf list " + file).find("Book"), std::string::npos) << n;
      EXPECT_TRUE(command_output("gsf cat " + file + " Book > " + path("cat") + " && echo ok") ==
                  "ok\n");
      EXPECT_EQ(read_raw(path("cat")), data) << n;
    }
  }
}

TEST_F(CompoundDocument, ReadsWhatGsfWrites) {
  if (!have_gsf()) GTEST_SKIP() << "gsf not installed";
  // Two lengths below 4096 and two from it upwards, so files made by gsf exercise both the mini
  // stream and ordinary sectors. The short second stream shows that the reader picks by name and
  // not just the first one it meets.
  for (size_t n : {10, 3000, 4096, 9000}) {
    const Bytes data = pattern(n);
    write_raw(path("Workbook"), data);
    write_raw(path("Other"), pattern(50));
    ASSERT_EQ(
        command_output("cd " + dir +
                       " && gsf createole made.xls Other Workbook >/dev/null 2>&1 && echo ok"),
        "ok\n");
    bool found;
    EXPECT_EQ(read_doc(path("made.xls"), "Workbook", &found), data) << n;
    EXPECT_TRUE(found);
    EXPECT_EQ(read_doc(path("made.xls"), "Other", &found), pattern(50));
    read_doc(path("made.xls"), "WORKBOOK", &found);  // names match exactly
    EXPECT_FALSE(found);
  }
}

TEST_F(CompoundDocument, ReadsWhatOlefileRewrites) {
  if (!have_olefile()) GTEST_SKIP() << "olefile not installed";
  // olefile rewrites a stream in place, through its own sector walk.
  for (size_t n : {300, 5000}) {
    ASSERT_TRUE(write_doc(path("w.xls"), pattern(n)));
    const std::string out = command_output(
        "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1], "
        "write_mode=True); o.write_stream('Book', bytes(range(256))*(int(sys.argv[2])//256) + "
        "bytes(int(sys.argv[2])%256)); o.close(); print('ok')\" " +
        path("w.xls") + " " + std::to_string(n));
    ASSERT_EQ(out, "ok\n");
    Bytes want;
    // The same bytes as the Python expression gives: whole runs of 0 to 255, then zeros up to n.
    // For 300 that is 256 counting bytes and 44 zeros. The length has to stay that of the old
    // stream, as olefile replaces the contents without resizing.
    for (size_t i = 0; i < n / 256 * 256; ++i) want.push_back(static_cast<uint8_t>(i));
    want.resize(n, 0);
    bool found;
    EXPECT_EQ(read_doc(path("w.xls"), "Book", &found), want) << n;
  }
}

// A hand-built document: header, then whole sectors of `sector` bytes.
struct Image {
  uint32_t sector;
  Bytes bytes;
  // Sets up a header with a shift of 9 for 512-byte sectors or 12 for 4096, and leaves the sectors
  // zero. The header takes a full sector, hence `sectors` + 1. The MiniFAT and DIFAT start out as
  // absent and the 109 FAT slots as unused; the FAT and the directory must still be entered by the
  // builder.
  Image(uint32_t shift, uint32_t sectors) : sector(1u << shift), bytes((sectors + 1) << shift) {
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(bytes.data(), sig, 8);
    set16(bytes, 26, shift == 12 ? 4 : 3);
    set16(bytes, 30, shift);
    set16(bytes, 32, 6);
    set32(bytes, 56, 4096);
    set32(bytes, 60, END);
    set32(bytes, 68, END);
    for (int i = 0; i < 109; ++i) set32(bytes, 76 + 4 * i, FREE);
  }
  // File offset of a byte in sector `n`. With 512-byte sectors, at(1, 128) is 1152, the second
  // directory entry when the directory is sector 1.
  size_t at(uint32_t n, size_t offset = 0) const { return (n + 1) * size_t{sector} + offset; }
  // Sets the link of sector `n` within a single FAT sector, so `n` must be below sector / 4.
  void fat(uint32_t fat_sector, uint32_t n, uint32_t next) {
    set32(bytes, at(fat_sector, 4 * n), next);
  }
  // Fills directory slot `i` with no links to other entries; the caller adds the tree links
  // afterwards. Names must be ASCII and at most 31 characters: each takes two bytes, and the
  // terminator, already zero in the image, counts in the stored length, so "Small" is stored as
  // 12.
  void entry(uint32_t dir_sector, int i, const char *name, uint8_t type, uint32_t first,
             uint32_t size) {
    const size_t e = at(dir_sector, 128 * i);
    for (size_t c = 0; name[c]; ++c) bytes[e + 2 * c] = static_cast<uint8_t>(name[c]);
    set16(bytes, e + 64, static_cast<uint32_t>(2 * strlen(name) + 2));
    bytes[e + 66] = type;
    set32(bytes, e + 68, FREE);
    set32(bytes, e + 72, FREE);
    set32(bytes, e + 76, FREE);
    set32(bytes, e + 116, first);
    set32(bytes, e + 120, size);
  }
};

// Sector 0 FAT, 1 directory, 2 MiniFAT; the mini stream lies in sectors 5
// then 3 (out of order), the regular stream in 4, then 6 onwards.
Image fragmented(uint32_t shift, size_t small, size_t large) {
  const uint32_t sector = 1u << shift;
  const uint32_t large_sectors = static_cast<uint32_t>((large + sector - 1) / sector);
  Image im(shift, 6 + large_sectors - 1);
  set32(im.bytes, 44, 1);
  set32(im.bytes, 48, 1);
  set32(im.bytes, 60, 2);
  set32(im.bytes, 64, 1);
  set32(im.bytes, 76, 0);
  for (uint32_t n = 0; n < sector / 4; ++n) im.fat(0, n, FREE);
  im.fat(0, 0, FAT_MARK);
  im.fat(0, 1, END);
  im.fat(0, 2, END);
  // The mini stream's own chain, 5 and then 3. A reader that took its sectors in file order, or
  // assumed that they adjoin, would get the wrong bytes.
  im.fat(0, 5, 3);
  im.fat(0, 3, END);
  std::vector<uint32_t> chain = {4};
  for (uint32_t k = 1; k < large_sectors; ++k) chain.push_back(5 + k);
  for (size_t k = 0; k < chain.size(); ++k)
    im.fat(0, chain[k], k + 1 < chain.size() ? chain[k + 1] : END);
  // The root entry carries the mini stream: its first sector is 5 and its size is two sectors.
  im.entry(1, 0, "Root Entry", 5, 5, 2 * sector);
  im.entry(1, 1, "Small", 2, 0, static_cast<uint32_t>(small));
  im.entry(1, 2, "Large", 2, 4, static_cast<uint32_t>(large));
  set32(im.bytes, im.at(1, 76), 1);        // root's child: Small
  set32(im.bytes, im.at(1, 128 + 72), 2);  // Small's right sibling: Large
  const uint32_t minis = static_cast<uint32_t>((small + 63) / 64);
  // For 900 bytes there are 15 mini sectors: entry 13 links to 14, entry 14 is END, and from 15 on
  // they are FREE.
  for (uint32_t j = 0; j < sector / 4; ++j)
    set32(im.bytes, im.at(2, 4 * j), j + 1 < minis ? j + 1 : j + 1 == minis ? END : FREE);
  const Bytes s = pattern(small), l = pattern(large);
  const uint32_t per_sector = sector / 64;
  for (size_t i = 0; i < small; ++i) {
    const uint32_t mini = static_cast<uint32_t>(i / 64);
    // With 512-byte sectors, 8 mini sectors fit in one, so mini sectors 0 to 7 lie in sector 5 and
    // the following ones in 3. Byte 600 is in mini sector 9, the second one of sector 3.
    const uint32_t in_sector = mini < per_sector ? 5 : 3;
    im.bytes[im.at(in_sector, (mini % per_sector) * 64 + i % 64)] = s[i];
  }
  for (size_t i = 0; i < large; ++i) im.bytes[im.at(chain[i / sector], i % sector)] = l[i];
  return im;
}

TEST_F(CompoundDocument, HandBuiltFragmentedFilesOfBothSectorSizes) {
  struct Case {
    uint32_t shift;
    size_t small, large;
  } cases[] = {{9, 900, 4096}, {12, 4095, 6000}};
  // The first case takes the mini stream across both of its sectors. In the second, the 64 mini
  // sectors just fill the first 4096-byte one, while the large stream still jumps from sector 4 to
  // 6.
  for (const Case &c : cases) {
    const Image im = fragmented(c.shift, c.small, c.large);
    write_raw(path("hand.xls"), im.bytes);
    bool found;
    EXPECT_EQ(read_doc(path("hand.xls"), "Small", &found), pattern(c.small)) << c.shift;
    EXPECT_TRUE(found);
    EXPECT_EQ(read_doc(path("hand.xls"), "Large", &found), pattern(c.large)) << c.shift;
    EXPECT_TRUE(found);
    if (have_olefile()) {  // the hand-built file is a sound one
      EXPECT_EQ(
          command_output(
              "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
              "print(len(o.openstream('Small').read()), len(o.openstream('Large').read()))\" " +
              path("hand.xls")),
          std::to_string(c.small) + " " + std::to_string(c.large) + "\n");
    }
  }
}

// Only the first eight bytes change; the rest is the layout the reader already handles.
TEST_F(CompoundDocument, OlderSignatureOpens) {
  Image im = fragmented(9, 100, 4096);
  const uint8_t old[8] = {0x0E, 0x11, 0xFC, 0x0D, 0xD0, 0xCF, 0x11, 0xE0};
  memcpy(im.bytes.data(), old, 8);
  write_raw(path("old.xls"), im.bytes);
  bool found;
  EXPECT_EQ(read_doc(path("old.xls"), "Small", &found), pattern(100));
}

// One field at a time is damaged in an otherwise sound image with 512-byte sectors. The offsets
// are absolute: the FAT starts at 512, the directory at 1024 and the MiniFAT at 1536, so they
// depend on the layout that fragmented() builds and must change with it.
TEST_F(CompoundDocument, DamagedFilesFailCleanly) {
  struct Case {
    const char *what;
    size_t at;
    uint32_t value;
    int width;
    bool opens;  // false: ole2_open itself refuses
  } cases[] = {
      {"signature", 0, 0x12345678, 4, false},
      {"sector shift 10", 30, 10, 2, false},
      {"sector shift 31", 30, 31, 2, false},
      {"mini shift 7", 32, 7, 2, false},
      {"FAT count past the file", 44, 0x40000000, 4, false},
      {"no FAT", 44, 0, 4, false},
      {"FAT sector past the file", 76, 999, 4, false},
      {"directory past the table", 48, 5000, 4, false},
      {"directory loops", 512 + 4 * 1, 1, 4, false},
      {"DIFAT count past the file", 72, 0x7FFFFFFF, 4, false},
      {"MiniFAT count past the file", 64, 0x10000000, 4, false},
      {"mini chain loops", 512 * 3 + 4 * 1, 0, 4, true},
      {"regular chain loops", 512 + 4 * 6, 4, 4, true},
      {"regular chain leaves the table", 512 + 4 * 4, 4000, 4, true},
      {"root chain loops", 512 + 4 * 3, 5, 4, true},
      {"size past the file", 512 * 2 + 128 * 2 + 120, 0x7FFFFFF0, 4, true},
      {"size 4 GiB", 512 * 2 + 128 * 2 + 120, 0xFFFFFFF0, 4, true},
  };
  for (const Case &c : cases) {
    Image im = fragmented(9, 900, 4096);
    if (c.width == 2)
      set16(im.bytes, c.at, c.value);
    else
      set32(im.bytes, c.at, c.value);
    write_raw(path("bad.xls"), im.bytes);
    CompoundFile *f = ole2_open(path("bad.xls").c_str(), O_RDONLY, 0);
    EXPECT_EQ(f != nullptr, c.opens) << c.what;
    if (f == nullptr) continue;
    int32_t size = 0;
    uint8_t *small = ole2_read_stream("Small", f, &size);
    uint8_t *large = ole2_read_stream("Large", f, &size);
    // A damaged chain or size may concern one stream only, so the other may still be read; it is
    // enough that not both succeed. Breaking the mini chain, for example, doesn't touch the chain
    // of "Large".
    EXPECT_TRUE(small == nullptr || large == nullptr) << c.what;
    free(small);
    free(large);
    ole2_close(f);
  }
}

TEST_F(CompoundDocument, TruncatedAndMissingFilesFail) {
  const Bytes whole = fragmented(9, 900, 4096).bytes;
  // The cuts leave an empty file, part of a header, one byte less than a header, header and FAT
  // without a directory, and finally all but one byte. That last byte belongs to "Large", which
  // fills its final sector, so even this cut must make the read fail.
  for (size_t keep : {size_t{0}, size_t{100}, size_t{511}, size_t{1024}, whole.size() - 1}) {
    write_raw(path("cut.xls"), Bytes(whole.begin(), whole.begin() + static_cast<long>(keep)));
    bool found;
    read_doc(path("cut.xls"), "Large", &found);
    EXPECT_FALSE(found) << keep;
  }
  EXPECT_EQ(ole2_open(path("none.xls").c_str(), O_RDONLY, 0), nullptr);
}

// Other case, a mere prefix, an empty name and one too long for a directory entry must each give
// null on a handle that stays open throughout.
TEST_F(CompoundDocument, NamesAreExactAndStreamsOnly) {
  ASSERT_TRUE(write_doc(path("n.xls"), pattern(100)));
  CompoundFile *f = ole2_open(path("n.xls").c_str(), O_RDONLY, 0);
  ASSERT_NE(f, nullptr);
  int32_t size = 0;
  for (const char *name : {"BOOK", "Boo", "RootEntry", "", "a name longer than thirty-one chars"})
    EXPECT_EQ(ole2_read_stream(name, f, &size), nullptr) << name;
  ole2_close(f);
}

TEST_F(CompoundDocument, HandleTableHolds128) {
  ASSERT_TRUE(write_doc(path("h.xls"), pattern(10)));
  std::vector<CompoundFile *> open;
  for (int i = 0; i < 128; ++i) {
    open.push_back(ole2_open(path("h.xls").c_str(), O_RDONLY, 0));
    ASSERT_NE(open.back(), nullptr) << i;
  }
  EXPECT_EQ(ole2_open(path("h.xls").c_str(), O_RDONLY, 0), nullptr);
  // Closing one file must free its slot for another open, or the table would stay full after 128
  // opens.
  ole2_close(open.back());
  open.back() = ole2_open(path("h.xls").c_str(), O_RDONLY, 0);
  EXPECT_NE(open.back(), nullptr);
  for (CompoundFile *f : open) ole2_close(f);
}

// A LenString with a NUL after it.
struct Pascal {
  LenString b[258] = {};
  explicit Pascal(const std::string &s) {
    b[0] = static_cast<LenString>(s.size());
    memcpy(b + 1, s.data(), s.size());
  }
  operator const LenString *() const { return b; }
};

// The writing side never names the stream, yet the data is found as "Book", the name ole2_write
// gives it. A separate record is used for reading, so nothing can come from state left by the
// writing.
TEST_F(CompoundDocument, StreamLayerWritesAndReadsThroughIt) {
  const Bytes data = pattern(5000);
  StreamRecord s{};
  ASSERT_EQ(stream_init(&s, Pascal(path("layer.xls")), STREAM_KIND_COMPOUND, STREAM_MODE_UPDATE),
            IO_OK);
  ASSERT_EQ(stream_create(&s), IO_OK);
  ASSERT_EQ(stream_write(&s, data.data(), static_cast<int32_t>(data.size())), IO_OK);
  ASSERT_EQ(stream_close(&s), IO_OK);
  stream_dispose(&s);
  StreamRecord r{};
  ASSERT_EQ(stream_init(&r, Pascal(path("layer.xls")), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open_compound(&r, Pascal("Book")), IO_OK);
  ASSERT_EQ(stream_size(&r), 5000);
  Bytes back(5000);
  ASSERT_EQ(stream_read(&r, back.data(), 5000), IO_OK);
  EXPECT_EQ(back, data);
  EXPECT_EQ(stream_close(&r), IO_OK);
  stream_dispose(&r);
}

// A large stream is read a window at a time: pieces that cross windows
// and sectors, a seek back and a read past the end give the stream's bytes,
// whether its sectors follow one another or not; a damaged chain is
// refused at the open, as a whole read refuses it.
TEST_F(CompoundDocument, StreamLayerReadsLargeStreamsInPieces) {
  const size_t large = 300000;
  ASSERT_TRUE(write_doc(path("plain.xls"), pattern(large)));
  // 300000 bytes take 74 sectors of 4096 bytes, which one FAT sector with its 1024 entries covers
  // easily. They are sector 4 and then 6 to 78, so sector 40, altered below, lies inside the
  // chain.
  write_raw(path("fragmented.xls"), fragmented(12, 900, large).bytes);
  Image looped = fragmented(12, 900, large);
  looped.fat(0, 40, 7);  // sector 40 leads back to 7
  write_raw(path("looped.xls"), looped.bytes);
  struct Case {
    const char *file, *stream;
    bool opens;
  } cases[] = {{"plain.xls", "Book", true},
               {"fragmented.xls", "Large", true},
               {"looped.xls", "Large", false}};
  const Bytes want = pattern(large);
  for (const Case &c : cases) {
    StreamRecord r{};
    ASSERT_EQ(stream_init(&r, Pascal(path(c.file)), 0, STREAM_MODE_READ), IO_OK);
    ASSERT_EQ(stream_open_compound(&r, Pascal(c.stream)) == IO_OK, c.opens) << c.file;
    if (c.opens) {
      EXPECT_EQ(stream_size(&r), static_cast<int32_t>(large)) << c.file;
      Bytes back(large);
      size_t at = 0;
      // The lengths run 1, 4, 13, 40, 121 and on, wrapping to stay between 1 and 70001. They are
      // never 0, so the loop ends, and they mix tiny reads with long ones at changing offsets.
      for (int32_t piece = 1; at < large; piece = piece * 3 % 70001 + 1) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(piece, large - at));
        ASSERT_EQ(stream_read(&r, back.data() + at, n), IO_OK) << c.file << " at " << at;
        at += static_cast<size_t>(n);
      }
      EXPECT_EQ(back, want) << c.file;
      ASSERT_EQ(stream_seek(&r, 70000), IO_OK);
      uint8_t again[9000];
      ASSERT_EQ(stream_read(&r, again, sizeof again), IO_OK);
      EXPECT_TRUE(std::equal(again, again + sizeof again, want.begin() + 70000)) << c.file;
      ASSERT_EQ(stream_seek(&r, static_cast<int32_t>(large) - 10), IO_OK);
      // Only 10 bytes are left, so a read of 20 reports the end and stream_byte_count tells how
      // many did arrive.
      EXPECT_EQ(stream_read(&r, again, 20), IO_END) << c.file;
      EXPECT_EQ(stream_byte_count, 10u) << c.file;
    }
    EXPECT_EQ(stream_close(&r), IO_OK);
    stream_dispose(&r);
  }
}

// On /dev/full the open succeeds and writes fail for lack of space. The failure must show in the
// result of ole2_write itself, as the fclose here isn't looked at.
TEST_F(CompoundDocument, FailedWriteIsReported) {
  FILE *full = fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  const Bytes data = pattern(9000);
  EXPECT_EQ(ole2_write(full, data.data(), static_cast<int32_t>(data.size())), 0);
  fclose(full);
}

TEST_F(CompoundDocument, MutatedFilesNeverCrash) {
  // The fixed seed repeats the same damage on the next run, so a failing round can be found again.
  std::mt19937 rng(22);
  const Bytes seeds[] = {fragmented(9, 900, 4096).bytes, fragmented(12, 2000, 5000).bytes};
  for (int round = 0; round < 600; ++round) {
    Bytes b = seeds[round % 2];
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      // About two edits in three fall in the first 2048 bytes. In the image with 512-byte sectors
      // these hold the header, FAT, directory and MiniFAT, where a changed byte steers the reader;
      // elsewhere it would mostly alter plain data.
      const size_t at = rng() % (rng() % 3 == 0 ? b.size() : 2048);
      b[at] = rng() % 4 == 0 ? 0xFF : static_cast<uint8_t>(rng());
    }
    if (rng() % 10 == 0) b.resize(rng() % b.size());
    write_raw(path("fz.xls"), b);
    CompoundFile *f = ole2_open(path("fz.xls").c_str(), O_RDONLY, 0);
    if (f == nullptr) continue;
    for (const char *name : {"Small", "Large", "Root Entry"}) {
      int32_t size = 0;
      // Whether a read succeeds doesn't matter here, only that it returns. free accepts the null
      // of a failed one.
      free(ole2_read_stream(name, f, &size));
    }
    ole2_close(f);
  }
}

}  // namespace
