#!/usr/bin/python3
"""Every producer fixture (tests/fixtures/producers/*.pdf) against what a reader shows: the
addresses a viewer's link finder finds in PyMuPDF's lines (reader_links.py), and a replaced
address checked with pdftotext and pdftoppm.

Per fixture, these cases:
  links           ostrel-tool links exits 0
  pN:listed       the typed addresses links lists for page N (kind "text") are, as a multiset,
                  the ones the link finder finds there
and for the first address the link finder finds on page N, replaced (ostrel-tool replace) by a
value V: "longer" (8 characters more), "shorter" (two thirds as long) or "much-longer" (twice as
long and 12 more), made of the address's start and letters every fixture page has:
  pN-V:saved      replace exits 0, condensing the value (when its note says so) to between 60
                  and 100 %; its notes follow
  pN-V:text       pdftotext of the saved page reads as before with only that address changed
                  (white space aside, and a gap after the new value; a word replace's note says
                  leaves the page may be gone); every other page reads as before
  pN-V:pixels     pdftoppm renders every page pixel for pixel as before but, on page N, inside
                  the old address's boxes (PyMuPDF, input), the new value's box (PyMuPDF,
                  output) and, where replace's note says the rest of the line moves, that
                  line's band; and no other glyph is drawn in the new value's box
A page that shows the same address at the same place (a header drawn from one Form XObject) may
change the same way, or not at all.

The test fails only when a case in EXPECTED_TO_PASS fails; every other result is reported.
Exits 77 (skipped) when pdftotext, pdftoppm or PyMuPDF (for /usr/bin/python3) is missing.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import sys
import tempfile

import numpy

import reader_links
from fixture_checks import (PASSWORDS, RESOLUTION, SKIP, fitz, fixture_paths, missing_readers,
                            pdftotext_pages, render, report, run)

# The notes replace prints on its error stream for the row it replaces (its index): how far the
# new value is condensed, how far the rest of its line moves (that line's band may then change),
# and which word would leave the page (it may then be gone from the text).
NOTE = r"^ostrel-tool replace: note: page (\d+), row (\d+): "
CONDENSED = re.compile(NOTE + r"the new value is condensed to (\d+) % to fit its place$")
MOVED = re.compile(NOTE + r"the new value does not fit its place even at 60 %; the rest of its "
                   r"line moves (\d+\.\d) pt to the right$")
LEAVES = re.compile(NOTE + r'"(.*)" would then leave the page$')

VALUES = ("longer", "shorter", "much-longer")
FILLER = "example.com/examples/" * 8
BOX_MARGIN = 1.5  # points around a box that anti-aliasing may touch

# The cases that pass, per fixture (names separated by spaces): a failure of one of these
# fails the test; the others are reported only. When the engine learns a case, add it here:
# the test's output ends with the rows to paste for every fixture that passes more than its row.
EXPECTED_TO_PASS = {
    "cairo_typed.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "calc_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "chromium_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "direct_annots.pdf": "links p1:listed",
    "docx_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "escape_targets.pdf": "links p1:listed",
    "fonts_groff.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "fonts_lualatex.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "fonts_reportlab.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "fonts_tex.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "fonts_type3.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "fop_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "ghostscript_links.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "ghostscript_typed.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "groff_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "impress_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "inkscape_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "latex_links.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels"),
    "libreoffice_actions.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "libreoffice_typed.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "libreoffice_typed_encrypted.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "lualatex_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "pdfapi2_layout.pdf": "links",
    "pdfkit_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "pdftex_bookmarks.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels"),
    "pdftex_typed.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "pikepdf_actions.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "prawn_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "pymupdf_links.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "pymupdf_links_objstm.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "pymupdf_typed.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "reportlab_links.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "reportlab_links_rc4.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "reportlab_ttf.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "reportlab_typed.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "scribus_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "subset_lacking.pdf": (
        "links p1:listed p1-longer:saved p1-longer:text p1-longer:pixels p1-shorter:saved "
        "p1-shorter:text p1-shorter:pixels p1-much-longer:saved p1-much-longer:text "
        "p1-much-longer:pixels"),
    "tcpdf_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-shorter:saved p2-shorter:text p2-shorter:pixels p2-much-longer:saved "
        "p2-much-longer:text p2-much-longer:pixels"),
    "uri_reference.pdf": "links p1:listed",
    "weasyprint_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "wkhtmltopdf_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
    "xelatex_layout.pdf": (
        "links p1:listed p2:listed p1-longer:saved p1-longer:text p1-longer:pixels "
        "p1-shorter:saved p1-shorter:text p1-shorter:pixels p1-much-longer:saved "
        "p1-much-longer:text p1-much-longer:pixels p2-longer:saved p2-longer:text "
        "p2-longer:pixels p2-shorter:saved p2-shorter:text p2-shorter:pixels "
        "p2-much-longer:saved p2-much-longer:text p2-much-longer:pixels"),
}


def new_values(old):
    """The values that replace `old`: {name: value}, without "shorter" when `old` is too short
    for a shorter address."""
    # A mail address typed without mailto: has no start of its own.
    match = reader_links.START.match(old)
    start = old[:match.end()] if match else ""

    def of_length(length):
        mail = start.lower() == "mailto:" or not start
        body = (("ex@" if mail else "") + FILLER)[:length - len(start)]
        letters = body.rstrip("./@")  # an address ends in a letter, not in punctuation
        return start + letters + "e" * (len(body) - len(letters))

    values = {"longer": of_length(len(old) + 8)}
    shorter = max(len(start) + 6, len(old) * 2 // 3)
    if shorter < len(old):
        values["shorter"] = of_length(shorter)
    values["much-longer"] = of_length(2 * len(old) + 12)
    return values


def spelled_out(text):
    return "".join(reader_links.LIGATURES.get(c, c) for c in text)


def normalized(text):
    """Text with ligatures spelled out and white space as single spaces."""
    return " ".join(spelled_out(text).split())


def prefix_pattern(text, whole=False):
    """A pattern for `text`, or (unless `whole`) any of its beginnings, the empty one too."""
    if whole:
        return re.escape(text)
    pattern = ""
    for c in reversed(text):
        pattern = "(?:" + re.escape(c) + pattern + ")?"
    return pattern


def replaced_text_problem(before, after, parts, new, leaving=()):
    """Why `after` does not read as `before` with the address (its parts, line by line) replaced
    by `new`; None when it does. pdftotext may join a hyphenated line break without the hyphen;
    the words `leaving` (named by replace's note as leaving the page) may be gone."""
    before, after = normalized(before), normalized(after)
    parts = [spelled_out(p) for p in parts]
    old = r"-?\s*".join([re.escape(p[:-1]) for p in parts[:-1]] + [re.escape(parts[-1])])
    match = re.search(old, before)
    if match is None:
        return "pdftotext does not show the address before"
    head, tail = before[:match.start()], before[match.end():]
    # A word the note names as leaving the page shows as far as the page reaches, or not at
    # all; so does the value itself.
    rest = re.escape(tail)
    for word in leaving:
        word = normalized(word)
        if word != new and re.escape(word) in rest:
            rest = rest.replace(re.escape(word), prefix_pattern(word), 1)
    value = prefix_pattern(new, whole=new not in leaving)
    if re.fullmatch(re.escape(head) + value + r" ?" + rest.replace(r"\ ", r"\ ?"), after):
        return None
    expected = head + new + tail
    at = next((i for i, (a, b) in enumerate(zip(expected, after)) if a != b),
              min(len(expected), len(after)))
    return "reads %r where %r was expected" % (after[max(0, at - 30):at + 40],
                                             expected[max(0, at - 30):at + 40])


def new_run(page, value):
    """Where a PyMuPDF page shows `value`: (its boxes, one per line, and the other characters
    drawn over them), or None when its text does not hold it."""
    chars = [(c, number, box) for number, line in enumerate(reader_links.page_lines(page))
             for c, box in line]
    at = "".join(c for c, _, _ in chars).find(value)
    if at < 0:
        return None
    lines = collections.defaultdict(list)
    for _, number, box in chars[at:at + len(value)]:
        lines[number].append(box)
    boxes = [(min(b[0] for b in line), min(b[1] for b in line), max(b[2] for b in line),
              max(b[3] for b in line)) for line in lines.values()]
    others = chars[:at] + chars[at + len(value):]
    covered = "".join(c for c, _, box in others if not c.isspace() and any(
        overlap(box[0], box[2], b[0], b[2]) > 0.5 and
        overlap(box[1], box[3], b[1], b[3]) > 0.5 * (b[3] - b[1]) for b in boxes))
    return boxes, covered


def overlap(a0, a1, b0, b1):
    return min(a1, b1) - max(a0, b0)


def outside_problem(before, after, boxes, band):
    """Why two renderings of a page differ outside the boxes (points) and the band (top,
    bottom in points) allowed to change; None when they do not."""
    width, height, a = before
    if after[:2] != (width, height):
        return "another size"
    if a == after[2]:
        return None
    a = numpy.frombuffer(a, numpy.uint8).reshape(height, width)
    b = numpy.frombuffer(after[2], numpy.uint8).reshape(height, width)
    allowed = numpy.zeros((height, width), bool)
    scale = RESOLUTION / 72.0
    for x0, y0, x1, y1 in boxes:
        allowed[max(0, int((y0 - BOX_MARGIN) * scale)):int((y1 + BOX_MARGIN) * scale) + 1,
                max(0, int((x0 - BOX_MARGIN) * scale)):int((x1 + BOX_MARGIN) * scale) + 1] = True
    if band:
        allowed[max(0, int(band[0] * scale)):int(band[1] * scale) + 1, :] = True
    ys, xs = numpy.nonzero((a != b) & ~allowed)
    if len(ys) == 0:
        return None
    return "%d pixels differ outside, within x %d-%d, y %d-%d" % (
        len(ys), xs.min(), xs.max(), ys.min(), ys.max())


class ReaderCheck:
    def __init__(self, tool, path, scratch):
        self.tool = tool
        self.path = path
        self.password = PASSWORDS.get(os.path.basename(path), "")
        self.work = tempfile.mkdtemp(dir=scratch)
        self.results = {}  # case -> (passed, detail)

    def record(self, case, passed, detail=""):
        self.results[case] = (passed, detail)

    def open(self, path):
        document = fitz.open(path)
        if document.needs_pass:
            document.authenticate(self.password)
        return document

    def check(self):
        with self.open(self.path) as document:
            found = [reader_links.page_addresses(page) for page in document]
        code, out, err = run([self.tool, "links", self.path, "--password", self.password,
                              "--json"])
        self.record("links", code == 0, "exit %s: %s" % (code, err.strip()) if code else "")
        results = json.loads(out) if code == 0 else []
        for number, addresses in enumerate(found, 1):
            if code != 0:
                self.record("p%d:listed" % number, False, "links failed")
                continue
            expected = collections.Counter(a.value for a in addresses)
            listed = collections.Counter(r["value"] for r in results
                                         if r["kind"] == "text" and r["page"] == number)
            missing, extra = expected - listed, listed - expected
            self.record("p%d:listed" % number, not missing and not extra, "%s%s" % (
                "missing %s" % sorted(missing) if missing else "",
                " extra %s" % sorted(extra) if extra else ""))
        try:
            self.texts = pdftotext_pages(self.path, self.password, layout=True)
            self.pixels = render(self.path, self.password, os.path.join(self.work, "before"))
        except RuntimeError as error:
            self.record("readers", False, str(error))
            return self.results
        for number, addresses in enumerate(found, 1):
            if addresses:
                self.check_replacements(number, addresses[0], found, results)
        return self.results

    def check_replacements(self, number, address, found, results):
        index = next((r["index"] for r in results if r["kind"] == "text" and
                      r["page"] == number and r["value"] == address.value), None)
        # Pages that show the same address at the same place may change with it.
        shared = [n for n, addresses in enumerate(found, 1) if n != number and
                  any(a.value == address.value and
                      numpy.allclose(a.boxes[0], address.boxes[0], atol=0.5)
                      for a in addresses)]
        for name, new in new_values(address.value).items():
            label = "p%d-%s" % (number, name)
            if index is None:
                for case in ("saved", "text", "pixels"):
                    self.record("%s:%s" % (label, case), False,
                                "%s is not listed on page %d" % (address.value, number))
                continue
            self.check_replacement(label, number, index, address, new, shared)

    def check_replacement(self, label, number, index, address, new, shared):
        out = os.path.join(self.work, label + ".pdf")
        code, _, err = run([self.tool, "replace", self.path, out, "--password", self.password,
                            "--set", "%d=%s" % (index, new)])
        notes = [line for line in err.splitlines() if " note: " in line]
        mine = [n for n in notes if re.match(NOTE, n) and
                re.match(NOTE, n).groups() == (str(number), str(index))]
        moved = any(MOVED.match(n) for n in mine)
        leaving = [LEAVES.match(n).group(3) for n in mine if LEAVES.match(n)]
        # A value is condensed down to 60 % at most, and only where it does not fit.
        wrong = ["condensed to %s %%" % m.group(3) for m in map(CONDENSED.match, mine)
                 if m and not 60 <= int(m.group(3)) < 100]
        self.record(label + ":saved", code == 0 and not wrong, "; ".join(
            ([] if code == 0 else ["exit %s: %s" % (code, err.strip())]) +
            ["not between 60 and 100: " + w for w in wrong] +
            [line.split(" note: ", 1)[1] for line in notes]))
        if code != 0:
            self.record(label + ":text", False, "not saved")
            self.record(label + ":pixels", False, "not saved")
            return
        try:
            after_texts = pdftotext_pages(out, self.password, layout=True)
        except RuntimeError as error:
            self.record(label + ":text", False, str(error))
        else:
            self.record(label + ":text", *self.text_result(number, address.texts, new, shared,
                                                           leaving, after_texts))
        self.record(label + ":pixels", *self.pixel_result(label, number, address.boxes, new,
                                                          shared, moved, leaving, out))

    def text_result(self, number, parts, new, shared, leaving, after):
        if len(after) != len(self.texts):
            return False, "%d pages instead of %d" % (len(after) - 1, len(self.texts) - 1)
        problems = []
        for page, (before, now) in enumerate(zip(self.texts, after), 1):
            if page == number or (page in shared and normalized(before) != normalized(now)):
                why = replaced_text_problem(before, now, parts, new,
                                            leaving if page == number else ())
                if why:
                    problems.append("page %d %s" % (page, why))
            elif normalized(before) != normalized(now):
                problems.append("page %d changed" % page)
        return not problems, "; ".join(problems)

    def pixel_result(self, label, number, boxes, new, shared, moved, leaving, out):
        try:
            after = render(out, self.password, os.path.join(self.work, label))
        except RuntimeError as error:
            return False, str(error)
        if len(after) != len(self.pixels):
            return False, "%d pages instead of %d" % (len(after), len(self.pixels))
        problems = []
        with self.open(out) as document:
            for page, (a, b) in enumerate(zip(self.pixels, after), 1):
                allowed = []
                if page == number or page in shared:
                    drawn = new_run(document[page - 1], new)
                    # A value said to leave the page is drawn as far as the page reaches.
                    for k in range(len(new) - 1, 0, -1):
                        if drawn is not None or new not in leaving:
                            break
                        drawn = new_run(document[page - 1], new[:k])
                    if drawn is None and page == number:
                        problems.append("page %d: PyMuPDF does not find the new value" % page)
                        continue
                    if drawn and drawn[1]:
                        problems.append("page %d: the new value is drawn over %r" % (page,
                                                                                  drawn[1]))
                    allowed = boxes + (drawn[0] if drawn else [])
                band = None
                if moved and page == number:
                    margin = 0.3 * (boxes[0][3] - boxes[0][1])
                    band = (boxes[0][1] - margin, boxes[0][3] + margin)
                why = outside_problem(a, b, allowed, band)
                if why:
                    problems.append("page %d: %s" % (page, why))
        return not problems, "; ".join(problems)


def check_fixture(tool, path, scratch):
    return ReaderCheck(tool, path, scratch).check()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--fixture", action="append", help="check only these (file names)")
    options = parser.parse_args()

    missing = missing_readers(("pdftotext", "pdftoppm"))
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    fixtures = [f for f in fixture_paths(options.source)
                if not options.fixture or os.path.basename(f) in options.fixture]
    tool = os.path.abspath(options.tool)
    with tempfile.TemporaryDirectory(prefix="ostrel_reader_fixtures_") as scratch:
        # The fixtures are checked side by side, each in a process of its own (PyMuPDF is not
        # made for threads).
        with concurrent.futures.ProcessPoolExecutor(4) as pool:
            checks = [pool.submit(check_fixture, tool, f, scratch) for f in fixtures]
            reports = {os.path.basename(f): c.result() for f, c in zip(fixtures, checks)}
    return report(reports, EXPECTED_TO_PASS if not options.fixture else
                  {k: v for k, v in EXPECTED_TO_PASS.items() if k in options.fixture}, fixtures)


if __name__ == "__main__":
    sys.exit(main())
