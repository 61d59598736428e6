"""The typed addresses a common viewer's link finder shows on a page, from PyMuPDF's lines.

Words end at white space (every Unicode space), at a line end and at a gap the glyphs do not
cover (PyMuPDF puts a space there). An address starts at http://, https://, www. or mailto: (any
case) anywhere in a word and runs to the word's end, except that:
  - after an opening bracket or quote it ends before the matching closing one;
  - trailing . , ; : ! ? ) ] > ' " are not part of it;
  - when it ends its line with "-", it goes on with the next line's first word (the value holds
    the "-" and that word);
  - the ligatures U+FB00-FB06 count as their letters.

A mail address typed without mailto: is found where no address above takes its characters: a
local part of ASCII letters, digits and . _ % + - (its leading dots and whatever stands before
a pair of dots left off, ending in no dot) before an "@", and a domain of ASCII letters, digits,
- and . after it (to a second dot in a row, less trailing dots and hyphens) that starts with a
letter or digit and holds a dot.

`addresses(lines)` applies the rules to lines given as strings (or sequences of one-character
strings) and says which characters of which lines each address covers; `page_addresses(page)`
applies them to a PyMuPDF page and gives each address with the boxes of its characters.
"""
import collections
import re

SPACES = frozenset(chr(c) for c in range(0x110000) if chr(c).isspace()) | {"\u200b"}
LIGATURES = {"\ufb00": "ff", "\ufb01": "fi", "\ufb02": "fl", "\ufb03": "ffi", "\ufb04": "ffl",
             "\ufb05": "st", "\ufb06": "st"}
START = re.compile(r"https?://|www\.|mailto:", re.IGNORECASE)
CLOSING = {"(": ")", "[": "]", "{": "}", "<": ">", '"': '"', "'": "'", "\u201c": "\u201d",
           "\u2018": "\u2019", "\u00ab": "\u00bb"}
TRAILING = ".,;:!?)]>'\""

# An address: its value and what it covers, as (line, first character, end) with the
# characters counted in the line as given (a ligature is one character).
Address = collections.namedtuple("Address", "value parts")


class _Line:
    """A line's letters (ligatures spelled out), each with the character it comes from."""

    def __init__(self, chars):
        self.letters, self.origin = [], []
        for at, c in enumerate(chars):
            for letter in LIGATURES.get(c, c):
                self.letters.append(letter)
                self.origin.append(at)
        self.text = "".join(self.letters)

    def word_end(self, at):
        while at < len(self.text) and self.text[at] not in SPACES:
            at += 1
        return at

    def first_word(self):
        start = 0
        while start < len(self.text) and self.text[start] in SPACES:
            start += 1
        return start, self.word_end(start)

    def chars(self, start, end):
        """The characters the letters start..end come from, as (first, end)."""
        return self.origin[start], self.origin[end - 1] + 1


def addresses(lines):
    """Every address in `lines` (in order), as Address values."""
    lines = [_Line(chars) for chars in lines]
    found = []
    number, at = 0, 0
    while number < len(lines):
        line = lines[number]
        match = START.search(line.text, at)
        if match is None:
            number, at = number + 1, 0
            continue
        word_start = match.start()
        while word_start > 0 and line.text[word_start - 1] not in SPACES:
            word_start -= 1
        opener = line.text[match.start() - 1] if match.start() > word_start else ""
        # The letters the address may take, line by line: [line, start, end].
        pieces = [[number, match.start(), line.word_end(match.start())]]
        while True:
            last, _, end = pieces[-1]
            if not (end == len(lines[last].text) and lines[last].text.endswith("-") and
                    last + 1 < len(lines)):
                break
            start, end = lines[last + 1].first_word()
            if start == end:
                break
            pieces.append([last + 1, start, end])
        value = "".join(lines[n].text[s:e] for n, s, e in pieces)
        closed = _closing_at(value, opener)
        if closed is not None:
            value = value[:closed]
        value = value.rstrip(TRAILING)
        _cut(pieces, len(value))
        number, at = (pieces[-1][0], pieces[-1][2]) if pieces else (number, match.end())
        if len(value) > len(match.group()):
            found.append(Address(value, [(n,) + lines[n].chars(s, e) for n, s, e in pieces]))
    return found


LOCAL = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._%+-")
DOMAIN = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.")


def _mail_at(text, start, at):
    """The mail address whose "@" is at `at` in `text`, its local part from `start` at the
    earliest: (begin, end), or None."""
    begin = at
    while begin > start and text[begin - 1] in LOCAL:
        begin -= 1
    pair = text.rfind("..", begin, at)
    if pair >= 0:
        begin = pair + 2
    while begin < at and text[begin] == ".":
        begin += 1
    if begin == at or text[at - 1] == ".":
        return None
    end = at + 1
    while end < len(text) and text[end] in DOMAIN and not (text[end] == "." and
                                                          text[end - 1] == "."):
        end += 1
    while end > at + 1 and text[end - 1] in ".-":
        end -= 1
    domain = text[at + 1:end]
    if not domain or domain[0] in ".-" or "." not in domain:
        return None
    return begin, end


def mail_addresses(lines, found):
    """The mail addresses typed without mailto: in `lines` that no Address of `found` takes a
    character of, as Address values in order."""
    lines = [_Line(chars) for chars in lines]
    taken = collections.defaultdict(list)  # line -> (first, end) characters of the line
    for address in found:
        for number, first, end in address.parts:
            taken[number].append((first, end))
    mails = []
    for number, line in enumerate(lines):
        text = line.text
        word_start = 0
        for word_end in [i for i, c in enumerate(text) if c in SPACES] + [len(text)]:
            start, at = word_start, text.find("@", word_start, word_end)
            while at >= 0:
                found_mail = _mail_at(text[:word_end], start, at)
                if found_mail:
                    begin, end = found_mail
                    first, last = line.chars(begin, end)
                    if not any(first < e and f < last for f, e in taken[number]):
                        mails.append(Address(text[begin:end], [(number, first, last)]))
                    start = end
                at = text.find("@", max(at + 1, start), word_end)
            word_start = word_end + 1
    return mails


def _closing_at(text, opener):
    """Where the bracket or quote `opener` before the address is closed in `text`, or None."""
    closing = CLOSING.get(opener)
    at = text.find(closing) if closing else -1
    return at if at >= 0 else None


def _cut(pieces, length):
    """Shortens the pieces [line, start, end] to `length` letters in all."""
    kept = 0
    for i, piece in enumerate(pieces):
        if kept + piece[2] - piece[1] >= length:
            piece[2] = piece[1] + length - kept
            del pieces[i + 1:]
            if piece[2] == piece[1]:
                pieces.pop()
            return
        kept += piece[2] - piece[1]


def page_lines(page):
    """The page's lines in PyMuPDF's order, each a list of (character, box)."""
    out = []
    for block in page.get_text("rawdict")["blocks"]:
        for line in block.get("lines", []):
            out.append([(c["c"], c["bbox"]) for span in line["spans"] for c in span["chars"]])
    return out


# An address on a page: its value, one box (x0, y0, x1, y1) per line it is on, and its text on
# each of those lines (ligatures as the page has them).
PageAddress = collections.namedtuple("PageAddress", "value boxes texts")


def page_addresses(page):
    """The page's addresses, as PageAddress values in PyMuPDF's order."""
    lines = page_lines(page)
    chars = [[c for c, _ in line] for line in lines]
    result = []
    found = addresses(chars)
    for address in found + mail_addresses(chars, found):
        boxes, texts = [], []
        for number, start, end in address.parts:
            chars = lines[number][start:end]
            boxes.append((min(b[0] for _, b in chars), min(b[1] for _, b in chars),
                          max(b[2] for _, b in chars), max(b[3] for _, b in chars)))
            texts.append("".join(c for c, _ in chars))
        result.append(PageAddress(address.value, boxes, texts))
    return result
