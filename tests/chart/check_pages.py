#!/usr/bin/env python3
"""Checks a chart's PDF pages as poppler reads them back.

  check_pages.py CHART.pdf CHART.json PAGE_SIZE SMALLEST

CHART.json is vzchart's layout of the same tree (its boxes and names),
PAGE_SIZE pdfinfo's "W x H" of every page (e.g. "1190.55 x 841.89"),
SMALLEST the least text size allowed, in points. pdftotext -bbox gives the
words and their places, pdftocairo -svg each page's boxes and lines.

  - every page is PAGE_SIZE, and none is empty (each has a box or a line);
  - every box of the layout is on exactly one page: as many boxes drawn as
    the layout has, and each name on as many boxes as the layout gives it;
  - no text is smaller than SMALLEST;
  - page 1 starts with the title block and alone holds the legend (its
    three small boxes are no boxes of the chart), and it holds the root,
    the first box of the layout;
  - a reference ("see No. 146, p. 12") names the page whose box shows
    "No. 146";
  - a line that ends in the open (at neither a box nor another line) has a
    continuation mark beside its end ("-> p. 7") naming another page of the
    document;
  - a chart of several pages ends with the index of names (pages that start
    with "Index of names"; no boxes, so the checks above leave them out):
    each full box of the layout there once, its name (and years) with the
    page that shows the box's name; a chart of one page has no index.
Prints what is wrong and exits 1, or exits 0.
"""
from html import unescape
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
ASCENT_DESCENT = 1.164  # DejaVu Sans: a word's box is this many times its size
ARROWS = {"\u2192": "right", "\u2190": "left", "\u2193": "below", "\u2191": "above"}
faults = []


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def words(pdf):
    pages = []
    html = run("pdftotext", "-bbox", pdf, "-")
    for page in re.findall(r"<page[^>]*>(.*?)</page>", html, re.S):
        ws = []
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">([^<]*)</word>', page):
            ws.append((float(m[1]), float(m[2]), float(m[3]), float(m[4]),
                       unescape(m[5])))
        pages.append(ws)
    return pages


def text_lines(ws):
    """The words of a page joined into lines: the same baseline, close."""
    out = []
    for w in sorted(ws, key=lambda w: (round(w[3], 1), w[0])):
        last = out[-1] if out else None
        h = w[3] - w[1]
        if last and abs(last[3] - w[3]) < 0.05 and w[0] - last[2] < 0.6 * h and w[0] >= last[2] - 0.1:
            out[-1] = (last[0], min(last[1], w[1]), w[2], last[3], last[4] + " " + w[4])
        else:
            out.append(w)
    return out


def shapes(pdf, page):
    """The boxes (x0, y0, x1, y1) and lines ((x1, y1), (x2, y2)) of a page."""
    svg = run("pdftocairo", "-svg", "-origpagesizes", "-f", str(page), "-l", str(page), pdf, "-")
    root = ET.fromstring(svg)
    boxes, lines = [], []
    for p in root.iter(SVG + "path"):
        style = p.get("style", "")
        if "stroke:none" in style:
            continue  # a glyph
        a, b, c, d, e, f = 1, 0, 0, 1, 0, 0
        m = re.match(r"matrix\(([^)]*)\)", p.get("transform", ""))
        if m:
            a, b, c, d, e, f = (float(v) for v in m[1].split(","))

        def at(x, y):
            return (a * x + c * y + e, b * x + d * y + f)
        moves = re.findall(r"([MLZ])\s*([-\d.]+)?\s*([-\d.]+)?", p.get("d", ""))
        pts, paths = [], []
        for op, x, y in moves:
            if op == "M":
                pts = [at(float(x), float(y))]
                paths.append(pts)
            elif op == "L":
                pts.append(at(float(x), float(y)))
        if "fill:none" in style:
            for path in paths:
                for u, v in zip(path, path[1:]):
                    lines.append((u, v))
        else:
            for path in paths:
                if len(path) < 3:
                    continue  # the move back to the start after the close
                xs, ys = [q[0] for q in path], [q[1] for q in path]
                boxes.append((min(xs), min(ys), max(xs), max(ys)))
    return boxes, lines


def on_segment(pt, seg, near=0.6):
    (x1, y1), (x2, y2) = seg
    return (min(x1, x2) - near <= pt[0] <= max(x1, x2) + near and
            min(y1, y2) - near <= pt[1] <= max(y1, y2) + near)


def on_box_edge(pt, box, near=0.6):
    x0, y0, x1, y1 = box
    inside = x0 - near <= pt[0] <= x1 + near and y0 - near <= pt[1] <= y1 + near
    return inside


def main():
    pdf, chart_json, size, smallest = sys.argv[1:5]
    smallest = float(smallest)
    chart = json.load(open(chart_json, encoding="utf-8"))
    info = run("pdfinfo", "-f", "1", "-l", "100000", pdf)
    sizes = re.findall(r"^Page +\d+ size: *([\d.]+ x [\d.]+)", info, re.M)
    if any(s != size for s in sizes):
        fault(f"page sizes {sorted(set(sizes))}, not {size}")
    pages = words(pdf)
    pages, index = split_index(pages)
    n = len(pages)
    drawn = {}
    boxes_drawn = 0
    ends = []  # per page: the loose line ends
    for i in range(1, n + 1):
        boxes, lines = shapes(pdf, i)
        legend = [b for b in boxes if i == 1 and abs(b[2] - b[0] - 16) < 0.1 and abs(b[3] - b[1] - 9) < 0.1]
        if i == 1 and len(legend) != 3:
            fault(f"page 1 has {len(legend)} boxes of the legend, not 3")
        boxes = [b for b in boxes if b not in legend]
        boxes_drawn += len(boxes)
        if not boxes and not lines:
            fault(f"page {i} holds no box and no line")
        loose = []
        for k, seg in enumerate(lines):
            for pt in seg:
                if any(on_box_edge(pt, b) for b in boxes):
                    continue
                if any(j != k and on_segment(pt, other) for j, other in enumerate(lines)):
                    continue
                loose.append(pt)
        ends.append(loose)
        for line in text_lines(pages[i - 1]):
            drawn[line[4]] = drawn.get(line[4], 0) + 1
        for w in pages[i - 1]:
            if (w[3] - w[1]) / ASCENT_DESCENT < smallest - 0.01:
                fault(f"page {i}: {w[4]!r} set at {(w[3] - w[1]) / ASCENT_DESCENT:.2f} pt")
                break
    if boxes_drawn != len(chart["boxes"]):
        fault(f"{boxes_drawn} boxes on the pages, the layout has {len(chart['boxes'])}")
    want = {}
    for b in chart["boxes"]:
        name = " ".join(b["name"].split())
        want[name] = want.get(name, 0) + 1
    for name, count in want.items():
        if drawn.get(name, 0) != count:
            fault(f"{name!r} is on the pages {drawn.get(name, 0)} times, in the layout {count}")
    # Page 1: the title block, and the legend there only.
    title = text_lines(pages[0])
    if not title or not re.fullmatch(r"Descendants of .* \(No\. \d+\), tree \d+", title[0][4]):
        fault(f"page 1 does not start with the title block: {title[:1]}")
    root = " ".join(chart["boxes"][0]["name"].split()) if chart["boxes"] else None
    if root and not any(l[4] == root for l in title):
        fault(f"the root, {root!r}, is not on page 1")
    for i in range(2, n + 1):
        if any(l[4] == "a descendant" for l in text_lines(pages[i - 1])):
            fault(f"page {i} repeats the legend")
    # A reference names the page of the full box, which shows "No. P".
    for i in range(1, n + 1):
        for line in text_lines(pages[i - 1]):
            m = re.fullmatch(r"see No\. (\d+)(?:, p\. (\d+))?", line[4])
            if not m:
                continue
            if n > 1 and not m[2]:
                fault(f"page {i}: {line[4]!r} names no page")
                continue
            on = int(m[2]) if m[2] else i
            there = [l[4] for l in text_lines(pages[on - 1]) if on <= n]
            if not any(t == f"No. {m[1]}" or t.endswith(f" No. {m[1]}") for t in there):
                fault(f"page {i}: {line[4]!r}, but page {on} has no full box of No. {m[1]}")
    # The marks: an arrow, "p." and a page number on one line.
    for i in range(1, n + 1):
        marks = []
        for line in text_lines(pages[i - 1]):
            m = re.fullmatch(r"([\u2190-\u2193]) p\. (\d+)", line[4])
            if m:
                marks.append((line, ARROWS[m[1]], int(m[2])))
                if not 1 <= int(m[2]) <= n or int(m[2]) == i:
                    fault(f"page {i}: the mark {line[4]!r} names no other page")
        for pt in ends[i - 1]:
            near = [mk for mk in marks
                    if mk[0][0] - 24 <= pt[0] <= mk[0][2] + 24 and mk[0][1] - 24 <= pt[1] <= mk[0][3] + 24]
            if not near:
                fault(f"page {i}: a line ends at ({pt[0]:.1f}, {pt[1]:.1f}) with no mark of where it goes on")
                break
    check_index(chart, pages, index, smallest)
    for f in faults[:20]:
        print(f)
    return 1 if faults else 0


def split_index(pages):
    """The chart's pages, and the pages of the index of names after them."""
    k = len(pages)
    while k > 1:
        lines = text_lines(pages[k - 1])
        if not lines or not lines[0][4].startswith("Index of names"):
            break
        k -= 1
    return pages[:k], pages[k:]


def index_entries(page):
    """(text, page number) of each line of an index page, in reading order
    (column by column): the number is the line of digits to the right of the
    text on its baseline."""
    lines = text_lines(page)[1:]  # after the heading

    def baseline(w):  # a line set smaller than the others stands on the same one
        return w[3] - 0.236 / ASCENT_DESCENT * (w[3] - w[1])
    out = []
    for l in lines:
        if not l[4].isdigit():
            continue
        left = [t for t in lines
                if abs(baseline(t) - baseline(l)) < 0.3 and t[2] <= l[0] and not t[4].isdigit()]
        if not left:
            fault(f"the index's page number {l[4]!r} stands beside no name")
            continue
        name = max(left, key=lambda t: t[2])
        out.append((round(name[0]), name[3], name[4], int(l[4])))
    return [(text, on) for _, _, text, on in sorted(out)]  # column by column


def check_index(chart, pages, index, smallest):
    n = len(pages)
    if n == 1:
        if index:
            fault(f"a chart of one page has {len(index)} pages of an index")
        return
    if not index:
        fault(f"a chart of {n} pages ends with no index of names")
        return
    shown = {}  # a name: the chart's pages that show it
    for i, page in enumerate(pages, 1):
        for line in text_lines(page):
            shown.setdefault(line[4], set()).add(i)
    want = {}
    for b in chart["boxes"]:
        if not b["reference"]:
            name = " ".join(b["name"].split())
            want[name] = want.get(name, 0) + 1
    got = {}
    for k, page in enumerate(index, n + 1):
        if any((w[3] - w[1]) / ASCENT_DESCENT < smallest - 0.01 for w in page):
            fault(f"page {k} (the index): text under {smallest} pt")
        for text, on in index_entries(page):
            name = text if text in want else re.sub(r" \([^()]*\)$", "", text)
            got[name] = got.get(name, 0) + 1
            if on not in shown.get(name, set()):
                fault(f"the index gives {text!r} page {on}, which does not show {name!r}")
    for name in sorted(set(want) | set(got)):
        if want.get(name, 0) != got.get(name, 0):
            fault(f"{name!r} is in the index {got.get(name, 0)} times, in full on the pages {want.get(name, 0)}")


def fault(what):
    faults.append(what)


if __name__ == "__main__":
    sys.exit(main())
