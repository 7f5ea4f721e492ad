#!/usr/bin/env python3
"""A family that went GEDCOM -> vzgedcom --import -> vzgedcom -> gramps
holds what the first GEDCOM held, apart from what the import's report lists.

Usage: check_import.py ORIGINAL.ged REPORT.csv BACK.ged

ORIGINAL.ged is the file that was imported (persons numbered in its order:
the import numbers them so when the file has none of the export's own
numbers); BACK.ged is gramps' export after it imported vzgedcom's export of
the imported files (gramps names person p "@I<p>@", four digits or more).
Compared: the persons, their names (the same, or reported as transliterated
or cut), their birth and death years (the same, or a change reported), the
marriages (spouse pairs) and the parent-child links. Prints what differs;
exit 1 when anything does.
"""
import csv
import re
import sys

LINE = re.compile(r"^\s*(\d+)\s+(?:(@[^@]+@)\s+)?(\S+)(?:\s(.*))?$")


def records(path):
    """The level-0 records: (xref, tag, [(level, tag, value)])."""
    out = []
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        for raw in f:
            m = LINE.match(raw.rstrip("\r\n"))
            if not m:
                continue
            level, xref, tag, value = int(m[1]), m[2] or "", m[3], m[4] or ""
            if level == 0:
                out.append((xref, tag, []))
            elif out:
                out[-1][2].append((level, tag, value))
    return out


def year(value):
    found = re.findall(r"\b(\d{3,4})\b", value)
    return int(found[0]) if found else None


def family(path, number_of):
    persons, marriages, links = {}, set(), set()
    for xref, tag, lines in records(path):
        if tag == "INDI":
            p = number_of(xref, len(persons) + 1)
            name, given, surname, event = None, None, None, None
            years = {}
            for level, t, v in lines:
                if level == 1:
                    event = t
                    if t == "NAME" and name is None:
                        name = v
                        s = re.search(r"/([^/]*)/?", v)
                        surname = " ".join(s[1].split()) if s else ""
                        given = " ".join(re.sub(r"/[^/]*/?", " ", v).split())
                    elif t == "NAME":
                        event = "further NAME"
                elif level == 2 and event == "NAME" and t == "GIVN":
                    given = " ".join(v.split())
                elif level == 2 and t == "DATE" and event in ("BIRT", "DEAT"):
                    years.setdefault(event, year(v))
            persons[p] = (given or "", surname or "", years)
        elif tag == "FAM":
            spouses, children = [], []
            for level, t, v in lines:
                if level == 1 and t in ("HUSB", "WIFE"):
                    spouses.append(v)
                if level == 1 and t == "CHIL":
                    children.append(v)
            sp = frozenset(number_of(s, None) for s in spouses)
            if len(sp) == 2:
                marriages.add(sp)
            for c in children:
                for s in sp:
                    links.add((s, number_of(c, None)))
    return persons, marriages, links


def main():
    original, report, back = sys.argv[1:4]
    order = {}

    def by_order(xref, n):
        if n is not None:
            order[xref] = n
        return order.get(xref, xref)

    def by_number(xref, n):
        m = re.fullmatch(r"@I0*(\d+)@", xref)
        return int(m[1]) if m else xref

    # The original's persons first, so that its FAM records find their numbers.
    a_persons, a_marriages, a_links = family(original, by_order)
    b_persons, b_marriages, b_links = family(back, by_number)
    reported = {}
    with open(report, encoding="utf-8") as f:
        for row in csv.DictReader(f):
            reported.setdefault(row["record"], []).append(row)
    number_to_xref = {n: x for x, n in order.items()}

    faults = []

    def fault(text):
        if len(faults) < 20:
            print(text)
        faults.append(text)

    if len(a_persons) != len(b_persons):
        fault(f"{len(a_persons)} persons, {len(b_persons)} back")
    for p, (given, surname, years) in a_persons.items():
        if p not in b_persons:
            fault(f"person {p} did not come back")
            continue
        bg, bs, byears = b_persons[p]
        rows = reported.get(number_to_xref.get(p, ""), [])
        name_changed = any(r["tag"] == "NAME" and r["what"] in ("transliterated", "cut")
                           for r in rows)
        if (given, surname) != (bg, bs) and not name_changed:
            fault(f"person {p}: {given!r} {surname!r} came back as {bg!r} {bs!r}")
        for event in ("BIRT", "DEAT"):
            taken = ("BIRT", "CHR", "BAPM") if event == "BIRT" else ("DEAT", "BURI", "CREM")
            date_reported = any(r["tag"].startswith(taken) for r in rows)
            if years.get(event) != byears.get(event) and not date_reported:
                fault(f"person {p}: {event} year {years.get(event)} came back as "
                      f"{byears.get(event)}")
    if a_marriages != b_marriages:
        fault(f"marriages: {len(a_marriages - b_marriages)} lost, "
              f"{len(b_marriages - a_marriages)} new")
    lost = a_links - b_links
    # A link left out is reported by its family's CHIL or the child's FAMC.
    named = set()
    for rows in reported.values():
        for r in rows:
            if r["tag"] in ("CHIL", "FAMC"):
                named.update(re.findall(r"@[^@]+@", r["why"]) + [r["record"]])
    unreported = [l for l in lost if number_to_xref.get(l[1], "") not in named]
    new = [l for l in b_links - a_links if number_to_xref.get(l[1], "") not in named]
    if unreported or new:
        fault(f"parent-child links: {len(unreported)} lost and {len(new)} new without a "
              f"report (e.g. {sorted(unreported)[:3]}, {sorted(new)[:3]})")
    print(f"{len(a_persons)} persons, {len(a_marriages)} marriages, {len(a_links)} links; "
          f"{len(faults)} differences")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
