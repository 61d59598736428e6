#!/usr/bin/python3
"""The link finder's rules (reader_links.py) on lines given as strings."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reader_links  # noqa: E402

# (name, lines, the addresses found)
CASES = [
    ("a word among words", ["see http://a.example.com/x now"], ["http://a.example.com/x"]),
    ("every start, any case", ["HTTP://UP.EXAMPLE.COM Https://s.example.com/P "
                               "WWW.W.example.com MailTo:Me@example.com"],
     ["HTTP://UP.EXAMPLE.COM", "Https://s.example.com/P", "WWW.W.example.com",
      "MailTo:Me@example.com"]),
    ("a start anywhere in a word", ["ordershttp://glued.example.com/a Mail:mailto:m@e.com"],
     ["http://glued.example.com/a", "mailto:m@e.com"]),
    ("an address inside one is part of it", ["http://r.example/?url=http://shop/?a=1&b=2"],
     ["http://r.example/?url=http://shop/?a=1&b=2"]),
    ("a start alone is no address", ["http:// www. mailto: (www.)"], []),
    ("every space ends a word",
     ["http://t.example.com/a\tfor", "www.n.example.com\u00a0x", "www.e.example.com\u2003x",
      "www.z.example.com\u200bx", "www.i.example.com\u3000x"],
     ["http://t.example.com/a", "www.n.example.com", "www.e.example.com", "www.z.example.com",
      "www.i.example.com"]),
    ("a line end ends it", ["Orders: http://orders.example.com/track?id=98765",
                            "tomorrow we ship."], ["http://orders.example.com/track?id=98765"]),
    ("trailing punctuation is cut",
     ["http://a.example.com/1, http://a.example.com/2. http://a.example.com/3;",
      "http://a.example.com/4: http://a.example.com/5! http://a.example.com/6?",
      "http://a.example.com/7) http://a.example.com/8] http://a.example.com/9>",
      "http://a.example.com/10' http://a.example.com/11\" http://a.example.com/2019)."],
     ["http://a.example.com/%d" % i for i in range(1, 12)] + ["http://a.example.com/2019"]),
    ("punctuation inside is kept", ["http://e.example.com/a.b?c=d,e;f:g!h"],
     ["http://e.example.com/a.b?c=d,e;f:g!h"]),
    ("brackets and quotes close at their match",
     ["(http://paren.example.com/lo) [www.square.example.com/sq]x {www.brace.example.com}",
      "<mailto:angle@example.com>, \"https://quote.example.com/dq\" 'www.single.example.com'",
      "\u201chttp://curly.example.com/c\u201d. \u00abwww.guillemet.example.com\u00bb"],
     ["http://paren.example.com/lo", "www.square.example.com/sq", "www.brace.example.com",
      "mailto:angle@example.com", "https://quote.example.com/dq", "www.single.example.com",
      "http://curly.example.com/c", "www.guillemet.example.com"]),
    ("two bracketed addresses in one word", ["(www.two.example.com)(http://three.example.com)"],
     ["www.two.example.com", "http://three.example.com"]),
    ("a hyphen at the line end goes on at the next line",
     ["Read http://example.com/long-", "path before you go."], ["http://example.com/long-path"]),
    ("over three lines, punctuation cut at the end",
     ["www.example.com/a-", "b-", "c. Next"], ["www.example.com/a-b-c"]),
    ("a hyphen at the line end, closed by its bracket",
     ["(http://e.example.com/x-", "y) z"], ["http://e.example.com/x-y"]),
    ("a hyphen before the line end does not join",
     ["http://e.example.com/x- more", "next"], ["http://e.example.com/x-"]),
    ("a hyphen after a closed address does not join",
     ["(www.e.example.com)-", "next"], ["www.e.example.com"]),
    ("a hyphen ending other words does not join", ["a well-", "known www.w.example.com"],
     ["www.w.example.com"]),
    ("the joined word is not searched again",
     ["http://e.example.com/a-", "www.b.example.com www.c.example.com"],
     ["http://e.example.com/a-www.b.example.com", "www.c.example.com"]),
    ("ligatures count as their letters",
     ["The o\ufb03ce: mailto:o\ufb03ce@example.com for o\ufb03cial o\ufb00ers at "
      "www.\ufb01ne.example.com/\ufb02at"],
     ["mailto:office@example.com", "www.fine.example.com/flat"]),
]


# (name, lines, the mail addresses typed without mailto: found beside the other addresses)
MAIL_CASES = [
    ("among words, trimmed at what cannot be part of it",
     ["Write to support@meadow.example.net. (sales.team@example.org) Mail:me@x.example.com,"],
     ["support@meadow.example.net", "sales.team@example.org", "me@x.example.com"]),
    ("a local part of letters, digits and . _ % + -", ["first.last+tag_1%x-y@example.com"],
     ["first.last+tag_1%x-y@example.com"]),
    ("leading dots and what comes before two dots are left off",
     ["..lead@example.com a..b@example.com"], ["lead@example.com", "b@example.com"]),
    ("a domain needs a dot and ends at two dots and before trailing dots and hyphens",
     ["me@localhost me@example.com- me@a.example..com x@.example.com"],
     ["me@example.com", "me@a.example"]),
    ("no local part, or one ending in a dot, is no address", ["@example.com dot.@example.com"],
     []),
    ("two in one word", ["a@b.example.com,c@d.example.org"],
     ["a@b.example.com", "c@d.example.org"]),
    ("one an address holds is not found again",
     ["mailto:me@example.com http://user@host.example.com/ www.x@y.example.com"], []),
    ("beside an address in the same word", ["(www.a.example.com)me@b.example.com"],
     ["me@b.example.com"]),
    ("ligatures count as their letters", ["o\ufb03ce@example.com"], ["office@example.com"]),
]


class AddressRulesTest(unittest.TestCase):
    def test_mail_addresses(self):
        for name, lines, expected in MAIL_CASES:
            with self.subTest(name):
                found = reader_links.addresses(lines)
                self.assertEqual([a.value for a in reader_links.mail_addresses(lines, found)],
                                 expected)

    def test_rules(self):
        for name, lines, expected in CASES:
            with self.subTest(name):
                self.assertEqual([a.value for a in reader_links.addresses(lines)], expected)

    def test_parts_name_the_characters_of_each_line(self):
        # A ligature is one character of its line, however many letters it stands for.
        found = reader_links.addresses(["Read (http://e.com/o\ufb03ce-", "path), then"])
        self.assertEqual(found, [reader_links.Address(
            "http://e.com/office-path", [(0, 6, 24), (1, 0, 4)])])


if __name__ == "__main__":
    unittest.main()
