#!/usr/bin/env python3
"""Writes the balance page from the runs of scripts/balance.sh.

Each run folder holds SEED.out (the game's log, with a "report {...}" line every game minute),
SEED.json (the final report), SEED.status (the exit code) and SEED/analytics.jsonl. economy.json is
`packwarden --economy --format json` over the levels the runs reached. The page is index.html
beside PNG charts, with relative links only, so that it opens from the file system.
"""
import argparse
import html
import json
import math
import os
import re
import statistics
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

STALL_S = 60  # longest_idle_s from which a run counts as stalled
REPORT = re.compile(r"report (\{.*\})\s*$")
SERIES = [  # key, title, y label
    ("portal_level", "Portal level", "level"),
    ("gold", "Gold held", "gold"),
    ("gold_spent", "Gold spent (total)", "gold"),
    ("items_owned", "Items owned", "items"),
    ("upgrades", "Upgrade levels bought", "levels"),
    ("companions", "Companion kinds obtained", "kinds"),
    ("minions", "Minions alive", "minions"),
    ("kills", "Kills (hero's side)", "kills"),
]


def read_run(folder, seed):
    run = {"seed": seed, "series": [], "final": None, "status": None, "starts": []}
    out = os.path.join(folder, f"{seed}.out")
    if os.path.exists(out):
        with open(out, errors="replace") as f:
            for line in f:
                m = REPORT.search(line)
                if m:
                    try:
                        run["series"].append(json.loads(m.group(1)))
                    except json.JSONDecodeError:
                        pass
    path = os.path.join(folder, f"{seed}.json")
    if os.path.exists(path):
        with open(path) as f:
            run["final"] = json.load(f)
    path = os.path.join(folder, f"{seed}.status")
    if os.path.exists(path):
        with open(path) as f:
            run["status"] = int(f.read().strip() or 1)
    path = os.path.join(folder, str(seed), "analytics.jsonl")
    if os.path.exists(path):
        with open(path, errors="replace") as f:
            for line in f:
                try:
                    e = json.loads(line)
                except json.JSONDecodeError:
                    continue
                if e.get("event") == "level_start":
                    run["starts"].append((e.get("t", 0) / 60, e["params"]["id"]))
    return run


def longest_idle(run):
    values = [r.get("longest_idle_s", 0) for r in run["series"]]
    if run["final"]:
        values.append(run["final"].get("longest_idle_s", 0))
    return max(values) if values else None


def stalled(run):
    idle = longest_idle(run)
    return run["status"] != 0 or idle is None or idle >= STALL_S


def matrix(runs, key, minutes):
    """Rows of seeds, columns of game minutes 1..minutes; NaN where a run has no report."""
    m = np.full((len(runs), minutes), np.nan)
    for i, run in enumerate(runs):
        for r in run["series"]:
            minute = round(r["frames"] / 3600)
            if 1 <= minute <= minutes:
                m[i, minute - 1] = r.get(key, np.nan)
    return m


def band_chart(runs, key, title, ylabel, minutes, path):
    m = matrix(runs, key, minutes)
    x = np.arange(1, minutes + 1)
    fig, ax = plt.subplots(figsize=(6.4, 3.6), dpi=100)
    for i, run in enumerate(runs):
        ax.plot(x, m[i], lw=0.6, alpha=0.45, color="red" if stalled(run) else "grey")
    # A minute that no run reached is all NaN: numpy warns, the chart leaves a gap.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        lo = np.nanpercentile(m, 10, axis=0)
        hi = np.nanpercentile(m, 90, axis=0)
        med = np.nanmedian(m, axis=0)
    ax.fill_between(x, lo, hi, color="tab:blue", alpha=0.25, label="10–90% of seeds")
    ax.plot(x, med, color="tab:blue", lw=2, label="median")
    ax.set_title(title)
    ax.set_xlabel("minutes of game time")
    ax.set_ylabel(ylabel)
    ax.grid(alpha=0.3)
    ax.legend(loc="upper left", fontsize=8)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return med


def outcomes(runs):
    """(level, sent home) for every dungeon whose end is known: the next dungeon started lower
    when the hero was sent home, at the same level or deeper when he won."""
    result = []
    for run in runs:
        starts = run["starts"]
        for (_, level), (_, following) in zip(starts, starts[1:]):
            result.append((level, following < level))
    return result


def home_chart(runs, rooms_of, path):
    data = outcomes(runs)
    fig, (a1, a2) = plt.subplots(1, 2, figsize=(9.6, 3.6), dpi=100,
                                 gridspec_kw={"width_ratios": [3, 1]})
    if data:
        top = max(level for level, _ in data)
        width = max(5, int(math.ceil(top / 25 / 5.0)) * 5)  # about 25 bins
        for rooms, color in ((3, "tab:green"), (6, "tab:red")):
            bins = {}
            for level, home in data:
                if rooms_of(level) != rooms:
                    continue
                b = (max(level, 1) - 1) // width
                n, k = bins.get(b, (0, 0))
                bins[b] = (n + 1, k + int(home))
            xs = sorted(bins)
            a1.plot([b * width + width / 2 for b in xs], [bins[b][1] / bins[b][0] for b in xs],
                    marker="o", ms=3, color=color, label=f"{rooms}-room dungeons")
        a1.set_xlabel(f"portal level (bins of {width})")
        for i, rooms in enumerate((3, 6)):
            sel = [home for level, home in data if rooms_of(level) == rooms]
            share = sum(sel) / len(sel) if sel else 0
            a2.bar(i, share, color="tab:green" if rooms == 3 else "tab:red")
            a2.text(i, share, f"{share:.0%}\nof {len(sel)}", ha="center", va="bottom", fontsize=8)
        a2.set_xticks([0, 1], ["3 rooms", "6 rooms"])
        a2.set_ylim(0, 1.15)
    a1.set_ylabel("share sent home")
    a1.set_ylim(0, 1.05)
    a1.set_title("Dungeons that send the hero home, by level")
    a1.grid(alpha=0.3)
    a1.legend(fontsize=8)
    a2.set_title("by room count")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def afford(runs, economy, path):
    """Minutes from owning n items to owning n + 1: measured, and by the economy's expected gold
    of the dungeons each run cleared (at the level it played) against the next item's price."""
    prices = [i["buy_price"] for i in economy["items"]]
    gold_at = {l["level"]: l["expected_gold"] for l in economy["levels"]}
    measured, formula = {}, {}
    for run in runs:
        s = run["series"]
        if not s:
            continue
        minutes = [r["frames"] / 3600 for r in s]
        owned = [r["items_owned"] for r in s]
        # Expected gold a minute: dungeons cleared that minute times their expected gold.
        rate, cleared = [], 0
        for r in s:
            d = r["dungeons_cleared"] - cleared
            cleared = r["dungeons_cleared"]
            rate.append(d * gold_at.get(r["portal_level"], 0))
        first = {}
        for t, n in zip(minutes, owned):
            for k in range(1, n + 1):
                first.setdefault(k, t)
        for n in sorted(first):
            if n >= len(prices):
                break
            if n + 1 in first:
                measured.setdefault(n + 1, []).append(first[n + 1] - first[n])
            start = minutes.index(first[n])
            total = 0
            for j in range(start + 1, len(s)):
                total += rate[j]
                if total >= prices[n]:
                    formula.setdefault(n + 1, []).append(minutes[j] - first[n])
                    break
    fig, ax = plt.subplots(figsize=(6.4, 3.6), dpi=100)
    for data, label, color, off in ((measured, "measured", "tab:blue", -0.12),
                                    (formula, "by the formulas", "tab:orange", 0.12)):
        for n, values in data.items():
            ax.scatter([n + off] * len(values), values, s=6, color=color, alpha=0.35)
        xs = sorted(data)
        ax.plot([n + off for n in xs], [statistics.median(data[n]) for n in xs], marker="o",
                color=color, label=f"{label} (median)")
    ax.set_xlabel("item number reached (list order, the price doubles each)")
    ax.set_ylabel("minutes since the item before")
    ax.set_title("Minutes of play to afford the next item")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return measured, formula


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--runs", required=True)
    p.add_argument("--economy", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--seeds", type=int, required=True)
    p.add_argument("--minutes", type=int, required=True)
    p.add_argument("--ads", default="fill")
    p.add_argument("--wall", type=float, default=0)
    a = p.parse_args()

    runs = [read_run(a.runs, s) for s in range(1, a.seeds + 1)]
    with open(a.economy) as f:
        economy = json.load(f)
    rooms = {l["level"]: l["rooms"] for l in economy["levels"]}

    charts = []
    medians = {}
    for key, title, ylabel in SERIES:
        name = f"{key}.png"
        medians[key] = band_chart(runs, key, title, ylabel, a.minutes, os.path.join(a.out, name))
        charts.append((name, title))
    home_chart(runs, lambda level: rooms.get(level, 6 if level % 5 == 0 else 3),
               os.path.join(a.out, "sent_home.png"))
    charts.append(("sent_home.png", "Dungeons that send the hero home"))
    afford(runs, economy, os.path.join(a.out, "afford.png"))
    charts.append(("afford.png", "Minutes to afford the next item"))

    cols = ["portal_level", "max_portal_level", "gold", "gold_spent", "items_owned", "upgrades",
            "companions", "minions", "kills", "dungeons_cleared", "dungeon_deaths", "revives"]
    rows = []
    for run in runs:
        final = run["final"] or (run["series"][-1] if run["series"] else {})
        idle = longest_idle(run)
        cells = "".join(f"<td>{final.get(c, '')}</td>" for c in cols)
        flag = ' class="stalled"' if stalled(run) else ""
        rows.append(f"<tr{flag}><td>{run['seed']}</td>{cells}"
                    f"<td>{'' if idle is None else f'{idle:.1f}'}</td>"
                    f"<td>{run['status']}</td></tr>")
    finals = [r["final"]["portal_level"] for r in runs if r["final"]]
    idles = [longest_idle(r) for r in runs if longest_idle(r) is not None]
    n_stalled = sum(stalled(r) for r in runs)
    summary = {
        "seeds": a.seeds, "minutes": a.minutes, "ads": a.ads, "wall_s": round(a.wall, 1),
        "median_portal_level_at_end": statistics.median(finals) if finals else None,
        "max_longest_idle_s": max(idles) if idles else None, "stalled_runs": n_stalled,
    }
    with open(os.path.join(a.out, "summary.json"), "w") as f:
        json.dump(summary, f, indent=2)
        f.write("\n")

    figures = "\n".join(f'<figure><img src="{n}" alt="{html.escape(t)}"><figcaption>'
                        f"{html.escape(t)}</figcaption></figure>" for n, t in charts)
    head = "".join(f"<th>{c}</th>" for c in ["seed"] + cols + ["longest_idle_s", "exit"])
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Packwarden balance</title>
<style>
body {{ font-family: sans-serif; margin: 1.5em; color: #222; }}
figure {{ display: inline-block; margin: 0.5em; vertical-align: top; }}
figcaption {{ font-size: 0.85em; color: #555; }}
table {{ border-collapse: collapse; font-size: 0.85em; }}
td, th {{ border: 1px solid #ccc; padding: 2px 6px; text-align: right; }}
tr.stalled td {{ background: #f8d0d0; color: #a00; }}
.note {{ color: #555; max-width: 60em; }}
</style></head><body>
<h1>Balance: {a.seeds} seeds × {a.minutes} minutes, ads {html.escape(a.ads)}</h1>
<p>Median portal level at the end: <b>{summary['median_portal_level_at_end']}</b>;
longest idle stretch of any run: <b>{summary['max_longest_idle_s']}</b> s;
stalled runs (idle for {STALL_S} s or more, or not ended well): <b>{n_stalled}</b>;
wall time of the runs: {summary['wall_s']} s.</p>
<p class="note">Each chart over time: a thin grey line per seed (red for a stalled one), the blue
line the median over seeds and the band the 10th to 90th percentile, read once a game minute.
A dungeon sent the hero home when the next one started at a lower level.
"By the formulas": the expected gold of the dungeons each run cleared, from
<code>packwarden --economy</code>, summed until it pays for the next item.</p>
{figures}
<h2>Runs</h2>
<table><tr>{head}</tr>
{''.join(rows)}
</table>
</body></html>
"""
    with open(os.path.join(a.out, "index.html"), "w") as f:
        f.write(page)
    print(json.dumps(summary))


if __name__ == "__main__":
    main()
