#!/usr/bin/python3
"""Packages made by an earlier release (tests/fixtures/packages) load with the rows it showed.

Per package, against the listing recorded when it was made:
  - list --json shows as many rows, each row with the same kind and page, and the same value,
    or for a typed address a shorter one the recorded value starts with (words cut where the
    reader's rules end an address: a glued next word, trailing punctuation), or a longer one
    that starts with a recorded value ending in "-" (an address the reader's rules go on with
    at the next line);
  - links --json of its document (preview) gives, at every index the release gave, a result of
    the same kind, page and ids, with a value matched the same way (results after those are new
    ones and may be anything);
  - each row is the result the mask allowed (its allowed index), so the rows shown are the ones
    the publisher chose.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

TIMEOUT = 120
ADDRESS_STARTS = ("http://", "https://", "www.", "mailto:")


def run(args):
    done = subprocess.run(args, capture_output=True, timeout=TIMEOUT)
    if done.returncode != 0:
        raise RuntimeError("ostrel-tool %s exit %d: %s" % (
            args[1], done.returncode, done.stderr.decode("utf-8", "replace").strip()))
    return done.stdout


def allowed_indices(allow, count):
    if allow == "all":
        return list(range(count))
    indices = set()
    for part in allow.split(","):
        first, _, last = part.partition("-")
        indices.update(range(int(first), int(last or first) + 1))
    return sorted(i for i in indices if i < count)


def value_problem(kind, recorded, now):
    """Why `now` is not an acceptable value for a result recorded as `recorded` (or None)."""
    if now == recorded:
        return None
    if kind == "text" and recorded.startswith(now) and \
            any(now.lower().startswith(s) and len(now) > len(s) for s in ADDRESS_STARTS):
        return None
    if kind == "text" and recorded.endswith("-") and now.startswith(recorded):
        return None
    return "value %r, was %r" % (now, recorded)


def check_package(tool, exe, listing, work):
    problems = []
    rows = json.loads(run([tool, "list", exe, "--json"]))
    recorded_rows = {r["row"]: r for r in listing["list"]}
    now_rows = {r["row"]: r for r in rows}
    if sorted(now_rows) != sorted(recorded_rows):
        problems.append("rows %s, were %s" % (sorted(now_rows), sorted(recorded_rows)))
    for row, was in sorted(recorded_rows.items()):
        now = now_rows.get(row)
        if now is None:
            continue
        if (now["kind"], now["page"]) != (was["kind"], was["page"]):
            problems.append("row %d: %s on page %d, was %s on page %d" % (
                row, now["kind"], now["page"], was["kind"], was["page"]))
        why = value_problem(was["kind"], was["value"], now["value"])
        if why:
            problems.append("row %d: %s" % (row, why))

    copy = os.path.join(work, os.path.basename(exe) + ".pdf")
    run([tool, "preview", exe, copy])
    results = json.loads(run([tool, "links", copy, "--password", listing["password"], "--json"]))
    for was in listing["links"]:
        index = was["index"]
        if index >= len(results):
            problems.append("result %d is gone (%d results)" % (index, len(results)))
            continue
        now = results[index]
        if (now["kind"], now["page"], now["ids"]) != (was["kind"], was["page"], was["ids"]):
            problems.append("result %d: %s, page %d, ids %s; was %s, page %d, ids %s" % (
                index, now["kind"], now["page"], now["ids"], was["kind"], was["page"],
                was["ids"]))
        why = value_problem(was["kind"], was["value"], now["value"])
        if why:
            problems.append("result %d: %s" % (index, why))

    allowed = allowed_indices(listing["allow"], len(listing["links"]))
    for row, now in sorted(now_rows.items()):
        index = allowed[row] if row < len(allowed) else None
        result = results[index] if index is not None and index < len(results) else None
        if result is None or (result["kind"], result["page"], result["value"]) != (
                now["kind"], now["page"], now["value"]):
            problems.append("row %d is not result %s, which the mask allowed" % (row, index))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    tool = os.path.abspath(options.tool)
    folder = os.path.join(options.source, "tests", "fixtures", "packages")
    listings = sorted(glob.glob(os.path.join(folder, "*.json")))
    if not listings:
        print("FAULT: no packages in %s" % folder)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="ostrel_old_packages_") as work:
        for path in listings:
            with open(path, encoding="utf-8") as f:
                listing = json.load(f)
            name = os.path.basename(path)[:-len(".json")]
            try:
                problems = check_package(tool, os.path.join(folder, name + ".exe"), listing, work)
            except (RuntimeError, subprocess.TimeoutExpired, ValueError) as error:
                problems = [str(error)]
            print("%-4s  %s (%s, %d rows, made by %s)" % (
                "FAIL" if problems else "pass", name, listing["document"], len(listing["list"]),
                listing["made_by"]))
            for problem in problems:
                print("        " + problem)
            failed += bool(problems)
    print("%d of %d packages show the rows they showed when made" % (len(listings) - failed,
                                                                    len(listings)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
