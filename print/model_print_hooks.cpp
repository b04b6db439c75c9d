#include "print/range_picture.h"
#include "sheet/print_hooks.h"

void print_install_model_hooks() {
  print_hooks.print_document = print_document;
  print_hooks.render_range_picture = render_range_picture;
}
