"""Prints bench/run's table from Google Benchmark JSON reports.

One row per benchmark: its median time per iteration as "ours", or, for a
benchmark that times a reference beside ours, its ours_us and reference_us
counters and their ratio (with the middle half of the pairs' ratios when it
gives ratio_q1 and ratio_q3, and a second row of CPU time when it gives
cpu_ours_us and cpu_reference_us); a memory benchmark its peak_MB, load_MB
and after_MB counters.
"""

import json
import sys


def fmt(us):
    if us >= 1e6:
        return f"{us / 1e6:.2f} s"
    if us >= 1e3:
        return f"{us / 1e3:.2f} ms"
    return f"{us:.1f} us"


TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def rows(report):
    for b in report.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            yield b["run_name"], "skipped: " + b.get("error_message", ""), "-", "-"
            continue
        name = b.get("run_name", b["name"])
        if "saves" in b:
            yield name, f"{fmt(b['frame_us'])}, {b['saves']:.0f} saves", "-", "-"
        elif "peak_MB" in b:
            memory = f"{b['peak_MB']:.1f} MB peak ({b['load_MB']:.1f} MB by the load, {b['after_MB']:.1f} MB after)"
            yield name, memory, "-", "-"
        elif "ours_us" in b and "reference_us" in b:
            ours, ref = b["ours_us"], b["reference_us"]
            ratio = f"{ours / ref:.2f}x" if ref > 0 else "-"
            if "ratio_q1" in b and "ratio_q3" in b:
                ratio += f" ({b['ratio_q1']:.2f}-{b['ratio_q3']:.2f}x)"
            yield name, fmt(ours), fmt(ref), ratio
            if "cpu_ours_us" in b and "cpu_reference_us" in b:
                ours, ref = b["cpu_ours_us"], b["cpu_reference_us"]
                yield name + " (CPU)", fmt(ours), fmt(ref), f"{ours / ref:.2f}x" if ref > 0 else "-"
        else:
            yield name, fmt(b["real_time"] * TO_US[b.get("time_unit", "ns")]), "-", "-"


def main(paths):
    table = [("work", "ours", "reference", "ratio")]
    for path in paths:
        with open(path) as f:
            table.extend(rows(json.load(f)))
    widths = [max(len(r[i]) for r in table) for i in range(4)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(table[0]))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table[1:]:
        print(line(r))


if __name__ == "__main__":
    main(sys.argv[1:])
