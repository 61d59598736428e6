#!/usr/bin/python3
"""ostrel-tool rewrite when saving goes wrong: a folder that is read-only, full or gone, a
target that is a folder, and names with non-ASCII characters. A failure must end with exit 1
and a message, leave the file that was there before unchanged and leave no temporary file
behind; names outside ASCII must simply work.

The read-only and full cases need mounts (root); they are skipped, and said so, without.
"""
import argparse
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile

PREVIOUS = b"%PDF-1.4\n% the file that was there before\n" * 40


def document(padding):
    """A one-page document with an unfiltered stream of `padding` bytes, so that its saved
    form does not fit a small folder."""
    filler = bytes(random.Random(7).getrandbits(8) for _ in range(padding))
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
        b"/Resources << >> >>",
        b"<< /Length 11 >>\nstream\nBT (x) Tj ET\nendstream",
        b"<< /Producer (Ostrel tests) >>",
        b"<< /Length %d >>\nstream\n" % len(filler) + filler + b"\nendstream",
    ]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 5 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return out


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def mount(args):
    return subprocess.run(["mount"] + args, capture_output=True).returncode == 0


class Run:
    def __init__(self, tool, work):
        self.tool = tool
        self.work = work
        self.faults = []
        self.skipped = []
        self.source = os.path.join(work, "input.pdf")
        with open(self.source, "wb") as f:
            f.write(document(40000))

    def rewrite(self, source, target):
        done = subprocess.run([self.tool, "rewrite", source, target], capture_output=True,
                              timeout=120)
        return done.returncode, done.stderr.decode("utf-8", "replace").strip()

    def expect_refused(self, case, folder, target, previous):
        """Rewriting into `target` must fail cleanly; `previous` names the file that was
        there (or None), and the folder must hold exactly what it held before."""
        before = sorted(os.listdir(folder))
        previous_digest = digest(previous) if previous else None
        code, message = self.rewrite(self.source, target)
        if code != 1 or not message:
            self.faults.append("%s: exit %s with message %r" % (case, code, message))
        if previous and digest(previous) != previous_digest:
            self.faults.append("%s: the previous file changed" % case)
        after = sorted(os.listdir(folder))
        if after != before:
            self.faults.append("%s: the folder holds %s instead of %s" % (case, after, before))
        print("%s: exit %s, %s" % (case, code, message))

    def missing_folder(self):
        folder = os.path.join(self.work, "gone")
        os.mkdir(folder)
        os.rmdir(folder)  # the folder the user chose is gone when saving starts
        code, message = self.rewrite(self.source, os.path.join(folder, "out.pdf"))
        if code != 1 or not message or os.path.exists(folder):
            self.faults.append("missing folder: exit %s, %r" % (code, message))
        print("missing folder: exit %s, %s" % (code, message))

    def target_is_folder(self):
        folder = os.path.join(self.work, "target")
        os.makedirs(os.path.join(folder, "out.pdf"))
        self.expect_refused("target is a folder", folder, os.path.join(folder, "out.pdf"), None)

    def read_only_folder(self):
        folder = os.path.join(self.work, "read-only")
        os.mkdir(folder)
        previous = os.path.join(folder, "out.pdf")
        with open(previous, "wb") as f:
            f.write(PREVIOUS)
        if not mount(["--bind", folder, folder]):
            self.skipped.append("read-only folder (no bind mount)")
            return
        try:
            if not mount(["-o", "remount,ro,bind", folder]):
                self.skipped.append("read-only folder (no read-only remount)")
                return
            self.expect_refused("read-only folder", folder, previous, previous)
        finally:
            subprocess.run(["umount", folder], capture_output=True)

    def full_folder(self):
        folder = os.path.join(self.work, "full")
        os.mkdir(folder)
        if not mount(["-t", "tmpfs", "-o", "size=16k", "tmpfs", folder]):
            self.skipped.append("full folder (no tmpfs mount)")
            return
        try:
            previous = os.path.join(folder, "out.pdf")
            with open(previous, "wb") as f:
                f.write(PREVIOUS)
            self.expect_refused("full folder", folder, previous, previous)
        finally:
            subprocess.run(["umount", folder], capture_output=True)

    def non_ascii_names(self):
        folder = os.path.join(self.work, "Übersicht 文書 — ✓")
        os.mkdir(folder)
        source = os.path.join(folder, "Quelle – 原本.pdf")
        shutil.copyfile(self.source, source)
        target = os.path.join(folder, "Ergebnis – 結果 ☃.pdf")
        with open(target, "wb") as f:
            f.write(PREVIOUS)
        code, message = self.rewrite(source, target)
        with open(target, "rb") as f:
            saved = f.read()
        if code != 0 or not saved.startswith(b"%PDF-1.4\r\n") or not saved.endswith(b"%%EOF"):
            self.faults.append("non-ASCII names: exit %s, %r" % (code, message))
        leftovers = sorted(set(os.listdir(folder)) - {os.path.basename(source),
                                                       os.path.basename(target)})
        if leftovers:
            self.faults.append("non-ASCII names: left behind %s" % leftovers)
        print("non-ASCII names: exit %s" % code)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="ostrel_save_faults_")
    try:
        run = Run(os.path.abspath(options.tool), work)
        run.missing_folder()
        run.target_is_folder()
        run.read_only_folder()
        run.full_folder()
        run.non_ascii_names()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for case in run.skipped:
        print("skipped: " + case)
    for fault in run.faults:
        print("FAULT: " + fault)
    return 1 if run.faults else 0


if __name__ == "__main__":
    sys.exit(main())
