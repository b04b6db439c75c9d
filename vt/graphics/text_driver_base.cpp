/*
 * Defines the shared null text driver and its default font.
 */
#include "vt/graphics/text_driver_base.h"

#include "vt/graphics/font.h"

VtNullTextDriver VtNullTextDriver::Instance;

VtFont *VtNullTextDriver::GetFont() { return &VtFont::DefaultFont; }
