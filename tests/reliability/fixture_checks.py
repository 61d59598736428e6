"""What the tests over the producer fixtures (tests/fixtures/producers/*.pdf) share: running
the programs, what pdftotext and pdftoppm show, and the report of cases against the list of
those expected to pass."""
import glob
import os
import re
import shutil
import subprocess
import tempfile

try:
    import fitz
except ImportError:
    fitz = None

SKIP = 77
TIMEOUT = 120  # seconds for one program run
PASSWORDS = {
    "reportlab_links_rc4.pdf": "user-pw",
    "libreoffice_typed_encrypted.pdf": "user-pw",
}
RESOLUTION = 72  # pixels per inch: one pixel per point


def run(args):
    """(exit code or None when it timed out, standard output, standard error as text)."""
    try:
        done = subprocess.run(args, capture_output=True, timeout=TIMEOUT)
        return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, b"", "timed out"


def missing_readers(programs):
    """The readers among `programs` and PyMuPDF that are not installed."""
    missing = [p for p in programs if shutil.which(p) is None]
    if fitz is None:
        missing.append("PyMuPDF (python3-fitz)")
    return missing


def fixture_paths(source):
    return sorted(glob.glob(os.path.join(source, "tests", "fixtures", "producers", "*.pdf")))


def pdftotext_pages(path, password, layout=False):
    """The text of each page; with `layout`, as pdftotext lays out its lines (a gap on a line
    keeps the words after it on that line, where the reading order may move them)."""
    code, out, err = run(["pdftotext", "-upw", password, "-enc", "UTF-8"] +
                         (["-layout"] if layout else []) + [path, "-"])
    if code != 0:
        raise RuntimeError("pdftotext: " + err.strip())
    return out.decode("utf-8").split("\f")


def render(path, password, folder):
    """Each page as (width, height, gray pixels, a byte each)."""
    os.makedirs(folder)
    code, _, err = run(["pdftoppm", "-r", str(RESOLUTION), "-gray", "-upw", password, path,
                        os.path.join(folder, "p")])
    if code != 0:
        raise RuntimeError("pdftoppm: " + err.strip())
    pages = []
    for name in sorted(os.listdir(folder), key=lambda n: int(re.findall(r"\d+", n)[-1])):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        magic, width, height, depth, pixels = re.match(rb"(P5)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)",
                                                       data, re.S).groups()
        pages.append((int(width), int(height), pixels))
    return pages


def check_fixtures(fixtures, check, prefix):
    """{fixture name: check(path, scratch folder)} over every fixture, in a scratch folder
    removed at the end."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    try:
        return {os.path.basename(f): check(f, scratch) for f in fixtures}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def report(reports, expected_to_pass, fixtures):
    """Prints every case of `reports` ({fixture: {case: (passed, detail)}}) and returns the
    exit code: 1 when a case `expected_to_pass` names failed or did not run, or when it names
    a fixture that is not there. Ends with the rows to paste for fixtures that pass more."""
    unknown = sorted(set(expected_to_pass) - {os.path.basename(f) for f in fixtures})
    regressions, learned = [], {}
    passed = failed = 0
    for name, results in reports.items():
        expected = set(expected_to_pass.get(name, "").split())
        print(name)
        for case, (ok, detail) in results.items():
            passed += ok
            failed += not ok
            mark = "pass" if ok else ("FAIL" if case in expected else "fail")
            print("  %-4s  %-20s %s" % (mark, case, detail))
            if not ok and case in expected:
                regressions.append("%s %s: %s" % (name, case, detail))
        for case in sorted(expected - set(results)):
            print("  FAIL  %-20s not run" % case)
            regressions.append("%s %s: not run" % (name, case))
        passing = [case for case, (ok, _) in results.items() if ok]
        if set(passing) - expected:
            learned[name] = passing
    print("%d cases over %d fixtures: %d pass, %d fail" % (passed + failed, len(reports),
                                                          passed, failed))
    if learned:
        print("Passing now, and more than EXPECTED_TO_PASS says; its rows would be:")
        for name, passing in learned.items():
            print('    "%s": "%s",' % (name, " ".join(passing)))
    for name in unknown:
        print("FAULT: EXPECTED_TO_PASS names %s, which is not a fixture" % name)
    for line in regressions:
        print("FAULT: expected to pass: " + line)
    return 1 if regressions or unknown else 0
