// Hand-assembled script code for tests of the statements and calls: a
// small assembler with labels, and a script record around its code that
// no release frees (the test owns the memory).
#ifndef VORLA_FORMULA_TESTS_SCRIPT_CODE_BUILDER_H
#define VORLA_FORMULA_TESTS_SCRIPT_CODE_BUILDER_H

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/value.h"
#include "script/script_object.h"

// Assembles code by appending bytes in the order of the calls. A jump may come before its label:
// the field is left zero and noted in fixups_, and finish fills it in once the positions are
// known.
class CodeBuilder {
 public:
  // Operands and operators.
  CodeBuilder &number(double x) {
    byte(OP_NUMBER);
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    uint8_t b[8];
    le_put_u64(b, bits);
    bytes(b, 8);
    return *this;
  }
  CodeBuilder &text(const std::string &s) {
    byte(OP_TEXT);
    // One length byte, so the text may have at most 255 characters.
    byte(static_cast<uint8_t>(s.size()));
    for (char c : s) byte(static_cast<uint8_t>(c));
    return *this;
  }
  CodeBuilder &load(int kind, int index) { return variable(OP_VARIABLE, kind, index); }
  CodeBuilder &store(int kind, int index) { return variable(OP_STORE, kind, index); }
  CodeBuilder &op(int opcode) { return byte(static_cast<uint8_t>(opcode)); }

  // Flow: jumps to labels defined before or after.
  CodeBuilder &jump_if_false(const std::string &label) { return jump(OP_STMT_JUMP_FALSE, label); }
  CodeBuilder &jump(const std::string &label) { return jump(OP_JUMP, label); }
  CodeBuilder &loop_test(const std::string &label) { return jump(OP_LOOP_TEST, label); }
  CodeBuilder &label(const std::string &name) {
    labels_[name] = code_.size();
    return *this;
  }

  // Calls, entries and returns.
  CodeBuilder &call(int count, int kind, int index, int opcode = OP_CALL) {
    byte(static_cast<uint8_t>(opcode));
    byte(static_cast<uint8_t>(count));
    byte(static_cast<uint8_t>(kind));
    write_index(index);
    return byte(OP_CALL_RESULT);
  }
  CodeBuilder &entry(int arguments, int locals) {
    // The position of OP_ENTRY is noted; the order of entry calls is the order of the procedures
    // in TestScript, so the first one is procedure 0.
    procedures_.push_back(code_.size());
    byte(OP_ENTRY);
    byte(static_cast<uint8_t>(arguments));
    return byte(static_cast<uint8_t>(locals));
  }
  // A line marker for a statement at `source_offset` whose fragment
  // (marker included) is `fragment` bytes long.
  CodeBuilder &line_marker(uint32_t source_offset, uint16_t fragment, uint16_t source_length) {
    // Eleven bytes in all: three here, then the source offset in four and the two lengths in two
    // each. A fragment that includes its marker is therefore at least 11 long.
    byte(OP_CALL_EXTERNAL);
    byte(0);
    byte(VM_CALL_LINE_MARKER);
    uint8_t b[8];
    le_put_u32(b, source_offset);
    le_put_u16(b + 4, fragment);
    le_put_u16(b + 6, source_length);
    return bytes(b, 8);
  }
  // A statement carrying `command` (command number, then its bytes).
  CodeBuilder &statement(const std::vector<uint8_t> &command) {
    byte(OP_STATEMENT);
    // The length counts itself, so a command of two bytes is written with length 3, and 254 bytes
    // is the most this form holds.
    byte(static_cast<uint8_t>(command.size() + 1));
    for (uint8_t b : command) byte(b);
    return *this;
  }

  size_t offset() const { return code_.size(); }
  CodeBuilder &byte(uint8_t b) {
    code_.push_back(b);
    return *this;
  }
  CodeBuilder &bytes(const uint8_t *b, size_t n) {
    code_.insert(code_.end(), b, b + n);
    return *this;
  }

  // The code with every jump resolved.
  std::vector<uint8_t> finish() {
    for (const auto &[field, name] : fixups_) {
      // A displacement is measured from the jump's own field, not from the next instruction: a
      // field at 10 and a label at 25 give 15, a label at 4 gives -6. The casts to long keep a
      // backward distance negative, and at() throws when a label was never defined.
      long displacement = static_cast<long>(labels_.at(name)) - static_cast<long>(field);
      // Sixteen signed bits, so a label must lie within -32768 to 32767 bytes of the field.
      le_put_u16(&code_[field], static_cast<uint16_t>(static_cast<int16_t>(displacement)));
    }
    return code_;
  }
  const std::vector<size_t> &procedures() const { return procedures_; }

 private:
  CodeBuilder &variable(int opcode, int kind, int index) {
    byte(static_cast<uint8_t>(opcode));
    byte(static_cast<uint8_t>(kind));
    return write_index(index);
  }
  CodeBuilder &write_index(int index) {
    uint8_t b[3];
    // The encoder tells how many of the three bytes the index took, and only those are appended.
    size_t n = bytecode_write_index(b, static_cast<unsigned>(index));
    return bytes(b, n);
  }
  CodeBuilder &jump(int opcode, const std::string &label) {
    byte(static_cast<uint8_t>(opcode));
    fixups_.emplace_back(code_.size(), label);
    byte(0);
    return byte(0);
  }

  std::vector<uint8_t> code_;
  std::map<std::string, size_t> labels_;
  std::vector<std::pair<size_t, std::string>> fixups_;
  std::vector<size_t> procedures_;
};

// A linked script around assembled code: permanent, so releases leave it
// alone; globals are freed by the destructor.
struct TestScript {
  ScriptObject object{};
  std::vector<uint8_t> code;
  std::vector<uint8_t *> procedures;
  std::vector<ValueRecord> globals;

  TestScript(CodeBuilder &builder, int global_count) {
    code = builder.finish();
    globals.resize(static_cast<size_t>(global_count));
    // These pointers lead into code, so code must not grow or move after this.
    for (size_t offset : builder.procedures()) procedures.push_back(code.data() + offset);
    object.code = code.data();
    object.code_length = static_cast<int32_t>(code.size());
    object.globals = global_count > 0 ? globals.data() : nullptr;
    object.global_count = static_cast<uint16_t>(global_count);
    object.procedures = procedures.empty() ? nullptr : procedures.data();
    object.procedure_count = static_cast<uint16_t>(procedures.size());
    object.header_flags = SCRIPT_HDR_PERMANENT;
    object.flags = SCRIPT_LINKED;
    object.version = SCRIPT_VERSION_CURRENT;
    object.use_count = 1;
  }
  ~TestScript() {
    for (ValueRecord &v : globals) {
      // Running the script may have left an array in a global, and freeing an array's block needs
      // its dimensions and extents; other values go through val_clear.
      if (v.tag == VAL_ARRAY) {
        array_free(&v.array.block, v.array.dims, v.array.extent);
      } else {
        val_clear(&v);
      }
    }
  }
  // A copy's object would still point at the first script's code and globals.
  TestScript(const TestScript &) = delete;
  TestScript &operator=(const TestScript &) = delete;

  const ValueRecord &global(int i) const { return globals[static_cast<size_t>(i)]; }
};

#endif
