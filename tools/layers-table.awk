# The table of tools/layers.txt as the checks that read it need it: the
# text of this file goes before a check's own awk program.
# read_layers(table) fills rank[folder], the folder's layer (1 the lowest);
# window[folder] for each folder of the "windows:" line; and, for a folder
# with an order of its own ("FOLDER: a < b c"), inner["FOLDER/a"], the rank
# of each subfolder named, and top[FOLDER], the rank above them all.
function read_layers(table,   line, layer, n, i, names, folder, ranks, r, rank_names) {
  while ((getline line < table) > 0) {
    if (line ~ /^[[:space:]]*(#|$)/) continue
    if (line ~ /^windows:/) {
      n = split(line, names, " ")
      for (i = 2; i <= n; i++) window[names[i]] = 1
      continue
    }
    if (line ~ /^[^[:space:]]+:/) {
      folder = line; sub(/:.*/, "", folder)
      sub(/^[^:]*:/, "", line)
      ranks = split(line, rank_names, "<")
      for (r = 1; r <= ranks; r++) {
        n = split(rank_names[r], names, " ")
        for (i = 1; i <= n; i++) inner[folder "/" names[i]] = r
      }
      top[folder] = ranks + 1
      continue
    }
    layer++
    n = split(line, names, " ")
    for (i = 1; i <= n; i++) rank[names[i]] = layer
  }
  close(table)
}
# The rank of a path in the own order of its folder: that of its
# subfolder, above them all for a file at the top of the folder, 0 for a
# subfolder the order does not name.
function inner_rank(path, folder,   part) {
  part = path; sub(/^[^\/]*\//, "", part)
  if (part !~ /\//) return top[folder]
  sub(/\/.*/, "", part)
  return (folder "/" part) in inner ? inner[folder "/" part] : 0
}
