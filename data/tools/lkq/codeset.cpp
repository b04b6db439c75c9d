// Code sets of the conversion objects.
#include "data/tools/lkq/codeset.h"

#include <cerrno>

namespace lkq {

namespace {

constexpr char kShiftOut = 0x0E, kShiftIn = 0x0F;
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Converts one whole text and flushes the shift state; false when iconv
// has no mapping or the text is incomplete.
bool convert_once(iconv_t cd, const std::string &in, std::string &out) {
  // Puts the descriptor back into its initial shift state, since an earlier text that failed may
  // have left it part-way.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[64];
  char *src = const_cast<char *>(in.data()), *dst = buffer;
  size_t src_left = in.size(), dst_left = sizeof buffer;
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) || src_left)
    return false;
  // The flush makes iconv write the closing shift code of a stateful set, which codeset_encode
  // looks for at the end of the bytes.
  if (iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
  out.assign(buffer, dst);
  return true;
}

uint32_t ucs4_value(const std::string &bytes) {
  uint32_t value = 0;
  for (unsigned char b : bytes) value = value << 8 | b;
  return value;
}

void add_decoded(iconv_t cd, const std::string &bytes, const std::string &framed, bool shifted,
                 Codeset &out) {
  std::string ucs4;
  // Four bytes of UCS-4 are exactly one code point; sequences that iconv rejects or turns into
  // several are left out. The set keeps the bytes without the shift codes that framed may add.
  if (convert_once(cd, framed, ucs4) && ucs4.size() == 4)
    out.chars.push_back({bytes, ucs4_value(ucs4), shifted, false});
}

}  // namespace

void codeset_from_charmap(const Charmap &map, Codeset &out) {
  out = Codeset{};
  out.name = map.name;
  out.charmap = &map;
  out.min_len = map.mb_cur_min;
  out.max_len = map.mb_cur_max;
  for (const auto &[bytes, code] : map.code_of) out.chars.push_back({bytes, code, false, false});
  // This may fail and leave kNoIconv; codeset_encode then goes by the charmap alone. The set
  // points at map, which must outlive it.
  out.to_codeset = iconv_open(map.name.c_str(), "UCS-4BE");
}

bool codeset_from_iconv_ebcdic(const std::string &iconv_name, Codeset &out, std::string &error) {
  out = Codeset{};
  out.name = iconv_name;
  out.min_len = 1;
  out.max_len = 2;
  out.shift_out = std::string(1, kShiftOut);
  out.shift_in = std::string(1, kShiftIn);
  iconv_t from = iconv_open("UCS-4BE", iconv_name.c_str());
  out.to_codeset = iconv_open(iconv_name.c_str(), "UCS-4BE");
  // On failure to_codeset may still be open in out, so the caller has to run codeset_close either
  // way.
  if (from == kNoIconv || out.to_codeset == kNoIconv) {
    if (from != kNoIconv) iconv_close(from);
    error = "iconv cannot convert " + iconv_name;
    return false;
  }
  for (int b = 0; b < 256; b++) {
    if (b == kShiftOut || b == kShiftIn) continue;
    std::string one(1, static_cast<char>(b));
    add_decoded(from, one, one, false, out);
  }
  // Tries 191 by 191 pairs of the bytes 40 to FE. Two bytes are read as one character only in the
  // shifted state, so 42 C1 is tried as 0E 42 C1 0F.
  for (int first = 0x40; first < 0xFF; first++) {
    for (int second = 0x40; second < 0xFF; second++) {
      std::string pair{static_cast<char>(first), static_cast<char>(second)};
      add_decoded(from, pair, out.shift_out + pair + out.shift_in, true, out);
    }
  }
  iconv_close(from);
  return true;
}

void codeset_close(Codeset &set) {
  if (set.to_codeset != kNoIconv) iconv_close(set.to_codeset);
  set.to_codeset = kNoIconv;
}

// The charmap answers first and iconv second; the last field of out is true only when a set with a
// charmap had to turn to iconv.
bool codeset_encode(Codeset &set, uint32_t code, CodesetChar &out) {
  if (set.charmap) {
    auto found = set.charmap->bytes_of.find(code);
    if (found != set.charmap->bytes_of.end()) {
      out = {found->second, code, false, false};
      return true;
    }
  }
  if (set.to_codeset == kNoIconv) return false;
  std::string ucs4{static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                   static_cast<char>(code >> 8), static_cast<char>(code)};
  std::string bytes;
  if (!convert_once(set.to_codeset, ucs4, bytes) || bytes.empty()) return false;
  bool shifted =
      bytes.size() > 2 && bytes.front() == set.shift_out[0] && bytes.back() == set.shift_in[0];
  // Drops the shift codes, so that 0E 42 C1 0F is returned as 42 C1, the form that chars uses.
  out = {shifted ? bytes.substr(1, bytes.size() - 2) : bytes, code, shifted,
         set.charmap != nullptr};
  return true;
}

}  // namespace lkq
