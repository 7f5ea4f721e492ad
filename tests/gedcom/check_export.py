#!/usr/bin/env python3
"""Compares vzgedcom's export, and what gramps made of it, with the files.

  check_export.py EXPORT GRAMPS_CSV GRAMPS_GED NAME_DUMP MISC_DUMP RELATIVE_DUMP

EXPORT is vzgedcom's file; GRAMPS_CSV and GRAMPS_GED are gramps' exports
after importing it; the dumps are vzdump's readings of the NAME, MISC and
RELATIVE files, the reference for what the export must hold. Checked:

  - in EXPORT: every pointer names a record, every line ends in CR LF and
    is at most 255 characters long;
  - in gramps: every person with the name (the whole field, each run of
    blanks as one), the sex and the birth and death dates; each date mark
    as a note of its event; a wife's married surname as a name of TYPE
    married where the listing's substitution shows it, and the block bit as
    the export's _SUBST; every marriage with its spouses and date; every
    child of the trees in one family, of which each of its parents is a
    spouse, and no other child.

Prints one line per fault and exits 1 when there was one.
"""
import csv
import re
import sys

faults = []


def fault(text):
    if len(faults) < 40:
        print("FAULT:", text)
    faults.append(text)


MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
DAYS = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
MARK_NOTES = {
    "?": 'Date marked "?" in the NAME file',
    "!": 'Date marked "!" in the NAME file',
    "@": 'Date marked "?" and "!" in the NAME file',
}


def listed_name(text):
    """A name as every companion takes it: the whole field, each run of
    blanks as one."""
    return " ".join(part for part in text.split(" ") if part)


def expected_date(text):
    """The date gramps shows for a date text of the listing ("12 Mar 1850",
    "   Mar 1850", "   ??? 1850", "15 Apr     ")."""
    text = text.ljust(11)
    day = text[0:2].strip()
    month = text[3:6].upper()
    year = text[7:11].strip()
    month = MONTHS.index(month) + 1 if month in MONTHS else 0
    day = int(day) if day and month else 0
    year = int(year) if year else 0
    if not year:
        if not month:
            return ""
        return "(" + (f"{day} " if day else "") + MONTHS[month - 1] + ")"
    if not month:
        return str(year)
    leap = (year % 4 == 0 and year % 100 != 0) or year % 400 == 0
    last = 29 if month == 2 and leap else 28 if month == 2 else DAYS[month - 1]
    if day > last:
        return f"({day} {MONTHS[month - 1]} {year})"
    return f"{year:04d}-{month:02d}-{day:02d}"


def number(xref):
    """(letter, number) of "[I0012]", "@F3@", "L9"."""
    m = re.fullmatch(r"[\[@]?([A-Z])0*(\d+)[\]@]?", xref.strip())
    return (m.group(1), int(m.group(2))) if m else (None, None)


def columns(header, names):
    return [header.index(n) for n in names]


def read_name_dump(path):
    persons = {}
    lines = open(path, encoding="utf-8").read().split("\n")
    at = next(i for i, l in enumerate(lines) if l.startswith("person "))
    h = lines[at]
    born, died, marr, block, surname, given = columns(
        h, ["born", "died", "marr", "own", "surname", "given names"])
    sex = h.index("sex") + 1
    for l in lines[at + 1:]:
        if not re.match(r"^\s+\d+\s+-?\d+", l):
            break
        p = int(l[:6])
        persons[p] = {
            "sex": l[sex] if len(l) > sex else " ",
            "birth": l[born:born + 11], "birth_mark": l[born + 11:born + 12].strip(),
            "death": l[died:died + 11], "death_mark": l[died + 11:died + 12].strip(),
            "marriage": int(l[died + 12:block].split()[0]),
            "blocked": "*" in l[block:surname],
            "surname": listed_name(l[surname:given]),
            "given": listed_name(l[given:]),
        }
    return persons


def read_misc_dump(path):
    marriages = {}
    lines = open(path, encoding="utf-8").read().split("\n")
    at = next(i for i, l in enumerate(lines) if l.strip().startswith("marr "))
    married = lines[at].index("married")
    for l in lines[at + 1:]:
        if not re.match(r"^\s+\d+\s+-?\d+\s+-?\d+", l):
            break
        m, a, b = (int(x) for x in l[:married].split()[:3])
        marriages[m] = (a, b, l[married:married + 11])
    return marriages


def read_relative_dump(path):
    """The parent-child pairs of the trees, as person numbers."""
    person_of, parent_of = {}, {}
    for l in open(path, encoding="utf-8"):
        m = re.match(r"record\s+(\d+)\s+person\s+(-?\d+)\s+parent\s+(-?\d+)", l)
        if m:
            r, p, parent = (int(x) for x in m.groups())
            person_of[r] = p
            parent_of[r] = parent
    return {(person_of[parent_of[r]], person_of[r]) for r in person_of if parent_of[r] in person_of}


def check_export(path):
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        fault("the export does not end in CR LF")
    lines = data.split(b"\r\n")[:-1]
    defined, used = set(), []
    for n, raw in enumerate(lines, 1):
        if b"\r" in raw or b"\n" in raw:
            fault(f"line {n} has a bare CR or LF")
        line = raw.decode("utf-8")  # fails on anything that is not UTF-8
        if len(line) > 255:
            fault(f"line {n} is {len(line)} characters long")
        parts = line.split(" ")
        if len(parts) >= 3 and parts[0] == "0" and parts[1].startswith("@"):
            defined.add(parts[1])
        elif len(parts) == 3 and re.fullmatch(r"@[A-Z]\d+@", parts[2]):
            used.append((n, parts[2]))
    for n, target in used:
        if target not in defined:
            fault(f"line {n}: {target} names no record")
    if lines[0] != b"0 HEAD" or lines[-1] != b"0 TRLR":
        fault("the export does not run from HEAD to TRLR")


def read_gramps_csv(path):
    tables, current = {}, None
    for row in csv.reader(open(path, encoding="utf-8")):
        if not row or not any(row):
            current = None
            continue
        if current is None:
            current = row[0]
            tables[current] = []
            header = row
            continue
        tables[current].append(dict(zip(header, row)))
    return tables


def read_gramps_notes(path):
    """The note texts of each person's birth and death in gramps' GEDCOM."""
    records, notes = {}, {}
    current, level1 = None, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\r\n")
        parts = line.split(" ", 2)
        if parts[0] == "0":
            current = parts[1] if len(parts) > 2 else None
            if current and parts[2].startswith("NOTE"):
                notes[current] = parts[2][5:]
            records.setdefault(current, {})
        elif parts[0] == "1":
            level1 = parts[1]
        elif parts[0] == "2" and parts[1] == "NOTE" and current and level1 in ("BIRT", "DEAT"):
            records[current].setdefault(level1, []).append(parts[2])
    result = {}
    for xref, events in records.items():
        letter, n = number(xref or "")
        if letter != "I":
            continue
        result[n] = {tag: [notes.get(v, v) for v in vals] for tag, vals in events.items()}
    return result


def read_gramps_married(path):
    """The surnames of each person's names of TYPE married in gramps' GEDCOM."""
    names, current, name = [], None, None
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\r\n").split(" ", 2)
        if parts[0] in ("0", "1"):
            name = None
        if parts[0] == "0":
            current = number(parts[1])[1] if len(parts) > 2 and parts[2] == "INDI" else None
        elif parts[0] == "1" and parts[1] == "NAME" and current:
            name = {"person": current}
            names.append(name)
        elif name is not None and parts[0] == "2" and len(parts) > 2:
            name[parts[1]] = parts[2]
    married = {}
    for n in names:
        if n.get("TYPE") == "married":
            married.setdefault(n["person"], []).append(n.get("SURN", ""))
    return married


def read_export_tags(path, tag):
    """The persons whose INDI record in EXPORT has a level-1 line `tag`."""
    found, current = set(), None
    for line in open(path, encoding="utf-8", newline=""):
        parts = line.rstrip("\r\n").split(" ", 2)
        if parts[0] == "0":
            current = number(parts[1])[1] if len(parts) > 2 and parts[2] == "INDI" else None
        elif parts[0] == "1" and parts[1] == tag and current:
            found.add(current)
    return found


def main():
    export, gcsv, gged, name_dump, misc_dump, rel_dump = sys.argv[1:7]
    persons = read_name_dump(name_dump)
    marriages = read_misc_dump(misc_dump)
    pairs = read_relative_dump(rel_dump)
    check_export(export)
    tables = read_gramps_csv(gcsv)
    notes = read_gramps_notes(gged)

    # Persons.
    seen = set()
    for row in tables.get("Person", []):
        _, p = number(row["Person"])
        seen.add(p)
        want = persons.get(p)
        if want is None:
            fault(f"gramps has person {p}, which the NAME file does not hold")
            continue
        sex = {"M": "male", "F": "female"}.get(want["sex"], "unknown")
        got = (row["Surname"], row["Given"], row["Gender"], row["Birth date"], row["Death date"])
        exp = (want["surname"], want["given"], sex, expected_date(want["birth"]),
               expected_date(want["death"]))
        if got != exp:
            fault(f"person {p}: gramps has {got}, the NAME file {exp}")
        for tag, mark in (("BIRT", want["birth_mark"]), ("DEAT", want["death_mark"])):
            have = notes.get(p, {}).get(tag, [])
            marked = [n for n in have if n in MARK_NOTES.values()]
            if marked != ([MARK_NOTES[mark]] if mark else []):
                fault(f"person {p}: {tag} notes {have}, the date mark is {mark!r}")
    for p in sorted(set(persons) - seen):
        fault(f"person {p} is missing in gramps")

    # Marriages.
    families = {}
    for row in tables.get("Marriage", []):
        families[number(row["Marriage"])] = (number(row["Husband"])[1],
                                             number(row["Wife"])[1], row["Date"])
    expected_families = set()
    for m, (a, b, date) in marriages.items():
        spouses = [s for s in dict.fromkeys((a, b)) if s in persons]
        if not spouses:
            continue
        expected_families.add(("F", m))
        got = families.get(("F", m))
        if got is None:
            fault(f"marriage {m} is missing in gramps")
            continue
        if set(s for s in got[:2] if s) != set(spouses):
            fault(f"marriage {m}: gramps has spouses {got[:2]}, the MISC file {spouses}")
        women = [s for s in spouses if persons[s]["sex"] == "F"]
        if len(women) == 1 and got[1] != women[0]:
            fault(f"marriage {m}: the wife is {got[1]}, not {women[0]}")
        if got[2] != expected_date(date):
            fault(f"marriage {m}: gramps has the date {got[2]!r}, not {expected_date(date)!r}")

    # Descent: each child in one family, of which each of its parents in
    # the trees is a spouse (a marriage of the parent, or the parent alone).
    def families_of(parent):
        own = {("F", m) for m, (a, b, _) in marriages.items() if parent in (a, b)}
        return own | {("L", parent)}

    parents = {}
    for parent, child in pairs:
        if parent in persons and child in persons and parent != child:
            parents.setdefault(child, set()).add(parent)
    links = {(number(row["Family"]), number(row["Child"])[1]) for row in tables.get("Family", [])}
    family_of_child = {}
    for family, child in links:
        family_of_child.setdefault(child, []).append(family)
    for child, fams in sorted(family_of_child.items()):
        if len(fams) > 1:
            fault(f"person {child} is a child of {len(fams)} families in gramps: {sorted(fams)}")
        if child not in parents:
            fault(f"gramps has person {child} as a child, which the trees do not say")
    for child, ps in sorted(parents.items()):
        fams = family_of_child.get(child)
        if not fams:
            fault(f"person {child} is nobody's child in gramps")
            continue
        for parent in sorted(ps):
            if fams[0] not in families_of(parent):
                fault(f"person {child} is a child of {fams[0]}, of which the parent {parent} "
                      "is no spouse")
    lone = {f for fams in family_of_child.values() for f in fams if f[0] == "L"}
    for f in set(families) - expected_families - lone:
        fault(f"gramps has a family {f} that the files do not hold")

    # The married surname the listing's substitution shows: a woman whose
    # record names a marriage, with the block bit clear, under her husband's
    # surname; the block bit itself as the export's _SUBST.
    married = read_gramps_married(gged)
    blocked = read_export_tags(export, "_SUBST")
    for p, want in sorted(persons.items()):
        m = want["marriage"]
        husband = None
        if want["sex"] == "F" and m > 0 and not want["blocked"] and m in marriages:
            a, b, _ = marriages[m]
            husband = b if a == p else a
        surname = persons[husband]["surname"] if husband in persons and husband != p else ""
        have = married.get(p, [])
        if have != ([surname] if surname else []):
            fault(f"person {p}: gramps has the married surnames {have}, the files {surname!r}")
        if want["blocked"] != (p in blocked):
            fault(f"person {p}: the block bit is {want['blocked']}, the export's _SUBST says "
                  f"{p in blocked}")

    print(f"{len(seen)} persons, {len(families)} families, {len(links)} child links compared; "
          f"{len(faults)} faults")
    sys.exit(1 if faults else 0)


main()
