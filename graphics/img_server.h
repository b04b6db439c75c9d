// The server objects of decoded images: the X image or one-bit pixmap an
// indexed bitmap is drawn from, made when it is first drawn.
#ifndef VORLA_GRAPHICS_IMG_SERVER_H
#define VORLA_GRAPHICS_IMG_SERVER_H

struct ImageRecord;

// Destroys the image's X image or frees its pixmap, and releases the
// colours it allocated.
void img_server_release(ImageRecord *image);

#endif
