#!/usr/bin/env python3
"""Writes the chart analyzer's first files for data types 1-5:

  a<t>SETS    chart settings A-F, four spares, graphics mode 0 (not chosen yet)
  a<t>KOLORS  palette values of colour items 0-16 in graphics modes 0-10
  a<t>MENUS   names of the chart settings, graphics modes and colour items
  a<t>help    the chart's help lines, one shown at a time on the status row
  op<t>SETS   strategy parameters A-G and three spares
  ov<t>SETS   double-strategy ranges A-F, single-strategy ranges A-C, a spare

Numbers are written in the suite's display form (" 12 "), lines end CR LF.
Run from anywhere: the files are written next to this script's parent folder.
"""
import os

# Chart settings: two panels, price panel 70 %, bars, volume bars, arithmetic
# scale, no open interest; then spares and the graphics mode.
SETTINGS = [2, 70, 2, 2, 0, 0, 0, 0, 0, 0, 0]

# Buy long yes, sell short yes, crossover duration 1, start record 1, end record
# 560 (set to the window at each load), trade at today's close, keep the first
# trade; spares.
PARAMETERS = [1, 1, 1, 1, 560, 0, 0, 0, 0, 0]
# Double: short 5..20 by 1, long 20..50 by 5 (112 trials); single: 5..50 by 1
# (46 trials); spare.
RANGES = [5, 20, 1, 20, 50, 5, 5, 50, 1, 0]

SETTING_NAMES = [
    "Number of Plots: (1)Price or (2)Price+Volume",
    "Price Plot Height: (25 to 100 Percent)",
    "Price Plot: (1)Line or (2)Bars",
    "Volume Plot: (1)Line or (2)Bars",
    "Price Scale: (0)Arithmetic or (1)Logarithmic",
    "Open Interest: (0)No or (1)Yes",
    "Spare Setting 7",
    "Spare Setting 8",
    "Spare Setting 9",
    "Spare Setting 10",
]
MODE_NAMES = [
    "CGA 320x200 4-Color, Palette 0",
    "CGA 320x200 4-Color, Palette 1",
    "CGA 640x200 2-Color",
    "EGA 320x200 16-Color",
    "EGA 640x200 16-Color",
    "EGA 640x350 16-Color",
    "VGA 640x480 2-Color",
    "VGA 640x480 16-Color",
    "Hercules 720x348 Monochrome",
    "640x400 Monochrome",
]
COLOUR_NAMES = [
    "Background",
    "Text and Axes",
    "Price Data",
    "Volume Data",
    "Overlay #1",
    "Overlay #2",
    "Overlay #3",
    "Overlay #4",
    "Overlay #5",
    "Overlay #6",
    "Cursor",
    "Cursor Readout",
    "Trend Line",
    "Buy Mark",
    "Sell Mark",
    "Spare",
]
HELP_LINES = [
    "M or Esc: back to the menu.  Enter or N: the next command line.",
    "A: moving average.  S: exponential smoothing of the close.",
    "%: percentage bands, Ctrl-B: Bollinger bands around the overlay.",
    "C: cursor with the values of a record, and trend lines.",
    "D: month marks on and off.  I: the next information line.",
    "P: print the chart.  ^: form feed.  +: line feed.  *: a title.",
]

# Palette value of each colour item: 16-colour modes, the four-colour modes
# (colour numbers 0-3) and the two-colour modes (1 on 0).
SIXTEEN = [0, 15, 14, 11, 10, 12, 13, 9, 6, 2, 15, 14, 12, 10, 12, 7, 7]
FOUR = [0, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 3, 3, 1, 2, 3, 3]
TWO = [0] + [1] * 16
MODE_KIND = [SIXTEEN, FOUR, FOUR, TWO, SIXTEEN, SIXTEEN, SIXTEEN, SIXTEEN, SIXTEEN, TWO, TWO]


def number(v):
    return (" " if v >= 0 else "") + str(v) + " "


def write(folder, name, lines):
    with open(os.path.join(folder, name), "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    folder = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    palettes = [number(MODE_KIND[m][i]) for i in range(17) for m in range(11)]
    for t in range(1, 6):
        write(folder, "a%dSETS" % t, [number(v) for v in SETTINGS])
        write(folder, "a%dKOLORS" % t, palettes)
        write(folder, "a%dMENUS" % t, SETTING_NAMES + MODE_NAMES + COLOUR_NAMES)
        write(folder, "a%dhelp" % t, HELP_LINES)
        write(folder, "op%dSETS" % t, [number(v) for v in PARAMETERS])
        write(folder, "ov%dSETS" % t, [number(v) for v in RANGES])


if __name__ == "__main__":
    main()
