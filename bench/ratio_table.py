#!/usr/bin/env python3
"""Prints one table of the engine-over-reference ratios in Google Benchmark JSON files.

Each argument is the JSON output of one benchmark program run with --benchmark_repetitions.
A benchmark that compares reports a counter "ratio" (the engine's time over the reference's,
both measured in the same iterations) or, with several references, one counter
"ratio_<reference>" each; its label says what is compared. The table gives the minimum,
median and maximum of each ratio over the repetitions. A benchmark without a ratio is listed
too, with its median time, so that no program drops out of the table unseen.
"""

import json
import os
import statistics
import sys


def ratio_counters(run):
    return sorted(key for key in run if key == "ratio" or key.startswith("ratio_"))


def what_it_compares(label, counter):
    if counter == "ratio":
        return label or "-"
    reference = counter[len("ratio_"):].replace("_", " ")
    return f"{label} vs {reference}" if label else f"vs {reference}"


def rows_of(path):
    program = os.path.splitext(os.path.basename(path))[0]
    try:
        with open(path) as file:
            document = json.load(file)
    except (OSError, ValueError) as error:
        return [(program, "-", f"no results ({error})", None)]
    runs = {}
    for run in document.get("benchmarks", []):
        if run.get("run_type", "iteration") == "iteration":
            runs.setdefault(run["run_name"], []).append(run)
    rows = []
    for name, repetitions in runs.items():
        failed = [run for run in repetitions if run.get("error_occurred")]
        if failed:
            rows.append((program, name, "failed: " + failed[0].get("error_message", ""), None))
            continue
        label = repetitions[0].get("label", "")
        counters = ratio_counters(repetitions[0])
        if not counters:
            unit = repetitions[0].get("time_unit", "ns")
            time = statistics.median(run["real_time"] for run in repetitions)
            rows.append((program, name, f"{label or 'no reference'} ({time:.4g} {unit})", None))
        for counter in counters:
            values = sorted(run[counter] for run in repetitions if counter in run)
            rows.append((program, name, what_it_compares(label, counter), values))
    return rows


def main(paths):
    rows = [row for path in paths for row in rows_of(path)]
    header = ("program", "benchmark", "compares", "min", "median", "max", "n")
    table = [header]
    for program, name, compares, values in rows:
        if values:
            figures = (f"{values[0]:.3f}", f"{statistics.median(values):.3f}", f"{values[-1]:.3f}", str(len(values)))
        else:
            figures = ("-", "-", "-", "-")
        table.append((program, name, compares) + figures)
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    print("ratio = engine time / reference time, side by side in the same run (below 1: the engine is faster)")
    for index, row in enumerate(table):
        cells = [cell.ljust(width) if i < 3 else cell.rjust(width) for i, (cell, width) in enumerate(zip(row, widths))]
        print("  ".join(cells).rstrip())
        if index == 0:
            print("  ".join("-" * width for width in widths))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
