// Test helper: installs a small opcode table with its function-name and
// operator hash tables as the loaded commands file, built from rows in the
// layout of data/opcodes.txt, and puts the previous state back when it
// goes out of scope. Lets lexer and compiler tests choose their vocabulary
// (a keyword operator, a statement keyword) independently of data/.
#ifndef VORLA_FORMULA_TESTS_TEST_VOCABULARY_H
#define VORLA_FORMULA_TESTS_TEST_VOCABULARY_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "formula/opcode_check.h"
#include "foundation/chartables.h"

// One row of the vocabulary. The constructor uses `op` as an index into the offset table, so it
// must lie in 0..OPCODE_COUNT. The argument counts, class and flags are each cut to one byte in
// the descriptor. A '-' row still gets a descriptor but cannot be looked up by name.
struct VocabularyRow {
  int op;
  const char *name;
  int op_class;
  int min_args, max_args;
  int flags;   // the precedence level for operators
  char table;  // 'f' function names, 'o' operators and keywords, '-' neither
};

// The global commands file points straight into this object's vectors while it lives, so they must
// not be resized after the constructor and the object must not be copied. Nested instances have to
// end in reverse order, since each puts back the state it found.
class TestVocabulary {
 public:
  // The old state is copied before anything is written. All tables are finished before their
  // data() pointers are handed out, because a growing vector would leave those pointers dangling.
  explicit TestVocabulary(const std::vector<VocabularyRow> &rows) : saved_(commands_file) {
    for (const VocabularyRow &row : rows) {
      if (row.table == 'f') functions_.push_back(row);
      if (row.table == 'o') operators_.push_back(row);
    }
    lay_out_descriptors(rows);
    build_table(functions_, function_hash_, function_names_, function_values_);
    build_table(operators_, operator_hash_, operator_names_, operator_values_);

    CommandsFile &f = commands_file;
    f.header[CMDH_OPCODE_COUNT] = OPCODE_COUNT;
    f.header[CMDH_DESCRIPTOR_BYTES] = static_cast<uint16_t>(descriptors_.size());
    f.opcode_offsets = offsets_.data();
    f.descriptors = descriptors_.data();
    install(function_hash_, function_names_, function_values_, &f.function_hash, &f.function_names,
            &f.function_values, CMDH_FUNCTION_HASH_BYTES);
    install(operator_hash_, operator_names_, operator_values_, &f.operator_hash, &f.operator_names,
            &f.operator_values, CMDH_OPERATOR_HASH_BYTES);
  }
  ~TestVocabulary() { commands_file = saved_; }
  TestVocabulary(const TestVocabulary &) = delete;
  TestVocabulary &operator=(const TestVocabulary &) = delete;

 private:
  // The bucket array holds this count and three words per bucket: 1 + 7 * 3 = 22 words, or 88
  // bytes in the header.
  static constexpr uint32_t kBuckets = 7;

  // Lays the descriptors out in row order, opcode 0's first: its offset is
  // 0, which means "none" for every other opcode.
  void lay_out_descriptors(const std::vector<VocabularyRow> &rows) {
    offsets_.assign(OPCODE_COUNT + 1, 0);
    std::vector<const VocabularyRow *> order;
    for (const VocabularyRow &row : rows) {
      if (row.op == 0)
        order.insert(order.begin(), &row);
      else
        order.push_back(&row);
    }
    // Without a row for opcode 0, six zero bytes stand in for it: five for the fields and one for
    // an empty name. The first real descriptor then starts at 6, not at 0, which would read as
    // "none".
    if (order.empty() || order.front()->op != 0) descriptors_.assign(6, 0);
    for (const VocabularyRow *row : order) {
      offsets_[row->op] = static_cast<uint16_t>(descriptors_.size());
      uint8_t bytes[5] = {static_cast<uint8_t>(row->min_args), static_cast<uint8_t>(row->max_args),
                          static_cast<uint8_t>(row->op_class), static_cast<uint8_t>(row->flags), 0};
      descriptors_.insert(descriptors_.end(), bytes, bytes + 5);
      descriptors_.insert(descriptors_.end(), row->name, row->name + std::strlen(row->name) + 1);
    }
  }

  // Doubles and adds over the upper-case bytes, wrapping at 32 bits: "IF" gives 2 * 73 + 70 = 216,
  // which falls in bucket 216 % 7 = 6.
  static uint32_t hash(const std::string &upper) {
    uint32_t h = 0;
    for (unsigned char c : upper) h = 2 * h + c;
    return h;
  }

  // Groups the rows by bucket first, so that the entries of one bucket lie side by side in `names`
  // and `values` and one start position per array is enough to find them.
  static void build_table(const std::vector<VocabularyRow> &rows, std::vector<uint32_t> &buckets,
                          std::vector<uint8_t> &names, std::vector<uint32_t> &values) {
    std::vector<std::vector<std::pair<std::string, int>>> by_bucket(kBuckets);
    for (const VocabularyRow &row : rows) {
      std::string upper;
      for (const char *c = row.name; *c; c++)
        upper += static_cast<char>(UpperCaseTable[static_cast<unsigned char>(*c)]);
      by_bucket[hash(upper) % kBuckets].push_back({upper, row.op});
    }
    buckets.assign(1, kBuckets);
    for (const auto &bucket : by_bucket) {
      // The start positions are taken before the bucket's own entries are appended: a byte offset
      // into `names` and an element index into `values`.
      buckets.push_back(static_cast<uint32_t>(bucket.size()));
      buckets.push_back(static_cast<uint32_t>(names.size()));
      buckets.push_back(static_cast<uint32_t>(values.size()));
      for (const auto &[name, op] : bucket) {
        // One length byte precedes the characters, so a name can have at most 255 of them.
        names.push_back(static_cast<uint8_t>(name.size()));
        names.insert(names.end(), name.begin(), name.end());
        values.push_back(static_cast<uint32_t>(op));
      }
    }
  }

  void install(std::vector<uint32_t> &buckets, std::vector<uint8_t> &names,
               std::vector<uint32_t> &values, uint32_t **hash_slot, uint8_t **names_slot,
               uint32_t **values_slot, int first_header_word) {
    CommandsFile &f = commands_file;
    *hash_slot = buckets.data();
    *names_slot = names.data();
    *values_slot = values.data();
    // Three consecutive header words take the sizes in bytes, hence the factor 4 for the 32-bit
    // arrays; each size must fit in 16 bits.
    f.header[first_header_word] = static_cast<uint16_t>(buckets.size() * 4);
    f.header[first_header_word + 1] = static_cast<uint16_t>(names.size());
    f.header[first_header_word + 2] = static_cast<uint16_t>(values.size() * 4);
  }

  CommandsFile saved_;
  std::vector<uint16_t> offsets_;
  std::vector<uint8_t> descriptors_;
  std::vector<VocabularyRow> functions_, operators_;
  std::vector<uint32_t> function_hash_, function_values_, operator_hash_, operator_values_;
  std::vector<uint8_t> function_names_, operator_names_;
};

#endif
