// The stored form of picture elements, as the document reader and writer
// move them. Everything read is checked before it sizes or indexes
// anything: a damaged element fails, it never reaches the drawing code.
#include <algorithm>

#include "foundation/memory.h"
#include "graphics/eps_read.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace {

// Data of unchecked length is fetched in pieces of this size, the block
// growing with each, so that a length beyond the input fails before it is
// allocated.
constexpr int32_t PICT_READ_PIECE = 32768;
constexpr int32_t BITMAP_HEAD_BYTES = 6;

// `length` bytes into a new block with `extra` zero bytes after them.
uint8_t *read_block(PictReadCallback read, int32_t length, int32_t extra) {
  // Nothing is allocated until the first piece is asked for, so a failing read can cost at most
  // one piece beyond the data already received.
  uint8_t *data = nullptr;
  int32_t done = 0;
  while (done < length) {
    // A length of 70,000 is fetched as pieces of 32,768, 32,768 and 4,464 bytes.
    int32_t piece = std::min(PICT_READ_PIECE, length - done);
    if (!mem_resize(&data, static_cast<size_t>(done), static_cast<size_t>(done) + piece) ||
        !read(data + done, piece)) {
      mem_free_and_null(&data);
      return nullptr;
    }
    done += piece;
  }
  // This also runs for a length of 0, where the loop is skipped: EPS text of length 0 becomes a
  // block holding just its end byte. Nothing here writes the extra bytes, so their being zero
  // rests on mem_resize clearing what it adds.
  if (!mem_resize(&data, static_cast<size_t>(done), static_cast<size_t>(done) + extra)) {
    mem_free_and_null(&data);
  }
  return data;
}

// Built byte by byte, so the result is the same on any host: the bytes 0x34 0x12 give 0x1234.
uint16_t get_u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put_u16(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The header is read and checked against the stored length before the image is allocated, so the
// sizes passed to image_record_new already agree with the element.
ImageRecord *read_bitmap(PictReadCallback read, int32_t length) {
  uint8_t head[BITMAP_HEAD_BYTES];
  if (length < BITMAP_HEAD_BYTES || !read(head, BITMAP_HEAD_BYTES)) return nullptr;
  const uint32_t colors = get_u16(head);
  const uint32_t width = get_u16(head + 2);
  const uint32_t height = get_u16(head + 4);
  if (colors > IMG_MAX_COLORS || !img_size_acceptable(width, height)) return nullptr;
  // The sum is made in 64 bits because 65,535 x 65,535 pixels would not fit in 32. Example: 16
  // colours and 10 x 5 pixels need 6 + 64 + 50 = 120 bytes. Passing this test also proves that the
  // palette and pixel counts cast to int32_t below fit.
  if (int64_t{length} != BITMAP_HEAD_BYTES + 4 * int64_t{colors} + int64_t{width} * height) {
    return nullptr;
  }
  ImageRecord *image = image_record_new(colors, width, height);
  if (image == nullptr) return nullptr;
  // The order follows the stored layout, palette before pixels. The index check comes last because
  // it needs both the pixels and the colour count; a bitmap without colours has no palette bytes
  // to read.
  const bool ok = (colors == 0 || read(image->palette, static_cast<int32_t>(colors * 4))) &&
                  read(image->pixels, static_cast<int32_t>(width * height)) &&
                  image_indexes_valid(image);
  if (!ok) {
    image_record_free(image);
    return nullptr;
  }
  return image;
}

// The record starts zeroed, so pict_free_eps can release it at any stage of a failure. The preview
// is not read from the input as a separate item: it is decoded from the text, which needs the
// extra zero byte as its end.
EpsRecord *read_eps(PictReadCallback read, int32_t length, bool with_preview) {
  auto *eps = static_cast<EpsRecord *>(mem_alloc_zero(sizeof(EpsRecord)));
  if (eps == nullptr) return nullptr;
  eps->text = reinterpret_cast<char *>(read_block(read, length, 1));
  if (eps->text != nullptr && with_preview) eps->preview = ps_read_eps_preview(eps->text);
  // A missing preview is an error just for the kind that promises one; for plain EPS it stays null
  // and the record is still good.
  if (eps->text == nullptr || (with_preview && eps->preview == nullptr)) {
    pict_free_eps(eps);
    return nullptr;
  }
  return eps;
}

// The field order and widths must stay in step with read_bitmap. Each write depends on the one
// before, so a failure stops the output at once.
int write_bitmap(const ImageRecord *image, PictWriteCallback write) {
  uint8_t head[BITMAP_HEAD_BYTES];
  put_u16(head, image->color_count);
  put_u16(head + 2, image->width);
  put_u16(head + 4, image->height);
  int ok = write(head, BITMAP_HEAD_BYTES);
  if (ok && image->color_count > 0) ok = write(image->palette, image->color_count * 4);
  if (ok) ok = write(image->pixels, static_cast<int32_t>(image->width * image->height));
  return ok;
}

}  // namespace

// The kind decides how `data` is cast, so the two must agree before the call.
int pict_element_write(const PictElement *element, PictWriteCallback write) {
  switch (element->kind) {
    case PICT_KIND_BITMAP:
      return write_bitmap(static_cast<const ImageRecord *>(element->data), write);
    case PICT_KIND_EPS:
    case PICT_KIND_EPS_PREVIEW:
      // An empty element succeeds without calling the writer. Otherwise just `length` bytes go
      // out: the text's end byte is left off, and read_block adds it again on reading.
      if (element->length <= 0) return 1;
      return write(
          reinterpret_cast<const uint8_t *>(static_cast<const EpsRecord *>(element->data)->text),
          element->length);
    default:
      if (element->length <= 0) return 1;
      if (element->data == nullptr) return 0;
      return write(static_cast<const uint8_t *>(element->data), element->length);
  }
}

int pict_element_read(PictElement *element, PictReadCallback read) {
  // The old pointers are overwritten, not freed, so the element must own nothing on entry.
  element->data = nullptr;
  element->free_data = nullptr;
  if (element->length < 0) return 0;
  switch (element->kind) {
    case PICT_KIND_BITMAP:
      element->data = read_bitmap(read, element->length);
      element->free_data = image_record_free;
      break;
    case PICT_KIND_EPS:
    case PICT_KIND_EPS_PREVIEW:
      element->data = read_eps(read, element->length, element->kind == PICT_KIND_EPS_PREVIEW);
      element->free_data = pict_free_eps;
      break;
    default:
      // An empty element holds no block.
      if (element->length == 0) return 1;
      element->data = read_block(read, element->length, 0);
      break;
  }
  // The free function was set before the result was known; it is taken back here so that it never
  // stands beside null data.
  if (element->data == nullptr) element->free_data = nullptr;
  return element->data != nullptr;
}
