# The entries a csrc-monitor run reports, from its JSON lines (read with
# jq --slurp), as the lines of a Markdown message. With --new they are each
# region's newEntries; without it, the entries dated today of the regions
# that are today.
#   $limit: the most bytes the lines may take in all, $gap: what joins them.

def reported:
  [ .[] | . as $region
    | (.newEntries // (if .today then [.entries[] | select(.date == $region.newestDate)] else [] end))[]
    | {region: $region.region, date, title, url} ];

# Brackets would end the link's text early, a parenthesis its address.
def link: "[" + (.title | gsub("[\\[\\]]"; " ")) + "](" + (.url | gsub("\\)"; "%29") | gsub("\\("; "%28")) + ")";

reported as $all
| ($all | length) as $count
| "**证监会有 \($count) 条新的处罚信息**" as $heading
| (reduce ($all[] | "\(.region) \(.date) \(link)") as $line
    ({lines: [], bytes: (($heading | utf8bytelength) + 40)};
     if .bytes + ($line | utf8bytelength) + ($gap | utf8bytelength) <= $limit
     then .lines += [$line] | .bytes += ($line | utf8bytelength) + ($gap | utf8bytelength)
     else . end)).lines as $shown
| {count: $count,
   heading: $heading,
   text: ([$heading] + $shown
          + (if ($shown | length) < $count then ["等 \($count) 条"] else [] end)
          | join($gap))}
