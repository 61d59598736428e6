#!/usr/bin/python3
"""ostrel-tool rewrite and pack when saving goes wrong: a folder that is read-only, full or
gone, a file size limit, a target that is a folder or a file the user may not write, names
with non-ASCII characters or bytes that are not UTF-8 or as long as the file system allows,
another user's symbolic link in a shared folder, and SIGINT, SIGTERM, SIGHUP, SIGQUIT or
SIGKILL while it works (pack in place too). A failure must end with exit 1 (130, 143, 129 or
131 for a signal) and a message naming the file, leave the file that was there before
unchanged and leave no temporary file behind; other names must simply work. A signal that
comes after the new file took its place ends with exit 0 and that file complete. What a
SIGKILL leaves is removed by the next save into that folder. The temporary is never readable
by more users than the file it replaces, not even for a moment (seen with strace).

The read-only and full cases need mounts (root), the unwritable file and the links another
user (setpriv as root); they are skipped, and said so, without. The file size limit needs
neither.
"""
import argparse
import hashlib
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

PREVIOUS = b"%PDF-1.4\n% the file that was there before\n" * 40
# The temporary of a save, with the id of the process that writes it.
TEMPORARY = re.compile(r"\.ostrel-(\d+)-[0-9a-f]{16}\.tmp")


def document(padding, text=0, link=None):
    """A one-page document with an unfiltered stream of `padding` random bytes, so that its
    saved form does not fit a small folder, a Flate stream of `text` bytes of words, which
    take a while to inflate and deflate again, and with `link` a link annotation to it."""
    filler = bytes(random.Random(7).getrandbits(8) for _ in range(padding))
    words = random.Random(8)
    flate = zlib.compress(
        b" ".join(b"word%d" % words.randrange(5000) for _ in range(text // 8))[:text], 1)
    annots = b" /Annots [8 0 R]" if link else b""
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
        b"/Resources << >>%s >>" % annots,
        b"<< /Length 11 >>\nstream\nBT (x) Tj ET\nendstream",
        b"<< /Producer (Ostrel tests) >>",
        b"<< /Length %d >>\nstream\n" % len(filler) + filler + b"\nendstream",
        b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(flate) + flate + b"\nendstream",
    ]
    if link:
        objects.append(b"<< /Type /Annot /Subtype /Link /Rect [10 10 90 30] /Border [0 0 0] "
                       b"/A << /S /URI /URI (%s) >> >>" % link)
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


def base_program():
    """The smallest program the package reader takes: a DOS header pointing at a "PE\\0\\0"
    signature followed by zeroed COFF and optional headers."""
    image = bytearray(64 + 248)
    image[0:2] = b"MZ"
    image[60:64] = (64).to_bytes(4, "little")
    image[64:68] = b"PE\0\0"
    return bytes(image)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def mount(args):
    return subprocess.run(["mount"] + args, capture_output=True).returncode == 0


def limit_file_size(limit):
    """For preexec_fn: files may grow to `limit` bytes, as with ulimit -f; a write beyond
    raises SIGXFSZ, which the tool must turn into a failed write."""
    def apply():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
    return apply


class Run:
    def __init__(self, tool, work):
        self.tool = tool
        self.work = work
        self.faults = []
        self.skipped = []
        self.source = os.path.join(work, "input.pdf")
        write(self.source, document(40000))
        # A program packed with a small document, and a large document to pack into it.
        self.base = os.path.join(work, "base.exe")
        write(self.base, base_program())
        self.small = os.path.join(work, "small.pdf")
        write(self.small, document(0, link=b"http://example.com/small"))
        self.large = os.path.join(work, "large.pdf")
        write(self.large, document(40000, link=b"http://example.com/large"))
        self.packed = os.path.join(work, "packed.exe")
        code, message = self.run(self.pack_arguments(self.base, self.small, self.packed))
        if code != 0:
            raise RuntimeError("cannot pack the test program: %s" % message)

    def run(self, arguments, preexec_fn=None, user=None):
        prefix = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"
                  ] if user is not None else []
        done = subprocess.run(prefix + [self.tool] + arguments, capture_output=True, timeout=120,
                              preexec_fn=preexec_fn)
        return done.returncode, done.stderr.decode("utf-8", "replace").strip()

    def rewrite(self, source, target):
        return self.run(["rewrite", source, target])

    @staticmethod
    def pack_arguments(exe, pdf, out):
        return ["pack", "--exe", exe, "--pdf", pdf, "-o", out]

    def lists(self, program, address):
        """Whether the packed `program` loads and lists `address`."""
        done = subprocess.run([self.tool, "list", program], capture_output=True, timeout=120)
        return done.returncode == 0 and address in done.stdout

    def expect_refused(self, case, folder, target, previous, arguments=None, preexec_fn=None,
                       reason=None):
        """Writing `target` (by rewrite, or by `arguments`) must fail cleanly with a message
        naming it; `previous` names the file that was there (or None), and the folder must hold
        exactly what it held before."""
        before = sorted(os.listdir(folder))
        previous_digest = digest(previous) if previous else None
        code, message = self.run(arguments or ["rewrite", self.source, target], preexec_fn)
        if code != 1 or target not in message or (reason and reason not in message):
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
            write(previous, PREVIOUS)
            self.expect_refused("full folder", folder, previous, previous)
            # Packing in place and into a new file there: the program stays whole, no
            # half-written program appears.
            program = os.path.join(folder, "Guide.exe")
            shutil.copyfile(self.packed, program)
            self.expect_refused("full folder, pack in place", folder, program, program,
                                self.pack_arguments(program, self.large, program))
            fresh = os.path.join(folder, "New.exe")
            self.expect_refused("full folder, pack into a new file", folder, fresh, None,
                                self.pack_arguments(program, self.large, fresh))
            if not self.lists(program, b"http://example.com/small"):
                self.faults.append("full folder: the program packed before no longer loads")
        finally:
            subprocess.run(["umount", folder], capture_output=True)

    def file_size_limit(self):
        """Writes beyond a file size limit fail as on a full disk, without a mount."""
        folder = os.path.join(self.work, "limited")
        os.mkdir(folder)
        previous = os.path.join(folder, "out.pdf")
        write(previous, PREVIOUS)
        limit = limit_file_size(20000)
        self.expect_refused("file size limit", folder, previous, previous, preexec_fn=limit,
                            reason="File too large")
        program = os.path.join(folder, "Guide.exe")
        shutil.copyfile(self.packed, program)
        self.expect_refused("file size limit, pack in place", folder, program, program,
                            self.pack_arguments(program, self.large, program), limit,
                            "File too large")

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
        write(previous, PREVIOUS)
        os.chmod(previous, 0o444)
        os.chown(previous, 65534, 65534)
        linked = os.path.join(folder, "small.pdf")
        shutil.copyfile(self.small, linked)
        os.chmod(linked, 0o644)
        program = os.path.join(folder, "Guide.exe")
        shutil.copyfile(self.packed, program)
        os.chmod(program, 0o555)
        os.chown(program, 65534, 65534)
        for case, arguments, target in (
                ("unwritable file", ["rewrite", source, previous], previous),
                ("unwritable program, pack in place",
                 self.pack_arguments(program, linked, program), program)):
            before = sorted(os.listdir(folder))
            kept = digest(target)
            code, message = self.run(arguments, user=65534)
            if code != 1 or target + ": Permission denied" not in message:
                self.faults.append("%s: exit %s, %r" % (case, code, message))
            if digest(target) != kept:
                self.faults.append("%s: replaced" % case)
            if sorted(os.listdir(folder)) != before:
                self.faults.append("%s: the folder changed" % case)
            print("%s: exit %s, %s" % (case, code, message))

    def long_names(self):
        """A target name as long as the file system allows: its temporary has room too."""
        folder = os.path.join(self.work, "long")
        os.mkdir(folder)
        longest = os.pathconf(folder, "PC_NAME_MAX")
        for case, arguments, target in (
                ("longest name, rewrite", None, "d" * (longest - 4) + ".pdf"),
                ("longest name, pack", True, "p" * (longest - 4) + ".exe")):
            path = os.path.join(folder, target)
            code, message = self.run(self.pack_arguments(self.packed, self.small, path)
                                     if arguments else ["rewrite", self.source, path])
            if code != 0 or sorted(os.listdir(folder)) != [target] or not read(path)[:2] in (
                    b"%P", b"MZ"):
                self.faults.append("%s: exit %s, %r, folder %s" % (
                    case, code, message, [n[:20] for n in os.listdir(folder)]))
            os.remove(path) if os.path.exists(path) else None
            print("%s (%d bytes): exit %s" % (case, len(target), code))

    def temporary_mode(self):
        """The temporary is created with the mode of the file it replaces, not widened by the
        umask for a moment before its mode is set."""
        if not shutil.which("strace"):
            self.skipped.append("temporary's mode (needs strace)")
            return
        folder = os.path.join(self.work, "private")
        os.mkdir(folder)
        target = os.path.join(folder, "out.pdf")
        write(target, PREVIOUS)
        os.chmod(target, 0o600)
        log = os.path.join(self.work, "strace.log")
        # The leak checker of a sanitized build refuses to run under a tracer.
        environment = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") +
                           ":detect_leaks=0")
        done = subprocess.run(["strace", "-f", "-qq", "-e", "trace=open,openat,creat", "-o", log,
                               self.tool, "rewrite", self.source, target], capture_output=True,
                              timeout=120, preexec_fn=lambda: os.umask(0), env=environment)
        with open(log, errors="replace") as f:
            created = [line.strip() for line in f if ".ostrel-" in line and "O_CREAT" in line]
        modes = [line.split(",")[-1].split(")")[0].strip() for line in created]
        mode = os.stat(target).st_mode & 0o7777
        if done.returncode != 0 or modes != ["0600"] or mode != 0o600:
            self.faults.append("temporary's mode: exit %s, created %s, saved file %o" % (
                done.returncode, created, mode))
        print("temporary's mode: created %s, saved %o" % (modes, mode))

    def shared_links(self):
        """In a sticky folder everyone may write to, a symbolic link is followed only where the
        kernel's protected-symlinks rule would follow it: another user's link to root's file
        is refused, root's own link and a link in a folder that is not shared are followed."""
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            self.skipped.append("shared links (needs root and setpriv to run as nobody)")
            return
        os.chmod(self.work, 0o755)
        shared = os.path.join(self.work, "sticky")
        plain = os.path.join(self.work, "open")
        for folder, mode in ((shared, 0o1777), (plain, 0o777)):
            os.mkdir(folder)
            os.chmod(folder, mode)
        as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]

        def planted(link, to, user):
            if os.path.lexists(link):
                os.remove(link)
            subprocess.run((as_nobody if user else []) + ["ln", "-s", to, link], check=True)

        secret = os.path.join(self.work, "root's.pdf")
        for case, folder, link_owner, runner, target_owner, followed in (
                ("nobody's link in a sticky folder, run by root", shared, 65534, 0, 0, False),
                ("root's own link in a sticky folder", shared, 0, 0, 0, True),
                ("nobody's link in a folder that is not sticky", plain, 65534, 0, 0, True),
                ("nobody's own link, run by nobody", shared, 65534, 65534, 65534, True)):
            target = secret if target_owner == 0 else os.path.join(shared, "nobody's.pdf")
            write(target, PREVIOUS)
            os.chown(target, target_owner, target_owner)
            link = os.path.join(folder, "out.pdf")
            planted(link, target, link_owner)
            source = os.path.join(self.work, "input.pdf")
            os.chmod(source, 0o644)
            before = sorted(os.listdir(folder))
            code, message = self.run(["rewrite", source, link],
                                     user=runner if runner else None)
            replaced = read(target) != PREVIOUS
            ok = (code == 0 and replaced) if followed else (
                code == 1 and not replaced and link in message and "symbolic link" in message)
            if not ok or not os.path.islink(link) or sorted(os.listdir(folder)) != before:
                self.faults.append("%s: exit %s, %r, target %s, folder %s" % (
                    case, code, message, "replaced" if replaced else "kept",
                    sorted(os.listdir(folder))))
            print("%s: exit %s, %s" % (case, code, message))

    def signals(self):
        """Signals at several moments of a rewrite of a document that takes a while, and of
        packing it into a program in place."""
        folder = os.path.join(self.work, "signals")
        os.mkdir(folder)
        source = os.path.join(folder, "big.pdf")
        write(source, document(0, text=4 << 20, link=b"http://example.com/big"))
        target = os.path.join(folder, "out.pdf")
        program = os.path.join(folder, "Guide.exe")
        packed = read(self.packed)

        def saved_document(data):  # each rewrite has an ID of its own, so the form is compared
            return data.startswith(b"%PDF-1.4\r\n") and data.endswith(b"%%EOF") and len(
                data) > 100000

        def packed_program(data):
            return data != packed and self.lists(program, b"http://example.com/big")

        self.signals_against("rewrite", folder, ["rewrite", source, target], target, PREVIOUS,
                             saved_document)
        self.signals_against("pack in place", folder,
                             self.pack_arguments(program, source, program), program, packed,
                             packed_program)

    def signals_against(self, name, folder, arguments, target, previous, complete):
        keep = set(os.listdir(folder)) | {os.path.basename(target)}
        write(target, previous)
        start = time.monotonic()
        subprocess.run([self.tool] + arguments, capture_output=True, timeout=300)
        whole = time.monotonic() - start
        for sig, interrupted in ((signal.SIGINT, 130), (signal.SIGTERM, 143),
                                 (signal.SIGHUP, 129), (signal.SIGQUIT, 131),
                                 (signal.SIGKILL, -9)):
            for fraction in (0.1, 0.5, 0.9, 0.99, 1.3):
                case = "%s: %s at %d%%" % (name, sig.name, fraction * 100)
                write(target, previous)
                tool = subprocess.Popen([self.tool] + arguments, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
                time.sleep(whole * fraction)
                if tool.poll() is None:
                    tool.send_signal(sig)
                _, err = tool.communicate(timeout=300)
                now = read(target)
                left = sorted(set(os.listdir(folder)) - keep)
                # SIGKILL cannot be handled: a temporary may stay, the target is old or new.
                # What stays says whose it is, and the next save into the folder removes it.
                if sig == signal.SIGKILL and left:
                    ours = all(TEMPORARY.fullmatch(n) and int(TEMPORARY.fullmatch(n).group(1))
                               == tool.pid for n in left)
                    other = os.path.join(folder, "next save.pdf")
                    code, message = self.rewrite(self.source, other)
                    os.remove(other)
                    still = sorted(set(os.listdir(folder)) - keep)
                    if not ours or code != 0 or still:
                        self.faults.append("%s: left %s, after the next save %s (exit %s, %s)"
                                           % (case, left, still, code, message))
                    left = []
                if tool.returncode == 0:
                    ok = complete(now)
                elif tool.returncode == -sig:  # before the handler is in place, or SIGKILL
                    ok = now == previous or (sig == signal.SIGKILL and complete(now))
                else:
                    ok = tool.returncode == interrupted and now == previous
                if not ok or left:
                    self.faults.append("%s: exit %s, target %s, left %s (%r)" % (
                        case, tool.returncode, "previous" if now == previous else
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

    def byte_names(self):
        """A name that is not UTF-8 is written byte for byte; the name with U+FFFD in place of
        the byte is another file and keeps what it held."""
        folder = os.path.join(self.work, "bytes").encode()
        os.mkdir(folder)
        target = os.path.join(folder, b"out\xe9.pdf")
        other = os.path.join(folder, b"out\xef\xbf\xbd.pdf")
        write(other, PREVIOUS)
        done = subprocess.run([self.tool.encode(), b"rewrite", self.source.encode(), target],
                              capture_output=True, timeout=120)
        if done.returncode != 0 or not os.path.exists(target) or not read(target).startswith(
                b"%PDF-") or read(other) != PREVIOUS or len(os.listdir(folder)) != 2:
            self.faults.append("byte names: exit %s, %s, %r" % (
                done.returncode, sorted(os.listdir(folder)), done.stderr[-200:]))
        print("byte names: exit %s" % done.returncode)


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
        run.byte_names()
        run.file_size_limit()
        run.unwritable_file()
        run.long_names()
        run.temporary_mode()
        run.shared_links()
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
