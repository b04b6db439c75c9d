// The server objects of decoded images: the X image or one-bit pixmap an
// indexed bitmap is drawn from, made when it is first drawn, and scaling.
#ifndef VORLA_GRAPHICS_IMG_SERVER_H
#define VORLA_GRAPHICS_IMG_SERVER_H

#include <X11/Xlib.h>

struct ImageRecord;

// The image's X image in the screen's depth, made from the palette on
// first use (kept in the record); null without a display or memory.
XImage *img_server_image(ImageRecord *image);
// The image as a one-bit pixmap (set bits where the palette is black),
// made on first use; 0 when it cannot be made.
Pixmap img_server_bitmap(ImageRecord *image);
// Destroys the image's X image or frees its pixmap, and gives back the
// colormap cells it holds (screen_device_hooks.release_image).
void img_server_release(ImageRecord *image);

// A new X image of the same depth scaled to width x height by nearest
// neighbours, or null.
XImage *img_scale_ximage(XImage *image, int width, int height);

#endif
