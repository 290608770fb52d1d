"""One whole `smmain print` run to a PDF, timed as a process: what the benchmarks share."""
import os
import subprocess
import sys
import time


def run(smmain, label, quantity, folder, extra):
    """One run: wall seconds, CPU seconds, peak RSS in KiB, PDF bytes. `quantity` None: the
    run's own count (product data with a quantity column)."""
    pdf = os.path.join(folder, "out.pdf")
    count = [] if quantity is None else ["-n", str(quantity)]
    start = time.monotonic()
    child = subprocess.Popen([smmain, "print", label, *count, "-o", pdf, "--quiet"] + extra,
                             stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"smmain failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.path.getsize(pdf)
