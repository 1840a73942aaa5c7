# The entries a csrc-monitor run reports, from its JSON lines (read with
# jq --slurp), as the lines of a Markdown message. With --new they are each
# region's newEntries; without it, the entries dated today of the regions
# that are today.
#   $limit: the most bytes the lines may take in all, $gap: what joins them.

def reported:
  [ .[] | . as $region
    | (.newEntries // (if .today then [.entries[] | select(.date == $region.newestDate)] else [] end))[]
    | {region: $region.region, date, title, url,
       decision: (if has("parties") then {parties, fine, attachments} else null end),
       watchHits: (.watchHits // [])} ];

# Yuan (a JSON number, exact as the run wrote it) in 万元 without trailing
# zeros, by moving the decimal point in the text: 600000 "60", 15000 "1.5".
def tenThousands:
  tostring | split(".") as $parts
  | ("0000" + $parts[0]) as $whole
  | ($whole[0:-4] | sub("^0+(?=.)"; "")) as $high
  | (($whole[-4:] + ($parts[1] // "")) | sub("0+$"; "")) as $low
  | if $low == "" then $high else $high + "." + $low end;

# What was read of the entry's decision, after its region: "某某股份有限公司等
# 3 人，罚款 60 万元", "见附件" for an attachment alone; null when nothing.
def decisionText:
  if .decision == null then null
  elif (.decision.parties | length) > 0 then
    .decision.parties[0].name
    + (if (.decision.parties | length) > 1 then "等 \(.decision.parties | length) 人" else "" end)
    + (if .decision.fine != null then "，罚款 \(.decision.fine | tenThousands) 万元" else "" end)
  elif (.decision.attachments | length) > 0 then "见附件"
  else null end;

# Brackets would end the link's text early, a parenthesis its address.
def link: "[" + (.title | gsub("[\\[\\]]"; " ")) + "](" + (.url | gsub("\\)"; "%29") | gsub("\\("; "%28")) + ")";

def line: (decisionText) as $decision
  | if $decision == null then "\(.region) \(.date) \(link)" else "\(.region)：\($decision) \(.date) \(link)" end;

# The text cut at a character's boundary to at most $bytes bytes of UTF-8.
def cut($bytes):
  reduce explode[] as $c ({kept: [], bytes: 0, full: false};
    if .full then .
    else (if $c < 128 then 1 elif $c < 2048 then 2 elif $c < 65536 then 3 else 4 end) as $size
      | if .bytes + $size <= $bytes then .kept += [$c] | .bytes += $size else .full = true end
    end)
  | .kept | implode;

# A line that does not fit in $room bytes, cut to fit: its title, so that it
# stays a link; or, when its link alone takes the room, the line as text.
# Nothing when too little room is left to say anything.
def fitted($room):
  (. | .title = "" | line | utf8bytelength) as $bare
  | if $room - $bare - 3 >= 30 then .title = (.title | cut($room - $bare - 3)) + "…" | line
    elif $room >= 60 then "\(.region) \(.date) \(.title)"
      | if utf8bytelength <= $room then . else cut($room - 3) + "…" end
    else empty end;

reported as $all
| ($all | length) as $count
| ([$all[].watchHits[]] | reduce .[] as $hit ([]; if index([$hit]) then . else . + [$hit] end)) as $hits
| "**证监会有 \($count) 条新的处罚信息**" as $heading
| ($gap | utf8bytelength) as $gapBytes
| (reduce $all[] as $entry
    ({lines: [], bytes: (($heading | utf8bytelength) + 40)};
     ($limit - .bytes - $gapBytes) as $room
     | ($entry | line) as $line
     | (if ($line | utf8bytelength) <= $room then $line
        elif $room >= 200 then ([$entry | fitted($room)] | first)
        else null end) as $shown
     | if $shown == null then .
       else .lines += [$shown] | .bytes += ($shown | utf8bytelength) + $gapBytes end)).lines as $shown
| {count: $count,
   heading: $heading,
   text: ([$heading] + (if ($hits | length) > 0 then ["关注名单：" + ($hits | join("、"))] else [] end) + $shown
          + (if ($shown | length) < $count then ["等 \($count) 条"] else [] end)
          | join($gap))}
