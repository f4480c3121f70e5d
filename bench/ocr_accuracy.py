"""Scores the readings of bench/ocr_accuracy_benchmark.sh and prints the
table: per page the character accuracy of row 6 and of tesseract --psm 4 and
--psm 3, the CPU seconds of each, and for a turned page its ratios to its
upright version's; then the means.

    python3 ocr_accuracy.py DIR HALF
"""
import os
import sys
import unicodedata

import Levenshtein


def normalised(text):
    return "".join(unicodedata.normalize("NFKC", text).split())


def accuracy(truth, text):
    truth, text = normalised(truth), normalised(text)
    return 1 - Levenshtein.distance(truth, text) / max(1, len(truth))


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def cpu_seconds(path):
    """User + system seconds of /usr/bin/time -f '%e %U %S'; the last line
    (a status line may come first)."""
    lines = [line for line in read(path).splitlines() if line.strip()]
    if not lines:
        return float("nan")
    parts = lines[-1].split()
    try:
        return float(parts[1]) + float(parts[2])
    except (IndexError, ValueError):
        return float("nan")


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def main():
    dir, half = sys.argv[1], sys.argv[2]
    runs = os.path.join(dir, "runs")
    rows = []
    with open(os.path.join(dir, "pages.tsv"), encoding="utf-8") as f:
        next(f)
        for line in f:
            id, page_half, kind, upright, variant, _pdf, _image, truth = line.rstrip("\n").split("\t")
            if half != "all" and page_half != half:
                continue
            truth_text = read(os.path.join(dir, truth))
            row = {"id": id, "kind": kind, "upright": upright, "variant": variant,
                   "chars": len(normalised(truth_text))}
            for what, stem in (("row6", f"row6/{id}"), ("psm4", f"tesseract/{id}.psm4"),
                               ("psm3", f"tesseract/{id}.psm3")):
                row[what] = accuracy(truth_text, read(os.path.join(runs, stem + ".txt")))
                row[what + "_s"] = cpu_seconds(os.path.join(runs, stem + ".time"))
            rows.append(row)
    by_id = {row["id"]: row for row in rows}

    print(f"{'page':44} {'variant':38} {'chars':>5} {'row6':>6} {'psm4':>6} {'psm3':>6} {'r6-best':>7} "
          f"{'row6 s':>7} {'psm4 s':>7} {'psm3 s':>7} {'vs upright':>16}")
    for row in rows:
        best = max(row["psm4"], row["psm3"])
        note = ""
        if row["kind"] == "turned" and row["upright"] in by_id:
            up = by_id[row["upright"]]
            note = f"{row['row6'] / up['row6'] if up['row6'] > 0 else float('nan'):.3f} x{row['row6_s'] / up['row6_s']:.2f}"
        print(f"{row['id']:44} {row['variant']:38} {row['chars']:5d} {row['row6']:6.3f} {row['psm4']:6.3f} "
              f"{row['psm3']:6.3f} {row['row6'] - best:+7.3f} {row['row6_s']:7.2f} {row['psm4_s']:7.2f} "
              f"{row['psm3_s']:7.2f} {note:>16}")

    upright = [row for row in rows if row["kind"] == "upright"]
    turned = [row for row in rows if row["kind"] == "turned" and row["upright"] in by_id]
    if upright:
        m6, m4, m3 = (mean([row[w] for row in upright]) for w in ("row6", "psm4", "psm3"))
        better = "psm4" if m4 >= m3 else "psm3"
        print(f"\nupright pages ({len(upright)}), mean accuracy: row6 {m6:.4f}  psm4 {m4:.4f}  psm3 {m3:.4f}"
              f"  (better mode: {better})")
        below_mode = [row["id"] for row in upright if row["row6"] < row[better] - 0.01]
        below_best = [row["id"] for row in upright if row["row6"] < max(row["psm4"], row["psm3"]) - 0.01]
        print(f"  pages more than 0.01 below the better mode: {len(below_mode)} {' '.join(below_mode)}")
        print(f"  pages more than 0.01 below the better of the two on that page: {len(below_best)} "
              f"{' '.join(below_best)}")
        s6, s4, s3 = (mean([row[w + "_s"] for row in upright]) for w in ("row6", "psm4", "psm3"))
        print(f"  mean CPU seconds: row6 {s6:.2f}  psm4 {s4:.2f}  psm3 {s3:.2f}  (row6 / psm4 {s6 / s4:.2f})")
    if turned:
        ratios = [row["row6"] / by_id[row["upright"]]["row6"] for row in turned if by_id[row["upright"]]["row6"] > 0]
        times = [row["row6_s"] / by_id[row["upright"]]["row6_s"] for row in turned]
        print(f"\nturned pages ({len(turned)}): accuracy / upright's min {min(ratios):.3f} mean {mean(ratios):.3f}; "
              f"time / upright's max {max(times):.2f} mean {mean(times):.2f}")
        short = [row["id"] for row in turned if row["row6"] < 0.97 * by_id[row["upright"]]["row6"]]
        slow = [row["id"] for row in turned if row["row6_s"] > 2 * by_id[row["upright"]]["row6_s"]]
        print(f"  below 0.97 of upright: {len(short)} {' '.join(short)}")
        print(f"  over 2x upright's time: {len(slow)} {' '.join(slow)}")


if __name__ == "__main__":
    main()
