/*
 * Reads an image file into one memory block and offers it to the decoders in turn. img_load_file
 * opens the stream through stream_open_any, which prefers a bundle entry to the file itself, then
 * read_whole fills the block and img_decode_memory finds the decoder. The block is freed after
 * decoding, so a decoder must not keep pointers into it.
 */
#include "graphics/img_decode.h"

#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "graphics/pict_record.h"

ImgToolkitDecoders img_toolkit_decoders = {.xbm = nullptr, .xpm = nullptr};

namespace {

// The whole file in a new block ending in a zero byte, or null.
uint8_t *read_whole(StreamRecord *s, int32_t *length) {
  const int32_t size = stream_size(s);
  if (stream_status != IO_OK || size < 0 || stream_seek(s, 0) != IO_OK) return nullptr;
  auto *data = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(size) + 1));
  if (data == nullptr) return nullptr;
  // A short read counts as a failure; an empty file passes and is later refused as IMG_UNKNOWN.
  if (size > 0 && (stream_read(s, data, size) != IO_OK || stream_byte_count != uint32_t(size))) {
    mem_free_and_null(&data);
    return nullptr;
  }
  *length = size;
  return data;
}

}  // namespace

int img_decode_memory(PictRecord *picture, const uint8_t *data, int32_t length) {
  if (data == nullptr || length <= 0) return IMG_UNKNOWN;
  // Tried in this order; the first that accepts the data wins.
  const ImgDecoder decoders[] = {img_decode_gif, img_decode_eps, img_toolkit_decoders.xbm,
                                 img_toolkit_decoders.xpm, img_decode_sunraster};
  for (ImgDecoder decode : decoders) {
    if (decode != nullptr && decode(picture, data, length)) return IMG_OK;
  }
  return IMG_UNKNOWN;
}

int stream_open_any(StreamRecord *s) {
  const int bundle = foundation_hooks.find_bundle_holding(BUNDLE_ALL, s->base_name, 0);
  if (bundle == 0) return stream_open(s);
  stream_status = foundation_hooks.open_bundle_entry(bundle, s, 0) ? IO_OK : IO_ERROR;
  return stream_status;
}

int img_load_file(const LenString *path, PictRecord *picture) {
  if (file_exists(path) == 0) return IMG_NO_FILE;
  StreamRecord s{};
  uint8_t *data = nullptr;
  int32_t length = 0;
  // A failure at any step leaves data null, which is the one sign tested below.
  if (stream_init(&s, path, 0, STREAM_MODE_READ) == IO_OK && stream_open_any(&s) == IO_OK) {
    data = read_whole(&s, &length);
  }
  stream_dispose(&s);
  if (data == nullptr) return IMG_READ_FAILED;
  // The old elements go once the read has succeeded, so a failed read keeps them, while data that
  // no decoder accepts leaves the picture without them.
  pict_free(picture);
  const int status = img_decode_memory(picture, data, length);
  mem_free_and_null(&data);
  return status;
}
