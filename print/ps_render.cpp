// A drawing routine rendered as a one-page EPS document, for pictures.
#include "print/ps_render.h"

#include "print/ps_document.h"

namespace {

struct PictureDraw {
  void (*draw)(Port *port, void *user);
  void *user;
};

int draw_picture_page(Port *port, int32_t *page, void *user) {
  // A negative page number draws nothing and returns 1.
  if (*page < 0) return 1;
  const auto *picture = static_cast<const PictureDraw *>(user);
  picture->draw(port, picture->user);
  return 0;
}

}  // namespace

char *ps_render_pages(Port *port, void (*draw)(Port *port, void *user), void *user,
                      int with_preview, int32_t width_points, int32_t height_points) {
  // The request keeps a pointer to this local, so it must not be used once this function has
  // returned.
  PictureDraw picture{draw, user};
  PsRenderRequest request{};
  request.port = port;
  request.page_fn = draw_picture_page;
  request.user = &picture;
  // Rect takes top, left, bottom, right: 200 points wide and 100 high give {0, 0, 100, 200}.
  request.box = Rect{0, 0, height_points, width_points};
  request.first_page = request.last_page = 1;
  request.origin_y = height_points;
  request.preview = int16_t(with_preview != 0);
  int32_t length = 0;
  return ps_render_document(&request, &length);
}
