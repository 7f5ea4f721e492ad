#!/usr/bin/env python3
"""An export with --private against the export without it and the persons
the NAME file gives as living (tests/site/living.py's lines): each living
person's INDI is "Living" alone, without an event, a date or a married name;
every other INDI is as without --private (a wife's married name aside); a
family with a living spouse has no date; every pointer is kept.

Usage: check_private.py PRIVATE.ged PLAIN.ged LIVING
Prints what is wrong and exits 1, or exits 0.
"""
import sys


def records(path):
    """{"@I5@": [lines], ...} and the pointer lines, in order."""
    recs, pointers, key = {}, [], None
    for line in open(path, encoding="utf-8", newline="").read().split("\r\n"):
        if line.startswith("0 "):
            key = line.split(" ")[1] if line.count(" ") >= 2 else line
            recs[key] = []
        elif key is not None and line:
            recs[key].append(line)
            if line.split(" ")[-1].startswith("@"):
                pointers.append((key, line))
    return recs, pointers


def without_married(lines):
    out, skip = [], False
    for i, line in enumerate(lines):
        if line.startswith("1 "):
            skip = line.startswith("1 NAME") and i + 1 < len(lines) and \
                lines[i + 1] == "2 TYPE married"
        if not skip:
            out.append(line)
    return out


def main():
    private, private_pointers = records(sys.argv[1])
    plain, plain_pointers = records(sys.argv[2])
    living = {"@I%s@" % line.split()[0] for line in open(sys.argv[3]) if line.strip()}
    wrong = []
    if not living:
        wrong.append("nobody is living")
    if private_pointers != plain_pointers:
        wrong.append("the pointers differ from the export without --private")
    if set(private) != set(plain):
        wrong.append("the records differ from the export without --private")
    for key in sorted(set(private) & set(plain)):
        lines = private[key]
        if key in living:
            kept = [l for l in lines if not l.startswith(("1 NAME", "2 SURN"))]
            expected = [l for l in plain[key] if l.startswith(("1 SEX", "1 REFN", "2 TYPE ID",
                                                              "1 FAMC", "1 FAMS", "1 NOTE The dates",
                                                              "1 NOTE Sex", "1 _SUBST"))]
            if lines[:2] != ["1 NAME /Living/", "2 SURN Living"] or kept != expected:
                wrong.append("%s: %s" % (key, lines))
        elif key.startswith("@I"):
            if without_married(lines) != without_married(plain[key]) or \
                    "1 NAME /Living/" in lines:
                wrong.append("%s is not as without --private" % key)
        elif key.startswith(("@F", "@L")):
            spouses = {l.split(" ")[2] for l in lines if l.startswith(("1 HUSB", "1 WIFE"))}
            if spouses & living:
                if any(l.startswith("2 DATE") for l in lines):
                    wrong.append("%s of a living spouse has a date" % key)
            elif lines != plain[key]:
                wrong.append("%s is not as without --private" % key)
    for w in wrong[:10]:
        print(w)
    return 1 if wrong else 0


sys.exit(main())
