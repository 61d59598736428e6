#!/usr/bin/python3
"""Round trips that prove nothing is lost, checked by other PDF programs.

For every file of the shared corpus and every producer fixture, ostrel-tool rewrite (and
preview and rebrand of a package made with pack, for documents with hyperlinks) must give
files that qpdf --check accepts, with the same pages, that render the same (pdftoppm at a low
resolution, pixel for pixel) and whose link targets (/URI values, as qpdf --json shows them)
are the same bytes. replace must change exactly the link it was asked to change, rebrand the
address it was given. No command may exit 0 with a file qpdf likes less than the original. A
rendering difference counts as a fault only when a second renderer (mutool draw) sees it too;
when only one does, the two peers disagree about the original and the case is listed, not
failed.

The corpus figure: of the corpus files qpdf --check accepts, how many rewrite cleanly (qpdf
--check accepts the copy, the same pages, pdftoppm renders it pixel for pixel the same); each
file that does not is listed with the reason.

Every run of the tool that hangs, dies of a signal, exits with another code than 0 or 1, fails
without a message or prints a sanitizer report is a fault: ctest runs this with each build's
own tool, so under the asan preset it checks the corpus under AddressSanitizer and UBSan.

Exits 77 (skipped) when the corpus or the peer programs are absent.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shutil
import sys
import tempfile

from fixture_checks import run  # a run longer than its TIMEOUT counts as hung

SKIP = 77
PAGES = 4  # pages rendered per document
RESOLUTION = "20"
NEW_TARGET = "https://ostrel.example/replaced?by=round-trip"
SANITIZER = re.compile(r"Sanitizer|runtime error:")


def corpus_folder(source):
    configured = os.environ.get("OSTREL_CORPUS_DIR")
    if configured:
        return configured if os.path.isdir(configured) else None
    for up in ("..", os.path.join("..", "..")):
        candidate = os.path.join(source, up, "shared", "corpus", "qpdf")
        if os.path.isdir(candidate):
            return os.path.normpath(candidate)
    return None


def password_of(name):
    match = re.search(r"U=([^,.]*)", name)
    return match.group(1) if match else ""


def qpdf_check(path, password):
    code, _, _ = run(["qpdf", "--check", "--password=" + password, path])
    return code


def severity(code):
    """qpdf --check exits 0 for a sound file, 3 for one with warnings only, 2 for errors."""
    return 0 if code == 0 else 1 if code == 3 else 2


def page_count(path, password):
    """The pages qpdf finds walking the tree (a wrong /Count, which copies put right, aside)."""
    code, out, _ = run(["qpdf", "--json=2", "--json-key=pages", "--password=" + password, path])
    if code not in (0, 3):
        return None
    try:
        return len(json.loads(out)["pages"])
    except (ValueError, KeyError, TypeError):
        return None


def uri_values(path, password):
    """Every /URI value in the file, as a multiset of qpdf's JSON texts (byte-exact)."""
    code, out, err = run(["qpdf", "--json=2", "--json-key=qpdf", "--password=" + password,
                          path])
    if code not in (0, 3):
        return None
    values = collections.Counter()

    def walk(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "/URI" and isinstance(value, str):
                    values[value] += 1
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    try:
        walk(json.loads(out))
    except ValueError:  # qpdf gave up half-way through a damaged file
        return None
    return values


def render(tool, path, password, folder):
    """The first pages as raw pixel files, or None when the renderer refuses the file."""
    os.makedirs(folder)
    if tool == "pdftoppm":
        args = ["pdftoppm", "-r", RESOLUTION, "-f", "1", "-l", str(PAGES), "-gray"]
        if password:
            args += ["-upw", password]
        code, _, _ = run(args + [path, os.path.join(folder, "p")])
    else:
        args = ["mutool", "draw", "-q", "-r", RESOLUTION, "-c", "gray",
                "-o", os.path.join(folder, "p%d.pgm")]
        if password:
            args += ["-p", password]
        code, _, _ = run(args + [path, "1-%d" % PAGES])
    if code != 0:
        return None
    pages = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            pages.append(f.read())
    return pages


class Checker:
    def __init__(self, tool, base_exe, scratch):
        self.tool = tool
        self.base_exe = base_exe
        self.scratch = scratch

    def ostrel(self, report, *args):
        """Runs the tool; a hang, a signal, an exit code other than 0 and 1, a failure without
        a message or a sanitizer report (the asan build's tools) is a fault of the report."""
        code, out, err = run([self.tool] + list(args))
        if code is None:
            report["faults"].append("%s hung" % args[0])
        elif code not in (0, 1) or (code == 1 and not err.strip()) or SANITIZER.search(err):
            report["faults"].append("%s exit %d: %s" % (args[0], code, err.strip()[-2000:]))
        return code, out, err

    def qpdf_worse(self, original, copy, password, what):
        """A fault when qpdf likes `copy` less than `original`, else None."""
        code, out, _ = run(["qpdf", "--check", "--password=" + password, copy])
        if code == 0:
            return None
        original_code = qpdf_check(original, password)
        # The copy may not fare worse than the original: warnings only where the original
        # has them too, errors only where it has errors.
        if severity(code) > severity(original_code):
            return "%s: qpdf --check exit %s: %s" % (what, code,
                                                     out.decode("utf-8", "replace")[:300])
        return None

    def same_document(self, original, copy, password, work, what, report=None):
        """What is wrong with `copy` against `original` (faults, notes). With `report`, also
        whether the copy is a clean rewrite for the corpus figure, and why not."""
        faults, notes = [], []
        unclean = []
        worse = self.qpdf_worse(original, copy, password, what)
        if worse:
            faults.append(worse)
        copy_code = qpdf_check(copy, password)
        if copy_code not in (0, 3):
            unclean.append("qpdf --check rejects the copy (exit %s)" % copy_code)
        pages_in, pages_out = page_count(original, password), page_count(copy, password)
        if pages_in is not None and pages_in != pages_out:
            faults.append("%s: %s pages instead of %s" % (what, pages_out, pages_in))
            unclean.append("%s pages instead of %s" % (pages_out, pages_in))
        uris_in, uris_out = uri_values(original, password), uri_values(copy, password)
        if uris_in is not None and uris_out is None:
            faults.append("%s: qpdf --json does not read the output" % what)
        elif uris_in is not None and uris_in != uris_out:
            faults.append("%s: link targets differ: lost %s, gained %s" %
                          (what, dict(uris_in - (uris_out or {})),
                           dict((uris_out or collections.Counter()) - uris_in)))
        poppler_in = render("pdftoppm", original, password, os.path.join(work, what + ".pi"))
        if poppler_in is not None:
            poppler_out = render("pdftoppm", copy, password, os.path.join(work, what + ".po"))
            if poppler_in != poppler_out:
                unclean.append("pdftoppm renders it differently")
                mupdf_in = render("mutool", original, password, os.path.join(work, what + ".mi"))
                mupdf_out = render("mutool", copy, password, os.path.join(work, what + ".mo"))
                if mupdf_in is None or mupdf_in == mupdf_out:
                    notes.append("%s: pdftoppm renders it differently, mutool the same" % what)
                else:
                    faults.append("%s: renders differently in pdftoppm and in mutool" % what)
        if report is not None:
            report["clean"] = not unclean
            report["reason"] = "; ".join(unclean) or None
        return faults, notes

    def check(self, item):
        path, password, in_corpus = item
        name = os.path.basename(path)
        work = tempfile.mkdtemp(dir=self.scratch)
        report = {"name": name, "loaded": False, "refusal": None, "faults": [], "notes": [],
                  "replaced": False, "previewed": False, "rebranded": False,
                  "corpus": in_corpus, "accepted": qpdf_check(path, password) in (0, 3),
                  "clean": False, "reason": None}
        try:
            out = os.path.join(work, "rewritten.pdf")
            code, _, err = self.ostrel(report, "rewrite", path, out, "--password", password)
            if code is None:
                return report
            if code != 0:
                # A refusal is exit 1 with the engine's message (anything else is a fault).
                report["refusal"] = err.strip().split(": ", 1)[-1] or "exit %d" % code
                report["reason"] = "refused: " + report["refusal"].splitlines()[0]
                return report
            report["loaded"] = True
            faults, notes = self.same_document(path, out, password, work, "rewrite", report)
            report["faults"] += faults
            report["notes"] += notes

            code, links, _ = self.ostrel(report, "links", path, "--password", password, "--json")
            results = json.loads(links) if code == 0 else []
            annotations = [r for r in results if r["kind"] == "link"]
            if annotations:
                self.check_replace(path, password, annotations[0], results, work, report)
            if results and self.base_exe:
                self.check_preview(path, password, work, report)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return report

    def check_replace(self, path, password, link, results, work, report):
        report["replaced"] = True
        out = os.path.join(work, "replaced.pdf")
        code, _, err = self.ostrel(report, "replace", path, out, "--password", password,
                                   "--set", "%d=%s" % (link["index"], NEW_TARGET))
        if code != 0:
            if code == 1:
                report["faults"].append("replace refused: %s" % err.strip())
            return
        before, after = uri_values(path, password), uri_values(out, password)
        if before is None or after is None:
            return
        lost, gained = before - after, after - before
        # One link target gives way to the new one, or, where something else a reader runs
        # shares it (a bookmark's action, say), stays for that and the link gets its own; every
        # other target keeps its bytes, and every other hyperlink its value.
        new_key = [k for k in gained if NEW_TARGET in k]
        replaced = len(lost) == 1 and len(new_key) == 1 and gained[new_key[0]] == sum(
            lost.values()) and len(gained) == 1
        copied = not lost and len(new_key) == 1 and gained[new_key[0]] == 1 and len(gained) == 1
        if not replaced and not copied:
            report["faults"].append("replace: expected one target replaced, lost %s, gained %s"
                                    % (dict(lost), dict(gained)))
        code, links, _ = self.ostrel(report, "links", out, "--password", password, "--json")
        if code == 0:
            # One annotation object in the /Annots of several pages is one link: it changes on
            # each of them.
            same = [r["index"] for r in results
                    if (r["source"], r["ids"]) == (link["source"], link["ids"])]
            now = [(r["source"], r["page"], r["value"]) for r in json.loads(links)]
            wanted = [(r["source"], r["page"], NEW_TARGET if r["index"] in same else r["value"])
                      for r in results]
            if sorted(now) != sorted(wanted):
                report["faults"].append("replace: other hyperlinks changed: %s" % sorted(
                    set(now) ^ set(wanted))[:4])
        if page_count(out, password) != page_count(path, password):
            report["faults"].append("replace: page count changed")
        worse = self.qpdf_worse(path, out, password, "replace")
        if worse:
            report["faults"].append(worse)

    def check_preview(self, path, password, work, report):
        packed = os.path.join(work, "packed.exe")
        args = ["pack", "--exe", self.base_exe, "--pdf", path, "-o", packed]
        if password:
            args += ["--password", password]
        code, _, err = self.ostrel(report, *args)
        if code != 0:
            report["notes"].append("pack refused: " + err.strip())
            return
        report["previewed"] = True
        out = os.path.join(work, "preview.pdf")
        code, _, err = self.ostrel(report, "preview", packed, out)
        if code != 0:
            if code == 1:
                report["faults"].append("preview refused: %s" % err.strip())
            return
        faults, notes = self.same_document(path, out, password, work, "preview")
        report["faults"] += faults
        report["notes"] += notes
        self.check_rebrand(path, password, packed, work, report)

    def check_rebrand(self, path, password, packed, work, report):
        """The first row of the packed document's table gets a new value; the copy may not
        fare worse with qpdf than the original and keeps its pages."""
        code, _, err = self.ostrel(report, "rebrand", packed, os.path.join(work, "rebranded.pdf"),
                                   "--set", "0=" + NEW_TARGET)
        if code != 0:
            # A value the document's fonts cannot show is refused with a message (anything
            # else is a fault).
            if code == 1:
                report["notes"].append("rebrand refused: " + err.strip())
            return
        report["rebranded"] = True
        out = os.path.join(work, "rebranded.pdf")
        worse = self.qpdf_worse(path, out, password, "rebrand")
        if worse:
            report["faults"].append(worse)
        pages_in = page_count(path, password)
        if pages_in is not None and page_count(out, password) != pages_in:
            report["faults"].append("rebrand: page count changed")


def sample(files, limit):
    """An evenly spread, fixed sample of at most `limit` files."""
    if len(files) <= limit:
        return files
    step = len(files) / limit
    return [files[int(i * step)] for i in range(limit)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--limit", type=int,
                        default=int(os.environ.get("OSTREL_ROUND_TRIP_FILES", "1000")))
    options = parser.parse_args()

    corpus = corpus_folder(options.source)
    if corpus is None:
        print("skipped: no corpus beside the checkout (../shared/corpus/qpdf)")
        return SKIP
    missing = [p for p in ("qpdf", "pdftoppm", "mutool") if shutil.which(p) is None]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    base_exe = os.path.join(options.source, "fuzz", "package_seeds", "no_package.exe")
    if not os.path.isfile(base_exe):
        base_exe = None

    files = sorted(os.path.join(corpus, f) for f in os.listdir(corpus) if f.endswith(".pdf"))
    items = [(f, password_of(os.path.basename(f)), True) for f in sample(files, options.limit)]
    fixtures = os.path.join(options.source, "tests", "fixtures", "producers")
    for name in sorted(os.listdir(fixtures)) if os.path.isdir(fixtures) else []:
        if name.endswith(".pdf"):
            protected = "_rc4" in name or "_encrypted" in name
            items.append((os.path.join(fixtures, name), "user-pw" if protected else "", False))
    scratch = tempfile.mkdtemp(prefix="ostrel_round_trip_")
    checker = Checker(os.path.abspath(options.tool), base_exe, scratch)
    workers = min(8, max(2, os.cpu_count() or 2))
    try:
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            reports = list(pool.map(checker.check, items))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    refusals = collections.Counter(r["refusal"].splitlines()[0] for r in reports
                                   if r["refusal"])
    loaded = sum(r["loaded"] for r in reports)
    print("%d files tried (%d of the corpus, %d fixtures), %d rewritten and compared (%d also "
          "replaced, %d also packed, previewed and rebranded), %d refused" %
          (len(reports), sum(r["corpus"] for r in reports),
           sum(not r["corpus"] for r in reports), loaded, sum(r["replaced"] for r in reports),
           sum(r["rebranded"] for r in reports), len(reports) - loaded))
    for reason, count in refusals.most_common():
        print("  %4d  %s" % (count, reason))
    accepted = [r for r in reports if r["corpus"] and r["accepted"]]
    clean = sum(r["clean"] for r in accepted)
    if accepted:
        print("corpus figure: %d of the %d corpus files qpdf --check accepts rewrite cleanly "
              "(%.1f%%)" % (clean, len(accepted), 100.0 * clean / len(accepted)))
    for r in accepted:
        if not r["clean"]:
            print("  not clean: %s: %s" % (r["name"], r["reason"]))
    for r in reports:
        for note in r["notes"]:
            print("note: %s: %s" % (r["name"], note))
    faults = [(r["name"], f) for r in reports for f in r["faults"]]
    for name, fault in faults:
        print("FAULT: %s: %s" % (name, fault))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
