// Writing BIFF tokens into the encoder's token buffer and keeping the
// operand stack: every write checks room, so an over-long formula ends the
// pass (and falls back to text) instead of running past the buffer.
#include <cstring>

#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_encode_impl.h"
#include "foundation/byteorder.h"

ExcelEncodeState excel_encode;

bool xl_put(const void *bytes, size_t n) {
  ExcelTokens &t = excel_tokens;
  if (excel_encode.overflow || n > static_cast<size_t>(EXCEL_TOKEN_BUFFER - t.length)) {
    excel_encode.overflow = true;
    return false;
  }
  std::memcpy(t.bytes + t.length, bytes, n);
  t.length = static_cast<uint16_t>(t.length + n);
  return true;
}

bool xl_byte(int byte) {
  uint8_t b = static_cast<uint8_t>(byte);
  return xl_put(&b, 1);
}

bool xl_u16(int value) {
  uint8_t b[2];
  le_put_u16(b, static_cast<uint16_t>(value));
  return xl_put(b, 2);
}

bool xl_double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t b[8];
  le_put_u64(b, bits);
  return xl_put(b, 8);
}

// The buffer is zero-filled before each formula, and a rebuilt call is
// written over bytes that are cleared first, so zeros are written
// explicitly only here, where a layout reserves them.
bool xl_zeros(size_t n) {
  static const uint8_t zeros[12] = {};
  return n <= sizeof zeros && xl_put(zeros, n);
}

bool xl_int(int value) { return xl_byte(XT_INT) && xl_u16(value); }

bool xl_text(const char *text, size_t n) {
  return n <= 255 && xl_byte(XT_STR) && xl_byte(static_cast<int>(n)) && xl_put(text, n);
}

bool xl_func(int index) { return xl_byte(XT_FUNC) && xl_u16(index); }

bool xl_func_var(int count, int index) {
  return xl_byte(XT_FUNC_VAR) && xl_byte(count) && xl_u16(index);
}

bool xl_operand_begin() {
  ExcelEncodeState &s = excel_encode;
  if (s.operand_top >= XL_OPERAND_STACK) {
    s.overflow = true;
    return false;
  }
  s.operands[++s.operand_top] = excel_tokens.length;
  return true;
}

bool xl_fold(int n, uint16_t start) {
  ExcelEncodeState &s = excel_encode;
  if (n > s.operand_top) return false;  // an operator without its operands
  if (n > 0) start = s.operands[s.operand_top - n + 1];
  s.operand_top -= n;
  if (!xl_operand_begin()) return false;
  s.operands[s.operand_top] = start;
  return true;
}
