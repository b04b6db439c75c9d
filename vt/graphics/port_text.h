// Text measures of the current port in the chart's terms. A plain
// worksheet window (the current worksheet window's own port on the
// screen) measures at its base resolution; any other port (a picture, a
// print, a scaled view) is brought back to it from its effective
// resolution. Both follow the port's zoom.
#ifndef VORLA_VT_GRAPHICS_PORT_TEXT_H
#define VORLA_VT_GRAPHICS_PORT_TEXT_H

// The device's width of the text (cut to 253 characters) in the current
// font, as above; 0.0 without a port or a width slot.
float vt_port_text_width(const char *text);
// 1440 over the resolution the port measures at, as above; 0.0 without a
// port or with a resolution that is not positive.
float vt_port_twips_per_pixel();

#endif
