#!/usr/bin/env python3
"""Writes the performance analyzer's first files for data types 1-5:

  ev<t>SETS   its 15 settings, one text per line (letters A to O)
  ev<t>NOTES  its 10 note lines printed under a printout
  STKMENUS    its menu file: 36 item texts (6 groups of 6), then 6 group titles

Plain ASCII, lines ending CR LF, no commas inside a text (a comma ends a field of
the menu file). Run from anywhere: the files are written next to this script's
parent folder.
"""
import os
import sys

# A, B, C: moving averages of 10 and 40 periods, a performance period of 20 periods;
# D: arithmetic averages; E-G: an 80-column printer, 60 lines a page, form feeds;
# H-M: no prefix or suffix bytes beyond NUL; N: no margin; O: notes printed.
SETTINGS = {
    t: ["10", "40", "20", "1", "80", "60", "Y", "0", "0", "0", "0", "0", "0", "0", "Y"]
    for t in range(1, 6)
}
# Funds and general market series are often kept weekly: longer periods read better.
SETTINGS[4][:3] = ["13", "39", "26"]

NOTES = [
    "Values are closing values at the end of the performance period.",
    "Percent changes compare them with the values the stated periods before.",
] + [""] * 8

MENUS = [
    ("RANKING AND SORTING", [
        "Sort by Rank Value", "Sort by Name", "Sort by Label",
        "Reverse the Rank Order", "Technical Ranking Criteria",
        "Ranking Criteria - All Items"]),
    ("LISTINGS AND PRINTOUTS", [
        "Performance Listing", "Standard Printout", "Custom Printout",
        "Portfolio Statement", "Printer Form Feed", "Printer Line Feed"]),
    ("PROGRAM CONTROL", [
        "Run Again on the Same Files", "Select a New Database",
        "Program Settings", "Printout Notes", "Set the System Date",
        "Set the System Time"]),
    ("SCREENING", [
        "Select Screening Items", "Set Screening Limits",
        "Clear Screening Limits", "Run the Screening Filter", "(not used)",
        "(not used)"]),
    ("RESERVED", ["(not used)"] * 6),
    ("RESERVED", ["(not used)"] * 6),
]


def write(path, lines):
    for line in lines:
        assert "," not in line and "\n" not in line, line
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    out = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(sys.argv) > 1:
        out = sys.argv[1]
    for t in range(1, 6):
        assert len(SETTINGS[t]) == 15
        write(os.path.join(out, "ev%dSETS" % t), SETTINGS[t])
        write(os.path.join(out, "ev%dNOTES" % t), NOTES)
    items = [text for _, group in MENUS for text in group]
    titles = [title for title, _ in MENUS]
    assert len(items) == 36 and all(0 < len(s) <= 29 for s in items)
    write(os.path.join(out, "STKMENUS"), items + titles)


if __name__ == "__main__":
    main()
