#!/usr/bin/env python3
"""Times whole `smmain print` runs to PDF written around shared forms (the default) against the
same runs written by cairo page by page (`--cairo-pdf`): labels per second, peak memory and PDF
bytes per label, for a serialised sheet run, identical labels, a serialised roll (one label a
page) and the long runs that bound memory. Figures, not checks: it never fails on a slow machine.

    python3 bench/smmain_pdf.py [BUILD_DIR] [--runs N] [--long]

--long adds the 140,000-label runs (five rows of product data of 28,000 labels each; about
half a minute with cairo).
"""
import json
import os
import statistics
import sys
import tempfile

import smmain_runs

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = [a for a in sys.argv[1:] if not a.startswith("--") and not a.isdigit()]
build = os.path.abspath(args[0] if args else os.path.join(root, "build"))
runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 5
smmain = os.path.join(build, "smmain")
example = os.path.join(root, "examples", "food-label.json")
serial = "Lot [+]0041 No.[++]000001"


def label_file(folder, serialised, roll):
    with open(example) as f:
        label = json.load(f)
    if serialised:
        label["controls"][3]["set"]["Text"] = serial
    if roll:
        # One label a page, the page the label's size: a roll.
        page = label["page"]
        page.update({"across": 1, "down": 1, "firstTop": 0, "firstLeft": 0,
                     "hPitch": page["labelWidth"], "vPitch": page["labelHeight"]})
    path = os.path.join(folder, "label.json")
    with open(path, "w") as f:
        json.dump(label, f)
    return path


def measure(title, quantity, serialised=False, roll=False, times=runs):
    figures = {}
    for writer, extra in (("forms", []), ("cairo", ["--cairo-pdf"])):
        with tempfile.TemporaryDirectory() as folder:
            count = quantity
            if quantity > 32767:
                # One run holds at most 32,767 labels of a row: longer runs are rows of data,
                # as a day's production is, each with its lot.
                rows = (quantity + 27999) // 28000
                data = os.path.join(folder, "rows.csv")
                with open(data, "w") as f:
                    f.write("qty\n" + "".join(f"{quantity // rows}\n" for _ in range(rows)))
                extra = extra + ["--data", data, "--qty-column", "qty"]
                count = None
            results = []
            for _ in range(times):
                label = label_file(folder, serialised, roll)  # counters start afresh
                results.append(smmain_runs.run(smmain, label, count, folder, extra))
        wall = statistics.median(r[0] for r in results)
        cpu = statistics.median(r[1] for r in results)
        rss = statistics.median(r[2] for r in results)
        size = statistics.median(r[3] for r in results)
        figures[writer] = wall
        print(f"{title:<34} {writer:<6} {quantity:>7}  {wall:7.2f} s  {cpu:7.2f} s"
              f"  {quantity / wall:9.0f}  {rss / 1024:7.1f} MiB  {size / quantity:8.1f}")
    print(f"{'':<34} forms is {figures['cairo'] / figures['forms']:.1f} times as fast")


print(f"median of {runs} runs; wall and CPU (user + system) time of the whole process")
print(f"{'run':<34} {'writer':<6} {'labels':>7}  {'wall':>9}  {'CPU':>9}  {'labels/s':>9}"
      f"  {'peak RSS':>11}  {'bytes/label':>8}")
measure("serial per label, 14-up A4", 14000, serialised=True)
measure("identical labels, 14-up A4", 14000)
measure("serial per label, roll", 14000, serialised=True, roll=True)
if "--long" in sys.argv:
    measure("serial per label, 14-up A4", 140000, serialised=True, times=1)
    measure("serial per label, roll", 140000, serialised=True, roll=True, times=1)
