#!/usr/bin/env python3
"""Prints one table of the engine-over-reference ratios in Google Benchmark JSON files.

Each argument is the JSON output of one benchmark program run with --benchmark_repetitions.
A benchmark that compares reports a counter "ratio" (the engine's time over the reference's,
both measured in the same iterations) or, with several references, one counter
"ratio_<reference>" each; its label says what is compared. The table gives the minimum,
median and maximum of each ratio over the repetitions. A benchmark without a ratio is listed
too, with its median time, so that no program drops out of the table unseen.

Runs that time a level's frames (a counter frame_p99_ms, labelled "<level>, <display>") get a second
table: the medians of their frame times, their share of frames held within budget, the process's
processor time per frame (cpu_frame_ms) and that over the demo level's (the run labelled "demo
level") on the same display; then each level's 99th percentile in the window over the one offscreen.

A benchmark that ended with an error (Google Benchmark's SkipWithError, which leaves the program's
exit status at 0), and a file that cannot be read, are named on stderr with the message, and the
exit status is then 1.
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


def document_of(path):
    """The file's JSON and None, or None and why it could not be read."""
    try:
        with open(path) as file:
            return json.load(file), None
    except (OSError, ValueError) as error:
        return None, error


def program_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def repetitions_of(document):
    """The iteration runs of each benchmark (not the aggregates), by run name, in the file's order."""
    runs = {}
    for run in document.get("benchmarks", []):
        if run.get("run_type", "iteration") == "iteration":
            runs.setdefault(run["run_name"], []).append(run)
    return runs


def error_of(repetitions):
    """The message of the first repetition that ended with an error, or None."""
    failed = [run for run in repetitions if run.get("error_occurred")]
    return failed[0].get("error_message", "") if failed else None


def rows_of(path):
    program = program_of(path)
    document, error = document_of(path)
    if document is None:
        return [(program, "-", f"no results ({error})", None)]
    rows = []
    for name, repetitions in repetitions_of(document).items():
        error = error_of(repetitions)
        if error is not None:
            rows.append((program, name, "failed: " + error, None))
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


FRAME_COUNTERS = ("frame_ms", "frame_p95_ms", "frame_p99_ms", "frame_ms_max", "load_frame_ms_max", "held",
                  "cpu_frame_ms")
BASELINE_LEVEL = "demo level"


def frame_rows_of(path):
    """Runs that time frames (a counter frame_p99_ms): the medians of their frame times."""
    document, _ = document_of(path)
    if document is None:
        return []
    runs = {}
    for run in document.get("benchmarks", []):
        if run.get("run_type", "iteration") == "iteration" and "frame_p99_ms" in run:
            runs.setdefault((run.get("label", ""), run["run_name"]), []).append(run)
    return [(label or name, [statistics.median(run[c] for run in reps) for c in FRAME_COUNTERS])
            for (label, name), reps in runs.items()]


def level_and_display(name):
    level, _, display = name.rpartition(", ")
    return level, display


def over(value, baseline):
    return f"{value / baseline:.2f}" if baseline else "-"


def print_frame_table(paths):
    rows = [row for path in paths for row in frame_rows_of(path)]
    if not rows:
        return
    by_level = {level_and_display(name): values for name, values in rows}
    header = ("frames of", "mean ms", "p95 ms", "p99 ms", "max ms", "loading max ms", "held", "CPU ms/frame",
              "CPU / demo level")
    table = [header]
    for name, values in rows:
        *times, held, processor = values
        baseline = by_level.get((BASELINE_LEVEL, level_and_display(name)[1]))
        table.append((name,) + tuple(f"{value:.1f}" for value in times) +
                     (f"{held:.0%}", f"{processor:.2f}", over(processor, baseline[-1] if baseline else 0)))
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    print()
    print("frame times, medians over the repetitions (wall clock between the starts of frames); held: the share")
    print("of frames within 1.25 x 1/60 s; CPU ms/frame: the game process's processor time over the level's frames")
    print("(all its threads: the game's, Mesa's rasterizer's, the mixer's), per frame; CPU / demo level: that over")
    print("the demo level's on the same display. In a window the X server (Xvfb) is another process: its time is")
    print("not counted.")
    for index, row in enumerate(table):
        print("  ".join(cell.ljust(w) if i == 0 else cell.rjust(w) for i, (cell, w) in enumerate(zip(row, widths))))
        if index == 0:
            print("  ".join("-" * w for w in widths))
    levels = [level for level, display in by_level if display == "window" and (level, "offscreen") in by_level]
    if levels:
        ratios = (f"{level} {over(by_level[level, 'window'][2], by_level[level, 'offscreen'][2])}" for level in levels)
        print("p99 in the window / p99 offscreen: " + ", ".join(ratios))


def failures_of(path):
    """(program, benchmark, message) of each benchmark in the file that ended with an error."""
    document, error = document_of(path)
    if document is None:
        return [(program_of(path), "-", f"no results ({error})")]
    failures = []
    for name, repetitions in repetitions_of(document).items():
        error = error_of(repetitions)
        if error is not None:
            failures.append((program_of(path), name, error))
    return failures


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
    print_frame_table(paths)
    failures = [failure for path in paths for failure in failures_of(path)]
    for program, name, message in failures:
        print(f"{program}: {name} failed: {message}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
