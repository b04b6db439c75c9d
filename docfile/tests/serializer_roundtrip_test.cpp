// Every template whose codes are all fixed, in every version: structures
// laid out by a binding made here (one field per code), written, read
// back and written again.
#include <gtest/gtest.h>

#include <sstream>

#include "docfile/tests/serializer_fixture.h"
#include "docfile/tests/serializer_layout.h"
#include "foundation/memory.h"

namespace {

using serial_test::all_fixed;
using serial_test::Bytes;
using serial_test::free_field;
using serial_test::Layout;
using serial_test::MemoryMedium;

// Versions 1 and 2 count as old in Filler, with the narrow encodings; 3 is the first with the wide
// ones.
const uint16_t versions[] = {1, 2, 3, 10};

// The two extra bytes are the length in front and a zero left after the text. The caller owns the
// block, and it must come from mem_alloc_zero because free_field releases it with
// mem_free_and_null.
LenString *new_text(const std::string &text) {
  auto *s = static_cast<LenString *>(mem_alloc_zero(text.size() + 2));
  s[0] = static_cast<LenString>(text.size());
  std::memcpy(s + 1, text.data(), text.size());
  return s;
}

// Values that every version stores exactly: 16-bit ranges in old ones.
struct Filler {
  // Decides which ranges are used. A value the version would clamp or replace would make the
  // structures differ after reading, although the serializer did its work.
  uint16_t version;
  uint32_t seed;
  bool old() const { return version <= 2; }
  // A repeatable sequence: the seed wraps at 32 bits, and the signed shift drops the low bits,
  // which vary least in such a generator. Results lie between -8,388,608 and 8,388,607; seed 1
  // gives 4,310,654 first.
  int32_t next() { return static_cast<int32_t>(seed = seed * 1103515245u + 12345u) >> 8; }
  // Keeps the low 16 bits, so results may be negative: 4,310,654 becomes -14,722.
  int16_t word() { return static_cast<int16_t>(next()); }
  int32_t wide() { return old() ? word() : next(); }
  void raw(uint8_t *bytes, int n) {
    for (int i = 0; i < n; i++) bytes[i] = static_cast<uint8_t>(next());
  }
  void raw8_value(RecRaw8Value *v) {
    raw(v->raw, 8);
    // Old versions read the eighth raw byte as 0x81 whatever was stored, so nothing else would
    // compare equal.
    if (old()) v->raw[7] = 0x81;
    // Stored in 16 bits by new versions as well, hence word() and not wide().
    v->value = word();
  }
  void style(RecStyle *s) {
    raw(s->raw1, 8);
    raw(s->raw2, 8);
    raw8_value(&s->group);
    s->value1 = wide();
    s->value2 = wide();
  }
  void font(FontSpec *f) {
    // The flag is 1 because that is what reading a font gives; a random one would be lost.
    f->color = {static_cast<uint8_t>(next()), static_cast<uint8_t>(next()),
                static_cast<uint8_t>(next()), 1};
    // Old versions keep the size in one byte and cap it at 255. The style below has one byte in
    // new versions too, so its mask does not depend on the version.
    f->size = static_cast<int16_t>(old() ? next() & 0xff : word());
    f->style = static_cast<uint16_t>(next() & 0xff);
    f->name = new_text("Font " + std::to_string(next() & 0xfff));
  }
  void rect(RecRect *r) { *r = RecRect{wide(), wide(), wide(), wide()}; }
  void words(int16_t *w, int n) {
    for (int i = 0; i < n; i++) w[i] = word();
  }

  // Expects a zeroed field: pointers are overwritten without being freed, and whatever a case
  // leaves out has to be zero already.
  void field(uint8_t code, uint8_t *f) {
    switch (code) {
      case REC_BYTE:
        *f = static_cast<uint8_t>(next());
        break;
      case REC_INT16:
        words(reinterpret_cast<int16_t *>(f), 1);
        break;
      case REC_INT32:
      case REC_INT32_B:
      case REC_SKIP4_INT32:
        *reinterpret_cast<int32_t *>(f) = next();
        break;
      case REC_INT32_16:
        *reinterpret_cast<int32_t *>(f) = wide();
        break;
      case REC_REAL:
        *reinterpret_cast<double *>(f) = next() / 8.0;
        break;
      case REC_RAW4:
        raw(f, 4);
        break;
      case REC_RAW8:
        raw(f, 8);
        break;
      case REC_RAW8_INT16:
        raw8_value(reinterpret_cast<RecRaw8Value *>(f));
        break;
      case REC_STYLE:
        style(reinterpret_cast<RecStyle *>(f));
        break;
      case REC_FONT:
        font(reinterpret_cast<FontSpec *>(f));
        break;
      case REC_POINT: {
        auto *p = reinterpret_cast<RecPoint *>(f);
        *p = RecPoint{wide(), wide()};
        break;
      }
      case REC_RECT:
      case REC_RECT_OLD:
        rect(reinterpret_cast<RecRect *>(f));
        break;
      case REC_POINT16:
        words(reinterpret_cast<int16_t *>(f), 2);
        break;
      case REC_RECT16:
      case REC_RECT16_PLAIN:
        words(reinterpret_cast<int16_t *>(f), 4);
        break;
      case REC_FIVE16:
        words(reinterpret_cast<int16_t *>(f), 5);
        break;
      case REC_NAME16:
        // All 16 bytes after the first get letters from a to p, whatever the first byte says, so
        // the comparison covers the unused ones too.
        f[0] = static_cast<uint8_t>(next() & 15);
        for (int i = 1; i < 17; i++) f[i] = static_cast<uint8_t>('a' + (next() & 15));
        break;
      // A text made here is never empty, since an empty one would read back as null.
      case REC_TEXT:
        // Every few texts are null, as the template allows.
        *reinterpret_cast<LenString **>(f) =
            next() % 4 == 0 ? nullptr : new_text("text " + std::to_string(next()));
        break;
      case REC_RAW4_PAIR: {
        auto *p = reinterpret_cast<RecRaw4Pair *>(f);
        raw(p->raw, 4);
        // Limited to 0 to 32,767, the range the writer stores unchanged; a negative number would
        // become 0.
        p->first = next() & 0x7fff;
        p->second = next() & 0x7fff;
        break;
      }
      case REC_TWO_POINTS: {
        auto *t = reinterpret_cast<RecTwoPoints *>(f);
        *t = RecTwoPoints{{wide(), wide()}, {wide(), wide()}};
        break;
      }
      case REC_HEADER_BLOCK: {  // old layout only: current ones hold a named item
        auto *h = reinterpret_cast<RecHeaderBlock *>(f);
        rect(&h->rect);
        words(h->rect16, 4);
        words(h->words, 8);
        break;
      }
      // The obsolete part stays zero, because it reads back as zero whatever it held.
      case REC_LITERAL_FONT:
        font(&reinterpret_cast<RecLiteralFont *>(f)->font);
        break;
      case REC_THREE_INT32:
        for (int i = 0; i < 3; i++) reinterpret_cast<int32_t *>(f)[i] = next();
        break;
      case REC_REAL_LIST: {
        auto *list = reinterpret_cast<LightList *>(f);
        // Old versions store nothing for this code and read these defaults, so they are the one
        // value that survives the trip.
        if (old()) {
          *list = LightList{1.0, 255, 0, nullptr};
          break;
        }
        *list = LightList{next() / 4.0, word(), 2, nullptr};
        // Two entries, matching the light count set just above; free_field releases the array.
        list->lights = static_cast<LightEntry *>(mem_alloc_zero(2 * sizeof list->lights[0]));
        for (LightEntry *light = list->lights; light != list->lights + 2; light++)
          *light = LightEntry{next() / 2.0, next() / 2.0, next() / 2.0, next() / 2.0};
        break;
      }
      case REC_UINT16_8:
        *reinterpret_cast<uint16_t *>(f) = static_cast<uint16_t>(old() ? next() & 0xff : next());
        break;
      default:  // code 34 and the obsolete field read back as zero
        break;
    }
  }
};

std::string text_of(const LenString *s) { return serial_test::pstr_text(s); }

std::string font_dump(const FontSpec &f) {
  std::ostringstream out;
  // The braces turn the colour bytes into int, so that they print as numbers and not as
  // characters.
  out << int{f.color.red} << ',' << int{f.color.green} << ',' << int{f.color.blue} << ','
      << int{f.color.flag} << ' ' << f.size << ' ' << f.style << " '" << text_of(f.name) << "'";
  return out.str();
}

// What a field holds, pointers followed.
std::string dump(uint8_t code, const uint8_t *f, int size) {
  // The original and the copy own separate blocks, so comparing pointers byte by byte would always
  // differ; codes with pointers are dumped by what they point to.
  switch (code) {
    case REC_FONT:
      return font_dump(*reinterpret_cast<const FontSpec *>(f));
    case REC_TEXT:
      return text_of(*reinterpret_cast<LenString *const *>(f));
    case REC_LITERAL_FONT: {
      const auto *l = reinterpret_cast<const RecLiteralFont *>(f);
      return dump(REC_OBSOLETE8, l->obsolete, 8) + font_dump(l->font);
    }
    case REC_REAL_LIST: {
      const auto *list = reinterpret_cast<const LightList *>(f);
      std::ostringstream out;
      out << list->ambient << ' ' << list->edge_flag << ' ' << list->light_count << ':';
      for (int i = 0; i < list->light_count && list->lights; i++) {
        const LightEntry &light = list->lights[i];
        for (double v : {light.x, light.y, light.z, light.intensity}) out << ' ' << v;
      }
      return out.str();
    }
    default: {
      std::ostringstream out;
      for (int i = 0; i < size; i++) out << static_cast<int>(f[i]) << ' ';
      return out.str();
    }
  }
}

// Structures of a layout in one zeroed block, freed with their texts.
struct Structures {
  // A reference, so the layout must outlive this object. Copying a Structures would make two
  // owners free the same texts.
  const Layout &layout;
  int count;
  // 64-bit words give the 8-byte alignment that the slot offsets assume, and the vector starts
  // them at zero.
  std::vector<uint64_t> block;
  // The extra word keeps the block from being empty when a layout has no slots. With a stride of
  // 24 and two structures it is 48 / 8 + 1 = 7 words.
  Structures(const Layout &l, int n) : layout(l), count(n), block(l.binding.stride * n / 8 + 1) {}
  ~Structures() {
    for (int i = 0; i < count; i++) {
      for (size_t k = 0; k < layout.slots.size(); k++) free_field(layout.codes[k], field(i, k));
    }
  }
  uint8_t *base() { return reinterpret_cast<uint8_t *>(block.data()); }
  uint8_t *field(size_t element, size_t k) {
    return base() + element * layout.binding.stride + layout.slots[k].offset;
  }
  std::string dump_all() {
    std::string all;
    for (int i = 0; i < count; i++) {
      for (size_t k = 0; k < layout.slots.size(); k++) {
        // The separator keeps characters from moving unnoticed from one field to its neighbour.
        all += dump(layout.codes[k], field(i, k), layout.slots[k].size) + "|";
      }
    }
    return all;
  }
};

TEST(SerializerRoundTrip, EveryFixedTemplateInEveryVersion) {
  int templates_run = 0;
  for (const char *const *key = rec_template_keys; *key != nullptr; key++) {
    Layout layout(*key);
    ASSERT_EQ(rec_binding_check(&layout.binding), 1) << *key;
    for (uint16_t version : versions) {
      // Decided for each version, since a nested code may run another template there: a header
      // block can be fixed in version 2 and variant in version 3.
      if (!all_fixed(rec_template(*key), version)) continue;
      SCOPED_TRACE(std::string(*key) + " v" + std::to_string(version));
      templates_run++;
      // Two structures, so that the step from one to the next by the stride is tested as well.
      constexpr int COUNT = 2;
      Structures original(layout, COUNT);
      // The running count doubles as the seed, giving each template and version its own values; a
      // failure repeats with the same ones.
      Filler filler{version, static_cast<uint32_t>(templates_run)};
      for (int i = 0; i < COUNT; i++) {
        for (size_t k = 0; k < layout.slots.size(); k++) {
          filler.field(layout.codes[k], original.field(i, k));
        }
      }
      MemoryMedium medium;
      // A length of 0 with a nonzero count writes no header, so the output can be read straight
      // back as structures.
      ASSERT_EQ(rec_write_struct(0, original.base(), &layout.binding, COUNT, 0, version), 1);
      // A copy, because the output is cleared before the second writing and is compared with these
      // bytes.
      const Bytes bytes = medium.written();

      medium.set_input(bytes);
      Structures back(layout, COUNT);
      ASSERT_EQ(rec_read_struct(back.base(), &layout.binding, COUNT, version), 1);
      EXPECT_EQ(medium.unread_input(), 0u);
      EXPECT_EQ(back.dump_all(), original.dump_all());

      medium.clear_output();
      // Writing the copy again must give the same bytes. This also covers what the dump rounds
      // off, such as the later digits of a light's coordinates.
      ASSERT_EQ(rec_write_struct(0, back.base(), &layout.binding, COUNT, 0, version), 1);
      EXPECT_EQ(medium.written(), bytes);
    }
  }
}

}  // namespace
