#!/usr/bin/env python3
"""Checks one tree's chart against the RELATIVE file as vzdump reads it.

  check_chart.py TREE RELATIVE.dump CHART.json CHART.svg PAGES.html POSTER.html REGISTER.txt [LAYOUT]

CHART.json is vzchart's layout, CHART.svg its SVG, PAGES.html and POSTER.html
poppler's `pdftotext -bbox` of the PDF on pages and on one poster page, and
REGISTER.txt the register in text. LAYOUT (rows, columns, wrapped or auto,
the default) is the layout asked for: auto may be any of them. Prints what is
wrong and exits 1, or exits 0.
"""
from html import unescape
import json
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
faults = []


def fault(what):
    faults.append(what)


def tree_persons(dump, tree):
    """The persons of the tree's entries, as vzdump lists them."""
    persons, inside = set(), False
    for line in open(dump, encoding="utf-8", errors="replace"):
        m = re.match(r"^tree (\d+)", line)
        if m:
            inside = int(m.group(1)) == tree
            continue
        if inside:
            m = re.search(r"\bperson\s+(-?\d+)", line)
            if m:
                persons.add(int(m.group(1)))
    return persons


def overlap(a, b, near=1e-6):
    return (a[0] < b[2] - near and b[0] < a[2] - near and
            a[1] < b[3] - near and b[1] < a[3] - near)


def words(html):
    """Each page of a -bbox file as a list of (xMin, yMin, xMax, yMax, word)."""
    pages = []
    for page in re.findall(r"<page[^>]*>(.*?)</page>", open(html, encoding="utf-8").read(), re.S):
        ws = []
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">([^<]*)</word>', page):
            ws.append((float(m.group(1)), float(m.group(2)), float(m.group(3)),
                       float(m.group(4)), unescape(m.group(5))))
        pages.append(ws)
    return pages


def main():
    tree, dump, chart_json, svg, pages_html, poster_html, register = sys.argv[1:8]
    asked = sys.argv[8] if len(sys.argv) > 8 else "auto"
    tree = int(tree)
    chart = json.load(open(chart_json, encoding="utf-8"))
    boxes = chart["boxes"]

    # The layout: every person once in full, the tree's persons all there,
    # no overlap, rows by generation, children below their parents.
    full = {}
    for b in boxes:
        if not b["reference"]:
            if b["person"] in full:
                fault(f"person {b['person']} is drawn in full twice")
            full[b["person"]] = b
    descendants = {b["person"] for b in boxes if not b["spouse"]}
    want = tree_persons(dump, tree)
    if descendants != want:
        fault(f"the chart's persons differ from the tree's: missing {sorted(want - descendants)[:10]},"
              f" extra {sorted(descendants - want)[:10]}")
    for b in boxes:
        if b["person"] not in full:
            fault(f"person {b['person']} is drawn only as a reference")
    rects = [(b["x"], b["y"], b["x"] + b["width"], b["y"] + b["height"]) for b in boxes]
    order = sorted(range(len(rects)), key=lambda i: rects[i][0])
    for n, i in enumerate(order):  # a sweep: only boxes that start before i ends
        for j in order[n + 1:]:
            if rects[j][0] >= rects[i][2]:
                break
            if overlap(rects[i], rects[j]):
                fault(f"the boxes of persons {boxes[i]['person']} and {boxes[j]['person']} overlap")
    # No line through a box: the boxes of each row sorted by x, and for each
    # line the boxes of the rows it passes whose x range it meets.
    import bisect
    by_row = {}
    for r in rects:
        by_row.setdefault((r[1], r[3]), []).append(r)
    for key in by_row:
        by_row[key].sort()
    starts = {key: [r[0] for r in rs] for key, rs in by_row.items()}
    widest = max((r[2] - r[0] for r in rects), default=0)
    for l in chart["lines"]:
        x1, x2 = sorted((l["x1"], l["x2"]))
        y1, y2 = sorted((l["y1"], l["y2"]))
        for (top, bottom), rs in by_row.items():
            # The numbers have two decimals: touching is within 0.02.
            if not (y1 < bottom - 0.02 and y2 > top + 0.02):
                continue
            i = bisect.bisect_left(starts[(top, bottom)], x1 - widest)
            for r in rs[i:]:
                if r[0] >= x2:
                    break
                if x1 < r[2] - 0.02 and x2 > r[0] + 0.02:
                    fault(f"the line {l} runs through the box at {r[:2]}")
    # Rows (each generation at one height) or columns (each at one left
    # edge): the layout's direction, as the boxes show it. Wrapped: each
    # child right of its parent.
    ys, xs = {}, {}
    for b in boxes:
        ys.setdefault(b["generation"], set()).add(b["y"])
        xs.setdefault(b["generation"], set()).add(b["x"])
        if b["x"] < 0 or b["y"] < 0 or b["x"] + b["width"] > chart["width"] + 0.01 or \
                b["y"] + b["height"] > chart["height"] + 0.01:
            fault(f"the box of person {b['person']} lies outside the drawing")
    layout = asked
    if asked == "auto":
        layout = "rows" if all(len(v) == 1 for v in ys.values()) else \
            "columns" if all(len(v) == 1 for v in xs.values()) else "wrapped"
    placed = {(b["person"], b["generation"]) for b in boxes if not b["spouse"]}
    for b in boxes:
        if b["parent"] and (b["parent"], b["generation"] - 1) not in placed:
            fault(f"person {b['person']} is not one generation below its parent {b['parent']}")
    if layout == "wrapped":
        own = {b["person"]: b for b in boxes if not b["spouse"] and not b["reference"]}
        for b in boxes:
            parent = own.get(b["parent"])
            if not b["spouse"] and parent and b["x"] < parent["x"] + parent["width"]:
                fault(f"person {b['person']} is not right of its parent {b['parent']}")
    else:
        rows = ys if layout == "rows" else xs
        if any(len(at) != 1 for at in rows.values()):
            fault(f"a generation is drawn on more than one {'row' if layout == 'rows' else 'column'}")
        if sorted(rows) and [min(rows[g]) for g in sorted(rows)] != sorted(min(rows[g]) for g in rows):
            fault("the rows are not in the order of the generations")

    # The SVG: a <title> and the name's <text> for every box.
    root = ET.parse(svg).getroot()
    groups = [g for g in root.iter(SVG + "g") if g.find(SVG + "rect") is not None]
    if len(groups) != len(boxes):
        fault(f"the SVG has {len(groups)} boxes, the layout {len(boxes)}")
    for g, b in zip(groups, boxes):
        title = g.find(SVG + "title")
        texts = [t.text for t in g.iter(SVG + "text")]
        if title is None or not title.text.startswith(f"No. {b['person']}: "):
            fault(f"the SVG box of person {b['person']} has no title naming it")
        if b["name"] not in texts:
            fault(f"the SVG box of person {b['person']} does not show {b['name']!r}")

    # Each reference a link to the full box of its person.
    by_id = {g.get("id"): g for g in groups if g.get("id")}
    linked = 0
    for a in root.iter(SVG + "a"):
        g = a.find(SVG + "g")
        target = by_id.get(a.get("href", "").lstrip("#"))
        if g is None or "reference" not in g.get("class", ""):
            fault(f"the SVG link to {a.get('href')} holds no reference box")
            continue
        linked += 1
        title = g.find(SVG + "title").text
        if target is None or "reference" in target.get("class", "") or \
                not target.find(SVG + "title").text.startswith(title.split(":")[0] + ":"):
            fault(f"the SVG reference {title.split(';')[0]!r} links to {a.get('href')!r}, no full box of it")
    if linked != sum(b["reference"] for b in boxes):
        fault(f"{linked} of the SVG's {sum(b['reference'] for b in boxes)} references are links")

    # The PDF on pages: every name once in full, accents and all; no two
    # words overlap on a page.
    for which, html in (("pages", pages_html), ("poster", poster_html)):
        pages = words(html)
        text = " ".join(w[4] for p in pages for w in p)
        for b in boxes:
            if " ".join(b["name"].split()) not in text:
                fault(f"the PDF ({which}) lacks the name {b['name']!r}")
        for n, p in enumerate(pages, 1):
            ws = sorted(p)
            for i in range(len(ws)):
                for j in range(i + 1, len(ws)):
                    if ws[j][0] >= ws[i][2]:
                        break
                    if overlap(ws[i], ws[j], 0.5):
                        fault(f"the PDF ({which}), page {n}: {ws[i][4]!r} overlaps {ws[j][4]!r}")
    # On the poster, a child's name below its parent's, where the names are
    # the tree's only ones.
    poster = words(poster_html)[0]
    first_word, in_chart = {}, {}
    for w in poster:
        first_word.setdefault(w[4], []).append(w)
    for b in boxes:
        in_chart[b["name"].split()[0]] = in_chart.get(b["name"].split()[0], 0) + 1
    for b in boxes:
        if b["spouse"] or not b["parent"]:
            continue
        if in_chart[b["name"].split()[0]] != 1:
            continue
        mine = first_word.get(b["name"].split()[0], [])
        parent = full.get(b["parent"])
        if parent is None:
            continue
        if in_chart[parent["name"].split()[0]] != 1:
            continue
        theirs = first_word.get(parent["name"].split()[0], [])
        if len(mine) != 1 or len(theirs) != 1:
            continue
        if layout == "wrapped" and mine[0][0] <= theirs[0][2]:
            fault(f"on the poster person {b['person']} is not right of its parent {b['parent']}")
        if layout != "wrapped" and mine[0][1] <= theirs[0][3]:
            fault(f"on the poster person {b['person']} is not below its parent {b['parent']}")

    # The register: each person of the chart on one line in full; repeats
    # marked. Its lines run from the third to the first blank one (the notes
    # on its marks follow).
    lines = open(register, encoding="utf-8").read().splitlines()
    body = lines[2:]
    if "" in body:
        body = body[:body.index("")]
    seen = {}
    for l in body:
        m = re.match(r"^( *)(\+ )?(?:(\d+)\.(\d+)\*? )?(.*) \[(\d+)(?:, ID -?\d+)?\]", l.replace("    + ", "+ "))
        if not m:
            fault(f"a register line without a person: {l!r}")
            continue
        p = int(m.group(6))
        if "(again:" not in l:
            seen[p] = seen.get(p, 0) + 1
    for p in full:
        if seen.get(p, 0) != 1:
            fault(f"person {p} is in the register in full {seen.get(p, 0)} times")

    for f in faults[:20]:
        print(f)
    return 1 if faults else 0


sys.exit(main())
