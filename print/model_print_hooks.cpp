/*
 * Fills the print_hooks and postscript_hooks tables with the print functions, so that code holding
 * only those tables can call them.
 */
#include "graphics/postscript_hooks.h"
#include "print/font_face_name.h"
#include "print/print_config.h"
#include "print/ps_device.h"
#include "print/ps_render.h"
#include "print/range_picture.h"
#include "sheet/print_hooks.h"

// Only stores pointers and calls none of the functions, so repeating it just writes the same
// values again.
void print_install_model_hooks() {
  print_hooks.print_document = print_document;
  print_hooks.render_range_picture = render_range_picture;
  print_hooks.init_setup_printer = page_setup_init_printer;
  print_hooks.take_page_setup = print_config_take_page_setup;
  print_hooks.take_printer = page_setup_take_printer;
  print_hooks.prepare_printer = print_config_prepare;
  postscript_hooks.install_device = ps_install_device;
  postscript_hooks.render_pages = ps_render_pages;
  postscript_hooks.font_face_name = printer_font_face_name;
}
