#!/usr/bin/env python3
"""Writes the installation's help pages QUOR<t>-<p>.DOC for data types 1-5.

Each page is plain ASCII, at most 23 lines of at most 74 characters (the help
screen shows line k on row k + 1 from column 5), lines ending CR LF.
Run from anywhere: the pages are written next to this script's parent folder.
"""
import os
import sys

TYPES = {
    1: "FINANCIAL/MARKET",
    2: "STOCKS/OPTIONS",
    3: "FUTURES/COMMODITIES",
    4: "MUTUAL FUNDS",
    5: "POINT & FIGURE",
}
MAX_LINES = 23
MAX_WIDTH = 74


def launcher(t):
    plot = ("Point & Figure charts: box size, reversals, trend lines, P&F"
            if t == 5 else "Charts with averages, smoothing, bands and trend lines,")
    plot2 = ("statistics, and listings of the data."
             if t == 5 else "and optimisation of moving-average trading strategies.")
    return [
        "QUOR PROGRAM MENU  -  " + TYPES[t],
        "",
        "Press the highlighted key of a program to start it:",
        "",
        " [A]  ACCESS - download quotes, create databases and files, enter,",
        "      change, delete, sort, search, list and print records.",
        " [P]  PLOT - " + plot,
        "      " + plot2,
        " [E]  EXPORT (or [X]) - write a data file as ASCII text, DIF, a Lotus",
        "      123 worksheet or a CompuTrac data file.",
        " [+]  RANK (or [=], when installed) - rank and screen many files by",
        "      performance or by formulas, and print a portfolio statement.",
        "",
        "When several data types are installed the program asks which type",
        "to work with before it starts; the choice is kept for all programs.",
        "",
        " [C]  Colors - background and foreground of every screen (0 to 7).",
        " [D]  Date   - new system date, typed as MM-DD-YY.",
        " [T]  Time   - new system time, typed as HH:MM.",
        "",
        " <Esc> ends the QUOR programs (answer Y to the question).",
    ]


def access_main(t):
    lines = [
        "ACCESS PROGRAM MENU  -  " + TYPES[t],
        "",
        " <1> Access/Download Data - call the quote service for new quotes.",
        " <2> Edit/Update Files    - list, enter, change, delete, sort,",
        "                            search and print the records of a file.",
        " <3> Create New Files     - new data files in the current database.",
        " <4> Delete Data Files    - remove files from the database.",
        " <5> Change File Name / Modify Files - rename a file or change its",
        "                            name, description and data sets.",
        " <6> Transfer Files       - copy files from one database to another.",
        " <7> Truncate Files       - drop the oldest records of files.",
        " <8> Sort Data Files      - put the catalogue in alphabetical order.",
        " <9> Create a Database    - a new database on a disk or directory.",
    ]
    if t in (2, 4):
        lines.append(" <*> View Ticker File     - the ticker symbols and their names.")
    if t in (2, 3):
        lines.append(" <+> Edit Portfolio Data  - the portfolio items of each file")
        lines.append("                            (QUOR+ edition).")
    lines += [
        "",
        " D      new system date (MM-DD-YY), then <Enter>.",
        " <Esc>  back to the QUOR Program Menu (answer Y to the question).",
        "",
        "A database is a disk or directory holding the catalogue BASENAME;",
        "every program asks for its drive and path when it needs one.",
    ]
    return lines


def access_edit(t):
    return [
        "FILE EDIT/UPDATE MENU",
        "",
        " <1> List Records    - show records on the screen.",
        " <2> Enter Records   - add new records at the end of the file.",
        " <3> Adjust Records  - split adjustment and rescaling of prices.",
        " <4> Change Records  - correct the values of records.",
        " <5> Delete Records  - remove a range of records.",
        " <6> Print Records   - list records on the printer.",
        " <7> Sort Records    - put the records in date order.",
        " <8> Search Records  - find records whose values pass limits.",
        " <9> WRITE to Disk   - save the changes in the data file.",
        "",
        "A range of records is asked as a starting and an ending record: type",
        "a record number, or a date as six digits YYMMDD, then <Enter>.",
        "An empty entry returns to this menu.",
        "",
        "A blinking * marks work that is Not Yet Written to Disk. <Esc> leaves",
        "the file and drops changes that were not written: use <9> first.",
        "",
        "Long listings stop on any key: <SPACEBAR> goes on, <Esc> ends.",
    ]


def plot_main(t):
    lines = [
        "QUOR PLOT PROGRAM MENU  -  " + TYPES[t],
        "",
        " PLOT/ANALYZE DATA",
        "   [1] On-Screen Graphic Analysis - the chart of the selected ticker",
        "       with averages, smoothing, bands, cursor and trend lines.",
        "   [2] Analyze Trading Strategies - test and optimise moving-average",
        "       crossover trading rules.",
        " LIST/PRINT DATA",
        "   [3] List / Print Data        - the loaded records.",
        "   [4] List / Print Statistics  - statistics of the loaded records.",
        " CHANGE GRAPHICS",
        "   [5] Change Graphics Mode     - the resolution of the chart screen.",
        "   [6] Change Graphics Colors   - the colours of the chart's items.",
        " SELECT NEW DATA",
        "   [7] Select New Tickers       - another database or data file.",
        "",
        " <Tab>  shows the type of display found.",
        " <Esc>  back to the QUOR Program Menu (answer Y to the question).",
    ]
    if t == 5:
        lines.insert(16, " Point & Figure: box size and reversals are set on the chart.")
    return lines


def plot_settings(t):
    return [
        "CHANGE SETTINGS",
        "",
        "Type the letter of a setting, then its new value and <Enter>.",
        "",
        " <A> Panels: 1 = price only, 2 = price and volume.",
        " <B> Height of the price panel in percent (25 to 100); 100 = price",
        "     only. It is set to 100 whenever <A> is 1.",
        " <C> Price plot: 1 = line of closes, 2 = high-low bars.",
        " <D> Volume plot: 1 = line, 2 = bars.",
        " <E> Price scale: 0 = arithmetic, 1 = logarithmic.",
        " <F> Open interest over the volume panel: 0 = no, 1 = yes.",
        "",
        " <Enter>  draws the chart.",
        " #        adds a grid to the chart.",
        " S        saves the settings on disk and draws the chart.",
        " <Esc>    back to the program menu.",
        "",
        "An empty entry returns to the program menu without a change.",
    ]


def export(t):
    return [
        "QUOR EXPORT PROGRAM  -  " + TYPES[t],
        "",
        "Choose the format of the output file:",
        "",
        " <1> ASCII Comma-Delimited  - values separated by commas, for",
        "                              analysis programs and spreadsheets.",
        " <2> ASCII Space-Delimited  - values in columns of ten, for word",
        "                              processors and text editors.",
        " <3> Data Interchange (DIF) - for spreadsheets that read DIF.",
        " <4> Lotus 'WKS' Format     - a worksheet for 123 or Symphony.",
        " <5> CompuTrac Data File    - added to an existing CompuTrac",
        "                              database (its MASTER file).",
        "",
        "Then choose the database and the file, and the drive and path of",
        "the output disk. The output file takes the name of the data file",
        "with the extension of its format (ASC, DIF or WKS).",
        "",
        " <Esc>  back to the QUOR Program Menu (answer Y to the question).",
    ]


def strategy_menu(t):
    return [
        "ANALYZE TRADING STRATEGIES",
        "",
        " <1> Select Trading Strategy Parameters - long and short trades,",
        "     crossover duration, records used, trading day, first trade.",
        " <2> Display Single Moving Average Trades - the trades made when",
        "     the close crosses one average.",
        " <3> Display Double Moving Average Trades - the trades made when a",
        "     short average crosses a long one.",
        " <4> Calculate Optimum Single Moving Average Period - tries every",
        "     period of a range and keeps the results.",
        " <5> Calculate Optimum Double Moving Average Periods - tries every",
        "     pair of periods of two ranges.",
        " <6> Display Optimization Results - sort the trials by any column",
        "     (gain, trades, drawdowns, ...) and list or print them.",
        "",
        "At most 1600 trials are run at a time.",
        "",
        " <Esc> or <Enter>  back to the program menu.",
    ]


def strategy_parameters(t):
    return [
        "SELECT TRADING STRATEGY PARAMETERS",
        "",
        "Type the letter of a parameter, then its new value and <Enter>.",
        "",
        " <A> Buy Long and Sell to Close: 0 = no, 1 = yes.",
        " <B> Sell Short and Buy to Close: 0 = no, 1 = yes.",
        " <C> Crossover Duration: how many periods in a row a crossing must",
        "     hold before it counts (1 or more).",
        " <D> Start Record: the first record the test uses.",
        " <E> End Record: the last record the test uses.",
        " <F> Trade at Close: 0 = on the day of the signal, 1 = the next day.",
        " <G> Ignore First Trade: 0 = no, 1 = yes.",
        "",
        " S        saves the parameters on disk.",
        " <Enter>  back to the strategy menu.",
        " <Esc>    back to the program menu.",
        "",
        "Values are whole numbers; a value out of range is refused.",
    ]


def rank_first(t):
    return [
        "QUOR+ PERFORMANCE ANALYSIS MENU (1 of 2)",
        "",
        " [A] sort by rank value      [B] sort by name    [C] sort by label",
        " [D] turn the rank order round (high to low / low to high)",
        " [E] technical ranking criteria: percentage change, averages,",
        "     ratios of price and portfolio items",
        " [F] ranking criteria over all items, by a formula of your own",
        "",
        " [G] performance listing: the ranked files with two detail items,",
        "     on the screen or the printer",
        " [H] standard printout       [I] custom printout",
        " [J] portfolio statement of the files held",
        " [K] form feed to the printer",
        " [L] line feed to the printer",
        "",
        "Listings stop on any key: <SPACEBAR> goes on, <Esc> ends.",
    ]


def rank_second(t):
    return [
        "QUOR+ PERFORMANCE ANALYSIS MENU (2 of 2)",
        "",
        " [M] run again on the same files with the current settings",
        " [N] choose another database and files, then run",
        " [O] settings: period, dates, printer and other choices",
        " [P] notes printed with the reports",
        " [Q] new system date (MM-DD-YY)",
        " [R] new system time (HH:MM)",
        "",
        " SCREENING",
        " [S] choose the items to screen by",
        " [T] set the lowest and highest values of the items",
        " [U] clear the screen values",
        " [V] keep only the files whose items lie within the values",
        "",
        " <Esc>  back to the QUOR Program Menu (answer Y to the question).",
    ]


PAGES = {
    1: launcher,
    2: access_main,
    3: access_edit,
    5: plot_main,
    6: plot_settings,
    7: export,
    8: strategy_menu,
    9: strategy_parameters,
    10: rank_first,
    11: rank_second,
}


def main():
    out = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for t in TYPES:
        for page, make in PAGES.items():
            lines = make(t)
            for line in lines:
                if len(line) > MAX_WIDTH or not line.isascii():
                    sys.exit(f"page {t}-{page}: line too long or not ASCII: {line!r}")
            if len(lines) > MAX_LINES:
                sys.exit(f"page {t}-{page}: {len(lines)} lines")
            with open(os.path.join(out, f"QUOR{t}-{page}.DOC"), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


if __name__ == "__main__":
    main()
