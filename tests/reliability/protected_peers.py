#!/usr/bin/python3
"""Protected documents rewritten and rebranded by ostrel-tool open in every peer.

Inputs: a small document with link annotations, protected here by qpdf in every way the
engine supports (RC4 with 40 and 128-bit keys, revisions 2 and 3, RC4 and AES-128 under
crypt filters, AES-256 with revisions 5 and 6, several permission sets, with a user password
or with an empty one) and by pikepdf (AES-128 and AES-256), plus the protected files of the
shared corpus when it is present. For each, the outputs of rewrite, replace and of a packed
program's rebrand must open with the user password in qpdf, poppler (pdftotext -upw) and
PyMuPDF, show the same text and page count as the input, and carry the same protection:
revision, version, key length, methods and permissions. The owner password opens every output
too, in each of them. The same holds when the tool is given the owner password instead: the
output still opens with both passwords.

Exits 77 (skipped) when qpdf is absent; a missing poppler or PyMuPDF is reported and left out.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
TIMEOUT = 120
NEW_TARGET = "https://ostrel.example/rebranded"
PYTHON = "/usr/bin/python3"


def run(args, timeout=TIMEOUT):
    try:
        done = subprocess.run(args, capture_output=True, timeout=timeout)
        return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, b"", "timed out"


def link_document():
    """A two-page document with three link annotations, an information dictionary and text
    that names an address, written with correct offsets."""
    def page(content, annots):
        return ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents %d 0 R "
                "/Resources << /Font << /F1 3 0 R >> >> /Annots [%s] >>" % (content, annots))

    def link(uri, y):
        return ("<< /Type /Annot /Subtype /Link /Rect [20 %d 280 %d] /Border [0 0 0] "
                "/A << /S /URI /URI (%s) >> >>" % (y, y + 20, uri))

    def stream(text):
        return "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text)

    objects = {
        1: "<< /Type /Catalog /Pages 2 0 R >>",
        2: "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
        3: "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        4: page(6, "8 0 R 9 0 R"),
        5: page(7, "10 0 R"),
        6: stream("BT /F1 14 Tf 20 150 Td (Protected page one) Tj 0 -40 Td "
                  "(see http://www.example.com/one) Tj ET"),
        7: stream("BT /F1 14 Tf 20 150 Td (Protected page two) Tj ET"),
        8: link("http://www.example.com/one?a=1&b=%7E", 100),
        9: link("https://example.org/two", 60),
        10: link("http://www.example.com/three", 100),
        11: "<< /Title (Protected peers) /Producer (Ostrel tests) >>",
    }
    out = "%PDF-1.4\n"
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += "%d 0 obj\n%s\nendobj\n" % (number, objects[number])
    xref = len(out)
    out += "xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for number in sorted(objects):
        out += "%010d 00000 n \n" % offsets[number]
    out += ("trailer\n<< /Size %d /Root 1 0 R /Info 11 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, xref))
    return out.encode("latin-1")


# Protections made with qpdf: (name, user password, qpdf --encrypt arguments after the two
# passwords, supported by the engine).
PROTECTIONS = [
    ("rc4-40 no print", "view", ["40", "--print=n", "--modify=y", "--extract=n",
                                 "--annotate=y"], True),
    ("rc4-40 all allowed", "u40", ["40"], True),
    ("rc4-128 low print", "view", ["128", "--use-aes=n", "--print=low", "--modify=annotate",
                                   "--extract=n", "--accessibility=y", "--assemble=n",
                                   "--form=y"], True),
    ("rc4-128 nothing allowed", "s3cret pass", ["128", "--use-aes=n", "--print=none",
                                                "--modify=none", "--extract=n",
                                                "--accessibility=n", "--assemble=n",
                                                "--annotate=n", "--form=n"], True),
    ("rc4-128 owner only", "", ["128", "--use-aes=n", "--print=full", "--modify=none",
                                "--extract=n"], True),
    ("rc4-40 owner only", "", ["40", "--print=n"], True),
    ("aes-128", "view", ["128", "--use-aes=y"], True),
    ("aes-128 clear metadata, no print", "view", ["128", "--use-aes=y", "--cleartext-metadata",
                                                  "--print=none", "--extract=n"], True),
    ("rc4-128 under crypt filters", "view", ["128", "--use-aes=n", "--force-V4"], True),
    ("aes-256", "view", ["256"], True),
    ("aes-256 low print, no modify", "s3cret pass", ["256", "--print=low", "--modify=none"],
     True),
    ("aes-256 owner only", "", ["256", "--extract=n"], True),
    ("aes-256 revision 5", "view", ["256", "--force-R5"], True),
]


# Protections made with pikepdf: (name, user password, pikepdf.Encryption arguments besides the
# two passwords; "allow" names the Permissions fields that are False).
PIKEPDF_PROTECTIONS = [
    ("pikepdf aes-128", "view", {"R": 4, "aes": True}),
    ("pikepdf aes-128 clear metadata, no print", "view",
     {"R": 4, "aes": True, "metadata": False, "allow": ["print_lowres", "print_highres"]}),
    ("pikepdf aes-256", "view", {"R": 6, "aes": True}),
    ("pikepdf aes-256 no extract, no modify", "s3cret pass",
     {"R": 6, "aes": True, "allow": ["extract", "modify_other", "modify_assembly"]}),
    ("pikepdf aes-256 owner only", "", {"R": 6, "aes": True, "allow": ["print_highres"]}),
]

PIKEPDF_PROTECT = r"""
import json, sys, pikepdf
source, target, user, owner, arguments = sys.argv[1:6]
arguments = json.loads(arguments)
denied = arguments.pop("allow", [])
allow = pikepdf.Permissions(**{name: False for name in denied})
with pikepdf.open(source) as pdf:
    pdf.save(target, encryption=pikepdf.Encryption(owner=owner, user=user, allow=allow,
                                                   **arguments))
"""

# Protected files of the corpus: name, user password, owner password ("" when unknown or the
# same). The enc-* files carry theirs in their names and are found by pattern.
CORPUS_PASSWORDS = {
    "c-r2.pdf": ("user1", ""),
    "c-r3.pdf": ("user2", "owner2"),
    "c-r4.pdf": ("user2", "owner2"),
    "c-r5-in.pdf": ("user3", "owner3"),
    "c-r6-in.pdf": ("user4", "owner4"),
    "job-json-encrypt-128.pdf": ("u", "o"),
    "20-pages.pdf": ("user", "owner"),
}
OWNER_PW = "owner-pw"


def base_image():
    """The smallest PE image pack accepts as the program: a DOS header pointing at "PE\0\0"
    and zeroed headers."""
    image = bytearray(64 + 248)
    image[0:2] = b"MZ"
    image[60:64] = (64).to_bytes(4, "little")
    image[64:66] = b"PE"
    return bytes(image)


def encryption_of(path, password):
    """qpdf's view of the protection: the parameters and capabilities, and whether the
    password opened it as the user password."""
    code, out, err = run(["qpdf", "--json", "--json-key=encrypt", "--password=" + password,
                          path])
    if code not in (0, 3):
        return None
    encrypt = json.loads(out)["encrypt"]
    parameters = dict(encrypt["parameters"])
    for key in ("key", "method"):
        parameters.pop(key, None)
    return {"encrypted": encrypt["encrypted"],
            "user": encrypt["userpasswordmatched"],
            "owner": encrypt["ownerpasswordmatched"],
            "parameters": parameters,
            "capabilities": encrypt["capabilities"]}


def poppler_text(path, password, kind="-upw"):
    args = ["pdftotext", "-q"]
    if password:
        args += [kind, password]
    code, out, _ = run(args + [path, "-"])
    return out if code == 0 else None


MUPDF_PROBE = r"""
import json, sys, fitz
path, password = sys.argv[1], sys.argv[2]
doc = fitz.open(path)
needs = bool(doc.needs_pass)  # read once: after authenticate it no longer says the same
result = {"needs_pass": needs}
# Whether the password opens it as the owner's, asked also where no password is needed.
result["as_owner"] = bool(fitz.open(path).authenticate(password) & 4)
if needs:
    result["authenticated"] = doc.authenticate(password)
if not needs or result["authenticated"]:
    result["pages"] = doc.page_count
    result["permissions"] = doc.permissions
    result["text"] = "".join(page.get_text() for page in doc)
    result["uris"] = sorted(l.get("uri", "") for page in doc for l in page.get_links())
print(json.dumps(result))
"""


def mupdf_view(path, password):
    code, out, err = run([PYTHON, "-c", MUPDF_PROBE, path, password])
    return json.loads(out) if code == 0 else {"error": err.strip()[-300:]}


class Checker:
    def __init__(self, tool, work, peers):
        self.tool = tool
        self.work = work
        self.peers = peers
        self.faults = []
        self.accepted = {peer: 0 for peer in peers}
        self.outputs = 0

    def fault(self, case, text):
        self.faults.append("%s: %s" % (case, text))

    def ostrel(self, *args):
        return run([self.tool] + list(args))

    def compare(self, case, original, output, password, replaced, owner=""):
        """The output against the original, in every peer; with `owner`, the owner password
        must open the output in each of them too."""
        if owner and owner != password:
            self.owner_opens(case, output, owner)
        self.outputs += 1
        before, after = encryption_of(original, password), encryption_of(output, password)
        if after is None or not after["encrypted"] or not after["user"]:
            self.fault(case, "qpdf does not open the output with the user password: %s" % after)
            return
        self.accepted["qpdf"] += 1
        if after["parameters"] != before["parameters"]:
            self.fault(case, "protection %s instead of %s" %
                       (after["parameters"], before["parameters"]))
        if after["capabilities"] != before["capabilities"]:
            self.fault(case, "permissions %s instead of %s" %
                       (after["capabilities"], before["capabilities"]))
        code, out, _ = run(["qpdf", "--check", "--password=" + password, output])
        if code != 0:
            self.fault(case, "qpdf --check exit %s: %s" % (code, out.decode()[:300]))

        if "poppler" in self.peers:
            text_before, text_after = poppler_text(original, password), \
                poppler_text(output, password)
            if text_after is None:
                self.fault(case, "pdftotext does not open the output")
            else:
                self.accepted["poppler"] += 1
                if text_after != text_before and not replaced:
                    self.fault(case, "pdftotext reads other text")

        if "PyMuPDF" in self.peers:
            view_before, view_after = mupdf_view(original, password), \
                mupdf_view(output, password)
            if "pages" not in view_after:
                self.fault(case, "PyMuPDF does not open the output: %s" % view_after)
                return
            self.accepted["PyMuPDF"] += 1
            if view_after["needs_pass"] != bool(password):
                self.fault(case, "PyMuPDF asks for a password: %s" % view_after["needs_pass"])
            for key in ("pages", "permissions") + (() if replaced else ("text", "uris")):
                if view_after[key] != view_before.get(key):
                    self.fault(case, "PyMuPDF %s %r instead of %r" %
                               (key, view_after[key], view_before.get(key)))
            if replaced and NEW_TARGET not in view_after["uris"]:
                self.fault(case, "PyMuPDF does not see the new link target")

    def owner_opens(self, case, output, owner):
        protection = encryption_of(output, owner)
        if protection is None or not protection["owner"]:
            self.fault(case, "qpdf does not open the output with the owner password: %s" %
                       protection)
        if "poppler" in self.peers and poppler_text(output, owner, "-opw") is None:
            self.fault(case, "pdftotext does not open the output with the owner password")
        if "PyMuPDF" in self.peers and not mupdf_view(output, owner).get("as_owner"):
            self.fault(case, "PyMuPDF does not open the output with the owner password")

    def check(self, case, path, password, supported, owner=""):
        out = os.path.join(self.work, "out.pdf")
        code, _, err = self.ostrel("rewrite", path, out, "--password", password)
        if not supported:
            if code != 1 or "Unsupported" not in err:
                self.fault(case, "expected a refusal naming the unsupported protection, got "
                                 "exit %s: %s" % (code, err.strip()))
            return
        if code != 0:
            self.fault(case, "rewrite exit %s: %s" % (code, err.strip()))
            return
        self.compare(case + " (rewrite)", path, out, password, False, owner)

        code, links, _ = self.ostrel("links", path, "--password", password, "--json")
        annotations = [r for r in json.loads(links) if r["kind"] == "link"] if code == 0 else []
        if annotations:
            code, _, err = self.ostrel("replace", path, out, "--password", password, "--set",
                                       "%d=%s" % (annotations[0]["index"], NEW_TARGET))
            if code != 0:
                self.fault(case, "replace exit %s: %s" % (code, err.strip()))
            else:
                self.compare(case + " (replace)", path, out, password, True, owner)

        if password:
            code, _, err = self.ostrel("rewrite", path, out, "--password", password + "x")
            if code != 1 or "wrong password" not in err:
                self.fault(case, "a wrong password gives exit %s: %s" % (code, err.strip()))

        # Given the owner password, the tool protects the output for the same user.
        if owner and owner != password:
            code, _, err = self.ostrel("rewrite", path, out, "--password", owner)
            if code != 0:
                self.fault(case, "rewrite with the owner password exit %s: %s" %
                           (code, err.strip()))
            else:
                self.compare(case + " (rewrite, owner password)", path, out, password, False,
                             owner)

        if annotations:
            self.rebrand_packed(case, path, password, owner=owner)
            if owner and owner != password:
                self.rebrand_packed(case + ", owner password", path, owner, password, owner)

    def rebrand_packed(self, case, path, given, user=None, owner=""):
        """Packs the document with the password `given`, rebrands its first link through the
        packed program's session and compares the output opened with the user password."""
        user = given if user is None else user
        base, packed = os.path.join(self.work, "base.exe"), os.path.join(self.work, "p.exe")
        out = os.path.join(self.work, "rebranded.pdf")
        with open(base, "wb") as f:
            f.write(base_image())
        code, _, err = self.ostrel("pack", "--exe", base, "--pdf", path, "-o", packed,
                                   "--password", given)
        if code != 0:
            self.fault(case, "pack exit %s: %s" % (code, err.strip()))
            return
        code, rows, err = self.ostrel("list", packed, "--json")
        links = [r for r in json.loads(rows) if r["kind"] == "link"] if code == 0 else []
        if not links:
            self.fault(case, "the packed program lists no link: %s" % err.strip())
            return
        code, _, err = self.ostrel("rebrand", packed, out, "--set",
                                   "%d=%s" % (links[0]["row"], NEW_TARGET))
        if code != 0:
            self.fault(case, "rebrand exit %s: %s" % (code, err.strip()))
            return
        self.compare(case + " (packed rebrand)", path, out, user, True, owner)


def corpus_files(source):
    configured = os.environ.get("OSTREL_CORPUS_DIR")
    folders = [configured] if configured else [
        os.path.join(source, up, "shared", "corpus", "qpdf") for up in ("..", "../..")]
    for folder in folders:
        if folder and os.path.isdir(folder):
            names = sorted(n for n in os.listdir(folder)
                           if re.match(r"enc-R[23],|enc-XI-R6,|V4(-aes)?(-clearmeta)?\.pdf$", n)
                           or n in CORPUS_PASSWORDS)
            return [os.path.join(folder, n) for n in names]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    if shutil.which("qpdf") is None:
        print("skipped: qpdf not installed")
        return SKIP
    peers = ["qpdf"]
    if shutil.which("pdftotext"):
        peers.append("poppler")
    if run([PYTHON, "-c", "import fitz"])[0] == 0:
        peers.append("PyMuPDF")
    missing = {"poppler", "PyMuPDF"} - set(peers)
    if missing:
        print("not checked (absent): %s" % ", ".join(sorted(missing)))

    work = tempfile.mkdtemp(prefix="ostrel_protected_")
    try:
        checker = Checker(os.path.abspath(options.tool), work, peers)
        base = os.path.join(work, "base.pdf")
        with open(base, "wb") as f:
            f.write(link_document())
        for name, user, arguments, supported in PROTECTIONS:
            protected = os.path.join(work, "protected.pdf")
            code, _, err = run(["qpdf", "--allow-weak-crypto", "--encrypt", user, OWNER_PW] +
                               arguments + ["--", base, protected])
            if code not in (0, 3):
                checker.fault(name, "qpdf could not make the input: " + err.strip())
                continue
            checker.check(name, protected, user, supported, OWNER_PW if supported else "")
        if run([PYTHON, "-c", "import pikepdf"])[0] == 0:
            for name, user, arguments in PIKEPDF_PROTECTIONS:
                protected = os.path.join(work, "protected.pdf")
                code, _, err = run([PYTHON, "-c", PIKEPDF_PROTECT, base, protected, user,
                                    OWNER_PW, json.dumps(arguments)])
                if code != 0:
                    checker.fault(name, "pikepdf could not make the input: " + err.strip())
                    continue
                checker.check(name, protected, user, True, OWNER_PW)
        else:
            print("not checked (absent): pikepdf inputs")
        for path in corpus_files(options.source):
            name = os.path.basename(path)
            if name in CORPUS_PASSWORDS:
                user, owner = CORPUS_PASSWORDS[name]
            else:
                user_match = re.search(r"U=([^,.]*)", name)
                owner_match = re.search(r"O=([^,.]*)", name)
                user = user_match.group(1) if user_match else ""
                owner = owner_match.group(1) if owner_match else ""
            checker.check(name, path, user, True, owner)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("%d protected outputs checked; accepted by %s" % (checker.outputs, ", ".join(
        "%s %d" % (peer, count) for peer, count in checker.accepted.items())))
    for fault in checker.faults:
        print("FAULT: " + fault)
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
