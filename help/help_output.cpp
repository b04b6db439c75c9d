// The help compiler's output: hands the topic tree, the index and the
// commands to the help file's writer, through a safe save, so that a
// failed write leaves any old file as it was.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "help/help_compiler_impl.h"

namespace {

// Stream tag of compiled help files being written.
constexpr int HELP_OUTPUT_STREAM_KIND = 4;

// The writer's view of the compiler's tables; it owns only its arrays.
struct WriteViews {
  // Filled by topic number, not in the order in which nodes are visited.
  HelpWriteTopic *topics;
  // One array for the whole file; each topic points to its own stretch of it.
  HelpWriteRelated *related;
  HelpWriteKeyword *keywords;
  // The sub-keywords of all keywords, one keyword's after another's.
  HelpWriteKeyword *subs;
  HelpWriteName *names;
};

// Also runs after make_views gave up halfway, when some of the arrays are still null.
void free_views(WriteViews *views) {
  mem_free_and_null(&views->topics);
  mem_free_and_null(&views->related);
  mem_free_and_null(&views->keywords);
  mem_free_and_null(&views->subs);
  mem_free_and_null(&views->names);
}

// Topics in pre-order, which is the order of their numbers.
void view_topics(const HelpCompiler *c, int32_t index, WriteViews *views, int32_t *related_used) {
  const HelpNode &node = c->nodes[index];
  // A node without a topic number gets no entry, but its children are still visited.
  if (node.topic >= 0) {
    // Each topic takes the next free stretch: with 2 and then 3 related topics, the stretches
    // begin at 0 and 2.
    HelpWriteRelated *related = views->related + *related_used;
    for (int32_t r = 0; r < node.related_count; r++) {
      related[r] = HelpWriteRelated{node.related[r].name, node.related[r].topic};
    }
    *related_used += node.related_count;
    // Only pointers are copied, so the nodes must outlive the views. The text lengths include the
    // end zero: a title of 5 bytes is passed as 6.
    views->topics[node.topic] = HelpWriteTopic{node.title.bytes,     node.title.length + 1,
                                               node.title_runs.runs, node.title_runs.count,
                                               node.body.bytes,      node.body.length + 1,
                                               node.body_runs.runs,  node.body_runs.count,
                                               node.level,           related,
                                               node.related_count};
  }
  for (int32_t i = 0; i < node.child_count; i++)
    view_topics(c, node.children[i], views, related_used);
}

// The names and references stay in the compiler's tables. A sub-keyword is passed with null subs,
// as the views have only two levels.
HelpWriteKeyword keyword_view(const HelpKeyword &keyword, const HelpWriteKeyword *subs) {
  return HelpWriteKeyword{keyword.name, keyword.refs, keyword.ref_count, subs, keyword.sub_count};
}

int make_views(const HelpCompiler *c, WriteViews *views) {
  int32_t related_total = 0, sub_total = 0;
  // Counts all nodes, even those without a topic, so the array is at least as large as view_topics
  // needs.
  for (int32_t i = 0; i < c->node_count; i++) related_total += c->nodes[i].related_count;
  for (int32_t k = 0; k < c->keyword_count; k++) sub_total += c->keywords[k].sub_count;
  // The extra entry in each array keeps the size above zero when a table is empty, so that an
  // empty table is not mistaken for a failed allocation.
  views->topics =
      static_cast<HelpWriteTopic *>(mem_alloc_zero(sizeof(HelpWriteTopic) * (c->topic_count + 1)));
  views->related = static_cast<HelpWriteRelated *>(
      mem_alloc_zero(sizeof(HelpWriteRelated) * (related_total + 1)));
  views->keywords = static_cast<HelpWriteKeyword *>(
      mem_alloc_zero(sizeof(HelpWriteKeyword) * (c->keyword_count + 1)));
  views->subs =
      static_cast<HelpWriteKeyword *>(mem_alloc_zero(sizeof(HelpWriteKeyword) * (sub_total + 1)));
  views->names =
      static_cast<HelpWriteName *>(mem_alloc_zero(sizeof(HelpWriteName) * (c->command_count + 1)));
  if (views->topics == nullptr || views->related == nullptr || views->keywords == nullptr ||
      views->subs == nullptr || views->names == nullptr) {
    // Whatever was allocated stays in the views; the caller frees it in either case.
    return 0;
  }
  int32_t related_used = 0;
  // Node 0 is the root of the tree, and the walk reaches the others through its children.
  view_topics(c, 0, views, &related_used);
  // Moves through the shared array: keywords with 2, 0 and 3 sub-keywords start at 0, 2 and 2.
  HelpWriteKeyword *subs = views->subs;
  for (int32_t k = 0; k < c->keyword_count; k++) {
    const HelpKeyword &keyword = c->keywords[k];
    for (int32_t s = 0; s < keyword.sub_count; s++)
      subs[s] = keyword_view(keyword.subs[s], nullptr);
    views->keywords[k] = keyword_view(keyword, subs);
    subs += keyword.sub_count;
  }
  for (int32_t n = 0; n < c->command_count; n++) {
    views->names[n] = HelpWriteName{c->commands[n].name, c->commands[n].topic};
  }
  return 1;
}

// Writes the file through a safe save; 1 when it was written.
int save_file(const HelpWriteSource *source, const LenString *output) {
  StreamRecord stream{};
  if (stream_init(&stream, output, HELP_OUTPUT_STREAM_KIND, STREAM_MODE_UPDATE) != IO_OK ||
      stream_begin_save(&stream) != IO_OK) {
    stream_dispose(&stream);
    report_error(ERR_HELP_CREATE);
    return 0;
  }
  const int written = help_file_write_stream(source, &stream);
  // Called after a failed write as well: the second argument then makes it give up the new file
  // instead of putting it in place of the old one.
  const int status = stream_end_save(&stream, !written);  // reports its own failure
  stream_dispose(&stream);
  // The write may succeed and the final step still fail, so both results have to be good.
  if (!written || status != IO_OK) {
    report_error(ERR_HELP_WRITE);
    return 0;
  }
  return 1;
}

}  // namespace

int help_write_file(HelpCompiler *c, const LenString *output) {
  // Zeroed so that free_views finds null, not garbage, for arrays that were never allocated.
  WriteViews views{};
  int written = 0;
  if (make_views(c, &views)) {
    const HelpWriteSource source{
        c->fonts,         3,           views.topics,    c->topic_count, views.keywords,
        c->keyword_count, views.names, c->command_count};
    written = save_file(&source, output);
  }
  // The views point into the compiler's tables, so both are released only after the file has been
  // saved.
  free_views(&views);
  // Happens on failure too: after this call the compiler's tables are gone whatever the result,
  // and no second write is possible from them.
  help_free_all(c);
  return written;
}
