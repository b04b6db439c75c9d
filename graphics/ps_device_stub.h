// The PostScript device's start-up: printing defines it, the screen
// device's start-up calls it once the screen table is filled.
#ifndef VORLA_GRAPHICS_PS_DEVICE_STUB_H
#define VORLA_GRAPHICS_PS_DEVICE_STUB_H

// The PostScript page scale factor: the PostScript device divides by it;
// 1.0 from the device's start-up, changed only while pages render.
extern double ps_page_scale;

// Fills the PostScript table (after xdev_install: it copies the screen's
// shared entries).
void ps_install_device();

#endif
