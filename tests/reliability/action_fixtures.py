#!/usr/bin/python3
"""Every producer fixture (tests/fixtures/producers/*.pdf): the hyperlinks ostrel-tool lists
besides link annotations and typed text (bookmarks, form fields, the document's and the pages'
actions) against the file's objects as qpdf --json shows them and PyMuPDF's table of contents,
and each kind replaced once.

What a reader runs, read here from qpdf's objects: each bookmark (outline item, depth first)
with its /A; each widget annotation of each page (in /Annots order) with its /A and then its
additional actions /AA (E X D U Fo Bl PO PC PV PI); the catalog's /OpenAction and /AA (WC WS
DS WP DP); each page's /AA (O C). Every action is followed with its /Next chain (a dictionary or
an array, in order; an action met again in its chain ends it), and each URI action with a
string /URI is one hyperlink. A bookmark's page is that of its /Dest, or of the first go-to
action of its chain (explicit, named or by a string in the /Names /Dests tree); else 0.

Per fixture, these cases:
  actions-listed   links --json lists exactly those, in that order, each with its source
                   ("outline", "widget", "document", "page"), page and shown target
  toc-uris         every address PyMuPDF's get_toc(simple=False) gives a bookmark is listed,
                   in the same order, with page 0 where PyMuPDF gives none
and for the first hyperlink of each source S the fixture has, replaced with a value of its own
(ostrel-tool replace):
  S:saved          replace exits 0
  S:listed         links --json lists the same results but that one's new value
  S:kept           every object is as ostrel-tool rewrite writes it unchanged (qpdf --json:
                   the writer's own numbers and object streams aside), but those on the way from
                   that hyperlink's holder to its target string; and every other hyperlink a
                   reader runs, link annotations' too, keeps its target's bytes

The test fails only when a case in EXPECTED_TO_PASS fails; every other result is reported.
Exits 77 (skipped) when qpdf or PyMuPDF (for /usr/bin/python3) is missing.
"""
import argparse
import os
import re
import sys

from fixture_checks import SKIP, check_fixtures, fitz, fixture_paths, missing_readers, report, run
from producer_fixtures import FixtureCheck, QpdfDocument, shown_target, string_bytes

NEW_VALUE = "https://Shop.example-partner.com/?ref=QZ_9k&id=42"
SOURCES = ("outline", "widget", "document", "page")
ANNOTATION_TRIGGERS = ("/E", "/X", "/D", "/U", "/Fo", "/Bl", "/PO", "/PC", "/PV", "/PI")
DOCUMENT_TRIGGERS = ("/WC", "/WS", "/DS", "/WP", "/DP")
PAGE_TRIGGERS = ("/O", "/C")
MOST_CHAIN = 64
MOST_OUTLINE_DEPTH = 64
EVERY_KIND = ("actions-listed toc-uris outline:saved outline:listed outline:kept widget:saved "
              "widget:listed widget:kept document:saved document:listed document:kept "
              "page:saved page:listed page:kept")

# The cases that pass, per fixture (names separated by spaces); fixtures without such links pass
# the first two.
EXPECTED_TO_PASS = {
    "libreoffice_actions.pdf": ("actions-listed toc-uris widget:saved widget:listed "
                                "widget:kept"),
    "pdftex_bookmarks.pdf": ("actions-listed toc-uris outline:saved outline:listed "
                             "outline:kept"),
    "pikepdf_actions.pdf": EVERY_KIND,
}
DEFAULT_PASS = "actions-listed toc-uris"

REFERENCE = re.compile(r"\d+ \d+ R")


class Objects:
    """A file's objects as qpdf --json shows them, with the routes to its URI actions."""

    def __init__(self, path, password):
        self.qpdf = QpdfDocument(path, password)
        self.objects = self.qpdf.objects
        trailer = self.objects.get("trailer", {}).get("value", {})
        self.catalog_ref = trailer.get("/Root")
        self.catalog = self.resolve(self.catalog_ref) or {}
        self.page_numbers = {ref: n for n, ref in enumerate(self.qpdf.pages, 1)}

    def resolve(self, value):
        return self.qpdf.resolve(value)

    def chain(self, held, route, seen, depth, visit):
        """Calls visit(action, route) for the action `held` and its /Next chain; `route` lists
        the references met on the way."""
        route = route + [held] if isinstance(held, str) and REFERENCE.fullmatch(held) else route
        action = self.resolve(held)
        if not isinstance(action, dict) or depth > MOST_CHAIN:
            return
        if isinstance(held, str):
            if held in seen:
                return
            seen.add(held)
        visit(action, route)
        following = action.get("/Next")
        if following is None:
            return
        if isinstance(following, str) and REFERENCE.fullmatch(following):
            resolved = self.resolve(following)
            if isinstance(resolved, list):
                route, following = route + [following], resolved
        if isinstance(following, list):
            for held_next in following:
                self.chain(held_next, route, seen, depth + 1, visit)
        else:
            self.chain(following, route, seen, depth + 1, visit)

    def holder(self, held, key, triggers, visit):
        """The actions of the holder `held` from `key` and its /AA `triggers`."""
        holder = self.resolve(held)
        if not isinstance(holder, dict):
            return
        base = [held] if isinstance(held, str) and REFERENCE.fullmatch(held) else []
        if key and key in holder:
            self.chain(holder[key], base, set(), 0, visit)
        additional_held = holder.get("/AA")
        additional = self.resolve(additional_held)
        if not isinstance(additional, dict):
            return
        if isinstance(additional_held, str):
            base = base + [additional_held]
        for trigger in triggers:
            if trigger in additional:
                self.chain(additional[trigger], base, set(), 0, visit)

    def destination_page(self, destination):
        for _ in range(3):
            destination = self.resolve(destination)
            if isinstance(destination, list):
                return self.page_numbers.get(destination[0], 0) if destination else 0
            if isinstance(destination, dict):
                destination = destination.get("/D")
            elif isinstance(destination, str) and destination.startswith("/"):
                destination = (self.resolve(self.catalog.get("/Dests")) or {}).get(destination)
            elif isinstance(destination, str):
                names = self.resolve(self.catalog.get("/Names")) or {}
                destination = self.named(self.resolve(names.get("/Dests")),
                                         string_bytes(destination), 0)
            else:
                return 0
        return 0

    def named(self, node, key, depth):
        if not isinstance(node, dict) or depth > 32:
            return None
        names = self.resolve(node.get("/Names")) or []
        for name, value in zip(names[::2], names[1::2]):
            if string_bytes(self.resolve(name) or "") == key:
                return value
        for kid in self.resolve(node.get("/Kids")) or []:
            found = self.named(self.resolve(kid), key, depth + 1)
            if found is not None:
                return found
        return None

    def bookmark_page(self, item):
        if "/Dest" in item:
            return self.destination_page(item["/Dest"])
        pages = []

        def visit(action, _):
            if action.get("/S") == "/GoTo" and not pages:
                pages.append(self.destination_page(action.get("/D")))
        self.chain(item.get("/A"), [], set(), 0, visit) if "/A" in item else None
        return pages[0] if pages else 0

    def hyperlinks(self):
        """(source, page, shown target, raw target, the references on its way) of each."""
        found = []

        def collect(source, page):
            def visit(action, route):
                if action.get("/S") != "/URI":
                    return
                held = action.get("/URI")
                uri = self.resolve(held)
                if not isinstance(uri, str) or not uri[:2] in ("u:", "b:"):
                    return
                way = route + ([held] if REFERENCE.fullmatch(held) else [])
                raw = string_bytes(uri)
                if raw:
                    found.append((source, page, shown_target(raw), raw, way))
            return visit

        outlines = self.resolve(self.catalog.get("/Outlines")) or {}
        pending, seen = [(outlines.get("/First"), 1)], set()
        while pending:
            held, depth = pending.pop()
            item = self.resolve(held)
            if not isinstance(item, dict) or (isinstance(held, str) and held in seen):
                continue
            if isinstance(held, str):
                seen.add(held)
            self.holder(held, "/A", (), collect("outline", self.bookmark_page(item)))
            pending.append((item.get("/Next"), depth))
            if depth < MOST_OUTLINE_DEPTH:
                pending.append((item.get("/First"), depth + 1))
        for number, page_ref in enumerate(self.qpdf.pages, 1):
            page = self.resolve(page_ref) or {}
            for held in self.resolve(page.get("/Annots")) or []:
                annotation = self.resolve(held)
                if isinstance(annotation, dict) and annotation.get("/Subtype") == "/Widget":
                    self.holder(held, "/A", ANNOTATION_TRIGGERS, collect("widget", number))
        self.holder(self.catalog_ref, "/OpenAction", DOCUMENT_TRIGGERS, collect("document", 0))
        for number, page_ref in enumerate(self.qpdf.pages, 1):
            self.holder(page_ref, "", PAGE_TRIGGERS, collect("page", number))
        return found


def without_trailer(objects):
    return {k: v for k, v in objects.items() if k != "trailer"}


class ActionCheck(FixtureCheck):
    def check(self):
        try:
            objects = Objects(self.path, self.password)
            results = self.ostrel_links(self.path)
        except RuntimeError as error:
            self.record("actions-listed", False, str(error))
            return self.results
        expected = objects.hyperlinks()
        listed = [r for r in results if r["source"] in SOURCES]
        got = [(r["source"], r["page"], r["value"]) for r in listed]
        want = [(s, p, v) for s, p, v, _, _ in expected]
        self.record("actions-listed", got == want,
                    "" if got == want else "lists %s, expected %s" % (got, want))
        self.check_toc(listed)
        if got != want:
            return self.results
        for source in SOURCES:
            at = next((i for i, r in enumerate(listed) if r["source"] == source), None)
            if at is not None:
                self.check_replacement(source, listed[at], expected[at], objects, results)
        return self.results

    def check_toc(self, listed):
        with fitz.open(self.path) as document:
            if document.needs_pass:
                document.authenticate(self.password)
            toc = [(entry[3].get("uri"), entry[2]) for entry in document.get_toc(simple=False)
                   if entry[3].get("uri")]
        ours = iter([(r["value"], r["page"]) for r in listed if r["source"] == "outline"])
        missing = [(uri, page) for uri, page in toc
                   if not any(value == uri and mine == max(page, 0) for value, mine in ours)]
        self.record("toc-uris", not missing, "not listed in order: %s" % missing if missing
                    else "")

    def check_replacement(self, source, result, expected, objects, results):
        out = os.path.join(self.work, "%s-%s.pdf" % (self.name, source))
        new = "%s&kind=%s" % (NEW_VALUE, source)
        code, _, err = run([self.tool, "replace", self.path, out, "--password", self.password,
                            "--set", "%d=%s" % (result["index"], new)])
        self.record(source + ":saved", code == 0, "exit %s: %s" % (code, err.strip())
                    if code else "")
        if code != 0:
            return
        try:
            after = self.ostrel_links(out)
            saved = Objects(out, self.password)
        except RuntimeError as error:
            self.record(source + ":listed", False, str(error))
            return
        wanted = [dict(r, value=new) if r["index"] == result["index"] else r for r in results]
        changed = [(w, a) for w, a in zip(wanted, after) if w != a]
        self.record(source + ":listed", not changed and len(after) == len(wanted),
                    "; ".join("%s instead of %s" % (a, w) for w, a in changed[:3]))
        problems = []
        unchanged = os.path.join(self.work, "%s-unchanged.pdf" % self.name)
        code, _, err = run([self.tool, "rewrite", self.path, unchanged, "--password",
                            self.password])
        if code != 0:
            self.record(source + ":kept", False, "rewrite exit %s: %s" % (code, err.strip()))
            return
        way = {"obj:" + ref for ref in expected[4]}
        before_objects = without_trailer(Objects(unchanged, self.password).objects)
        after_objects = without_trailer(saved.objects)
        other = sorted(k for k in set(before_objects) | set(after_objects)
                       if k not in way and before_objects.get(k) != after_objects.get(k))
        if other:
            problems.append("objects %s changed" % other[:5])
        # Every other hyperlink a reader runs keeps its target's bytes.
        targets = [raw for _, _, _, raw, _ in objects.hyperlinks()]
        targets[[r["index"] for r in results if r["source"] in SOURCES].index(result["index"])] = \
            new.encode("ascii")
        now = [raw for _, _, _, raw, _ in saved.hyperlinks()]
        if now != targets:
            problems.append("targets %s, expected %s" % (now, targets))
        for page in range(1, len(objects.qpdf.pages) + 1):
            if objects.qpdf.uri_targets(page) != saved.qpdf.uri_targets(page):
                problems.append("page %d: link annotations' targets %s, were %s" % (
                    page, saved.qpdf.uri_targets(page), objects.qpdf.uri_targets(page)))
        self.record(source + ":kept", not problems, "; ".join(problems))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    missing = missing_readers(("qpdf",))
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    fixtures = fixture_paths(options.source)
    tool = os.path.abspath(options.tool)
    reports = check_fixtures(fixtures, lambda path, scratch: ActionCheck(tool, path, scratch)
                             .check(), "ostrel_action_fixtures_")
    expected = {os.path.basename(f): EXPECTED_TO_PASS.get(os.path.basename(f), DEFAULT_PASS)
                for f in fixtures}
    return report(reports, expected, fixtures)


if __name__ == "__main__":
    sys.exit(main())
