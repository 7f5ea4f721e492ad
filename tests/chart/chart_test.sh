#!/usr/bin/env bash
# vzchart's charts and vzlist's PDF read back by programs nobody here wrote:
# xmllint parses the SVG and rsvg-convert renders it; netpbm's pngtopnm
# decodes the PNG, poppler's pdftoppm renders the poster beside it; pdftotext
# gives back the names (accents and all) and their places (-bbox), pdfinfo
# the pages and their size, pdffonts the embedded fonts. check_chart.py
# holds each tree's chart against vzdump's reading of the RELATIVE file:
# every person of the tree once in full (repeats as references), no two
# boxes and no two names overlapping, rows by generation, children below
# their parents. Run on every tree of the sample family and of the awkward
# trees (awkward_trees.cc); also: the PDF is the same bytes under the same
# SOURCE_DATE_EPOCH, a tree that breaks the layout is refused with its
# reason, and the PDF listing holds vzlist --utf8's lines page by page.
# Usage: chart_test.sh <build dir>
# Exit 77 (skipped) when a reader is missing (scripts/setup-packages test).
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../checks.sh"
for tool in xmllint rsvg-convert pdftotext pdfinfo pdffonts pdftoppm pngtopnm file python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/setup-packages test)"
    exit 77
  fi
done
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset VORUZAZ_COMMON SOURCE_DATE_EPOCH LC_PAPER
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pages of a PDF chart before its index of names (whose feet end in
# "index of names"): those --fit counts.
chart_pages() {
  echo $(($(pdfinfo "$1" | sed -n 's/^Pages: *//p') - $(pdftotext "$1" - | grep -c ': index of names$')))
}

mkdir -p "$work/sample" "$work/awkward"
"$build/vzsample" "$work/sample" >/dev/null
"$build/chart_awkward_trees" "$work/awkward"

# trees <folder> <what> <layout>: every tree of the folder drawn in every
# form, in the layout given.
trees() {
  local dir=$1 what=$2 layout=$3 last t out
  "$build/vzdump" "$dir/RELATIVE.DAT" >"$work/relative.dump"
  last=$(sed -n 's/^last tree *\([0-9]*\).*/\1/p' "$work/relative.dump")
  for t in $(seq 0 "$last"); do
    out=$work/$what-$t
    # The wrapped chart goes on one sheet: the sheet that holds every tree.
    local sheet=() size="841.89 x 595.276" paper=A4
    [ "$layout" = wrapped ] && sheet=(--paper A0) size="3370.39 x 2383.94" paper=A0
    (cd "$dir" && "$build/vzchart" --tree "$t" --layout "$layout" -o "$out.json" &&
      "$build/vzchart" --tree "$t" --layout "$layout" -o "$out.svg" &&
      "$build/vzchart" --tree "$t" --layout "$layout" "${sheet[@]}" -o "$out.pdf" &&
      "$build/vzchart" --tree "$t" --layout "$layout" --poster -o "$out-poster.pdf" &&
      "$build/vzchart" --tree "$t" >"$out.txt") 2>"$work/err"
    status=$?
    check "$what tree $t: vzchart writes JSON, SVG, PDF, a poster and the register ($(head -1 "$work/err"))" \
      test $status = 0 -a ! -s "$work/err"
    check "$what tree $t: xmllint parses the SVG" xmllint --noout "$out.svg"
    check "$what tree $t: rsvg-convert renders the SVG without a complaint" \
      test -z "$(rsvg-convert -o "$out.png" "$out.svg" 2>&1)" -a -s "$out.png"
    pdftotext -bbox "$out.pdf" "$out.html" 2>/dev/null
    pdftotext -bbox "$out-poster.pdf" "$out-poster.html" 2>/dev/null
    check "$what tree $t: the chart holds the tree, and the SVG, the PDFs and the register say so" \
      python3 "$here/check_chart.py" "$t" "$work/relative.dump" "$out.json" "$out.svg" "$out.html" \
      "$out-poster.html" "$out.txt" "$layout"
    check "$what tree $t: the PDF embeds DejaVu Sans" \
      test -n "$(pdffonts "$out.pdf" | awk '$1 ~ /\+DejaVuSans(-Bold)?$/ && $(NF-4) == "yes"')" \
      -a -z "$(pdffonts "$out.pdf" | awk 'NR > 2 && $(NF-4) != "yes"')"
    check "$what tree $t: pages that tile, each box on one, each cut line marked, none empty, no text under 5 pt" \
      python3 "$here/check_pages.py" "$out.pdf" "$out.json" "$size" 5
    check "$what tree $t: the pages are $paper in landscape, the poster one page" \
      test "$(pdfinfo "$out.pdf" | sed -n 's/^Page size: *//p')" = "$size pts ($paper)" \
      -a "$(pdfinfo "$out-poster.pdf" | sed -n 's/^Pages: *//p')" = 1
  done
}
trees "$work/sample" sample rows
trees "$work/sample" sample-columns columns
trees "$work/sample" sample-auto auto
trees "$work/awkward" awkward rows
trees "$work/awkward" awkward-columns columns
trees "$work/sample" sample-wrapped wrapped
trees "$work/awkward" awkward-wrapped wrapped

# Every marriage of a person drawn: beside each descendant the spouse of
# every MISC record that names it, in the order of the dates, each child
# under a marriage of its parent (check_marriages.py, against vzdump).
"$build/vzdump" "$work/sample/NAME.DAT" >"$work/name.dump"
"$build/vzdump" "$work/sample/MISC.DAT" >"$work/misc.dump"
python3 "$here/check_marriages.py" "$work/name.dump" "$work/misc.dump" "$work"/sample-[0-9].json \
  "$work"/sample-columns-[0-9].json "$work"/sample-wrapped-[0-9].json >"$work/marriages" 2>&1
status=$?
check "every spouse of every marriage on the sample's charts, in date order ($(head -1 "$work/marriages"))" \
  test $status = 0
sed -n '2,6p' "$work/marriages"
# The persons' dates in the JSON: ISO 8601 as far as the NAME file records
# them, the mark apart, as vzdump reads the same records.
check "every box's birth and death in the JSON are the NAME file's, in ISO 8601 with the mark apart" \
  python3 - "$work/name.dump" "$work"/sample-[0-9].json <<'PY'
import calendar, json, re, sys
months = {m: i for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}
def iso(text):
    words = text.split()
    if not words or not words[-1].isdigit() or int(words[-1]) <= 0:
        return None
    year = int(words[-1])
    month = months.get(words[-2]) if len(words) >= 2 else None
    if month is None:
        return "%04d" % year
    day = int(words[0]) if len(words) == 3 else 0
    if not 1 <= day <= calendar.monthrange(year, month)[1]:
        return "%04d-%02d" % (year, month)
    return "%04d-%02d-%02d" % (year, month, day)
want = {}
for line in open(sys.argv[1], encoding="utf-8"):
    m = re.match(r"^ *(\d+) +-?\d+ ", line)
    if m and len(line) > 46:
        mark = lambda c: None if c == " " else c
        want[int(m.group(1))] = (iso(line[20:31]), mark(line[31]), iso(line[34:45]), mark(line[45]))
bad = []
for chart in sys.argv[2:]:
    for b in json.load(open(chart, encoding="utf-8"))["boxes"]:
        got = (b["birth"], b["birth_mark"], b["death"], b["death_mark"])
        if b["person"] in want and got != want[b["person"]]:
            bad.append((b["person"], got, want[b["person"]]))
print(bad[:5] if bad else "")
sys.exit(1 if bad or not want else 0)
PY
# Person 64 married in 1774 and in 1795: the children born 1775 and 1777
# under the first marriage, those born 1796 and 1798 under the second, in
# the layout and the register.
(cd "$work/sample" && "$build/vzchart" --person 64 --generations 2 --layout rows -o "$work/p64.json" &&
  "$build/vzchart" --person 64 --generations 2 >"$work/p64.txt")
check "a remarried parent: each run of children under its own marriage, in the JSON" \
  python3 -c '
import json, sys
b = {x["person"]: x for x in json.load(open(sys.argv[1]))["boxes"]}
want = {87: 35, 121: 41, 119: 35, 120: 35, 122: 41, 123: 41}
got = {p: b[p]["marriage"] for p in want if p in b}
print(got if got != want else "")
ok = got == want and not any(b[p]["undecided"] for p in (119, 120, 122, 123)) \
  and b[87]["x"] < b[121]["x"] and max(b[119]["x"], b[120]["x"]) < min(b[122]["x"], b[123]["x"])
sys.exit(0 if ok else 1)' "$work/p64.json"
check "... and in the register, each spouse followed by the children of that marriage" \
  test "$(sed -n '3,$p' "$work/p64.txt" | sed '/^$/,$d' | sed -E 's/^ *(\+ |[0-9.]+ )?([^[]*) \[([0-9]+)(, ID [0-9-]+)?\].*/\1\3/' | tr '\n' ' ')" = \
  "1.1 64 + 87 2.1 119 2.2 120 + 121 2.3 122 + 95 2.4 123 "
# Where the dates cannot tell (person 30's second marriage has no date):
# the children marked in the register, with the legend, and in the JSON.
(cd "$work/sample" && "$build/vzchart" --person 30 --generations 2 -o "$work/p30.json" &&
  "$build/vzchart" --person 30 --generations 2 >"$work/p30.txt")
check "undecided children: marked in the JSON and the register, the mark explained below" \
  test "$(python3 -c '
import json, sys
print(sorted(x["person"] for x in json.load(open(sys.argv[1]))["boxes"] if x["undecided"]))' "$work/p30.json")" = "[71, 72]" \
  -a "$(grep -cE '^  2\.[0-9]+\* .* \[7[12], ID [0-9]+\]' "$work/p30.txt")" = 2 -a "$(grep -c '\*' "$work/p30.txt")" = 3 \
  -a "$(tail -3 "$work/p30.txt" | head -1)" = "* The dates cannot tell which marriage of the parent the child is of: the child"


# The largest tree of the 32767-person sample: drawn whole, read back (its
# poster is too small to read: its names are looked for on the pages).
mkdir -p "$work/large"
"$build/vzsample" --large "$work/large" >/dev/null
"$build/vzdump" "$work/large/RELATIVE.DAT" >"$work/large.dump"
big=$(awk '/^tree [0-9]+$/ { t = $2 } / person / { n[t]++ } END { for (t in n) if (n[t] > most) { most = n[t]; big = t } print big }' "$work/large.dump")
out=$work/large-$big
(cd "$work/large" && "$build/vzchart" --tree "$big" -o "$out.json" && "$build/vzchart" --tree "$big" -o "$out.svg" &&
  "$build/vzchart" --tree "$big" -o "$out.pdf" && "$build/vzchart" --tree "$big" >"$out.txt") 2>"$work/err"
status=$?
check "the large sample's largest tree (tree $big): vzchart writes it ($(head -1 "$work/err"))" test $status = 0 -a ! -s "$work/err"
check "... xmllint parses its SVG, rsvg-convert renders it" \
  test -n "$(xmllint --noout "$out.svg" && rsvg-convert -z 0.05 -o "$out.png" "$out.svg" && echo fine)"
pdftotext -bbox "$out.pdf" "$out.html" 2>/dev/null
check "... and the chart holds the tree" python3 "$here/check_chart.py" "$big" "$work/large.dump" \
  "$out.json" "$out.svg" "$out.html" "$out.html" "$out.txt"
"$build/vzdump" "$work/large/NAME.DAT" >"$work/large-name.dump"
"$build/vzdump" "$work/large/MISC.DAT" >"$work/large-misc.dump"
check "... with every marriage of its persons" \
  python3 "$here/check_marriages.py" "$work/large-name.dump" "$work/large-misc.dump" "$out.json"
# On A0 sheets for the wall: asked for one, vzchart says how many it takes
# at the readable size; on that many, as large as they allow, the pages tile.
(cd "$work/large" && "$build/vzchart" --tree "$big" --paper A0 --fit 1 -o "$out-a0.pdf") 2>"$work/err"
sheets=$(sed -n 's/^vzchart: the chart takes \([0-9]*\) pages at the readable size.*/\1/p' "$work/err")
(cd "$work/large" && "$build/vzchart" --tree "$big" --paper A0 --fit "${sheets:-1}" -o "$out-a0.pdf" &&
  "$build/vzchart" --tree "$big" --paper A0 --fit "$((${sheets:-1} - 1))" -o "$out-a0-fewer.pdf") 2>/dev/null
check "... on the fewest A0 sheets at the readable size ($sheets): that many, tiling, no text under 5 pt; one fewer refused" \
  test -n "$sheets" -a "$(chart_pages "$out-a0.pdf")" = "$sheets" -a ! -e "$out-a0-fewer.pdf" \
  -a -n "$(python3 "$here/check_pages.py" "$out-a0.pdf" "$out.json" "3370.39 x 2383.94" 5 && echo fine)"

a=$work/awkward
# The awkward trees, as the layout must draw them.
check "a person with 30 children: their 30 boxes on one row, the couple centred over them" \
  python3 -c '
import json, sys
b = json.load(open(sys.argv[1]))["boxes"]
kids = [x for x in b if x["generation"] == 2]
p, s = b[0], b[1]
anchor = (p["x"] + p["width"] + s["x"]) / 2
mid = (kids[0]["x"] + kids[0]["width"] / 2 + kids[-1]["x"] + kids[-1]["width"] / 2) / 2
sys.exit(0 if len(kids) == 30 and len({x["y"] for x in kids}) == 1 and abs(anchor - mid) < 0.01 else 1)
' "$work/awkward-1.json"
check "a cousin marriage: the cousins each in full once, as spouses references, their child once in full" \
  python3 -c '
import json, sys
b = json.load(open(sys.argv[1]))["boxes"]
def of(p): return sorted((x["spouse"], x["reference"]) for x in b if x["person"] == p)
ok = of(38) == [(False, False), (True, True)] and of(39) == [(False, False), (True, True)] \
  and of(40) == [(False, False), (False, True)]
sys.exit(0 if ok else 1)
' "$work/awkward-2.json"
check "10 generations of single children: ten rows, one box above the other" \
  python3 -c '
import json, sys
c = json.load(open(sys.argv[1]))
mids = [x["x"] + x["width"] / 2 for x in c["boxes"]]
sys.exit(0 if c["generations"] == 10 and len(mids) == 10 and max(mids) - min(mids) < 0.02 else 1)
' "$work/awkward-4.json"
(cd "$a" && "$build/vzchart" --person 36) >"$work/p36.txt"
check "--person: the first tree that holds the person, from that person down" \
  test "$(head -1 "$work/p36.txt" | grep -c 'tree 2, 3 generations')" = 1 -a "$(sed -n 3p "$work/p36.txt" | cut -c1-4)" = "1.1 "
# --person for a spouse who married in (person 87, wife of 64, in no tree):
# the tree of the spouse, from the spouse down, and a note saying so; a
# person in two trees: the first drawn, and a note naming both.
(cd "$work/sample" && "$build/vzchart" --person 87 --generations 2 >"$work/p87.txt") 2>"$work/err"
check "--person for a spouse who married in: drawn with the spouse, the note says so" \
  test $? = 0 -a "$(head -1 "$work/p87.txt")" = "Descendants of Hartmann, Sven [64], tree 4, 2 generations" \
  -a "$(grep -c '^    + Svensson, Renée \[87, ID [0-9]*\]' "$work/p87.txt")" = 1 \
  -a "$(cat "$work/err")" = "vzchart: person 87 is in no tree; drawn with the spouse, person 64, in tree 4"
(cd "$work/sample" && "$build/vzchart" --person 408 >"$work/p408.txt") 2>"$work/err"
check "--person in two trees: the first drawn, the note names both" \
  test $? = 0 -a "$(head -1 "$work/p408.txt" | grep -c ', tree 0, ')" = 1 \
  -a "$(cat "$work/err")" = "vzchart: person 408 is in trees 0 and 2; tree 0 is drawn (--tree N draws another)"
(cd "$a" && "$build/vzchart" --tree 4 --generations 3 -o "$work/g3.json")
check "--generations 3 draws three rows" \
  test "$(grep -c '"generation": ' "$work/g3.json")" = 3
(cd "$a" && "$build/vzchart" --tree 4 --generations 3 >"$work/g3.txt" && "$build/vzchart" --tree 4 --generations 3 -o "$work/g3.svg" &&
  "$build/vzchart" --tree 4 -o "$work/all.svg" && "$build/vzchart" --tree 4 >"$work/all.txt")
check "--generations 3: the third generation says its children are not drawn, in the register and the SVG; all drawn, nothing says so" \
  test "$(grep -c '^    3\.1 .*; 1 child not drawn$' "$work/g3.txt")" = 1 -a "$(grep -c '>↓ 1 child not drawn</text>' "$work/g3.svg")" = 1 \
  -a "$(cat "$work/all.txt" "$work/all.svg" | grep -c 'not drawn')" = 0
(cd "$a" && "$build/vzchart" --tree 1 --cp437) >"$work/cp437.txt"
check "--cp437: the register's accents in code page 437" \
  test "$(LC_ALL=C grep -a -c $'M\x81ller' "$work/cp437.txt")" -gt 0 -a "$(iconv -f CP437 -t UTF-8 "$work/cp437.txt" | cmp - <(cd "$a" && "$build/vzchart" --tree 1) && echo same)" = same

# The PNG picture: the poster's page at 2 pixels a point, each box of the
# layout where the JSON puts it below the title block (its edge dark, its
# inside light), and the size of pdftoppm's rendering of the poster at 144
# dpi.
for t in 1 2; do
  (cd "$a" && "$build/vzchart" --tree $t -o "$work/pic$t.png" && "$build/vzchart" --tree $t --poster -o "$work/pic$t.pdf" &&
    "$build/vzchart" --tree $t -o "$work/pic$t.json") 2>"$work/err"
  pdftoppm -r 144 "$work/pic$t.pdf" "$work/ref$t"
  check "awkward tree $t as .png: a PNG picture of the poster's size with every box of the layout ($(head -1 "$work/err"))" \
    python3 - "$work/pic$t.png" "$work/ref$t-1.ppm" "$work/pic$t.json" <<'EOF'
import json, subprocess, sys
def ppm(data):
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6" and parts[3] == b"255", parts[:4]
    return int(parts[1]), int(parts[2]), parts[4]
png = open(sys.argv[1], "rb").read()
if not png.startswith(b"\x89PNG\r\n\x1a\n") or png[12:16] != b"IHDR":
    sys.exit(f"not a PNG file: {png[:16]!r}")
w, h, pixels = ppm(subprocess.run(["pngtopnm", sys.argv[1]], capture_output=True, check=True).stdout)
rw, rh, _ = ppm(open(sys.argv[2], "rb").read())
bad = [] if abs(w - rw) <= 1 and abs(h - rh) <= 1 else [f"{w}x{h} pixels, the poster at 144 dpi {rw}x{rh}"]
def grey(x, y):  # a point of the layout: 28 points of margin, and the title block above
    i = (round((28 + 62 + y) * 2) * w + round((28 + x) * 2)) * 3
    return sum(pixels[i:i + 3]) / 3
for b in json.load(open(sys.argv[3]))["boxes"]:
    edge = min(grey(b["x"] + b["width"] / 2 + d, b["y"]) for d in range(-3, 4))  # dashed or not
    inside = grey(b["x"] + b["width"] - 3, b["y"] + 3)
    if edge > 128 or inside < 200:
        bad.append(f"box of person {b['person']}: edge {edge:.0f}, inside {inside:.0f}")
print("\n".join(bad[:5]))
sys.exit(1 if bad else 0)
EOF
done
(cd "$work/sample" && "$build/vzchart" --tree 0 --layout rows -o "$work/wide.png") 2>"$work/err"
check "a chart wider than 8000 points: a PNG of 16000 pixels across, the poster's shape ($(head -1 "$work/err"))" \
  python3 -c '
import re, subprocess, sys
m = re.match(r"PNG image data, (\d+) x (\d+),", subprocess.run(["file", "-b", sys.argv[1]], capture_output=True, text=True).stdout)
w, h = (float(v) for v in re.search(r"Page size: *([\d.]+) x ([\d.]+)", subprocess.run(["pdfinfo", sys.argv[2]], capture_output=True, text=True).stdout).groups())
sys.exit(0 if m and int(m[1]) == 16000 and abs(int(m[2]) - h * 16000 / w) < 1.5 else 1)' "$work/wide.png" "$work/sample-0-poster.pdf"
# The form comes from the name's ending, in any case; an ending the
# command does not know is refused, nothing written.
(cd "$a" && "$build/vzchart" --tree 1 >"$work/out.txt" && "$build/vzchart" --tree 1 -o "$work/reg.TXT" &&
  "$build/vzchart" --tree 1 -o "$work/plain" && "$build/vzchart" --tree 1 -o "$work/up.PNG")
check ".TXT and a name without an ending are the register, .PNG a picture" \
  test "$(cmp "$work/out.txt" "$work/reg.TXT" && cmp "$work/out.txt" "$work/plain" && echo same)" = same \
  -a "$(file -b "$work/up.PNG" | cut -d' ' -f1-3)" = "PNG image data,"
for name in chart.bmp chart.svgz tree.1.html; do
  (cd "$a" && "$build/vzchart" --tree 1 -o "$work/$name") 2>"$work/err"
  check "-o $name: refused (exit 2) with the forms there are, nothing written" \
    test $? = 2 -a "$(head -1 "$work/err")" = "vzchart: $work/$name: the chart is not written as .${name##*.}; the forms are .txt (the register), .svg, .pdf, .png or .json (the layout)" \
    -a ! -e "$work/$name"
done

# A given name with runs of blanks inside: the whole field, each run as one
# blank, in every form.
(cd "$a" && "$build/vzchart" --tree 1 -o "$work/names.json" && "$build/vzchart" --tree 1 -o "$work/names.svg" &&
  "$build/vzchart" --tree 1 --poster -o "$work/names.pdf" && "$build/vzchart" --tree 1 >"$work/names.txt")
check "given names after a double blank: in the register, the JSON, the SVG and the PDF" \
  test "$(grep -c '^  2\.2 Lévesque, Person5 Anna Maria \[5, ID 705\]' "$work/names.txt")" = 1 \
  -a "$(grep -c '"name": "Lévesque, Person5 Anna Maria"' "$work/names.json")" = 1 \
  -a "$(grep -c '>Lévesque, Person5 Anna Maria</text>' "$work/names.svg")" = 1 \
  -a "$(pdftotext "$work/names.pdf" - | grep -c 'Lévesque, Person5 Anna Maria')" = 1
# The same bytes for the same files under the same SOURCE_DATE_EPOCH.
(cd "$a" && SOURCE_DATE_EPOCH=1700000000 "$build/vzchart" --tree 2 -o "$work/r1.pdf" &&
  sleep 1.1 && SOURCE_DATE_EPOCH=1700000000 "$build/vzchart" --tree 2 -o "$work/r2.pdf")
check "the PDF is the same bytes under the same SOURCE_DATE_EPOCH, dated by it, on the page and in its data" \
  test "$(cmp "$work/r1.pdf" "$work/r2.pdf" && echo same)" = same \
  -a "$(pdfinfo -isodates "$work/r1.pdf" | sed -n 's/^CreationDate: *//p')" = 2023-11-14T22:13:20Z \
  -a "$(pdftotext -layout "$work/r1.pdf" - | sed -n 2p | sed 's/^ *//')" = "NAME.DAT, updated 25 Dec 2026; printed 14 Nov 2023"
(cd "$a" && "$build/vzchart" --tree 1 --paper letter -o "$work/letter.pdf")
check "--paper letter: Letter in landscape" \
  test "$(pdfinfo "$work/letter.pdf" | sed -n 's/^Page size: *//p')" = "792 x 612 pts (letter)"

# Every paper, lying and upright, as pdfinfo reads it.
while read -r paper short long; do
  for turn in landscape portrait; do
    (cd "$a" && "$build/vzchart" --tree 3 --paper "$paper" --$turn -o "$work/paper.pdf")
    want="$long x $short"
    [ $turn = portrait ] && want="$short x $long"
    check "--paper $paper --$turn: pages of $want points" \
      test "$(pdfinfo "$work/paper.pdf" | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p')" = "$want"
  done
done <<'PAPERS'
A4 595.276 841.89
a3 841.89 1190.55
A2 1190.55 1683.78
A1 1683.78 2383.94
A0 2383.94 3370.39
Letter 612 792
legal 612 1008
Tabloid 792 1224
PAPERS
(cd "$a" && "$build/vzchart" --tree 3 --paper B5 -o "$work/b5.pdf") 2>"$work/err"
check "--paper B5: refused with the sizes there are" \
  test $? = 2 -a ! -e "$work/b5.pdf" -a "$(head -1 "$work/err" | grep -c 'A4, A3, A2, A1, A0, Letter, Legal or Tabloid')" = 1

# A chart that fits on one page: made larger to fill it, and centred.
for paper in A4 A3; do
  (cd "$work/sample" && "$build/vzchart" --tree 3 --paper $paper -o "$work/one-$paper.pdf")
  check "a small chart on $paper: one page, the drawing centred and filling the page's width or height" \
    python3 -c '
import re, sys
sys.path.insert(0, sys.argv[2])
import check_pages
pdf = sys.argv[1]
info = check_pages.run("pdfinfo", pdf)
w, h = (float(v) for v in re.search(r"Page size: *([\d.]+) x ([\d.]+)", info).groups())
boxes, lines = check_pages.shapes(pdf, 1)
xs = [b[0] for b in boxes] + [b[2] for b in boxes] + [p[0] for l in lines for p in l]
ys = [b[1] for b in boxes] + [b[3] for b in boxes] + [p[1] for l in lines for p in l]
across, down = w - 56, h - 56 - 18  # inside the margins, above the foot
# The title block stands above the drawing, 62 points high: the two
# together centred, the drawing filling the width or the height left.
title = min(wd[1] for wd in check_pages.words(pdf)[0])
centred = abs((min(xs) + max(xs)) / 2 - w / 2) < 1.5 and abs((title - 28) - (28 + down - max(ys))) < 24
full = max(xs) - min(xs) > 0.95 * across or max(ys) - min(ys) > 0.95 * (down - 62)
one = re.search(r"^Pages: *1$", info, re.M) is not None
print(f"drawn over {min(xs):.0f}..{max(xs):.0f} x {min(ys):.0f}..{max(ys):.0f} of {w:.0f} x {h:.0f}")
sys.exit(0 if centred and full and one else 1)' "$work/one-$paper.pdf" "$here"
done

# --fit: as large as N pages allow, never under 5 pt; asked for fewer pages
# than that, refused with the pages it takes, unless --force.
(cd "$work/sample" && "$build/vzchart" --tree 0 --paper A0 --fit 3 -o "$work/fit3.pdf" &&
  "$build/vzchart" --tree 0 -o "$work/fit.json")
check "--paper A0 --fit 3: at most 3 pages that tile, no text under 5 pt" \
  test "$(chart_pages "$work/fit3.pdf")" -le 3 -a \
  -n "$(python3 "$here/check_pages.py" "$work/fit3.pdf" "$work/fit.json" "3370.39 x 2383.94" 5 && echo fine)"
(cd "$work/sample" && "$build/vzchart" --tree 0 --fit 1 -o "$work/fit1.pdf") 2>"$work/err"
check "--fit 1 for a chart too large for one readable A4 page: exit 2 with the pages it takes, nothing written" \
  test $? = 2 -a ! -e "$work/fit1.pdf" -a \
  -n "$(head -1 "$work/err" | grep -E '^vzchart: the chart takes [0-9]+ pages at the readable size \(text of 5 pt\): more than --fit 1;')"
(cd "$work/sample" && "$build/vzchart" --tree 0 --fit 1 --force -o "$work/fit1.pdf")
check "... and with --force one page, its text under 5 pt" \
  test "$(pdfinfo "$work/fit1.pdf" | sed -n 's/^Pages: *//p')" = 1 -a \
  "$(python3 "$here/check_pages.py" "$work/fit1.pdf" "$work/fit.json" "841.89 x 595.276" 5 | grep -c ' set at ')" = 1
# Eight generations of single children on A4: at full size seven rows would
# fit on the first row of pages and leave the eighth alone on the next;
# the chart is made smaller so that the last row of pages holds two.
(cd "$a" && "$build/vzchart" --tree 4 --generations 8 -o "$work/eight.pdf" &&
  "$build/vzchart" --tree 4 --generations 8 -o "$work/eight.json")
check "eight generations on A4: the last generation not alone on the last row of pages" \
  python3 -c '
import json, sys
sys.path.insert(0, sys.argv[3])
import check_pages
names = {b["name"] for b in json.load(open(sys.argv[2]))["boxes"]}
last = check_pages.split_index(check_pages.words(sys.argv[1]))[0][-1]
boxes = [l for l in check_pages.text_lines(last) if l[4] in names]
print(f"{len(boxes)} boxes on the last page")
sys.exit(0 if len(boxes) >= 2 else 1)' "$work/eight.pdf" "$work/eight.json" "$here"
check "... and those pages tile, each cut line marked" \
  python3 "$here/check_pages.py" "$work/eight.pdf" "$work/eight.json" "841.89 x 595.276" 5

# In columns: five generations of single children on A4 would leave the
# fifth alone on a second column of pages; the chart is made smaller to
# hold them on one.
(cd "$a" && "$build/vzchart" --tree 4 --generations 5 --layout columns -o "$work/five.pdf" &&
  "$build/vzchart" --tree 4 --generations 5 --layout columns -o "$work/five.json")
check "five generations in columns on A4: the last not alone on a column of pages, one page" \
  test "$(pdfinfo "$work/five.pdf" | sed -n 's/^Pages: *//p')" = 1 -a \
  -n "$(python3 "$here/check_pages.py" "$work/five.pdf" "$work/five.json" "841.89 x 595.276" 5 && echo fine)"

# In columns on upright pages, at the drawing's own size and at the
# readable size: each column of pages ends within its page (the cut after
# a generation's boxes), every cut line marked.
for t in 0 2; do
  (cd "$work/sample" && "$build/vzchart" --tree $t --layout columns --portrait -o "$work/up-$t.pdf" &&
    "$build/vzchart" --tree $t --layout columns --portrait --fit 12 -o "$work/up-fit-$t.pdf") 2>/dev/null
  check "tree $t in columns on upright A4 pages, at its own size and on 12: pages that tile, each cut line marked" \
    test -n "$(python3 "$here/check_pages.py" "$work/up-$t.pdf" "$work/sample-$t.json" "595.276 x 841.89" 5 &&
      python3 "$here/check_pages.py" "$work/up-fit-$t.pdf" "$work/sample-$t.json" "595.276 x 841.89" 5 && echo fine)"
done

# --layout: rows, columns or auto; another value refused with the list,
# and the register has no layout.
(cd "$work/sample" && "$build/vzchart" --tree 0 --layout diagonal -o "$work/diagonal.svg") 2>"$work/err"
check "--layout diagonal: exit 2 naming the layouts, nothing written" \
  test $? = 2 -a ! -e "$work/diagonal.svg" -a "$(head -1 "$work/err")" = "vzchart: --layout needs auto, rows, columns or wrapped"
(cd "$work/sample" && "$build/vzchart" --tree 0 --layout rows -o "$work/layout.txt") 2>"$work/err"
check "--layout with the register: exit 2, nothing written" \
  test $? = 2 -a ! -e "$work/layout.txt" -a "$(head -1 "$work/err")" = "vzchart: --layout goes with a drawing: .svg, .pdf, .png or .json"
check "--layout rows draws each generation on a row, columns each in a column, in the JSON" \
  python3 -c '
import json, sys
rows, columns = (json.load(open(f))["boxes"] for f in sys.argv[1:3])
def one(boxes, axis):
    at = {}
    for b in boxes:
        at.setdefault(b["generation"], set()).add(b[axis])
    return all(len(v) == 1 for v in at.values())
sys.exit(0 if one(rows, "y") and not one(rows, "x") and one(columns, "x") and not one(columns, "y") else 1)
' "$work/sample-0.json" "$work/sample-columns-0.json"
# Without pages, auto takes the drawing nearest the shape of a lying ISO
# sheet: a wide tree wrapped, a chain of ten single children left in rows;
# and auto is the default.
(cd "$a" && "$build/vzchart" --tree 4 --layout auto -o "$work/chain-auto.json" &&
  "$build/vzchart" --tree 4 -o "$work/chain-default.json") 2>/dev/null
check "auto without pages: the wide tree wrapped, the chain of ten in rows, as --layout draws them; auto the default" \
  test "$(cmp "$work/sample-auto-0.json" "$work/sample-wrapped-0.json" && echo same)" = same \
  -a "$(cmp "$work/chain-auto.json" "$work/awkward-4.json" && cmp "$work/chain-default.json" "$work/awkward-4.json" && echo same)" = same \
  -a "$(cd "$work/sample" && "$build/vzchart" --tree 0 -o "$work/wide-default.json" && cmp "$work/wide-default.json" "$work/sample-wrapped-0.json" && echo same)" = same

# Every tree of the sample on one A3 sheet at the readable size where any
# layout can: drawn on one page (checked as every PDF is), or refused with
# the sheets each layout takes; auto takes the fewer.
for t in 0 1 2 3 4; do
  counts=
  for layout in rows columns auto; do
    out=$work/a3-$t-$layout
    (cd "$work/sample" && "$build/vzchart" --tree "$t" --layout "$layout" --paper A3 --fit 1 -o "$out.pdf") 2>"$work/err"
    status=$?
    if [ $status = 0 ]; then
      counts="$counts 1"
      check "tree $t on one A3 sheet in $layout: one page, tiling, the root on it, no text under 5 pt" \
        test "$(pdfinfo "$out.pdf" | sed -n 's/^Pages: *//p')" = 1 -a \
        -n "$(python3 "$here/check_pages.py" "$out.pdf" "$work/sample-$t.json" "1190.55 x 841.89" 5 && echo fine)"
    else
      counts="$counts $(sed -n 's/^vzchart: the chart takes \([0-9]*\) pages at the readable size.*/\1/p' "$work/err")"
      check "tree $t refused on one A3 sheet in $layout: exit 2 with the sheets it takes, nothing written" \
        test $status = 2 -a ! -e "$out.pdf" -a -n "$(sed -n '1s/^vzchart: the chart takes [0-9]* pages.*more than --fit 1;.*/x/p' "$work/err")"
    fi
  done
  # Wrapped: on the one sheet, or refused with the size its text would take.
  out=$work/a3-$t-wrapped
  (cd "$work/sample" && "$build/vzchart" --tree "$t" --layout wrapped --paper A3 -o "$out.pdf") 2>"$work/err"
  status=$?
  wrapped=1
  if [ $status = 0 ]; then
    check "tree $t on one A3 sheet wrapped: one page, the root on it, no text under 5 pt" \
      test "$(pdfinfo "$out.pdf" | sed -n 's/^Pages: *//p')" = 1 -a \
      -n "$(python3 "$here/check_pages.py" "$out.pdf" "$work/sample-$t.json" "1190.55 x 841.89" 5 && echo fine)"
  else
    wrapped=$(sed -n '1s/^vzchart: the wrapped chart goes on one sheet, where it would set its text at \([0-9.]*\) pt, below the readable 5 pt;.*/\1 pt/p' "$work/err")
    check "tree $t refused on one A3 sheet wrapped: exit 2 with the size of its text, nothing written" \
      test $status = 2 -a ! -e "$out.pdf" -a -n "$wrapped"
  fi
  read -r in_rows in_columns in_auto <<<"$counts"
  least=$((in_rows < in_columns ? in_rows : in_columns))
  [ "$wrapped" = 1 ] && least=1
  echo "# tree $t on A3 at 5 pt: rows $in_rows, columns $in_columns, auto $in_auto sheets; wrapped: $wrapped"
  check "tree $t on A3: auto needs the fewest sheets of the layouts ($in_auto)" test "$in_auto" = "$least"
done
# A size just under the readable one is never rounded up to it: tree 0
# wrapped on upright A2 comes to 4.99 pt.
(cd "$work/sample" && "$build/vzchart" --tree 0 --layout wrapped --paper A2 --portrait -o "$work/a2.pdf") 2>"$work/err"
check "a refusal names a size under the readable 5 pt ($(head -1 "$work/err" | cut -c 1-90))" \
  test -n "$(sed -n '1s/.*would set its text at \(4\.[0-9]\|[0-3]\(\.[0-9]*\)\?\|0\.[0-9]*\) pt, below the readable 5 pt.*/x/p' "$work/err")"
check "trees 1 and 3 of the sample on one A3 sheet in every layout" \
  test -e "$work/a3-1-rows.pdf" -a -e "$work/a3-1-columns.pdf" -a -e "$work/a3-3-rows.pdf" -a -e "$work/a3-3-columns.pdf"

# A chart wider than a page: pages in order, each with its place.
s=$work/sample
pages=$(pdfinfo "$work/sample-0.pdf" | sed -n 's/^Pages: *//p')
check "a wide chart is split over pages, each naming its place in the whole ($pages pages, the index of names last)" \
  test "$pages" -gt 1 -a "$(pdftotext "$work/sample-0.pdf" - | grep -cE "page [0-9]* of $pages: (row|index of names$)")" = "$pages" \
  -a "$(pdftotext -f "$pages" -l "$pages" "$work/sample-0.pdf" - | grep -c "page $pages of $pages: index of names$")" = 1

# A tree that breaks the layout: refused with the walk's reason; the
# other trees still drawn.
mkdir -p "$work/broken"
cp "$a"/*.DAT "$work/broken/"
# Tree 4's root record (record 7) names record 1, a header, as its level 0.
printf '\001\000' | dd of="$work/broken/RELATIVE.DAT" bs=1 seek=$((6 * 12 + 10)) conv=notrunc status=none
(cd "$work/broken" && "$build/vzchart" --tree 4 -o chart.svg) 2>"$work/err"
check "a tree that breaks the layout: exit 3 with the reason, nothing written" \
  test $? = 3 -a -n "$(grep -E '^vzchart: RELATIVE.DAT: tree 4 .*; it cannot be drawn$' "$work/err")" \
  -a ! -e "$work/broken/chart.svg"
(cd "$work/broken" && "$build/vzchart" --tree 3 -o chart.svg) 2>"$work/err"
check "... while the sound trees are drawn" test $? = 0 -a -s "$work/broken/chart.svg"
(cd "$work/broken" && "$build/vzchart" --person 50) 2>"$work/err"
check "... and a person only in the broken tree is in none" \
  test $? = 2 -a "$(head -1 "$work/err")" = "vzchart: person 50 is in none of the trees 0 to 4 of the RELATIVE file"

# The listing as a PDF: vzlist --utf8's lines, page by page, under a title
# and above "Page n of m"; below the last page's lines the marks after the
# dates explained, in vzfind's words (the sample's dates have marks).
(cd "$s" && "$build/vzindex" --sorted --quiet && "$build/vzlist" --utf8 >"$work/list.txt" &&
  SOURCE_DATE_EPOCH=1700000000 "$build/vzlist" --pdf -o list.pdf) 2>"$work/err"
status=$?
(cd "$s" && "$build/vzfind" --person 36 | tail -2) >"$work/marks.txt"
check "vzlist --pdf writes the listing ($(head -1 "$work/err"))" test $status = 0 -a -s "$s/list.pdf"
check "the PDF listing's text is vzlist --utf8's, page by page, with its title and page numbers, the marks explained at the end" \
  python3 - "$work/list.txt" "$s/list.pdf" "$work/marks.txt" <<'EOF'
import subprocess, sys
def norm(line): return " ".join(line.split())
want = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n").split("\f")
want = [[norm(l) for l in p.split("\n") if norm(l)] for p in want]
want = [p for p in want if p]
marks = [norm(l) for l in open(sys.argv[3], encoding="utf-8") if norm(l)]
if len(marks) != 2 or not marks[0].startswith("Marks after a date"):
    print(f"vzfind's note on the marks: {marks!r}")
    sys.exit(1)
want[-1] += marks
n = int([l for l in subprocess.run(["pdfinfo", sys.argv[2]], capture_output=True, text=True)
         .stdout.splitlines() if l.startswith("Pages:")][0].split()[1])
bad = []
if n != len(want): bad.append(f"{n} pages, the listing has {len(want)}")
for i in range(min(n, len(want))):
    text = subprocess.run(["pdftotext", "-layout", "-f", str(i + 1), "-l", str(i + 1), sys.argv[2], "-"],
                          capture_output=True, text=True).stdout
    got = [norm(l) for l in text.replace("\f", "").split("\n") if norm(l)]
    if not got[0].startswith("NAME.DAT, updated 14 Mar 1993: index by Surname, Given Name, Birth (YMD), ID Number"):
        bad.append(f"page {i + 1}: title {got[0]!r}")
    if got[-1] != f"Page {i + 1} of {n}": bad.append(f"page {i + 1}: foot {got[-1]!r}")
    if got[1:-1] != want[i]:
        bad.append(f"page {i + 1}: " + next(f"{a!r} for {b!r}" for a, b in zip(got[1:-1] + [""], want[i] + [""]) if a != b))
print("\n".join(bad[:5]))
sys.exit(1 if bad else 0)
EOF
check "the PDF listing: A4 upright, DejaVu Sans Mono embedded" \
  test "$(pdfinfo "$s/list.pdf" | sed -n 's/^Page size: *//p')" = "595.276 x 841.89 pts (A4)" \
  -a -n "$(pdffonts "$s/list.pdf" | awk '$1 ~ /\+DejaVuSansMono$/ && $(NF-4) == "yes"')"
# Without a mark in the dates, no note on them.
mkdir "$work/unmarked"
cp "$s"/{NAME,MISC,RELATIVE}.DAT "$work/unmarked/"
python3 - "$work/unmarked/NAME.DAT" <<'EOF'
import sys
name = bytearray(open(sys.argv[1], "rb").read())
for at in range(100 + 33, len(name), 100):
    name[at] &= 0x0F  # the date marks of each person cleared
open(sys.argv[1], "wb").write(name)
EOF
(cd "$work/unmarked" && "$build/vzindex" --sorted --quiet && "$build/vzlist" --pdf -o list.pdf)
check "a PDF listing without marked dates has no note on the marks" \
  test $? = 0 -a -n "$(pdftotext "$work/unmarked/list.pdf" - | grep ' of ')" \
  -a -z "$(pdftotext "$work/unmarked/list.pdf" - | grep 'Marks after a date')"
(cd "$s" && SOURCE_DATE_EPOCH=1700000000 "$build/vzlist" --pdf -o list2.pdf)
check "the PDF listing is the same bytes under the same SOURCE_DATE_EPOCH" cmp -s "$s/list.pdf" "$s/list2.pdf"
# A device that is no print spooler gets the PDF's bytes as they are.
(cd "$s" && SOURCE_DATE_EPOCH=1700000000 VORUZAZ_LPT1="$work/lpt1.pdf" "$build/vzlist" --pdf -o LPT1:)
check "vzlist --pdf -o LPT1: sends the PDF where LPT1: goes, and no file LPT1: is made" \
  test $? = 0 -a -n "$(cmp "$s/list.pdf" "$work/lpt1.pdf" && echo same)" -a ! -e "$s/LPT1:"
(cd "$s" && "$build/vzlist" --pdf --paper Letter -o letter.pdf)
check "vzlist --paper Letter" test "$(pdfinfo "$s/letter.pdf" | sed -n 's/^Page size: *//p')" = "612 x 792 pts (letter)"
# A locale of Letter paper, made for the test (LOCPATH), when the system's
# locale sources are there.
mkdir -p "$work/locales"
if localedef -i en_US -f UTF-8 "$work/locales/en_US.UTF-8" >/dev/null 2>&1; then
  (cd "$s" && env -u LC_ALL LOCPATH="$work/locales" LC_PAPER=en_US.UTF-8 "$build/vzlist" --pdf -o us.pdf &&
    env -u LC_ALL LOCPATH="$work/locales" LC_PAPER=en_US.UTF-8 "$build/vzchart" --tree 1 -o us-chart.pdf)
  check "vzlist and vzchart take Letter from LC_PAPER=en_US.UTF-8" \
    test "$(pdfinfo "$s/us.pdf" | sed -n 's/^Page size: *//p')" = "612 x 792 pts (letter)" \
    -a "$(pdfinfo "$s/us-chart.pdf" | sed -n 's/^Page size: *//p')" = "792 x 612 pts (letter)"
else
  echo "not checked: LC_PAPER (localedef cannot make en_US.UTF-8 here)"
fi
cp "$s/NAME.DAT" "$work/NAME.copy"
(cd "$s" && "$build/vzlist" --pdf -o NAME.DAT) 2>"$work/err"
check "vzlist --pdf refuses to write over the NAME file" \
  test $? = 1 -a "$(cat "$work/err")" = "vzlist: NAME.DAT is the NAME file" -a -n "$(cmp "$s/NAME.DAT" "$work/NAME.copy" && echo same)"
(cd "$s" && "$build/vzlist" --pdf) 2>"$work/err"
check "vzlist --pdf without -o NAME: exit 2" test $? = 2 -a "$(head -1 "$work/err")" = "vzlist: --pdf needs -o NAME: a file, a device or cups:QUEUE"

# The register: every line's number once ("3.2" was each family's second
# child), a person in full at its first line and every later one pointing
# back at a line above it, the family's ID number beside each person number
# (as vzdump reads it), and the marks explained once at the foot where a
# date shows one, on every tree of the sample and of the awkward trees.
"$build/vzdump" "$a/NAME.DAT" >"$work/awkward-name.dump"
for reg in "$work"/sample-[0-9].txt "$work"/awkward-[0-9].txt; do
  name=$work/awkward-name.dump
  case $reg in */sample-*) name=$work/name.dump ;; esac
  check "the register $(basename "$reg"): each number once, each repeat after its full line, ID numbers, the marks explained" \
    python3 - "$reg" "$name" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
ids = {}
for l in open(sys.argv[2], encoding="utf-8", errors="replace"):
    m = re.match(r"^ *(\d+) +(-?\d+) ", l)
    if m:
        ids[int(m[1])] = int(m[2])
lines = text.split("\n")
body = lines[2:lines.index("", 2)]
foot = "\n".join(lines[lines.index("", 2):])
bad, numbers, full, marked = [], [], set(), False
for l in body:
    m = re.match(r"^ *(?:(\d+\.\d+)\*? |\+ )(.*?) \[(\d+)(?:, ID (-?\d+))?\](.*)$", l)
    if not m:
        bad.append(f"a line of no person: {l!r}")
        continue
    number, p, rest = m[1], int(m[3]), m[5]
    if m[4] is None or ids.get(p) != int(m[4]):
        bad.append(f"person {p}: ID {m[4]}, vzdump reads {ids.get(p)}")
    if number:
        numbers.append(number)
    again = re.match(r" \(again: (?:see (?:the spouse of )?(\d+\.\d+)|.*)\)", rest)
    if again:
        if p not in full or again[1] not in numbers[:-1 if number else None]:
            bad.append(f"{l.strip()!r} points at no line above it")
    else:
        if p in full:
            bad.append(f"person {p} in full twice")
        full.add(p)
        marked = marked or re.search(r"[bd]\. [^,;]*\d[?!@](,|;|$)", rest) is not None
if len(set(numbers)) != len(numbers):
    bad.append(f"numbers twice: {sorted({n for n in numbers if numbers.count(n) > 1})[:5]}")
note = "Marks after a date: ? the date's first mark, ! its second, @ both, as the"
if foot.count(note) != (1 if marked else 0):
    bad.append(f"the marks shown: {marked}, explained {foot.count(note)} times")
if bad:
    print("\n".join(bad[:2] + [b for b in bad if "ID" not in b][:3]))
sys.exit(1 if bad else 0)
EOF
done

# A paged chart ends with an index of names: every person drawn, with the
# page of the full box, by surname and then given names in ICU's English
# order ("Åkesson" with the A's, "de la Cruz" with the D's), not the order
# of their bytes.
check "the sample's tree 0 on A4: an index of names after its pages, every person at the page of its box, in alphabetical order" \
  python3 - "$work/sample-0.pdf" "$work/sample-0.json" "$here" <<'EOF'
import json, sys, unicodedata
sys.path.insert(0, sys.argv[3])
import check_pages
chart = json.load(open(sys.argv[2]))
pages, index = check_pages.split_index(check_pages.words(sys.argv[1]))
entries = [e for page in index for e in check_pages.index_entries(page)]
full = [b for b in chart["boxes"] if not b["reference"]]
def plain(s):
    return "".join(c for c in unicodedata.normalize("NFD", s) if not unicodedata.combining(c)).casefold()
keys = [tuple(plain(part) for part in text.split(" (")[0].split(", ", 1)) for text, _ in entries]
unordered = [f"{a} before {b}" for a, b in zip(keys, keys[1:]) if a > b]
check_pages.check_index(chart, pages, index, 5)
print("\n".join(unordered[:3] + check_pages.faults[:3]))
ok = len(pages) > 1 and len(entries) == len(full) and not unordered and not check_pages.faults
sys.exit(0 if ok else 1)
EOF
check "... and a chart of one page has none" \
  test "$(pdftotext "$work/sample-3.pdf" - | grep -c 'Index of names')" = 0

# The mark of a child whose marriage the dates cannot tell: in the boxes of
# the SVG and the PDF as in the register ("*"), and explained below the SVG
# and in the PDF's legend; a chart without one says nothing of it.
(cd "$work/sample" && "$build/vzchart" --person 30 --generations 2 -o "$work/p30.svg" &&
  "$build/vzchart" --person 30 --generations 2 -o "$work/p30.pdf")
legend="*: the dates cannot tell which marriage of the parent the child is of; the child stands under the one the parent's NAME record names."
check "undecided children: their boxes marked * in the SVG and the PDF, the mark explained in each" \
  python3 - "$work/p30.svg" "$work/p30.json" "$work/p30.pdf" "$legend" "$here" <<'EOF'
import json, sys, xml.etree.ElementTree as ET
sys.path.insert(0, sys.argv[5])
import check_pages
SVG = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
boxes = json.load(open(sys.argv[2]))["boxes"]
groups = [g for g in root.iter(SVG + "g") if g.find(SVG + "rect") is not None]
marked = {b["person"] for g, b in zip(groups, boxes) if "*" in [t.text for t in g.iter(SVG + "text")]}
legend = [t.text for t in root.iter(SVG + "text") if t.get("class") == "legend"]
pdf = [l[4].replace("&apos;", "'") for l in check_pages.text_lines(check_pages.words(sys.argv[3])[0])]
print(sorted(marked), legend, pdf.count("*"))
sys.exit(0 if marked == {71, 72} and legend == [sys.argv[4]] and sys.argv[4] in pdf and pdf.count("*") == 2 else 1)
EOF
check "... and a chart without one has neither mark nor legend" \
  test "$(grep -c 'class="legend"\|>\*<' "$work/sample-1.svg")" = 0 -a "$(pdftotext "$work/sample-1.pdf" - | grep -c 'the dates cannot tell')" = 0
finish "chart"
