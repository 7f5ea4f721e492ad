#!/usr/bin/env python3
"""The persons a NAME file gives as living, read from its records: no death
date recorded and born less than 100 years before the file's update date (a
birth recorded in part from its last day; no birth year: living). Prints one
line a person: the person number and, when the birth records a day, the
birth date as the pages write it ("9 OCT 1990").

Usage: living.py NAME.DAT
"""
import calendar
import struct
import sys

MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def latest(year, md):
    month, day = (md // 100, md % 100) if md > 0 else (0, 0)
    if not 1 <= month <= 12:
        return (year, 12, 31)
    last = calendar.monthrange(year, month)[1]
    return (year, month, day if 1 <= day <= last else last)


def main():
    data = open(sys.argv[1], "rb").read()
    count = struct.unpack_from("<h", data, 3)[0]
    uy, umd = struct.unpack_from("<hh", data, 11)
    update = (uy, umd // 100 or 1, umd % 100 or 1)
    for p in range(1, count + 1):
        rec = data[p * 100:(p + 1) * 100]
        if len(rec) < 100:
            break
        by, bmd, _, dy, dmd = struct.unpack_from("<hhhhh", rec, 38)
        if dy != 0 or dmd != 0:
            continue
        if by > 0:
            y, m, d = latest(by, bmd)
            if (y + 100, m, d) <= update:
                continue
        text = ""
        month, day = bmd // 100, bmd % 100
        if by > 0 and 1 <= month <= 12 and 1 <= day <= calendar.monthrange(by, month)[1]:
            text = "%d %s %d" % (day, MONTHS[month - 1], by)
        print(p, text)


main()
