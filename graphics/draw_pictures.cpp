// The picture statement: named pictures drawn into rectangles with the
// context's picture mode, their flags put back afterwards.
#include <cstdint>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/draw_statement_impl.h"
#include "graphics/output_context_impl.h"
#include "graphics/pict_record.h"
#include "sheet/arg_readers.h"
#include "sheet/picture_names.h"

namespace {

enum ItemKind : uint8_t { ITEM_END = 0, ITEM_FIRST = 1, ITEM_SECOND = 2, ITEM_RECT = 3 };

constexpr uint16_t kModeBits = 0x3;

// Each picture's own flags, taken the first time it is named, so that a
// picture named twice gets its own flags back and not the mode.
class RememberedFlags {
 public:
  // 0 when there is no room to remember it (error 21 posted): the picture
  // is then left as it is.
  int note(PictRecord *picture) {
    for (size_t i = 0; i < count_; i++)
      if (entries_[i].picture == picture) return 1;
    if (count_ == capacity_) {
      const size_t grown = capacity_ == 0 ? 8 : capacity_ * 2;
      if (!mem_resize(reinterpret_cast<void **>(&entries_), capacity_ * sizeof(Entry),
                      grown * sizeof(Entry)))
        return 0;
      capacity_ = grown;
    }
    entries_[count_++] = Entry{picture, picture->flags};
    return 1;
  }
  ~RememberedFlags() {
    for (size_t i = count_; i-- > 0;) entries_[i].picture->flags = entries_[i].flags;
    mem_free_and_null(&entries_);
  }

 private:
  struct Entry {
    PictRecord *picture;
    uint16_t flags;
  };
  Entry *entries_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
};

PictRecord *named_picture(DrawStatement &s, RememberedFlags *remembered) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!s.args->as_string(&s.cursor, name)) return nullptr;
  PictRecord *picture = picture_find(name);
  if (picture == nullptr || !remembered->note(picture)) return nullptr;
  const uint16_t mode = s.context->picture_mode;
  picture->flags = static_cast<uint16_t>((picture->flags & ~kModeBits) | mode);
  return picture;
}

int draw_into(DrawStatement &s, const PictRecord *first, const PictRecord *second) {
  Point a, b;
  if (!octx_read_point(s.args, &s.cursor, &a) || !octx_read_point(s.args, &s.cursor, &b)) return -1;
  if (first == nullptr) return -1;
  dev_ops->push_clip();
  dev_ops->clip_rect(a.v, a.h, b.v, b.h);
  const int result = dev_ops->picture(first, second, a.v, a.h, b.v, b.h);
  dev_ops->pop_clip();
  return result;
}

}  // namespace

int draw_statement_pictures(DrawStatement &s, int) {
  RememberedFlags remembered;
  PictRecord *first = nullptr;
  PictRecord *second = nullptr;
  int result = 0;
  for (;;) {
    switch (s.args->raw_byte(&s.cursor)) {
      case ITEM_END:
        return result;
      case ITEM_FIRST:
        first = named_picture(s, &remembered);
        break;
      case ITEM_SECOND:
        second = named_picture(s, &remembered);
        break;
      case ITEM_RECT:
        if (int drawn = draw_into(s, first, second); drawn >= 0) result = drawn;
        break;
      default:
        break;
    }
  }
}
