#!/usr/bin/env python3
"""Checks the marriages of charts against the NAME and MISC files as vzdump reads them.

  check_marriages.py NAME.dump MISC.dump CHART.json...

For each person drawn in full as a descendant: beside it, left to right, the
other spouse of every MISC record that names it (when the NAME file holds
that spouse), in the order of the marriage dates (a partial date from its
earliest day, an unknown date last, equal dates by record number), each box
naming its marriage; each child under a marriage of its parent, or under the
parent alone (marriage 0). Prints how many spouses the charts show that no
chart would show through the marriages the NAME records name, what is wrong,
and exits 1 when something is.
"""
import json
import re
import sys

MONTHS = {m: i for i, m in enumerate(
    "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}


def earliest(text):
    """(year, month, day) of the earliest day of a dump's date, or None."""
    words = text.split()
    if not words or not words[-1].isdigit():
        return None
    day = int(words[0]) if len(words) == 3 and words[0].isdigit() else 1
    month = MONTHS.get(words[-2], 1) if len(words) >= 2 else 1
    return (int(words[-1]), month, day)


def main():
    name_dump, misc_dump, charts = sys.argv[1], sys.argv[2], sys.argv[3:]
    held, named, marr = set(), {}, None
    for line in open(name_dump, encoding="utf-8", errors="replace"):
        if line.startswith("person ") and " marr " in line:
            marr = line.index(" marr ") + 5  # where the column's numbers end
            continue
        m = re.match(r"^\s*(\d+)\s+\d+\s", line)
        if m and marr:
            p = int(m.group(1))
            held.add(p)
            field = line[:marr].split()[-1] if len(line) > marr else ""
            named[p] = int(field) if field.isdigit() else 0
    marriages = {}  # person: [(date key, marriage, other spouse)]
    spouses_of = {}
    inside = False
    for line in open(misc_dump, encoding="utf-8", errors="replace"):
        if line.split()[:2] == ["marr", "spouse"]:
            inside = True
            continue
        m = re.match(r"^\s*(\d+)\s+(-?\d+)\s+(-?\d+)(.*)$", line) if inside else None
        if not m:
            continue
        number, a, b = int(m.group(1)), int(m.group(2)), int(m.group(3))
        date = earliest(m.group(4))
        key = (date is None, date or (0, 0, 0), number)
        spouses_of[number] = (a, b)
        for p, other in ((a, b), (b, a)):
            if p in held and other in held and other != p:
                marriages.setdefault(p, []).append((key, number, other))
    faults = []
    shown, by_named = set(), set()
    for chart in charts:
        boxes = json.load(open(chart, encoding="utf-8"))["boxes"]
        person = None
        got = {}
        for b in boxes:
            if not b["spouse"]:
                person = b
                got[id(b)] = []
                by_named.add(b["person"])
                if b.get("marriage", 0) and b["parent"] not in spouses_of.get(b.get("marriage", 0), ()):
                    faults.append(f"{chart}: person {b['person']} stands under marriage"
                                  f" {b['marriage']}, not one of its parent {b['parent']}")
            else:
                got[id(person)].append(b)
                shown.add(b["person"])
                if b.get("marriage", 0) == named.get(person["person"]):
                    by_named.add(b["person"])
        for b in boxes:
            if b["spouse"] or b["reference"]:
                continue
            want = [(m, o) for _, m, o in sorted(marriages.get(b["person"], []))]
            have = [(s.get("marriage", 0), s["person"]) for s in got[id(b)]]
            if have != want:
                faults.append(f"{chart}: person {b['person']} has the spouses {have}, not {want}")
            # Left to right in rows, top to bottom in columns.
            xs = [(b["x"], b["y"])] + [(s["x"], s["y"]) for s in got[id(b)]]
            if xs != sorted(xs):
                faults.append(f"{chart}: the spouses of person {b['person']} are not in order")
    print(f"{len(shown - by_named)} spouses drawn only through a marriage the NAME record does not name")
    for f in faults[:20]:
        print(f)
    return 1 if faults else 0


sys.exit(main())
