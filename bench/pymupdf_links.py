"""The PyMuPDF peer of `ostrel-tool links`: lists every link and extracts every page's text.

    /usr/bin/python3 bench/pymupdf_links.py FILE [PASSWORD]

Prints one line per link annotation with a web address and, at the end, the number of
links and of text characters, so that the work cannot be skipped.
"""

import sys

import fitz


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: pymupdf_links.py FILE [PASSWORD]\n")
        return 2
    doc = fitz.open(argv[1])
    if doc.needs_pass and not doc.authenticate(argv[2] if len(argv) == 3 else ""):
        sys.stderr.write("pymupdf_links.py: wrong password\n")
        return 1
    links = 0
    characters = 0
    out = []
    for page in doc:
        for link in page.get_links():
            if link.get("kind") == fitz.LINK_URI:
                links += 1
                out.append("%d\t%s" % (page.number + 1, link["uri"]))
        characters += len(page.get_text())
    out.append("links %d, text characters %d" % (links, characters))
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
