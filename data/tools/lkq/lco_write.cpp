// The sections of a locale object. Texts are written as counted strings
// ("3 414243"), numbers in decimal, the tries by the library's trie writer
// (the shared form for multibyte code sets, where it keeps the many equal
// tables once). The collation trie gives each character its element index
// in the locale's collation table.
#include "data/tools/lkq/lco_write.h"

#include <cstdint>

#include "locale/trie.h"
#include "locale/trie_write.h"

namespace lkq {

namespace {

// A number the locale leaves unspecified, as the library reads it.
constexpr long kUnspecified = 2147483647;

// Carries the state the section writers share: the stream, the input, the caller's message and the
// category being written. open_section must set `category` before a keyword helper runs, since
// those helpers dereference it and it starts out null. write_collate opens no section, so the
// pointer still names LC_CTYPE there, and it calls no keyword helper.
struct Writer {
  FILE *out;
  const LcoInput &in;
  std::string &error;
  const Category *category = nullptr;
  std::string category_name;

  // Keeps the first message and returns false, so a writer can fail and return in one expression.
  // A message already in `error` on entry to lco_write would therefore hide the real one.
  bool fail(const std::string &what) {
    if (error.empty()) error = what;
    return false;
  }
};

bool write_bytes(Writer &w, const std::string &bytes) {
  if (bytes.empty()) return std::fprintf(w.out, "0\n") > 0;
  std::fprintf(w.out, "%zu ", bytes.size());
  // The loop variable is unsigned because a negative char would be promoted to int and print as
  // eight digits: byte e9 would come out as ffffffe9, and the digits would no longer match the
  // count. Failed prints here show up in the ferror test at the end of lco_write.
  for (unsigned char b : bytes) std::fprintf(w.out, "%02x", b);
  return std::fputc('\n', w.out) != EOF;
}

bool write_text(Writer &w, const std::vector<uint32_t> &text) {
  std::string bytes, why;
  // encode_text overwrites its message, so it gets a local one; the category name is put in front
  // before Writer::fail stores it.
  if (!encode_text(text, *w.in.charmap, bytes, why, w.in.translit))
    return w.fail(w.category_name + ": " + why);
  return write_bytes(w, bytes);
}

// A keyword the category lacks is no error here: category_text gives an empty text, which is
// written as a plain "0".
bool write_keyword_text(Writer &w, const char *keyword) {
  return write_text(w, category_text(*w.category, keyword));
}

// The texts of a keyword's values; `count` > 0 asks for exactly that many.
bool write_keyword_texts(Writer &w, const char *keyword, bool counted, size_t count = 0) {
  const Keyword *line = category_find(*w.category, keyword);
  std::vector<const Item *> texts;
  if (line)
    for (const Item &item : line->items)
      if (item.kind == Item::TEXT) texts.push_back(&item);
  // An absent keyword leaves `texts` empty, so it fails here when a count is required ("day" needs
  // 7) but passes as an empty list when none is. Values that are not strings are passed over and
  // do not count.
  if (count && texts.size() != count)
    return w.fail(w.category_name + ": " + keyword + " needs " + std::to_string(count) + " texts");
  // Only lists of variable length carry their count. The fixed ones, such as the 7 day names, go
  // out bare.
  if (counted) std::fprintf(w.out, "%zu\n", texts.size());
  for (const Item *item : texts)
    if (!write_text(w, item->text)) return false;
  return true;
}

// Only the first value counts. An absent keyword, a value that is no number and the source's own
// -1 all become kUnspecified.
long keyword_number(Writer &w, const char *keyword) {
  const Keyword *line = category_find(*w.category, keyword);
  if (!line || line->items.empty() || line->items[0].kind != Item::NUMBER) return kUnspecified;
  return line->items[0].number == -1 ? kUnspecified : line->items[0].number;
}

void write_grouping(Writer &w, const char *keyword) {
  const Keyword *line = category_find(*w.category, keyword);
  std::vector<long> sizes;
  // At most 15 sizes are kept and later ones are dropped. "3;3" becomes "2 3 3" and an absent
  // keyword becomes "0"; unlike in keyword_number, a -1 is written as it stands.
  if (line)
    for (const Item &item : line->items)
      if (item.kind == Item::NUMBER && sizes.size() < 15) sizes.push_back(item.number);
  std::fprintf(w.out, "%zu", sizes.size());
  for (long size : sizes) std::fprintf(w.out, " %ld", size);
  std::fputc('\n', w.out);
}

void open_section(Writer &w, const char *name) {
  std::fprintf(w.out, "### %s\n", name);
  auto found = w.in.source->categories.find(name);
  // A category the source lacks is replaced by an empty one, so each lookup just finds nothing. It
  // is static because `category` keeps pointing at it after this function returns.
  static const Category empty;
  w.category = found == w.in.source->categories.end() ? &empty : &found->second;
  w.category_name = name;
}

// A trie of 16-bit values over every character of the code set; values
// absent from `values` take the default 0.
bool write_trie16(Writer &w, const std::map<std::string, uint16_t> &values) {
  ByteTrie *trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  if (!trie) return w.fail("out of memory");
  bool ok = true;
  // The charmap drives the loop, not `values`: each of its characters gets an entry, and a key of
  // `values` outside the charmap is never written.
  for (const auto &[bytes, code] : w.in.charmap->code_of) {
    auto found = values.find(bytes);
    uint16_t value = found == values.end() ? 0 : found->second;
    if (gl_trie_insert(trie, reinterpret_cast<const uint8_t *>(bytes.data()),
                       static_cast<int32_t>(bytes.size()), &value) != 0) {
      ok = w.fail(w.in.charmap->name + ": a character is a prefix of another");
      // Leaves the loop rather than the function, so that the trie is still freed below.
      break;
    }
  }
  int shared = w.in.charmap->mb_cur_max > 1;
  if (ok && gl_trie_write(w.out, trie, shared, gl_trie_write_hex4) != 0)
    ok = w.fail("the trie cannot be written");
  gl_trie_free(trie);
  return ok;
}

bool write_ctype(Writer &w) {
  open_section(w, "LC_CTYPE");
  const CtypeTable &t = *w.in.ctype;
  if (!write_trie16(w, t.masks)) return false;
  std::fprintf(w.out, "1\n0 full_width\n");
  if (!write_trie16(w, t.case_index)) return false;
  // The count has no newline of its own because each pair begins with one. One pair with growth 1
  // gives "1", then "00000041 00000061 1"; with no pairs the growth follows the count, as in "0
  // 1".
  std::fprintf(w.out, "%zu", t.case_pairs.size());
  for (const auto &[upper, lower] : t.case_pairs) std::fprintf(w.out, "\n%08x %08x", upper, lower);
  // the case expansion factor ends the line of the last case value
  std::fprintf(w.out, " %g\n", t.case_growth);
  return true;
}

bool write_collate(Writer &w) {
  // A named method stands in for the whole table: neither the index trie nor the body is written,
  // and `collate` is not read.
  if (!w.in.collation_method.empty())
    return std::fprintf(w.out, "### LC_COLLATE\n%s\n", w.in.collation_method.c_str()) > 0;
  std::fprintf(w.out, "### LC_COLLATE\nas_specified\n");
  // The trie holds indexes into the elements that `body` describes, so both must come from the
  // same CollateTable.
  if (!write_trie16(w, w.in.collate->index_of)) return false;
  return std::fputs(w.in.collate->body.c_str(), w.out) != EOF;
}

bool write_numeric(Writer &w) {
  open_section(w, "LC_NUMERIC");
  if (!write_keyword_text(w, "decimal_point") || !write_keyword_text(w, "thousands_sep"))
    return false;
  // Values carry no keyword names in the output, so their order alone identifies them. The same
  // holds in the other sections.
  write_grouping(w, "grouping");
  // the signs of exponents: the sources have none
  return write_bytes(w, "+") && write_bytes(w, "-");
}

bool write_monetary(Writer &w) {
  open_section(w, "LC_MONETARY");
  for (const char *k :
       {"int_curr_symbol", "currency_symbol", "mon_decimal_point", "mon_thousands_sep"})
    if (!write_keyword_text(w, k)) return false;
  write_grouping(w, "mon_grouping");
  if (!write_keyword_text(w, "positive_sign") || !write_keyword_text(w, "negative_sign"))
    return false;
  for (const char *k : {"int_frac_digits", "frac_digits", "p_cs_precedes", "p_sep_by_space",
                        "n_cs_precedes", "n_sep_by_space", "p_sign_posn", "n_sign_posn"})
    std::fprintf(w.out, "%ld\n", keyword_number(w, k));
  return true;
}

// The sources' eras have one name (direction:offset:start:end:name:format);
// the library's have a name and a short name: the name serves as both.
std::vector<uint32_t> era_with_short_name(const std::vector<uint32_t> &era) {
  // "+:2:A:B:N:F" becomes "+:2:A:B:N:N:F". The fourth colon marks where the name starts, and the
  // fifth copies the name with its colon once more. Colons inside the format raise the count past
  // 5 and copy nothing, and an era with fewer than five colons comes back unchanged.
  std::vector<uint32_t> out;
  int colons = 0;
  size_t name_start = 0;
  for (size_t i = 0; i < era.size(); i++) {
    out.push_back(era[i]);
    if (era[i] != ':') continue;
    if (++colons == 4) name_start = i + 1;
    if (colons == 5) out.insert(out.end(), era.begin() + name_start, era.begin() + i + 1);
  }
  return out;
}

bool write_eras(Writer &w) {
  const Keyword *line = category_find(*w.category, "era");
  std::vector<std::vector<uint32_t>> eras;
  if (line)
    for (const Item &item : line->items)
      if (item.kind == Item::TEXT) eras.push_back(era_with_short_name(item.text));
  // The eras are collected first because their number must precede them; a locale without eras
  // writes "0".
  std::fprintf(w.out, "%zu\n", eras.size());
  for (const auto &era : eras)
    if (!write_text(w, era)) return false;
  return true;
}

// The calendar's own month names, full and abbreviated alike.
bool write_calendar_months(Writer &w) {
  const auto &months = w.in.calendar.months;
  for (int list = 0; list < 2; list++) {
    std::fprintf(w.out, "%zu\n", months.size());
    for (const auto &name : months)
      if (!write_text(w, name)) return false;
  }
  return true;
}

bool write_months(Writer &w) {
  // Month names of the calendar replace those of the source. Otherwise the abbreviated list comes
  // first, and both lists are counted, so a year need not have 12 months.
  if (!w.in.calendar.months.empty()) return write_calendar_months(w);
  return write_keyword_texts(w, "abmon", true) && write_keyword_texts(w, "mon", true);
}

bool write_time(Writer &w) {
  open_section(w, "LC_TIME");
  std::fprintf(w.out, "%s\n", w.in.calendar.name.c_str());
  if (!write_keyword_texts(w, "abday", false, 7) || !write_keyword_texts(w, "day", false, 7) ||
      !write_months(w))
    return false;
  for (const char *k : {"d_t_fmt", "d_fmt", "t_fmt"})
    if (!write_keyword_text(w, k)) return false;
  if (!write_keyword_texts(w, "am_pm", false, 2) || !write_keyword_text(w, "t_fmt_ampm") ||
      !write_eras(w))
    return false;
  for (const char *k : {"era_d_fmt", "era_t_fmt", "era_d_t_fmt"})
    if (!write_keyword_text(w, k)) return false;
  return write_keyword_texts(w, "alt_digits", true);
}

bool write_messages(Writer &w) {
  open_section(w, "LC_MESSAGES");
  for (const char *k : {"yesexpr", "noexpr", "yesstr", "nostr"})
    if (!write_keyword_text(w, k)) return false;
  return true;
}

// Appends the first alternative of `c` whose characters are all in the
// charmap; false when there is none.
bool transliterate(uint32_t c, const Charmap &map, const Translit *translit, std::string &bytes) {
  if (!translit) return false;
  auto entry = translit->alternatives.find(c);
  if (entry == translit->alternatives.end()) return false;
  // Each alternative is built in `written` and appended only when complete, so a partial match
  // leaves nothing in `bytes`. If U+00E4 has the alternatives "a U+0308" and "a e", a charmap
  // without U+0308 drops the first and appends "ae". The parts are looked up directly and not
  // transliterated again.
  for (const auto &alternative : entry->second) {
    std::string written;
    bool complete = true;
    for (uint32_t part : alternative) {
      auto found = map.bytes_of.find(part);
      if (found == map.bytes_of.end())
        complete = false;
      else
        written += found->second;
    }
    if (complete) return bytes += written, true;
  }
  return false;
}

}  // namespace

bool encode_text(const std::vector<uint32_t> &text, const Charmap &map, std::string &bytes,
                 std::string &error, const Translit *translit) {
  bytes.clear();
  for (uint32_t c : text) {
    // Raw bytes bypass the charmap. kUnknownSymbol has this bit set too and would come out as byte
    // ff, so texts must not contain it; take_string rejects such symbols for that reason.
    if (c & kRawByte) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      continue;
    }
    auto found = map.bytes_of.find(c);
    if (found != map.bytes_of.end()) {
      bytes += found->second;
    } else if (!transliterate(c, map, translit, bytes)) {
      char name[16];
      // Four digits are the minimum, not the limit: U+1F600 prints as <U1F600>. On this failure
      // `bytes` keeps what was encoded before the character.
      std::snprintf(name, sizeof name, "<U%04X>", c);
      error = std::string("the character ") + name + " is not in " + map.name;
      return false;
    }
  }
  return true;
}

bool lco_write(FILE *stream, const LcoInput &input, std::string &error) {
  Writer w{stream, input, error, nullptr, ""};
  // three header lines counted, the origin line ignored by the reader
  std::fprintf(stream, "FILE_TYPE=locale_object\nCOMPILER_VERSION=11\nHEADER_LINES=4\n");
  std::fprintf(stream, "SOURCE=%s\n%s\n", input.origin.c_str(), input.codeset_name.c_str());
  // The chain fixes the order of the sections and stops at the first failure, leaving the earlier
  // output in the stream. The caller should treat the object as unusable when the result is false.
  bool ok = write_ctype(w) && write_collate(w) && write_numeric(w) && write_monetary(w) &&
            write_time(w) && write_messages(w);
  // Flushing comes first because buffered output may fail only then, and ferror also catches the
  // earlier prints whose results were ignored. The stream stays open for the caller.
  if (ok && (std::fflush(stream) != 0 || std::ferror(stream))) ok = w.fail("write failed");
  return ok;
}

}  // namespace lkq
