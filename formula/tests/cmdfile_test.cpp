/*
 * Loads commands files, whole and damaged, and checks the loader's result, the pending error and
 * the tables left in the globals. The images are either the built file read from disk or a tiny
 * one put together by hand, and an image's header is turned into block positions so that a test
 * can change one chosen field. The fixture writes an image to a temporary directory and loads it
 * from there by path. The loader keeps what it already holds, so a new image is read only after an
 * unload, and the pending error is reset with it so that a result belongs to one load.
 */
#include "formula/cmdfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/opcode_check.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "testsupport/fuzz_rounds.h"

namespace {

namespace fs = std::filesystem;

const std::string built_file = std::string(VORLA_BUILD_DATA_DIR) + "/cmds.dat";

// A file that cannot be opened gives an empty string and no failure here, so a caller that cuts
// the image up has to check its size first.
std::string read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first element is the length and the text follows it without relying on a NUL. The text is
// copied, so the result outlives an unload of the file the message came from.
std::string std_text(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Where each block of a commands-file image starts, from its header.
struct Layout {
  // Both arrays are indexed by the B_ constants below, in bytes from the start of the image.
  size_t start[14];
  size_t size[14];
  // Trusts the header alone and compares nothing with the image's length, so the image must hold
  // at least the 30 header bytes. Tests that damage the header take the layout from the undamaged
  // image.
  explicit Layout(const std::string &image) {
    auto word = [&](int k) {
      return size_t{le_get_u16(reinterpret_cast<const uint8_t *>(image.data()) + 2 * k)};
    };
    // Word 5, the root count, sizes no block and is skipped. The opcode offsets have one entry
    // more than there are opcodes, and a node takes three 16-bit words, hence 6 bytes. The small
    // image has 1 keyword, 5 text bytes and 1230 opcodes, so its first blocks start at 30, 32 and
    // 37, and the descriptors at 37 + 2 * 1231 = 2499.
    size_t sizes[14] = {2 * word(0), word(1),     2 * (word(2) + 1), word(3), 6 * word(4),
                        2 * word(6), 2 * word(7), word(8),           word(9), word(10),
                        word(11),    word(12),    word(13),          word(14)};
    size_t at = CMDFILE_HEADER_BYTES;
    for (int b = 0; b < 14; b++) {
      start[b] = at;
      size[b] = sizes[b];
      at += sizes[b];
    }
  }
};

// The order is that of the blocks in the file and of the sizes in Layout. The hash, names and
// values of a table must stay next to each other, since small_image reaches them as table, table +
// 1 and table + 2.
enum {
  B_KEYWORD_OFFSETS,
  B_KEYWORD_TEXTS,
  B_OPCODE_OFFSETS,
  B_DESCRIPTORS,
  B_NODES,
  B_HUNDREDS,
  B_MESSAGE_OFFSETS,
  B_MESSAGE_TEXTS,
  B_FUNCTION_HASH,
  B_FUNCTION_NAMES,
  B_FUNCTION_VALUES,
  B_OPERATOR_HASH,
  B_OPERATOR_NAMES,
  B_OPERATOR_VALUES
};

// Overwrites two bytes in place and never lengthens the image, so `at` must leave room for them.
// Bits above the sixteenth are dropped.
void put16(std::string &image, size_t at, unsigned v) {
  le_put_u16(reinterpret_cast<uint8_t *>(image.data()) + at, static_cast<uint16_t>(v));
}
void put32(std::string &image, size_t at, uint32_t v) {
  le_put_u32(reinterpret_cast<uint8_t *>(image.data()) + at, v);
}
unsigned get16(const std::string &image, size_t at) {
  return le_get_u16(reinterpret_cast<const uint8_t *>(image.data()) + at);
}

// A minimal consistent image: one keyword, one root that ends at once,
// opcode 0 and the three page ends, one message, one name in each table.
std::string small_image() {
  std::string blocks[14];
  // Appends the low byte first, the order in which Layout and get16 read the words back.
  auto le16 = [](std::string &out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  };
  // The low half goes first: 467, or 0x1D3, becomes the bytes D3 01 00 00.
  auto le32 = [&](std::string &out, uint32_t v) {
    le16(out, v & 0xffff);
    le16(out, v >> 16);
  };
  le16(blocks[B_KEYWORD_OFFSETS], 0);
  // The length is given because the text would otherwise end before its NUL, and a keyword without
  // one is refused.
  blocks[B_KEYWORD_TEXTS] = std::string("BEEP\0", 5);
  // Offset 0 stands for an opcode without a descriptor, except for opcode 0, whose descriptor
  // really lies there.
  std::vector<unsigned> offsets(OPCODE_COUNT + 1, 0);
  // Opcode 0 is a cell reference (class 0); the page ends are functions
  // without arguments (class 20).
  for (int op : {0, 467, 595, 815}) {
    // The offset is taken before the descriptor is appended. Opcode 0 has to come first to get
    // offset 0; at 7 bytes each, 467, 595 and 815 then get 7, 14 and 21.
    offsets[static_cast<size_t>(op)] = static_cast<unsigned>(blocks[B_DESCRIPTORS].size());
    // Byte 2 is the class and the name starts at byte 5. The explicit 7 keeps the zero bytes, the
    // name's NUL among them.
    blocks[B_DESCRIPTORS] += std::string(op == 0 ? "\0\0\0\0\0X\0" : "\0\0\x14\0\0X\0", 7);
  }
  for (unsigned v : offsets) le16(blocks[B_OPCODE_OFFSETS], v);
  // A node is three words: the keyword number with its flags, an index, and a child count. For a
  // node that ends, the index is the command; otherwise it is the number of the first child.
  le16(blocks[B_NODES], 0x2000);  // keyword 0, end: command 40
  le16(blocks[B_NODES], 40);
  le16(blocks[B_NODES], 0);
  le16(blocks[B_HUNDREDS], 0);
  le16(blocks[B_MESSAGE_OFFSETS], 0);
  // Message 0 points at the empty text in byte 0, and message 1 at byte 1, where the length 2 and
  // "hi" fill the rest of the 4-byte block.
  le16(blocks[B_MESSAGE_OFFSETS], 1);
  blocks[B_MESSAGE_TEXTS] = std::string("\0\2hi", 4);  // message 1 is "hi"
  for (int table : {B_FUNCTION_HASH, B_OPERATOR_HASH}) {
    // After the bucket count come three 32-bit words for a bucket: how many names it has, where
    // they start in the names block, and the index of its first value. One bucket therefore makes
    // 4 + 12 = 16 bytes, the size in the header.
    le32(blocks[table], 1);  // one bucket: one name, at 0, value 0
    le32(blocks[table], 1);
    le32(blocks[table], 0);
    le32(blocks[table], 0);
    blocks[table + 1] = "\1X";
    le32(blocks[table + 2], 467);
  }
  // These words must agree with the blocks built above, some as counts of entries and some as
  // bytes. A change to a block's contents that alters its size needs the matching word changed
  // too.
  unsigned header[15] = {1,
                         5,
                         OPCODE_COUNT,
                         static_cast<unsigned>(blocks[B_DESCRIPTORS].size()),
                         1,
                         1,
                         1,
                         2,
                         4,
                         16,
                         2,
                         4,
                         16,
                         2,
                         4};
  std::string image;
  for (unsigned h : header) le16(image, h);
  for (const std::string &b : blocks) image += b;
  return image;
}

class CommandsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("cmdfile_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The loaded file and the class table are globals, freed by separate calls, and would
    // otherwise carry over into the next test.
    cmdfile_unload();
    opcode_class_table_free();
    pending_error = PendingError{};
    fs::remove_all(dir_);
  }

  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the path is returned. An earlier file of the same name is replaced.
  std::string write(const std::string &image, const std::string &name = "cmds.dat") {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(image.data(), static_cast<std::streamsize>(image.size()));
    return path;
  }

  // Loads the file at `path`; the loader's result.
  static int load(const std::string &path) {
    // The loader takes a length-prefixed name: the count in element 0, the path from element 1 on.
    LenString name[PSTR_MAX_LEN + 2] = {0};
    name[0] = static_cast<LenString>(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    return load_commands_file(name);
  }

  // Loads the image from a fresh file, the previous load undone.
  int load_image(const std::string &image) {
    // Without the unload, the loader would return 1 for the file it still holds and the new image
    // would never be looked at.
    cmdfile_unload();
    pending_error = PendingError{};
    return load(write(image));
  }

  fs::path dir_;
};

TEST_F(CommandsFileTest, BuiltFileLoadsAndPassesTheOpcodeCheck) {
  ASSERT_EQ(load(built_file), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(commands_file.header[CMDH_OPCODE_COUNT], OPCODE_COUNT);
  ASSERT_EQ(opcode_table_check(), 1);
  ASSERT_NE(opcode_class_table, nullptr);
  // The class table has one entry past the last opcode, and it must be 0.
  EXPECT_EQ(opcode_class_table[OPCODE_COUNT], 0);
  for (int op = 0; op < OPCODE_COUNT; op++) {
    const uint8_t *d = cmdfile_descriptor(op);
    EXPECT_EQ(opcode_class_table[op], d ? d[OPD_CLASS] : OPCODE_CLASS_UNUSED) << op;
  }
  EXPECT_NE(cmdfile_descriptor(0), nullptr);
  for (int op : {467, 595, 815}) EXPECT_NE(cmdfile_descriptor(op), nullptr) << op;
  // 468, 596 and 816 directly follow the three page ends and must be unused. The last two numbers
  // lie just outside the table on either side and must give null as well.
  for (int op : {468, 596, 816, OPCODE_COUNT, -1}) EXPECT_EQ(cmdfile_descriptor(op), nullptr) << op;
}

TEST_F(CommandsFileTest, CoreMessagesComeFromTheFile) {
  ASSERT_EQ(load(built_file), 1);
  // The message table points into the loaded file's own block and is no copy, so the unload below
  // has to withdraw it too.
  EXPECT_EQ(core_messages.hundreds, commands_file.message_hundreds);
  EXPECT_EQ(std_text(msg_lookup(21)), "Out of memory");
  EXPECT_EQ(std_text(msg_lookup(ERR_FILE_DAMAGED)), "The file is damaged or incomplete");
  // Numbers without a message give an empty text; std_text reads the length at once and could not
  // take a null.
  EXPECT_EQ(std_text(msg_lookup(0)), "");
  EXPECT_EQ(std_text(msg_lookup(65535)), "");
  cmdfile_unload();
  EXPECT_EQ(core_messages.hundreds, nullptr);
  EXPECT_EQ(std_text(msg_lookup(21)), "");
}

// Walks both hash tables bucket by bucket, without the lookup function, and then asks
// keyword_table_find for the same names, so that the stored data and the search check each other.
TEST_F(CommandsFileTest, EveryHashedNameIsFoundUnderItsOpcode) {
  ASSERT_EQ(load(built_file), 1);
  KeywordHashTable functions = cmdfile_function_table();
  for (KeywordHashTable table : {functions, cmdfile_operator_table()}) {
    ASSERT_NE(table.buckets, nullptr);
    size_t seen = 0;
    for (uint32_t b = 0; b < table.buckets[0]; b++) {
      // Bucket b starts after the count word and b triples. Its names lie one after another, so
      // the step to the next is the length byte plus the length, while value n is found by index.
      const uint32_t *bucket = table.buckets + 1 + 3 * b;
      const uint8_t *name = table.names + bucket[1];
      for (uint32_t n = 0; n < bucket[0]; n++, name += 1 + name[0], seen++) {
        // The opcode is in the low 16 bits of the value.
        int opcode = static_cast<int>(table.values[bucket[2] + n] & 0xffff);
        // The descriptor's name is the same word, in any case, or the name
        // is a second name of a function (function-name table only).
        const uint8_t *d = cmdfile_descriptor(opcode);
        ASSERT_NE(d, nullptr);
        std::string stored(reinterpret_cast<const char *>(name + 1), name[0]);
        std::string own(reinterpret_cast<const char *>(d + OPD_NAME));
        for (char &c : own) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (stored != own) {
          int op_class = d[OPD_CLASS];
          EXPECT_EQ(table.buckets, functions.buckets) << stored << " is not " << own;
          EXPECT_TRUE(op_class == OPCLASS_FUNCTION_COUNTED ||
                      (op_class >= OPCLASS_FUNCTION_0 && op_class <= OPCLASS_FUNCTION_VARIABLE))
              << stored << " names opcode " << opcode << ", no function";
        }
        // Looked up in lower case, one of the matches is this opcode.
        std::string lower = stored;
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool found = false;
        // Several entries may share a name, and `skip` asks for the match after that many others.
        // The search ends at this opcode or at -1, when the matches run out.
        for (int skip = 0, hit;
             !found &&
             (hit = keyword_table_find(&table, reinterpret_cast<const uint8_t *>(lower.data()),
                                       lower.size(), skip)) >= 0;
             skip++)
          found = hit == opcode;
        EXPECT_TRUE(found) << stored;
      }
    }
    // Equal counts show that no value is left outside the buckets.
    EXPECT_EQ(seen, table.value_count);
  }
}

TEST_F(CommandsFileTest, LoadingTwiceReadsOnce) {
  std::string path = write(read_bytes(built_file));
  ASSERT_EQ(load(path), 1);
  const uint8_t *descriptors = commands_file.descriptors;
  // With the file gone, the second load can succeed only from what is already in memory; the
  // unchanged pointer shows that nothing was allocated anew.
  fs::remove(path);
  EXPECT_EQ(load(path), 1);
  EXPECT_EQ(commands_file.descriptors, descriptors);
}

TEST_F(CommandsFileTest, SmallImageLoadsWithMessageOneAtOffsetZero) {
  ASSERT_EQ(load_image(small_image()), 1);
  EXPECT_EQ(std_text(msg_lookup(1)), "hi");
  EXPECT_EQ(std_text(msg_lookup(2)), "");
  EXPECT_EQ(std_text(msg_lookup(100)), "");
  EXPECT_STREQ(cmdfile_keyword(0), "BEEP");
  EXPECT_EQ(cmdfile_keyword(1), nullptr);
  EXPECT_EQ(commands_file.syntax_nodes[0].word, 0x2000);
  EXPECT_EQ(commands_file.syntax_nodes[0].index, 40);
  KeywordHashTable ops = cmdfile_operator_table();
  EXPECT_EQ(keyword_table_find(&ops, reinterpret_cast<const uint8_t *>("x"), 1, 0), 467);
  // Skipping the only match gives -1, the same answer as for a name that is absent.
  EXPECT_EQ(keyword_table_find(&ops, reinterpret_cast<const uint8_t *>("x"), 1, 1), -1);
  EXPECT_EQ(keyword_table_find(&ops, reinterpret_cast<const uint8_t *>("y"), 1, 0), -1);
  EXPECT_EQ(opcode_table_check(), 1);
}

// A header one byte short counts like an absent file: result 0 and no error posted. From 30 bytes
// on, a file that is too short counts as damaged, as a later test shows.
TEST_F(CommandsFileTest, MissingFileOrHeaderFailsWithoutError) {
  EXPECT_EQ(load((dir_ / "absent.dat").string()), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(load_image(small_image().substr(0, CMDFILE_HEADER_BYTES - 1)), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(commands_file.keyword_offsets, nullptr);
}

// A size of zero is refused quietly, unlike a size that is merely wrong. The opcode count is left
// out because a count of 0 still leaves a block of one offset.
TEST_F(CommandsFileTest, DeclaredEmptyBlockFailsWithoutError) {
  for (int word = 0; word < CMDH_WORD_COUNT; word++) {
    if (word == CMDH_ROOT_COUNT || word == CMDH_OPCODE_COUNT) continue;  // not block sizes
    std::string image = small_image();
    put16(image, 2 * static_cast<size_t>(word), 0);
    EXPECT_EQ(load_image(image), 0) << word;
    EXPECT_EQ(pending_error.pending_code, 0) << word;
  }
}

TEST_F(CommandsFileTest, FileThatDoesNotMatchItsHeaderFailsWith1003) {
  std::string image = read_bytes(built_file);
  ASSERT_GT(image.size(), 100u);
  // 30 bytes are a whole header with no block behind it, and 31 add the first byte of the first
  // block.
  for (size_t keep : {size_t{30}, size_t{31}, image.size() / 2, image.size() - 1}) {
    EXPECT_EQ(load_image(image.substr(0, keep)), 0) << keep;
    EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED) << keep;
  }
  EXPECT_EQ(load_image(image + "x"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED);
  // Every size word one larger or smaller than the blocks it describes.
  for (int word = 0; word < CMDH_WORD_COUNT; word++) {
    // The root count adds nothing to the file's length, so changing it would not make header and
    // file disagree in size. Any other word changes the declared length, by 1 byte for a text
    // block and up to 6 for a node.
    if (word == CMDH_ROOT_COUNT) continue;
    for (int delta : {-1, 1}) {
      unsigned value = get16(image, 2 * static_cast<size_t>(word)) + delta;
      if (value == 0) continue;  // an empty block: refused without an error
      std::string bad = image;
      put16(bad, 2 * static_cast<size_t>(word), value);
      EXPECT_EQ(load_image(bad), 0) << word << " " << delta;
      EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED) << word << " " << delta;
    }
  }
  EXPECT_EQ(commands_file.keyword_offsets, nullptr);
}

// Damage inside the blocks of the small image; each must be refused with
// error 1003.
struct Damage {
  const char *what;
  std::function<void(std::string &, const Layout &)> apply;
};

// The damage leaves the file's length and its size words in agreement, so only a look into the
// blocks can find it. Most values are the first that no longer fit: offset 5 in 5 bytes of text,
// or offset 28 in 28 bytes of descriptors.
TEST_F(CommandsFileTest, InconsistentContentFailsWith1003) {
  const Damage cases[] = {
      {"keyword offset past its texts",
       [](std::string &im, const Layout &l) { put16(im, l.start[B_KEYWORD_OFFSETS], 5); }},
      {"keyword without its NUL",
       [](std::string &im, const Layout &l) { im[l.start[B_KEYWORD_TEXTS] + 4] = 'P'; }},
      {"descriptor offset past the descriptors",
       [](std::string &im, const Layout &l) {
         put16(im, l.start[B_OPCODE_OFFSETS] + 2 * 467,
               static_cast<unsigned>(l.size[B_DESCRIPTORS]));
       }},
      {"descriptor name without its NUL",
       [](std::string &im, const Layout &l) {
         im[l.start[B_DESCRIPTORS] + l.size[B_DESCRIPTORS] - 1] = 'Y';
       }},
      {"descriptor cut short by the block end",
       [](std::string &im, const Layout &l) {
         // The offset becomes 25 of 28, inside the block, but the name would start at 25 + 5 = 30.
         put16(im, l.start[B_OPCODE_OFFSETS] + 2 * 815,
               static_cast<unsigned>(l.size[B_DESCRIPTORS] - 3));
       }},
      {"more roots than nodes", [](std::string &im, const Layout &) { put16(im, 10, 2); }},
      {"root that is not a keyword",
       [](std::string &im, const Layout &l) { put16(im, l.start[B_NODES], 0x4000); }},
      {"keyword number beyond the keywords",
       [](std::string &im, const Layout &l) { put16(im, l.start[B_NODES], 0x2001); }},
      {"child pointing back at its parent",
       [](std::string &im, const Layout &l) {
         // Following this node would lead back to itself without end, so a child must not point at
         // its parent.
         put16(im, l.start[B_NODES], 0);  // keyword 0 with one child: node 0
         put16(im, l.start[B_NODES] + 2, 0);
         put16(im, l.start[B_NODES] + 4, 1);
       }},
      {"children beyond the nodes",
       [](std::string &im, const Layout &l) {
         put16(im, l.start[B_NODES], 0);
         put16(im, l.start[B_NODES] + 2, 1);
         put16(im, l.start[B_NODES] + 4, 1);
       }},
      {"hundred index beyond the offsets",
       [](std::string &im, const Layout &l) { put16(im, l.start[B_HUNDREDS], 3); }},
      {"message offset past the texts",
       [](std::string &im, const Layout &l) { put16(im, l.start[B_MESSAGE_OFFSETS] + 2, 4); }},
      {"message text longer than the texts",
       [](std::string &im, const Layout &l) { im[l.start[B_MESSAGE_TEXTS] + 1] = 3; }},
      {"message at offset 0 longer than the texts",
       [](std::string &im, const Layout &l) { im[l.start[B_MESSAGE_TEXTS]] = 9; }},
      {"bucket count other than the block holds",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_FUNCTION_HASH], 2); }},
      {"bucket count 0",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_OPERATOR_HASH], 0); }},
      {"bucket with more names than values",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_FUNCTION_HASH] + 4, 2); }},
      {"bucket with fewer names than values",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_FUNCTION_HASH] + 4, 0); }},
      {"bucket's first value beyond the values",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_OPERATOR_HASH] + 12, 1); }},
      {"bucket's names beyond the names",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_FUNCTION_HASH] + 8, 2); }},
      {"name longer than the names",
       [](std::string &im, const Layout &l) { im[l.start[B_OPERATOR_NAMES]] = 2; }},
      {"value naming an opcode without a descriptor",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_FUNCTION_VALUES], 468); }},
      {"value naming an opcode beyond the table",
       [](std::string &im, const Layout &l) { put32(im, l.start[B_OPERATOR_VALUES], 1231); }},
  };
  const std::string good = small_image();
  // The undamaged image has to load first; otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_EQ(load_image(good), 1);
  for (const Damage &d : cases) {
    std::string bad = good;
    // The positions come from the good image, so they hold whatever the step changes in the copy.
    d.apply(bad, Layout(good));
    EXPECT_EQ(load_image(bad), 0) << d.what;
    EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED) << d.what;
    EXPECT_EQ(commands_file.keyword_offsets, nullptr) << d.what;
  }
}

TEST_F(CommandsFileTest, HashValuesThatAreNotWholeEntriesAreRefused) {
  std::string image = small_image();
  Layout l(image);
  // Values not a whole number of 32-bit entries: two bytes more, header too.
  image.insert(l.start[B_FUNCTION_VALUES] + l.size[B_FUNCTION_VALUES], "\0\0", 2);
  // The value block grows from 4 to 6 bytes in both the file and the header. The lengths still
  // agree, which leaves the uneven entry size as the reason for refusal.
  put16(image, 2 * CMDH_FUNCTION_VALUE_BYTES, 6);
  EXPECT_EQ(load_image(image), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED);
}

// The start-up check of the opcode table on damaged copies of the built
// file that still load.
TEST_F(CommandsFileTest, OpcodeCheckRefusesWrongTables) {
  const std::string image = read_bytes(built_file);
  const Layout l(image);
  ASSERT_EQ(load_image(image), 1);
  ASSERT_EQ(opcode_table_check(), 1);
  // Kept to show that a failed check leaves the earlier class table in place, even though the file
  // it was made from is unloaded before the next image is read.
  uint8_t *good_table = opcode_class_table;

  struct Case {
    const char *what;
    std::function<std::string()> make;
  };
  const Case cases[] = {
      {"page end 467 missing (and hashed no more)",
       [] {
         std::string im = small_image();
         Layout s(im);
         // Offset 0 takes the descriptor away from 467. Both hash tables of the small image name
         // that opcode, so their values move to opcode 0; otherwise the load itself would fail and
         // the check would not be reached.
         put16(im, s.start[B_OPCODE_OFFSETS] + 2 * 467, 0);
         put32(im, s.start[B_FUNCTION_VALUES], 0);
         put32(im, s.start[B_OPERATOR_VALUES], 0);
         return im;
       }},
      {"page end 815 missing (the built file hashes its name: the small one does not)",
       [] {
         std::string im = small_image();
         Layout s(im);
         put16(im, s.start[B_OPCODE_OFFSETS] + 2 * 815, 0);
         return im;
       }},
      {"opcode 596 in use",
       [&] {
         std::string im = image;
         // 596 shares the descriptor of 595. The offset is valid, so the file loads, and only the
         // opcode check can object.
         put16(im, l.start[B_OPCODE_OFFSETS] + 2 * 596,
               get16(im, l.start[B_OPCODE_OFFSETS] + 2 * 595));
         return im;
       }},
      {"opcode 468 in use",
       [&] {
         std::string im = image;
         put16(im, l.start[B_OPCODE_OFFSETS] + 2 * 468,
               get16(im, l.start[B_OPCODE_OFFSETS] + 2 * 467));
         return im;
       }},
      {"a cell reference given the class of a number",
       [&] {
         std::string im = image;
         auto class_at = [&](int op) {
           // The class is byte 2 of the descriptor that the opcode's offset leads to.
           return l.start[B_DESCRIPTORS] + get16(im, l.start[B_OPCODE_OFFSETS] + 2 * op) + 2;
         };
         im[class_at(OP_CELL)] = im[class_at(OP_NUMBER)];
         return im;
       }},
      {"opcode count 1229",
       [&] {
         // One offset fewer, the header saying so: still a consistent file.
         std::string im = image;
         size_t last = l.start[B_OPCODE_OFFSETS] + l.size[B_OPCODE_OFFSETS] - 2;
         // The entry cut off must be an unused one, so that no descriptor is lost along with it.
         EXPECT_EQ(get16(im, last), 0u);
         im.erase(last, 2);
         put16(im, 2 * CMDH_OPCODE_COUNT, OPCODE_COUNT - 1);
         return im;
       }},
  };
  for (const Case &c : cases) {
    std::string bad = c.make();
    ASSERT_EQ(load_image(bad), 1) << c.what;
    EXPECT_EQ(opcode_table_check(), 0) << c.what;
    EXPECT_EQ(pending_error.pending_code, ERR_OPCODE_TABLE) << c.what;
    EXPECT_EQ(opcode_class_table, good_table) << c.what;
  }
  cmdfile_unload();
  pending_error = PendingError{};
  EXPECT_EQ(opcode_table_check(), 0);  // nothing loaded
  EXPECT_EQ(pending_error.pending_code, ERR_OPCODE_TABLE);
}

// Random damage to the built file: every outcome is a clean refusal or a
// file whose every offset and text can be followed. A short run by
// default; VORLA_FUZZ_ROUNDS asks for more rounds.
TEST_F(CommandsFileTest, RandomDamageNeverReadsOutsideABlock) {
  const std::string image = read_bytes(built_file);
  const int rounds = fuzz_rounds(300);
  // The fixed seed makes the rounds repeat exactly, so a failing round can be run again.
  std::mt19937 rng(1234);
  int loaded = 0;
  for (int round = 0; round < rounds; round++) {
    std::string bad = image;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; f++) {
      // Half of the damage goes into the header, where it matters most.
      size_t at = rng() % 2 ? rng() % CMDFILE_HEADER_BYTES : rng() % bad.size();
      bad[at] = static_cast<char>(rng());
    }
    // About one image in eight is also cut short, possibly to nothing.
    if (rng() % 8 == 0) bad.resize(rng() % bad.size());
    // A refusal ends the round; the lookups below are for damaged files that the loader accepted.
    if (!load_image(bad)) continue;
    loaded++;
    // Either result will do here, since the damage may have hit the opcode table; the call only
    // has to get through it.
    opcode_table_check();
    // The bounds come from the loaded header, which may itself be damaged, and the loop includes
    // the extra offset after the last opcode.
    for (int op = 0; op <= commands_file.header[CMDH_OPCODE_COUNT]; op++) {
      const uint8_t *d = cmdfile_descriptor(op);
      if (d) {
        ASSERT_LT(std::strlen(reinterpret_cast<const char *>(d + OPD_NAME)),
                  size_t{commands_file.header[CMDH_DESCRIPTOR_BYTES]});
      }
    }
    for (int k = 0; k < commands_file.header[CMDH_KEYWORD_COUNT]; k++)
      ASSERT_NE(cmdfile_keyword(k), nullptr);
    // The texts are not compared; the calls make the lookup follow the offsets. Steps of 7 still
    // touch all parts of the number range, in 9363 calls.
    for (int n = 0; n < 65536; n += 7) msg_lookup(n);
    for (KeywordHashTable t : {cmdfile_function_table(), cmdfile_operator_table()})
      keyword_table_find(&t, reinterpret_cast<const uint8_t *>("SUM"), 3, 0);
  }
  // Guards against a run in which every image was refused and none of the lookups took place.
  EXPECT_GT(loaded, 0);  // some damage lands in texts and still loads
}

}  // namespace
