// The help compiler's topic tree: one node per topic, the root, and the
// untitled placeholders of levels a heading skips; numbering in source
// order; and freeing all the compiler built.
#include "data/messages.h"
#include "foundation/memory.h"
#include "help/help_compiler_impl.h"

namespace {

// Grows the topic tree as headings arrive, in one array where nodes refer to each other by index.
// help_tree_start makes the root; help_node_goto_level then picks the parent, fills skipped levels
// and moves the built text into the new node as its title. Once the tree is complete,
// help_number_topics gives the topics their numbers, and help_free_all releases the tree with the
// fonts, commands and keywords.
constexpr int32_t FIRST_NODE_CAPACITY = 200;
// Nodes are numbered in 16 bits in the format's tradition.
constexpr int32_t NODE_LIMIT = 32767;

// A new node below the current one, which it becomes.
int help_node_new(HelpCompiler *c, uint8_t level, int32_t topic) {
  if (c->node_count >= NODE_LIMIT) return help_error_at_line(c, MSG_HELP_TOO_MANY_TOPICS);
  // Grows while one slot is still spare: the first 200 slots become 400 when 199 are in use.
  if (c->node_count >= c->node_capacity - 1) {
    const size_t size = sizeof(HelpNode);
    // Doubling: a large source does not copy the array over and over.
    if (!mem_resize(reinterpret_cast<void **>(&c->nodes), size * c->node_capacity,
                    size * c->node_capacity * 2)) {
      return help_error_plain(c, ERR_OUT_OF_MEMORY);
    }
    c->node_capacity *= 2;
  }
  const int32_t index = c->node_count++;
  // References into the array are taken only after the resize, which may have moved it.
  HelpNode &node = c->nodes[index];
  node = HelpNode{};
  node.title_runs.current = node.body_runs.current = -1;
  node.level = level;
  node.topic = topic;
  HelpNode &parent = c->nodes[c->current_node];
  if (!mem_resize(reinterpret_cast<void **>(&parent.children), sizeof(int32_t) * parent.child_count,
                  sizeof(int32_t) * (parent.child_count + 1))) {
    return help_error_plain(c, ERR_OUT_OF_MEMORY);
  }
  parent.children[parent.child_count++] = index;
  c->current_node = index;
  // Remembers the latest node of each level, where a later heading finds its parent.
  c->levels[level] = index;
  return 1;
}

// Frees what the node owns; the node itself is part of c->nodes.
void free_node(HelpNode *node) {
  help_free_text(&node->title, &node->title_runs);
  help_free_text(&node->body, &node->body_runs);
  mem_free_and_null(&node->children);
  for (int32_t r = 0; r < node->related_count; r++) mem_free_and_null(&node->related[r].name);
  mem_free_and_null(&node->related);
}

void free_keyword(HelpKeyword *keyword) {
  mem_free_and_null(&keyword->name);
  mem_free_and_null(&keyword->refs);
  // The sub-keywords' own memory goes first, while the array that holds them still exists.
  for (int32_t s = 0; s < keyword->sub_count; s++) free_keyword(&keyword->subs[s]);
  mem_free_and_null(&keyword->subs);
}

// Parent before children, in the order they were added. The root and placeholders have topic -1
// and get no number, but their children are still visited.
void number_from(HelpCompiler *c, int32_t index) {
  HelpNode &node = c->nodes[index];
  if (node.topic >= 0) {
    node.topic = c->topic_count++;
    c->title_run_total += node.title_runs.count;
    c->body_run_total += node.body_runs.count;
  }
  for (int32_t i = 0; i < node.child_count; i++) number_from(c, node.children[i]);
}

}  // namespace

int help_tree_start(HelpCompiler *c) {
  c->nodes = static_cast<HelpNode *>(mem_alloc_zero(sizeof(HelpNode) * FIRST_NODE_CAPACITY));
  if (c->nodes == nullptr) return help_error_plain(c, ERR_OUT_OF_MEMORY);
  c->node_capacity = FIRST_NODE_CAPACITY;
  c->node_count = 1;
  // The root has level 0 from the zeroed memory, and every entry of levels starts out pointing to
  // it.
  c->nodes[0].topic = -1;
  c->nodes[0].title_runs.current = c->nodes[0].body_runs.current = -1;
  c->current_node = 0;
  for (int32_t &level : c->levels) level = 0;
  return 1;
}

// A level 3 heading after a level 1 node first gets a placeholder at level 2. A level 2 heading
// after a level 3 node goes below levels[1]. Levels of topics start at 1.
int help_node_goto_level(HelpCompiler *c, int level) {
  if (c->nodes[c->current_node].level >= level) c->current_node = c->levels[level - 1];
  while (c->nodes[c->current_node].level + 1 < level) {
    if (!help_node_new(c, static_cast<uint8_t>(c->nodes[c->current_node].level + 1), -1)) return 0;
  }
  // Topic 0 only marks a real topic here; help_number_topics sets the number.
  if (!help_node_new(c, static_cast<uint8_t>(level), 0)) return 0;
  HelpNode &node = c->nodes[c->current_node];
  node.title = c->text;
  node.title_runs = c->runs;
  // The node now owns the buffers, so the compiler must let go of them or they would be freed
  // twice.
  c->text = HelpText{};
  c->runs = HelpRunArray{nullptr, 0, 0, -1};
  return 1;
}

void help_number_topics(HelpCompiler *c) {
  c->topic_count = 0;
  c->title_run_total = c->body_run_total = 0;
  number_from(c, 0);
}

void help_free_all(HelpCompiler *c) {
  for (int32_t i = 0; i < c->node_count; i++) free_node(&c->nodes[i]);
  mem_free_and_null(&c->nodes);
  c->node_count = c->node_capacity = 0;
  for (LenString *&font : c->fonts) mem_free_and_null(&font);
  for (int32_t i = 0; i < c->command_count; i++) mem_free_and_null(&c->commands[i].name);
  mem_free_and_null(&c->commands);
  c->command_count = 0;
  for (int32_t i = 0; i < c->keyword_count; i++) free_keyword(&c->keywords[i]);
  mem_free_and_null(&c->keywords);
  c->keyword_count = 0;
  mem_free_and_null(&c->keyword_map.slots);
  c->keyword_map.capacity = 0;
}
