// Print jobs: an interactive request runs the script command that prints
// the chosen pages; a direct one renders the window's pages as PostScript
// and hands the document to a file or to the print program.
#include "print/print_job.h"

#include <cstdio>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "graphics/device.h"
#include "graphics/eps_read.h"
#include "graphics/port.h"
#include "print/page_layout.h"
#include "print/page_painter.h"
#include "print/print_config.h"
#include "print/print_preview.h"
#include "print/print_spool.h"
#include "print/printer_list.h"
#include "print/ps_document.h"
#include "script/run_script.h"
#include "sheet/page_setup.h"
#include "sheet/print_hooks.h"
#include "sheet/print_job_options.h"
#include "shell/window_registry.h"

namespace {

int every_sheet_mode;

enum { kTop, kLeft, kBottom, kRight, kPaperHeight, kPaperWidth };

struct JobPages {
  WindowRecord *window;
  PagePainterFn painter;
};

// Draws the page; more follow when the next page exists, which is found by
// positioning it without drawing.
int job_page(Port *, int32_t *page, void *user) {
  const auto *job = static_cast<const JobPages *>(user);
  if (!job->painter(job->window, page)) return 0;
  if (*page < 0) return 1;
  int32_t next = *page + 1;
  const int16_t drawing = print_state.drawing;
  print_state.drawing = 0;
  const int more = job->painter(job->window, &next);
  print_state.drawing = drawing;
  return more;
}

int run_interactive(WindowRecord *window) {
  // While the preview runs, the page it shows is the one printed.
  if (print_preview_running) {
    print_job_options.first_page = print_job_options.last_page = int16_t(print_preview_page());
  }
  WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  if (print_hooks.print_dialog != nullptr && document != nullptr)
    return print_hooks.print_dialog(document, print_job_options.first_page,
                                    print_job_options.last_page);
  char text[256];
  format_text(text, sizeof text, msg_cstr(333), int(print_job_options.first_page),
              int(print_job_options.last_page));
  return run_script_text_ex(text, 1) ? 1 : 0;
}

// The type and colour words, as the printer's class gives them.
void class_words(uint8_t options, const char **type, const char **colour) {
  *type = msgfile_cstr(options & 1 ? 5006 : options & 2 ? 5007 : options & 4 ? 5008 : 5005);
  *colour = msgfile_cstr(options & 16 ? 5004 : 5003);
}

// Writes the document where the job goes and starts the print program for
// a spooled one. 1 when done.
int job_end(const char *text, int32_t length, const PrinterJobFacts &facts, int copies,
            int32_t resolution) {
  PrintJobOptions &o = print_job_options;
  char path[1024] = "";
  if (o.to_file) {
    // The chosen file stays chosen until a job has written it.
    pstr_to_c_buf(o.output_name, path);
    if (!print_spool_write(text, length, path, sizeof path)) return 0;
    o.to_file = 0;
    return 1;
  }
  char program[1024];
  if (!print_spool_program(program, sizeof program)) {
    char message[SPOOL_TEXT_MAX];
    format_text(message, sizeof message, msgfile_cstr(2014), msgfile_cstr(4000));
    report_error_cstr(message, 2014);
    return 0;
  }
  if (!print_spool_write(text, length, path, sizeof path)) return 0;
  char print_argument[256], printer[SPOOL_TEXT_MAX], copies_text[SPOOL_TEXT_MAX];
  format_text(printer, sizeof printer, "%p%p", facts.printer_prefix, facts.name);
  format_text(copies_text, sizeof copies_text, "%p%d", facts.copies_prefix, copies);
  SpoolJob job{pstr_to_c_buf(facts.print_argument, print_argument),
               facts.printer_prefix[0] != 0 ? printer : "",
               facts.copies_prefix[0] != 0 ? copies_text : "",
               nullptr,
               nullptr,
               facts.paper_width_twips,
               facts.paper_height_twips,
               resolution,
               startup_globals.product_dir != nullptr ? startup_globals.product_dir : ""};
  class_words(facts.class_options, &job.type_word, &job.colour_word);
  SpoolArgv args;
  print_spool_argv(&job, program, path, &args);
  if (print_spool_start(&args, nullptr)) return 1;
  std::remove(path);
  return 0;
}

// A record for a configuration without one, or after the setup's printer
// was replaced; the setup then takes a copy of it. A direct job asks no
// questions.
int job_printer_ready(PrintConfig *config, PageSetup *setup, int direct) {
  const bool changed = setup != nullptr && setup->printer_changed != 0;
  if (!changed && print_config_record(config) != nullptr) return 1;
  if (!print_config_ensure_printer(config, direct)) return 0;
  if (setup != nullptr) {
    if (!page_setup_share_printer(config, setup)) return 0;
    setup->printer_changed = 0;
  }
  return 1;
}

}  // namespace

void print_set_job_mode(int mode) { every_sheet_mode = mode != 0 ? 1 : 0; }

int print_get_job_mode() { return every_sheet_mode; }

int print_job_begin(WindowRecord *window, PagePainterFn painter, int direct, PrintConfig *config,
                    int page_override, PageSetup *setup) {
  PrintJobOptions &o = print_job_options;
  if (page_override != 0) o.first_page = o.last_page = int16_t(page_override);
  // A window without a configuration of its own prints with the defaults,
  // whose printer record goes with them.
  struct Defaults {
    PrintConfig config{};
    ~Defaults() { print_config_free_printer(&config); }
  } defaults;
  if (config == nullptr) config = &defaults.config;
  if (!job_printer_ready(config, setup, direct)) return 0;
  if (!direct) return run_interactive(window);
  // A direct job prints what a page setup describes; without one there is
  // nothing to print.
  if (setup == nullptr) return 0;
  // The record names the printer the job goes to.
  PrinterRecord *record = print_config_record(config);
  printer_select_by_name(record->name);
  record->printer_index = printer_state.current;
  // Without a started display there is no PostScript device to print with.
  if (window == nullptr || device_tables[DEVICE_POSTSCRIPT].open_port == nullptr) return 0;
  int32_t geometry[6] = {};
  if (!printer_apply_settings(window, geometry, config, 1)) return 0;
  if (geometry[kLeft] >= geometry[kRight] || geometry[kTop] >= geometry[kBottom]) {
    report_error(1353);
    return 0;
  }
  PrinterJobFacts facts;
  printer_job_facts(config, &facts);
  Port &port = window->port;
  const int32_t r = port.resolution_x > 0 ? port.resolution_x : 72;
  const bool colour_class = (facts.class_options & 16) != 0;
  port.color_flag = int16_t(colour_class || o.to_file ? (config->options & PRINT_OPTION_COLOR) : 0);
  const int32_t paper_bottom = geometry[kPaperHeight] - 1, paper_right = geometry[kPaperWidth] - 1;
  JobPages pages{window, painter};
  PsRenderRequest request{};
  request.port = &port;
  request.page_fn = job_page;
  request.user = &pages;
  request.box =
      Rect{0, 0, int32_t(paper_bottom * 72.0 / r + 1), int32_t(paper_right * 72.0 / r + 1)};
  // A turned page starts at its top margin; an upright one a margin below
  // the paper's top, PostScript's y axis pointing up.
  const bool portrait = record->orientation == PRINTER_PORTRAIT;
  request.landscape = int16_t(setup->layout_option != 0);
  request.first_page = o.first_page;
  request.last_page = o.last_page;
  // The margins in points as set, not back from the printable pixels,
  // which lose up to a point.
  request.origin_x = config->margins[kLeft];
  const int32_t top = config->margins[kTop];
  request.origin_y = portrait ? int32_t(paper_bottom * 72.0 / r) - top : top;
  request.progress = 1;
  Port *saved_port = current_port;
  int32_t length = 0;
  char *text = ps_render_document(&request, &length);
  dev_select(DEVICE_SCREEN);
  dev_ops->set_port(saved_port);
  if (text == nullptr) return 0;
  // Embedded documents reach the printer without their previews.
  ps_strip_preview(text, &length);
  const int done = job_end(text, length, facts, setup->copies > 0 ? setup->copies : 1, r);
  mem_free_and_null(&text);
  return done;
}
