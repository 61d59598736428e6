#!/usr/bin/python3
"""ostrel-tool rewrite when saving goes wrong: a folder that is read-only, full or gone, a
target that is a folder or a file the user may not write, names with non-ASCII characters,
and SIGINT, SIGTERM or SIGKILL while it works. A failure must end with exit 1 (130 or 143 for
a signal) and a message, leave the file that was there before unchanged and leave no
temporary file behind; names outside ASCII must simply work. A signal that comes after the
new file took its place ends with exit 0 and that file complete.

The read-only and full cases need mounts (root), the unwritable file another user (setpriv
as root); they are skipped, and said so, without.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

PREVIOUS = b"%PDF-1.4\n% the file that was there before\n" * 40


def document(padding, text=0):
    """A one-page document with an unfiltered stream of `padding` random bytes, so that its
    saved form does not fit a small folder, and a Flate stream of `text` bytes of words, which
    take a while to inflate and deflate again."""
    filler = bytes(random.Random(7).getrandbits(8) for _ in range(padding))
    words = random.Random(8)
    flate = zlib.compress(
        b" ".join(b"word%d" % words.randrange(5000) for _ in range(text // 8))[:text], 1)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
        b"/Resources << >> >>",
        b"<< /Length 11 >>\nstream\nBT (x) Tj ET\nendstream",
        b"<< /Producer (Ostrel tests) >>",
        b"<< /Length %d >>\nstream\n" % len(filler) + filler + b"\nendstream",
        b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(flate) + flate + b"\nendstream",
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

    def unwritable_file(self):
        """A file its user may not write is not replaced, although the folder would allow it."""
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            self.skipped.append("unwritable file (needs root and setpriv to run as nobody)")
            return
        folder = os.path.join(self.work, "shared")
        os.mkdir(folder)
        os.chmod(folder, 0o777)
        os.chmod(self.work, 0o755)
        source = os.path.join(folder, "input.pdf")
        shutil.copyfile(self.source, source)
        os.chmod(source, 0o644)
        previous = os.path.join(folder, "out.pdf")
        with open(previous, "wb") as f:
            f.write(PREVIOUS)
        os.chmod(previous, 0o444)
        os.chown(previous, 65534, 65534)
        before = sorted(os.listdir(folder))
        done = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               self.tool, "rewrite", source, previous], capture_output=True,
                              timeout=120)
        message = done.stderr.decode("utf-8", "replace").strip()
        if done.returncode != 1 or "Permission denied" not in message:
            self.faults.append("unwritable file: exit %s, %r" % (done.returncode, message))
        if digest(previous) != hashlib.sha256(PREVIOUS).hexdigest():
            self.faults.append("unwritable file: replaced")
        if sorted(os.listdir(folder)) != before:
            self.faults.append("unwritable file: the folder changed")
        print("unwritable file: exit %s, %s" % (done.returncode, message))

    def signals(self):
        """Signals at several moments of a rewrite of a document that takes a while."""
        folder = os.path.join(self.work, "signals")
        os.mkdir(folder)
        source = os.path.join(folder, "big.pdf")
        with open(source, "wb") as f:
            f.write(document(0, text=4 << 20))
        target = os.path.join(folder, "out.pdf")
        start = time.monotonic()
        subprocess.run([self.tool, "rewrite", source, target], capture_output=True, timeout=300)
        whole = time.monotonic() - start
        def complete(data):  # each rewrite has an ID of its own, so the form is compared
            return data.startswith(b"%PDF-1.4\r\n") and data.endswith(b"%%EOF") and len(
                data) > 100000

        for sig, interrupted in ((signal.SIGINT, 130), (signal.SIGTERM, 143),
                                 (signal.SIGKILL, -9)):
            for fraction in (0.1, 0.5, 0.9, 0.99, 1.3):
                case = "%s at %d%%" % (sig.name, fraction * 100)
                with open(target, "wb") as f:
                    f.write(PREVIOUS)
                tool = subprocess.Popen([self.tool, "rewrite", source, target],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                time.sleep(whole * fraction)
                if tool.poll() is None:
                    tool.send_signal(sig)
                _, err = tool.communicate(timeout=300)
                with open(target, "rb") as f:
                    now = f.read()
                left = sorted(set(os.listdir(folder)) - {"big.pdf", "out.pdf"})
                # SIGKILL cannot be handled: a temporary may stay, the target is the old or the new file.
                if sig == signal.SIGKILL:
                    for name in left:
                        os.remove(os.path.join(folder, name))
                    left = []
                if tool.returncode == 0:
                    ok = complete(now)
                elif tool.returncode == -sig:  # before the handler is in place, or SIGKILL
                    ok = now == PREVIOUS or (sig == signal.SIGKILL and complete(now))
                elif sig == signal.SIGTERM:  # ends the tool at once, also after the rename
                    ok = tool.returncode == interrupted and (now == PREVIOUS or complete(now))
                else:
                    ok = tool.returncode == interrupted and now == PREVIOUS
                if not ok or left:
                    self.faults.append("%s: exit %s, target %s, left %s (%r)" % (
                        case, tool.returncode, "previous" if now == PREVIOUS else
                        "new" if complete(now) else "damaged", left, err[-200:]))
                print("%s: exit %s" % (case, tool.returncode))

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
        run.unwritable_file()
        run.signals()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for case in run.skipped:
        print("skipped: " + case)
    for fault in run.faults:
        print("FAULT: " + fault)
    return 1 if run.faults else 0


if __name__ == "__main__":
    sys.exit(main())
