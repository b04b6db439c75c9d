// EPS files: the text is kept as it is, with its preview bitmap when it
// has one.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/eps_read.h"
#include "graphics/img_decode.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace {

constexpr char EPS_SIGNATURE[] = "%!PS-Adobe";
constexpr int32_t EPS_SIGNATURE_LENGTH = sizeof EPS_SIGNATURE - 1;

}  // namespace

int img_decode_eps(PictRecord *picture, const uint8_t *data, int32_t length) {
  if (length < EPS_SIGNATURE_LENGTH ||
      std::memcmp(data, EPS_SIGNATURE, EPS_SIGNATURE_LENGTH) != 0) {
    return 0;
  }
  // The readers take the text as a C string: the block ends in a zero byte.
  auto *text = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (text == nullptr) return 0;
  std::memcpy(text, data, static_cast<size_t>(length));
  EpsBox box{};
  auto *eps = static_cast<EpsRecord *>(mem_alloc_zero(sizeof(EpsRecord)));
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  if (!ps_read_eps_bounding_box(text, &box) || eps == nullptr || element == nullptr) {
    mem_free_and_null(&text);
    mem_free_and_null(&eps);
    mem_free_and_null(&element);
    return 0;
  }
  eps->text = text;
  eps->preview = ps_read_eps_preview(text);
  *element =
      PictElement{eps, length, eps->preview != nullptr ? PICT_KIND_EPS_PREVIEW : PICT_KIND_EPS,
                  pict_free_eps, nullptr};
  img_attach(picture, element, box.right - box.left + 1, box.bottom - box.top + 1, 0);
  return 1;
}
