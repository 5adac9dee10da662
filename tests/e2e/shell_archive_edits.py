"""The shell's own archive edits from the outside, on archives written by the second
implementation of the format (tests/crosscheck/hbx_reference.py): hbx runs headless on a
temporary drive table with its keys in HBX_KEYS, and each edited archive is compared byte for
byte with the archive the edit must give, then tested by hbxengine ("CRC OK" for every entry).

    shell_archive_edits.py BINDIR

Covered: deleting marked entries under a reverse name sort, Esc during the delete, entry
comments ("Hallo" + Enter, an empty text, 10000 bytes, two entries of one name), the archive
comment of a file in the directory window, a damaged archive, printing to a file and to a
failing command, too little room for the copy-back, a full work disk and a write-protected
archive disk at the stages of the copy-back, and hbx killed while it copies back.

Exit code 0 when everything holds, 1 with a report of each failure.
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "crosscheck"))
import hbx_reference as ref  # noqa: E402

SHELL_ARGS = ["C:\\START", "C:\\WORK\\", "C:\\PROG\\", "HB22"]
ENGINE_ARGS = ["C:\\START", "C:\\WORK\\", "C:\\PROG\\", "HB22"]
DATE = ref.dos_date_time(2023, 4, 5, 6, 7, 8)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def record(text):
    """An 80-byte record of HBX.CFG: a length byte and the text."""
    data = text.encode("cp437")
    return bytes([len(data)]) + data + b"\0" * (79 - len(data))


class Entry:
    """An entry packed once; its bytes again with another comment keep the same blocks."""

    def __init__(self, name, data, directory=b"", comment=b"", status=0, method=ref.NORMAL):
        stem, _, ext = name.partition(b".")
        self.args = dict(method=method, name=stem, ext=ext, directory=directory,
                         date_time=DATE, status=status)
        self.data = data
        self.coded = ref.compress(data, method)
        self.bytes = self.with_comment(comment)

    def with_comment(self, comment):
        return ref.pack_entry(self.data, coded=self.coded, comment=comment, **self.args)


class Machine:
    """C: with START, WORK and PROG; a removable A: when asked for."""

    def __init__(self, bindir, floppy=None, protected=False):
        self.bindir = bindir
        self.root = tempfile.mkdtemp(prefix="hbx-edits-")
        self.c = os.path.join(self.root, "c")
        for sub in ("START", "WORK", "PROG"):
            os.makedirs(os.path.join(self.c, sub))
        table = "C: %s\n" % self.c
        if floppy is not None:
            os.makedirs(os.path.join(self.root, "a", "1"))
            if protected:
                open(os.path.join(self.root, "a", "1.protect"), "w").close()
            table += "A: %s removable capacity=%d\n" % (os.path.join(self.root, "a"), floppy)
        with open(os.path.join(self.root, "drives"), "w") as f:
            f.write(table)
        self.env = dict(os.environ, HBX_DRIVES=os.path.join(self.root, "drives"),
                        HBX_MACHINE=os.path.join(self.root, "machine"), HBX_CONSOLE="headless",
                        HBX_SPEAKER="off", TZ="UTC")
        for inherited in ("HBX_KEYS", "HBX_MEMORY", "HBX_PRINTER", "HBX_SCREEN"):
            self.env.pop(inherited, None)
        self.cd("C:\\START")

    def cd(self, path):
        drive, directory = path[0], path[2:]
        with open(self.env["HBX_MACHINE"], "w") as f:
            f.write("drive %s\ndir %s %s\n" % (drive, drive, directory))

    def host(self, *parts):
        return os.path.join(self.c, *parts)

    def floppy(self, *parts):
        return os.path.join(self.root, "a", "1", *parts)

    def write(self, path, data):
        with open(path, "wb") as f:
            f.write(data)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def config(self, sort_key=0, descending=0):
        self.write(self.host("PROG", "HBX.CFG"),
                   record("%5d%5d%5d%5d" % (0, sort_key, descending, 0)) + record("n   q")
                   + record("") + record("*.*"))

    def shell(self, keys, args=None, **env):
        """Runs hbx on `keys` (it ends when they run out); returns its screens."""
        screen = os.path.join(self.root, "screen")
        if os.path.exists(screen):
            os.remove(screen)
        run_env = dict(self.env, HBX_KEYS=keys, HBX_SCREEN=screen, **env)
        subprocess.run([os.path.join(self.bindir, "hbx")] + (args or SHELL_ARGS), env=run_env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        if not os.path.exists(screen):
            return []
        with open(screen, encoding="utf-8", errors="replace") as f:
            return f.read().split("\f\n")

    def engine_tests_clean(self, archive_dos, archive_host, entries, what):
        """hbxengine tests every entry of the archive: one "CRC OK" for each."""
        request = self.host("WORK", "rqstfHBX.&&&")
        subprocess.run([os.path.join(self.bindir, "hbxrequest"), request, "word=test",
                        "archive=" + archive_dos, "offsets-of=" + archive_host],
                       check=True, env=self.env)
        screen = os.path.join(self.root, "engine")
        result = subprocess.run([os.path.join(self.bindir, "hbxengine")] + ENGINE_ARGS,
                                env=dict(self.env, HBX_SCREEN=screen),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(screen, encoding="utf-8", errors="replace") as f:
            pages = [page for page in f.read().split("\f\n") if page]
        text = pages[-1] if pages else ""
        os.remove(screen)
        check(result.returncode == 0 and text.count("CRC OK") == entries
              and "Bad CRC" not in text,
              "%s: the engine's test of the edited archive: exit %d, %d of %d CRC OK\n%s"
              % (what, result.returncode, text.count("CRC OK"), entries, text))

    def work_files(self):
        return sorted(n for n in os.listdir(self.host("WORK")) if n.upper() != "RQSTFHBX.&&&")

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def shows(screens, text):
    return any(text in screen for screen in screens)


def sample_entries():
    rng = random.Random(12)
    words = b"Archiv Datei Kommentar Zeile Fenster packt und der die das".split()
    text = lambda n: b" ".join(rng.choice(words) for _ in range(n)) + b"\r\n"
    return [Entry(b"ALPHA.TXT", text(300)), Entry(b"BETA.DOC", text(500), comment=b"alt"),
            Entry(b"GAMMA.TXT", text(200), directory=b"SUB\\"),
            Entry(b"OLD.DAT", text(50), status=0x80),
            Entry(b"DELTA.TXT", text(400), method=ref.MAX)]


def archive(entries, comment=b"Archivkommentar\r\n"):
    return ref.write_archive([e.bytes for e in entries], comment)


# --- The cases ---------------------------------------------------------------------------

def delete_under_reverse_sort(bindir):
    m = Machine(bindir)
    entries = sample_entries()
    m.write(m.host("START", "DATEN.HBX"), archive(entries))
    m.config(sort_key=1, descending=1)          # GAMMA, DELTA, BETA, ALPHA
    m.shell("Ins Space Down Down Space Ctrl-F5 Enter")
    expected = ref.write_archive([entries[0].bytes, entries[4].bytes], b"Archivkommentar\r\n")
    edited = m.read(m.host("START", "DATEN.HBX"))
    if check(edited == expected, "delete under a reverse name sort: the archive differs"):
        m.engine_tests_clean("C:\\START\\DATEN.HBX", m.host("START", "DATEN.HBX"), 2, "delete")
    check(m.work_files() == [], "delete: work files left: %s" % m.work_files())
    m.close()


def delete_cancelled_or_refused(bindir):
    entries = sample_entries()
    original = archive(entries)
    damaged = original + b"A" * 40
    for keys, bytes_, what in (("Ins Space Ctrl-F5 Enter ahead:Esc", original, "Esc"),
                               ("Ins Space Ctrl-F5 Tab Enter", original, "No"),
                               ("Ins Enter Space Ctrl-F5 Enter Enter", damaged, "damaged")):
        m = Machine(bindir)
        m.write(m.host("START", "DATEN.HBX"), bytes_)
        screens = m.shell(keys)
        check(m.read(m.host("START", "DATEN.HBX")) == bytes_, "delete, %s: changed" % what)
        check(m.work_files() == [], "delete, %s: work files left: %s" % (what, m.work_files()))
        if what == "damaged":
            check(sum("Struktur von    DATEN.HBX ist" in s for s in screens) >= 2,
                  "damaged: no refusal of the delete")
        m.close()


def entry_comments(bindir):
    entries = sample_entries()
    twins = [Entry(b"README.TXT", b"eins\r\n", directory=b"EINS\\", comment=b"1"),
             Entry(b"README.TXT", b"zwei\r\n", directory=b"ZWEI\\", comment=b"2")]
    paste = "Alt-F8 \"" + "k" * 100 + "\" Shift-Home Ctrl-Ins" + " End Shift-Ins" * 99
    cases = [
        # "Hallo" + Enter on BETA, entry 2 of the 4 listed.
        (entries, "Ins Down Alt-F8 Ctrl-Y \"Hallo\" Enter F2 Esc",
         [entries[0].bytes, entries[1].with_comment(b"Hallo\r\n")]
         + [e.bytes for e in entries[2:]], "Hallo"),
        (entries, "Ins Alt-F8 F2 Esc", [e.bytes for e in entries], "an empty text"),
        (entries, "Ins " + paste + " F2 Esc",
         [entries[0].with_comment(b"k" * 8191)] + [e.bytes for e in entries[1:]],
         "10000 bytes"),
        (twins, "Ins Down Alt-F8 Ctrl-Y \"zwei\" F2 Esc",
         [twins[0].bytes, twins[1].with_comment(b"zwei")], "two README.TXT"),
    ]
    for start, keys, expected_entries, what in cases:
        m = Machine(bindir)
        m.write(m.host("START", "DATEN.HBX"), archive(start))
        m.shell(keys)
        edited = m.read(m.host("START", "DATEN.HBX"))
        listed = sum(1 for e in start if not e.args["status"])
        if check(edited == ref.write_archive(expected_entries, b"Archivkommentar\r\n"),
                 "entry comment, %s: the archive differs" % what):
            m.engine_tests_clean("C:\\START\\DATEN.HBX", m.host("START", "DATEN.HBX"), listed,
                                 what)
        check(m.work_files() == [], "%s: work files left: %s" % (what, m.work_files()))
        m.close()


def archive_comment(bindir):
    m = Machine(bindir)
    entries = sample_entries()
    m.write(m.host("START", "DATEN.HBX"), archive(entries))
    m.shell("Alt-F8 Ctrl-Y \"Neuer Kommentar\" F2 Esc")
    expected = archive(entries, comment=b"Neuer Kommentar")
    if check(m.read(m.host("START", "DATEN.HBX")) == expected,
             "archive comment: the archive differs"):
        m.engine_tests_clean("C:\\START\\DATEN.HBX", m.host("START", "DATEN.HBX"), 4,
                             "archive comment")
    m.close()


def printing(bindir):
    m = Machine(bindir)
    entries = sample_entries()
    m.write(m.host("START", "DATEN.HBX"), archive(entries, comment=b"Zeile 1\r\nZeile 2\r\n"))
    m.write(m.host("START", "LEER.HBX"), archive(entries[:1], comment=b""))
    m.write(m.host("START", "NOTIZ.TXT"), b"keine Archivdatei\r\n")
    lpt1 = os.path.join(m.root, "lpt1.txt")
    # Lines: DATEN.HBX, LEER.HBX, NOTIZ.TXT. The directory with two marks, then no marks.
    screens = m.shell("Space Down Space Ctrl-F8 Enter", HBX_PRINTER=lpt1)
    printed = m.read(lpt1).decode("cp437")
    check(printed.startswith("\r\n\r\nInhalt des Verzeichnisses: C:\\START\r\n\r\n"
                             "  Name     Ext    Größe Attr   Datum    Zeit  \r\n"
                             "  DATEN    HBX "), "directory listing: its head\n" + printed)
    check("\u2666" not in printed and "\u2666" not in screens[-1],
          "directory listing: a mark printed or left in the window")
    check(printed.endswith("\r\n") and printed.count("\r\n") == 8,
          "directory listing: its lines\n" + printed)
    os.remove(lpt1)
    m.shell("Ins Ctrl-F6 Enter", HBX_PRINTER=lpt1)
    lines = m.read(lpt1).decode("cp437").split("\r\n")
    check(lines[2] == "Inhalt des HB-Archivs: C:\\START\\DATEN.HBX"
          and all(line.endswith(("...", "Y..")) for line in lines[5:9])
          and lines[9] == "" and lines[10].startswith(" Total:     4 Datei(en)  Größe: ")
          and lines[11:] == [""], "archive listing:\n" + "\n".join(lines))
    os.remove(lpt1)
    m.shell("Ctrl-F7 Enter", HBX_PRINTER=lpt1)
    check(m.read(lpt1) == b"\r\n\r\nKommentar des HB-Archivs: DATEN.HBX\r\n\r\n"
          b"Zeile 1\r\nZeile 2\r\n", "archive comment printout: %r" % m.read(lpt1))
    os.remove(lpt1)
    screens = m.shell("Down Ctrl-F7 Enter", HBX_PRINTER=lpt1)
    check(shows(screens, "Kommentar fehlt") and not os.path.exists(lpt1),
          "an empty comment: no \"Kommentar fehlt\" or a printout")
    screens = m.shell("End Ctrl-F7 Enter", HBX_PRINTER=lpt1)
    check(shows(screens, "   NOTIZ.TXT ist kein HB-Archiv")
          and not shows(screens, "Drucker bereit") and not os.path.exists(lpt1),
          "a non-archive: no refusal, or a question")
    screens = m.shell("Ctrl-F8 Enter", HBX_PRINTER="|exit 1")
    check(shows(screens, "Der Drucker ist nicht bereit."), "a failing printer: no error box")
    check(m.work_files() == [], "printing: work files left: %s" % m.work_files())
    m.close()


def copy_back_stages(bindir):
    entries = sample_entries()
    original = archive(entries)
    # Too little room on A: for the copy-back: the message, the archive as it was.
    m = Machine(bindir, floppy=(len(original) // 512 + 1) * 512)
    m.write(m.floppy("DATEN.HBX"), original)
    m.cd("A:\\")
    screens = m.shell("Ins Space Ctrl-F5 Enter Enter")
    check(shows(screens, "Nicht genügend Speicher zum kopieren von"),
          "no room for the copy-back: no message")
    check(m.read(m.floppy("DATEN.HBX")) == original, "no room: the archive changed")
    m.close()
    # A full work disk while tmpaHBX.&&& is written: "Diskette voll", the archive as it was,
    # no temporary file.
    m = Machine(bindir, floppy=1024)
    m.write(m.host("START", "DATEN.HBX"), original)
    screens = m.shell("Ins Space Ctrl-F5 Enter Enter", args=["C:\\START", "A:\\", "C:\\PROG\\",
                                                              "HB22"])
    check(shows(screens, "Diskette voll"), "full work disk: no \"Diskette voll\"")
    check(m.read(m.host("START", "DATEN.HBX")) == original, "full work disk: archive changed")
    check(os.listdir(m.floppy()) == [], "full work disk: left %s" % os.listdir(m.floppy()))
    m.close()
    # A write-protected archive disk: the copy beside the archive cannot be made.
    m = Machine(bindir, floppy=1457664, protected=True)
    m.write(m.floppy("DATEN.HBX"), original)
    m.cd("A:\\")
    screens = m.shell("Ins Space Ctrl-F5 Enter Enter")
    check(shows(screens, "IO-Fehler"), "write-protected disk: no I/O error box")
    check(os.listdir(m.floppy()) == ["DATEN.HBX"] and
          m.read(m.floppy("DATEN.HBX")) == original, "write-protected disk: archive changed")
    m.close()


def killed_during_the_copy_back(bindir):
    """Entries of random bytes (the shell never decodes them): a delete copies megabytes."""
    rng = random.Random(7)
    big = []
    for i in range(4):
        data = bytes(rng.getrandbits(8) for _ in range(64)) * 60000     # about 3.8 MB
        header = ref.entry_header(35 + len(data), len(data), DATE, 0x20, 0, 0,
                                  b"TEIL%d" % i, b"DAT", 0)
        big.append(header + data)
    original = ref.write_archive(big)
    deleted = ref.write_archive(big[1:])
    outcomes = set()
    # From before the shell has read its keys to after the new archive is in place: some
    # kills fall into the writing of tmpaHBX.&&&, some into the copy beside the archive.
    for delay in [0.01 * step for step in range(1, 25)] + [0.5, 1.0, 2.0]:
        m = Machine(bindir)
        m.write(m.host("START", "GROSS.HBX"), original)
        env = dict(m.env, HBX_KEYS="Ins Space Ctrl-F5 Enter")
        shell = subprocess.Popen([os.path.join(bindir, "hbx")] + SHELL_ARGS, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        shell.send_signal(signal.SIGKILL)
        shell.wait()
        now = m.read(m.host("START", "GROSS.HBX"))
        check(now in (original, deleted),
              "killed after %.2f s: the archive is neither the old nor the new one" % delay)
        outcomes.add(now == deleted)
        m.close()
    check(outcomes == {False, True}, "the kills found only %s archives" %
          ("new" if True in outcomes else "old"))


def main(argv):
    bindir = os.path.abspath(argv[1])
    for case in (delete_under_reverse_sort, delete_cancelled_or_refused, entry_comments,
                 archive_comment, printing, copy_back_stages, killed_during_the_copy_back):
        case(bindir)
    for failure in failures:
        print("FAIL:", failure)
    print("%d failure(s)" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
