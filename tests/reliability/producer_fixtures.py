#!/usr/bin/python3
"""Every producer fixture (tests/fixtures/producers/*.pdf) checked against other PDF programs.

Per fixture, these cases:
  links-listed   ostrel-tool links lists, page by page, as many link annotations as the page
                 has link annotations with a URI action (qpdf --json)
  links-shown    and shows their targets faithfully decoded: %XX runs that are UTF-8 as those
                 characters, other escaped bytes as code page 1252, an invalid or cut escape
                 and a + as they are
  typed-listed   it lists, page by page, exactly the typed addresses pdftotext shows (words
                 that start with http://, https:// or www., and mailto: addresses, without
                 their trailing punctuation; in other words, mail addresses typed without
                 mailto: as reader_links.py finds them)
and, for two typed addresses, the first one pdftotext shows ("first") and one that is the last
word of a page ("last"), replacing it with NEW_VALUE (ostrel-tool replace):
  X:saved        replace exits 0
  X:qpdf-check   qpdf --check accepts the saved file without warnings
  X:pdftotext    pdftotext of the saved page shows the page's words with that one address
                 replaced by exactly NEW_VALUE
  X:pymupdf      PyMuPDF's get_text() of the saved page does too
  X:glyphs       PyMuPDF draws each character of NEW_VALUE with a glyph of its font: none is
                 .notdef, two characters never share a glyph, and a character the page drew
                 elsewhere in that font with one glyph has that glyph (text extraction alone
                 does not show a subset's missing glyphs)
  X:pixels       pdftoppm renders every pixel outside the replaced line's band as before
  X:links-kept   the link targets (qpdf --json) keep their bytes
and, replacing the targets of the even-numbered link results ("even"), then those of the
odd-numbered ones ("odd"), each with a value of its own after NEW_VALUE (ostrel-tool
replace), wherever the annotation and its /URI are held:
  Y:saved        replace exits 0
  Y:qpdf-check   qpdf --check accepts the saved file without warnings
  Y:written      each of those annotations has exactly its new value (qpdf --json)
  Y:kept         every other link annotation's target keeps its bytes

The test fails only when a case in EXPECTED_TO_PASS fails; every other result is reported.
Exits 77 (skipped) when qpdf, pdftotext, pdftoppm or PyMuPDF (for /usr/bin/python3) is missing.
"""
import argparse
import collections
import json
import os
import re
import sys
import tempfile

import reader_links
from fixture_checks import (PASSWORDS, RESOLUTION, SKIP, check_fixtures, fitz, fixture_paths,
                            missing_readers, pdftotext_pages, render, report, run)

NEW_VALUE = "https://Shop.example-partner.com/?ref=QZ_9k&id=42"

# The target-replacement cases (see above), for a fixture with two link results or more and
# for one with a single one.
EVEN_TARGETS = "even:saved even:qpdf-check even:written even:kept"
TARGETS = EVEN_TARGETS + " odd:saved odd:qpdf-check odd:written odd:kept"

# The cases that pass, per fixture (names separated by spaces): a failure of one of these
# fails the test; the others are reported only. When the engine learns a case, add it here:
# the test's output ends with the rows to paste for every fixture that passes more than its row.
EXPECTED_TO_PASS = {
    "cairo_typed.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "calc_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "chromium_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:glyphs last:links-kept even:saved "
        "even:qpdf-check even:written even:kept"),
    "direct_annots.pdf": (
        "links-listed links-shown typed-listed even:saved even:qpdf-check even:written "
        "even:kept odd:saved odd:qpdf-check odd:written odd:kept"),
    "docx_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "escape_targets.pdf": (
        "links-listed links-shown typed-listed even:saved even:qpdf-check even:written "
        "even:kept odd:saved odd:qpdf-check odd:written odd:kept"),
    "fonts_groff.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept"),
    "fonts_lualatex.pdf": (
        "links-listed links-shown last:saved last:qpdf-check last:pdftotext last:pymupdf "
        "last:glyphs last:pixels last:links-kept"),
    "fonts_reportlab.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept"),
    "fonts_tex.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept"),
    "fonts_type3.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept"),
    "fop_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept"),
    "ghostscript_links.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept odd:saved odd:qpdf-check odd:written "
        "odd:kept"),
    "ghostscript_typed.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "groff_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pymupdf first:glyphs "
        "first:links-kept last:saved last:qpdf-check last:pdftotext last:pymupdf "
        "last:glyphs last:pixels last:links-kept even:saved even:qpdf-check even:written "
        "even:kept"),
    "impress_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "inkscape_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept"),
    "latex_links.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept odd:saved odd:qpdf-check odd:written "
        "odd:kept"),
    "libreoffice_actions.pdf": (
        "links-listed links-shown typed-listed even:saved even:qpdf-check even:written "
        "even:kept"),
    "libreoffice_typed.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "libreoffice_typed_encrypted.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "lualatex_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pymupdf first:glyphs "
        "first:links-kept last:saved last:qpdf-check last:pdftotext last:pymupdf "
        "last:glyphs last:pixels last:links-kept even:saved even:qpdf-check even:written "
        "even:kept"),
    "pdfapi2_layout.pdf": "links-listed links-shown even:saved even:qpdf-check even:written even:kept",
    "pdfkit_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "pdftex_bookmarks.pdf": (
        "links-listed links-shown typed-listed even:saved even:qpdf-check even:written "
        "even:kept odd:saved odd:qpdf-check odd:written odd:kept"),
    "pdftex_typed.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "pikepdf_actions.pdf": (
        "links-listed links-shown even:saved even:qpdf-check even:written even:kept"),
    "prawn_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pymupdf first:glyphs "
        "first:links-kept last:saved last:qpdf-check last:pdftotext last:pymupdf "
        "last:glyphs last:pixels last:links-kept even:saved even:qpdf-check even:written "
        "even:kept"),
    "pymupdf_links.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "pymupdf_links_objstm.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "pymupdf_typed.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "reportlab_links.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept odd:saved odd:qpdf-check odd:written "
        "odd:kept"),
    "reportlab_links_rc4.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept odd:saved odd:qpdf-check odd:written "
        "odd:kept"),
    "reportlab_ttf.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept"),
    "reportlab_typed.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept odd:saved "
        "odd:qpdf-check odd:written odd:kept"),
    "scribus_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept even:saved "
        "even:qpdf-check even:written even:kept"),
    "subset_lacking.pdf": (
        "links-listed links-shown typed-listed first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept"),
    "tcpdf_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "uri_reference.pdf": (
        "links-listed links-shown typed-listed even:saved even:qpdf-check even:written "
        "even:kept odd:saved odd:qpdf-check odd:written odd:kept"),
    "weasyprint_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "wkhtmltopdf_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pdftotext "
        "first:pymupdf first:glyphs first:pixels first:links-kept last:saved "
        "last:qpdf-check last:pdftotext last:pymupdf last:glyphs last:pixels "
        "last:links-kept even:saved even:qpdf-check even:written even:kept"),
    "xelatex_layout.pdf": (
        "links-listed links-shown first:saved first:qpdf-check first:pymupdf first:glyphs "
        "first:links-kept last:saved last:qpdf-check last:pdftotext last:pymupdf "
        "last:glyphs last:pixels last:links-kept even:saved even:qpdf-check even:written "
        "even:kept"),
}

REPLACE_CASES = ("saved", "qpdf-check", "pdftotext", "pymupdf", "glyphs", "pixels",
                 "links-kept")


# --- What qpdf sees ------------------------------------------------------------------------

class QpdfDocument:
    """The objects and pages of a file as qpdf --json shows them."""

    def __init__(self, path, password):
        code, out, err = run(["qpdf", "--json=2", "--json-key=qpdf", "--json-key=pages",
                              "--password=" + password, path])
        if code not in (0, 3):
            raise RuntimeError("qpdf --json: " + err.strip())
        document = json.loads(out)
        self.objects = document["qpdf"][1]
        self.pages = [page["object"] for page in document["pages"]]

    def resolve(self, value):
        if isinstance(value, str) and re.fullmatch(r"\d+ \d+ R", value):
            entry = self.objects.get("obj:" + value, {})
            if "stream" in entry:
                return entry["stream"]["dict"]
            return entry.get("value")
        return value

    def annotation_targets(self, page_number):
        """The page's link annotations with a URI action: (place in /Annots, the entry there
        (a reference, or the annotation itself), raw /URI bytes)."""
        page = self.resolve(self.pages[page_number - 1]) or {}
        targets = []
        for place, entry in enumerate(self.resolve(page.get("/Annots")) or []):
            annotation = self.resolve(entry)
            if not isinstance(annotation, dict) or annotation.get("/Subtype") != "/Link":
                continue
            action = self.resolve(annotation.get("/A"))
            if not isinstance(action, dict) or action.get("/S") != "/URI":
                continue
            uri = self.resolve(action.get("/URI"))
            if isinstance(uri, str):
                targets.append((place, entry, string_bytes(uri)))
        return targets

    def uri_targets(self, page_number):
        """The raw /URI bytes of the page's link annotations with a URI action."""
        return [uri for _, _, uri in self.annotation_targets(page_number)]

    def all_uri_values(self):
        """Every /URI string in the file, as a multiset of its bytes."""
        values = collections.Counter()

        def walk(node):
            if isinstance(node, dict):
                for key, value in node.items():
                    if key == "/URI" and isinstance(value, str):
                        values[string_bytes(self.resolve(value) or "")] += 1
                    walk(value)
            elif isinstance(node, list):
                for value in node:
                    walk(value)

        walk(self.objects)
        return values


def string_bytes(text):
    """The bytes of a string as qpdf's JSON writes it ("u:text" or "b:hex")."""
    if text.startswith("b:"):
        return bytes.fromhex(text[2:])
    return text[2:].encode("utf-8") if text.startswith("u:") else b""


def shown_target(raw):
    """A link target as a user should see it."""
    text = raw.decode("latin-1")
    out = []
    i = 0
    while i < len(text):
        escaped = bytearray()
        while text[i:i + 1] == "%" and re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 1:i + 3]):
            escaped.append(int(text[i + 1:i + 3], 16))
            i += 3
        if escaped:
            out.append(decode_escaped(bytes(escaped)))
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def decode_escaped(data):
    """Escaped bytes: UTF-8 sequences as their characters, any other byte as code page 1252."""
    out = []
    i = 0
    while i < len(data):
        for length in (4, 3, 2):
            try:
                out.append(data[i:i + length].decode("utf-8"))
                i += length
                break
            except UnicodeDecodeError:
                continue
        else:
            try:
                out.append(data[i:i + 1].decode("cp1252"))
            except UnicodeDecodeError:  # the five bytes code page 1252 leaves undefined
                out.append(chr(data[i]))
            i += 1
    return "".join(out)


# --- What pdftotext and PyMuPDF show ---------------------------------------------------------

def is_typed_address(word):
    if word.startswith(("http://", "https://", "www.")):
        return True
    return ("mailto:" in word and "@" in word and
            re.fullmatch(r"[A-Za-z0-9.@:-]+", word) is not None)


def bare_mails(word):
    """The mail addresses typed without mailto: in a word that is no typed address."""
    if is_typed_address(word):
        return []
    return [a.value for a in reader_links.mail_addresses([word], reader_links.addresses([word]))]


def typed_value(word):
    """The address a link finder takes from a word: without its trailing punctuation."""
    return word.rstrip(".,;:!?)]>'\"")


def pymupdf_pages(path, password):
    with fitz.open(path) as document:
        if document.needs_pass and not document.authenticate(password):
            raise RuntimeError("PyMuPDF does not open it")
        return [page.get_text() for page in document]


def replaced_words(before, old, new, after):
    """Whether `after` is `before` with the address `old` of one word replaced by `new` (the
    word's trailing punctuation kept), and why not."""
    words_before, words_after = before.split(), after.split()
    for i, word in enumerate(words_before):
        if typed_value(word) != old:
            continue
        if words_before[:i] + [new + word[len(old):]] + words_before[i + 1:] == words_after:
            return True, ""
    lost = collections.Counter(words_before) - collections.Counter(words_after)
    gained = collections.Counter(words_after) - collections.Counter(words_before)
    return False, "%s; lost %s, gained %s" % (
        "other words changed" if new in after else "does not show it", sorted(lost),
        sorted(gained))


def drawn_characters(path, password, page_number):
    """The page's characters as PyMuPDF draws them: (character, font name, glyph id)."""
    with fitz.open(path) as document:
        if document.needs_pass:
            document.authenticate(password)
        return [(chr(c[0]), span["font"], c[1])
                for span in document[page_number - 1].get_texttrace() for c in span["chars"]]


def glyph_problems(before, after, old, new):
    """What is wrong with the glyphs that draw `new` on the saved page (empty when nothing)."""
    text = "".join(c for c, _, _ in after)
    at = text.find(new)
    if at < 0:
        return "PyMuPDF does not draw it as text"
    drawn = after[at:at + len(new)]
    problems = []
    notdef = sorted({c for c, _, glyph in drawn if glyph == 0})
    if notdef:
        problems.append("drawn as .notdef: %r" % "".join(notdef))
    shared = collections.defaultdict(set)
    for c, font, glyph in drawn:
        if glyph != 0:
            shared[(font, glyph)].add(c)
    shared = sorted("".join(sorted(cs)) for cs in shared.values() if len(cs) > 1)
    if shared:
        problems.append("characters sharing one glyph: %s" % shared)
    # The original page's glyphs, without the replaced word, where a character has only one.
    before_text = "".join(c for c, _, _ in before)
    cut = before_text.find(old)
    kept = before[:cut] + before[cut + len(old):] if cut >= 0 else before
    glyphs = collections.defaultdict(set)
    for c, font, glyph in kept:
        glyphs[(font, c)].add(glyph)
    wrong = sorted({c for c, font, glyph in drawn
                    if len(glyphs[(font, c)]) == 1 and glyph not in glyphs[(font, c)]})
    if wrong:
        problems.append("other glyphs than the page uses for %r" % "".join(wrong))
    return "; ".join(problems)


def line_band(path, password, page_number, value):
    """The rows (top, bottom in points from the top) of the line that shows `value`."""
    with fitz.open(path) as document:
        if document.needs_pass:
            document.authenticate(password)
        rects = document[page_number - 1].search_for(value)
    if not rects:
        return None
    top, bottom = min(r.y0 for r in rects), max(r.y1 for r in rects)
    margin = 0.4 * (bottom - top)
    return top - margin, bottom + margin


def changed_rows(before, after):
    """The pixel rows in which two renderings of a page differ."""
    width, height, a = before
    if after[:2] != (width, height):
        return None
    b = after[2]
    return [y for y in range(height)
            if a[y * width:(y + 1) * width] != b[y * width:(y + 1) * width]]


# --- The cases -------------------------------------------------------------------------------

class FixtureCheck:
    def __init__(self, tool, path, scratch):
        self.tool = tool
        self.path = path
        self.name = os.path.basename(path)
        self.password = PASSWORDS.get(self.name, "")
        self.work = tempfile.mkdtemp(dir=scratch)
        self.results = {}  # case -> (passed, detail)

    def record(self, case, passed, detail=""):
        self.results[case] = (passed, detail)

    def ostrel_links(self, path):
        code, out, err = run([self.tool, "links", path, "--password", self.password, "--json"])
        if code != 0:
            raise RuntimeError("ostrel-tool links exit %s: %s" % (code, err.strip()))
        return json.loads(out)

    def check(self):
        try:
            qpdf = QpdfDocument(self.path, self.password)
            texts = pdftotext_pages(self.path, self.password)
        except RuntimeError as error:
            self.record("peers", False, str(error))
            return self.results
        try:
            results = self.ostrel_links(self.path)
        except RuntimeError as error:
            for case in ("links-listed", "links-shown", "typed-listed"):
                self.record(case, False, str(error))
            return self.results
        self.check_links(qpdf, results)
        self.check_typed(texts, results)
        for label, (page, word) in self.replacement_targets(texts).items():
            self.check_replacement(label, page, word, qpdf, texts, results)
        for parity, label in enumerate(("even", "odd")):
            self.check_target_replacement(label, parity, qpdf, results)
        return self.results

    def check_links(self, qpdf, results):
        listed, shown = [], []
        for page in range(1, len(qpdf.pages) + 1):
            expected = sorted(shown_target(t) for t in qpdf.uri_targets(page))
            found = sorted(r["value"] for r in results
                           if r["source"] == "link" and r["page"] == page)
            if len(expected) != len(found):
                listed.append("page %d: %d of %d" % (page, len(found), len(expected)))
            elif expected != found:
                shows = collections.Counter(found) - collections.Counter(expected)
                wanted = collections.Counter(expected) - collections.Counter(found)
                shown.append("page %d: shows %s for %s" % (page, sorted(shows), sorted(wanted)))
        self.record("links-listed", not listed, "; ".join(listed))
        if not listed:
            self.record("links-shown", not shown, "; ".join(shown))
        else:
            self.record("links-shown", False, "not all listed")

    def check_typed(self, texts, results):
        problems = []
        for page, text in enumerate(texts, 1):
            expected = collections.Counter(typed_value(w) for w in text.split()
                                           if is_typed_address(w))
            expected.update(m for w in text.split() for m in bare_mails(w))
            found = collections.Counter(r["value"] for r in results
                                        if r["kind"] == "text" and r["page"] == page)
            if expected != found:
                missing, extra = expected - found, found - expected
                problems.append("page %d:%s%s" % (
                    page, " missing %s" % sorted(missing) if missing else "",
                    " extra %s" % sorted(extra) if extra else ""))
        self.record("typed-listed", not problems, "; ".join(problems))

    @staticmethod
    def replacement_targets(texts):
        targets = {}
        for page, text in enumerate(texts, 1):
            words = text.split()
            typed = [w for w in words if is_typed_address(w)]
            if typed and "first" not in targets:
                targets["first"] = (page, typed_value(typed[0]))
            if words and is_typed_address(words[-1]) and "last" not in targets:
                targets["last"] = (page, typed_value(words[-1]))
        if targets.get("last") == targets.get("first"):
            targets.pop("last", None)
        return targets

    def check_replacement(self, label, page, word, qpdf, texts, results):
        def record(case, passed, detail=""):
            self.record(label + ":" + case, passed, detail)

        def fail_rest(detail):
            for case in REPLACE_CASES:
                if label + ":" + case not in self.results:
                    record(case, False, detail)

        index = next((r["index"] for r in results
                      if r["kind"] == "text" and r["page"] == page and r["value"] == word), None)
        if index is None:
            fail_rest("%s (page %d) is not listed" % (word, page))
            return
        out = os.path.join(self.work, label + ".pdf")
        code, _, err = run([self.tool, "replace", self.path, out, "--password", self.password,
                            "--set", "%d=%s" % (index, NEW_VALUE)])
        record("saved", code == 0, "exit %s: %s" % (code, err.strip()) if code else "")
        if code != 0:
            fail_rest("not saved")
            return

        code, stdout, _ = run(["qpdf", "--check", "--password=" + self.password, out])
        record("qpdf-check", code == 0,
               "exit %s: %s" % (code, stdout.decode("utf-8", "replace").strip()[-300:])
               if code else "")

        try:
            after = pdftotext_pages(out, self.password)
            ok, why = replaced_words(texts[page - 1], word, NEW_VALUE, after[page - 1])
            others = [p for p in range(1, len(texts) + 1) if p != page and
                      (p > len(after) or after[p - 1].split() != texts[p - 1].split())]
            if ok and others:
                ok, why = False, "text of pages %s changed" % others
            record("pdftotext", ok, why)
        except RuntimeError as error:
            record("pdftotext", False, str(error))

        try:
            before_pages = pymupdf_pages(self.path, self.password)
            after_pages = pymupdf_pages(out, self.password)
            record("pymupdf", *replaced_words(before_pages[page - 1], word, NEW_VALUE,
                                              after_pages[page - 1]))
        except (RuntimeError, IndexError) as error:
            record("pymupdf", False, str(error))

        problems = glyph_problems(drawn_characters(self.path, self.password, page),
                                  drawn_characters(out, self.password, page), word, NEW_VALUE)
        record("glyphs", not problems, problems)

        record("pixels", *self.same_pixels(out, label, page, word))

        try:
            before_uris = qpdf.all_uri_values()
            after_uris = QpdfDocument(out, self.password).all_uri_values()
            record("links-kept", before_uris == after_uris,
                   "lost %s, gained %s" % (dict(before_uris - after_uris),
                                           dict(after_uris - before_uris))
                   if before_uris != after_uris else "")
        except RuntimeError as error:
            record("links-kept", False, str(error))

    def check_target_replacement(self, label, parity, qpdf, results):
        """Every other link result, from the first or the second on, gets a value of its own;
        the annotation it names (its id: the object number, or -(place in /Annots + 1) for
        one held there) must have exactly that target, every other annotation its old one."""
        def record(case, passed, detail=""):
            self.record(label + ":" + case, passed, detail)

        links = [r for r in results if r["source"] == "link"][parity::2]
        if not links:
            return
        places = {}  # (page, id) -> place in /Annots
        for page in range(1, len(qpdf.pages) + 1):
            for place, entry, _ in qpdf.annotation_targets(page):
                reference = re.fullmatch(r"(\d+) \d+ R", entry) if isinstance(entry, str) else None
                places[(page, int(reference.group(1)) if reference else -(place + 1))] = place
        wanted = {}  # (page, place) -> new target
        settings = []
        for r in links:
            place = places.get((r["page"], r["ids"][0]))
            if place is None:
                record("written", False, "no annotation has id %s" % r["ids"][0])
                return
            wanted[(r["page"], place)] = "%s&n=%d" % (NEW_VALUE, r["index"])
            settings += ["--set", "%d=%s" % (r["index"], wanted[(r["page"], place)])]
        out = os.path.join(self.work, label + ".pdf")
        code, _, err = run([self.tool, "replace", self.path, out, "--password", self.password] +
                           settings)
        record("saved", code == 0, "exit %s: %s" % (code, err.strip()) if code else "")
        if code != 0:
            return
        code, stdout, _ = run(["qpdf", "--check", "--password=" + self.password, out])
        record("qpdf-check", code == 0,
               "exit %s: %s" % (code, stdout.decode("utf-8", "replace").strip()[-300:])
               if code else "")
        try:
            saved = QpdfDocument(out, self.password)
        except RuntimeError as error:
            record("written", False, str(error))
            return
        written, kept = [], []
        for page in range(1, len(qpdf.pages) + 1):
            now = {place: uri for place, _, uri in saved.annotation_targets(page)}
            for place, _, uri in qpdf.annotation_targets(page):
                new = wanted.get((page, place))
                if new is not None and now.get(place) != new.encode("ascii"):
                    written.append("page %d, annotation %d: %r" % (page, place, now.get(place)))
                elif new is None and now.get(place) != uri:
                    kept.append("page %d, annotation %d: %r instead of %r" % (
                        page, place, now.get(place), uri))
        record("written", not written, "; ".join(written))
        record("kept", not kept, "; ".join(kept))

    def same_pixels(self, out, label, page, word):
        band = line_band(self.path, self.password, page, word)
        if band is None:
            return False, "PyMuPDF does not find %s on page %d" % (word, page)
        try:
            before = render(self.path, self.password, os.path.join(self.work, label + ".before"))
            after = render(out, self.password, os.path.join(self.work, label + ".after"))
        except RuntimeError as error:
            return False, str(error)
        if len(before) != len(after):
            return False, "%d pages instead of %d" % (len(after), len(before))
        scale = RESOLUTION / 72.0
        top, bottom = int(band[0] * scale), int(band[1] * scale + 1)
        for number, (a, b) in enumerate(zip(before, after), 1):
            rows = changed_rows(a, b)
            if rows is None:
                return False, "page %d has another size" % number
            outside = [y for y in rows if number != page or not top <= y <= bottom]
            if outside:
                return False, "page %d: %d rows outside the line (%d-%d) differ, from row %d" % (
                    number, len(outside), top, bottom, outside[0])
        return True, ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()

    missing = missing_readers(("qpdf", "pdftotext", "pdftoppm"))
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    fixtures = fixture_paths(options.source)
    tool = os.path.abspath(options.tool)
    reports = check_fixtures(fixtures, lambda path, scratch: FixtureCheck(tool, path, scratch)
                             .check(), "ostrel_producer_fixtures_")
    return report(reports, EXPECTED_TO_PASS, fixtures)


if __name__ == "__main__":
    sys.exit(main())
