#!/usr/bin/env python3
"""Times whole `smmain print --data` runs: N rows of distinct products printed to PDF, one label
each, rows per second and peak memory. Two labels: the food label (each row its own name, GTIN
and batch) and a back label whose EU nutrition table comes from each row's nutrients. Figures,
not checks: it never fails on a slow machine.

    python3 bench/smmain_merge.py [BUILD_DIR] [--runs N] [--rows 10000,100000]
"""
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = [a for i, a in enumerate(sys.argv[1:]) if not a.startswith("--")
        and sys.argv[i] not in ("--runs", "--rows")]
build = os.path.abspath(args[0] if args else os.path.join(root, "build"))
runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 3
sizes = ([int(n) for n in sys.argv[sys.argv.index("--rows") + 1].split(",")]
         if "--rows" in sys.argv else [10000, 100000])
smmain = os.path.join(build, "smmain")


def gtin(n):
    digits = "501234" + "%06d" % n
    total = sum(int(c) * (3 if i % 2 else 1) for i, c in enumerate(digits))
    return digits + str((10 - total % 10) % 10)


def food_label(folder):
    with open(os.path.join(root, "examples", "food-label.json")) as f:
        label = json.load(f)
    controls = label["controls"]
    controls[0]["set"] = {"Text": "${name}"}
    controls[3]["set"] = {"Text": "Lot ${batch} [+]0041"}
    del controls[5]["properties"]["code"]
    controls[5]["set"] = {"Text": "${gtin}"}
    return write(folder, "food.json", label)


def eu_label(folder):
    with open(os.path.join(root, "examples", "granola-back-eu.json")) as f:
        label = json.load(f)
    for control in label["controls"]:
        if control["name"] == "ProductName":
            control["set"] = {"Text": "${name}"}
        if control["name"] == "LotNumber":
            control["set"] = {"Text": "Lot ${batch} [+]0041"}
        if control["class"] == "NutriBox":
            control["calls"] = [{"method": "SetNutrients", "args": [
                '{"fat": ${fat}, "saturates": ${saturates}, "carbohydrate": ${carbohydrate}, '
                '"sugars": ${sugars}, "fibre": ${fibre}, "protein": ${protein}, '
                '"salt": ${salt}, "portion_g": 45, "portions_per_pack": 11}']}]
    return write(folder, "eu.json", label)


def write(folder, name, label):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        json.dump(label, f)
    return path


def data(folder, rows):
    path = os.path.join(folder, f"rows{rows}.csv")
    rng = random.Random(rows)
    with open(path, "w") as f:
        f.write("name,gtin,batch,fat,saturates,carbohydrate,sugars,fibre,protein,salt\n")
        for i in range(rows):
            # Plausible figures: the parts of 100 g add up to less than 100 g.
            fat = round(rng.uniform(1, 30), 1)
            fibre = round(rng.uniform(0, 9), 1)
            protein = round(rng.uniform(2, 20), 1)
            salt = round(rng.uniform(0, 2), 2)
            carbohydrate = round(rng.uniform(5, 95 - fat - fibre - protein - salt), 1)
            f.write(f"Product {i} granola,{gtin(i)},B{i:06d},{fat},{round(fat / 3, 1)},"
                    f"{carbohydrate},{round(carbohydrate / 4, 1)},{fibre},{protein},{salt}\n")
    return path


def run(folder, make_label, rows_file):
    label = make_label(folder)  # the counters start afresh
    pdf = os.path.join(folder, "out.pdf")
    start = time.monotonic()
    child = subprocess.Popen([smmain, "print", label, "--data", rows_file, "-o", pdf, "--quiet"],
                             stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"smmain failed with status {status}")
    return wall, usage.ru_maxrss


print(f"median of {runs} runs of the whole process; peak RSS as /usr/bin/time -v reports it")
print(f"{'label':<28} {'rows':>7}  {'wall':>8}  {'rows/s':>7}  {'peak RSS':>9}")
with tempfile.TemporaryDirectory() as folder:
    for title, make_label in (("food label", food_label), ("EU nutrition table", eu_label)):
        for rows in sizes:
            rows_file = data(folder, rows)
            results = [run(folder, make_label, rows_file) for _ in range(runs)]
            wall = statistics.median(r[0] for r in results)
            rss = statistics.median(r[1] for r in results)
            print(f"{title:<28} {rows:>7}  {wall:6.2f} s  {rows / wall:7.0f}  {rss / 1024:6.1f} MiB",
                  flush=True)
