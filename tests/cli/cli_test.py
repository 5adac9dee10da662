"""hbxcli as a user runs it, on a temporary drive table (C: is a fresh directory), without a
terminal: round trips in every method, the engine's bytes, archives of the second
implementation (hbx_reference), damage, hostile names, passwords, overwriting, interrupts,
volumes, the edits and the exit codes.

    cli_test.py HBXCLI HBXENGINE HBXREQUEST

Exit code 0 when every check holds, 1 with a line for each that does not.
"""

import json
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

HBXCLI, HBXENGINE, HBXREQUEST = (os.path.abspath(p) for p in sys.argv[1:4])
ENGINE_ARGS = ["C:\\", "C:\\WORK\\", "C:\\WORK\\", "HB22"]
FAILURES = []
PASSED = [0]


def check(condition, what):
    if condition:
        PASSED[0] += 1
    else:
        FAILURES.append(what)
        print("FAIL: " + what)


class Machine:
    """C: is <root>/c, the current directory of every run; no terminal anywhere."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="hbx-cli-")
        self.c = os.path.join(self.root, "c")
        os.makedirs(os.path.join(self.c, "WORK"))
        drives = os.path.join(self.root, "drives")
        with open(drives, "w") as f:
            f.write("C: %s\n" % self.c)
        self.env = dict(os.environ, HBX_DRIVES=drives, TZ="UTC", HBX_SPEAKER="off")
        for inherited in ("HBX_MACHINE", "HBX_KEYS", "HBX_MEMORY", "HBX_THREADS",
                          "HBXCLI_PASSWORD", "HBX_CONSOLE", "HBX_SCREEN"):
            self.env.pop(inherited, None)

    def path(self, *parts):
        return os.path.join(self.c, *parts)

    def write(self, relative, data, mtime=1700000000):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def cli(self, *args, stdin=b"", env=None):
        result = subprocess.run([HBXCLI] + list(args), cwd=self.c, input=stdin,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=dict(self.env, **(env or {})), timeout=300)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def engine_add(self, archive, method, names):
        """The engine's add of `names` (work-list names from C:\\) into C:\\<archive>."""
        request = self.path("WORK", "rqstfHBX.&&&")
        subprocess.run([HBXREQUEST, request, "word=add", "archive=C:\\" + archive,
                        "method=" + method] + ["file=" + n for n in names],
                       check=True, env=self.env)
        env = dict(self.env, HBX_CONSOLE="headless")
        subprocess.run([HBXENGINE] + ENGINE_ARGS, cwd=self.c, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def files(self, under=""):
        found = []
        top = self.path(under)
        for directory, _, names in os.walk(top):
            for name in names:
                found.append(os.path.relpath(os.path.join(directory, name), top))
        return sorted(found)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def text(size, seed=1):
    line = b"Zeile %d: hbxcli packt diesen Text.\r\n"
    out = b"".join(line % (i * seed) for i in range(size // 30 + 1))
    return out[:size]


def noise(size, seed):
    return random.Random(seed).randbytes(size)


TREE = {
    "tree/readme.txt": text(70000),
    "tree/empty.dat": b"",
    "tree/sub/noise.bin": noise(50000, 3),
    "tree/sub/deeper/notes.txt": text(33000, 7),
}


def test_round_trip_in_every_method(m):
    for relative, data in TREE.items():
        m.write(relative, data)
    for method in ("superfast", "fast", "lessmem", "normal", "max"):
        archive = "%s.hbx" % method[:4]
        code, _, err = m.cli("a", "-m", method, archive, "tree/")
        check(code == 0 and err == "", "a -m %s: exit %d, stderr %r" % (method, code, err))
        code, _, err = m.cli("x", archive, "-o", "out" + method[:4])
        check(code == 0 and err == "", "x of %s: exit %d, stderr %r" % (method, code, err))
        for relative, data in TREE.items():
            extracted = os.path.join("out" + method[:4], relative)
            check(os.path.exists(m.path(extracted)) and m.read(extracted) == data,
                  "%s: %s comes back byte for byte" % (method, relative))
            if os.path.exists(m.path(extracted)):
                check(int(os.stat(m.path(extracted)).st_mtime) == 1700000000,
                      "%s: %s keeps its date" % (method, relative))
        check(m.files("out" + method[:4]) == sorted(TREE), "%s: nothing else extracted" % method)


def test_add_writes_the_engines_bytes(m):
    for relative, data in TREE.items():
        m.write(relative, data)
    for letter, method in (("s", "superfast"), ("n", "normal"), ("m", "max")):
        code, _, _ = m.cli("a", "-m", method, "cli-%s.hbx" % letter, "tree/")
        check(code == 0, "a -m %s" % method)
        code, out, _ = m.cli("l", "--json", "cli-%s.hbx" % letter)
        names = [e["path"].replace("/", "\\") for e in json.loads(out)["entries"]]
        check(sorted(names) == sorted(r.upper().replace("/", "\\") for r in TREE),
              "the listing names the files as their work list: %r" % names)
        m.engine_add("ENGINE-%s.HBX" % letter.upper(), letter, names)
        check(m.read("cli-%s.hbx" % letter) == m.read("ENGINE-%s.HBX" % letter.upper()),
              "hbxcli a -m %s writes the engine's bytes" % method)
        # Adding to an existing archive rebuilds it as the engine does.
        m.write("tree/readme.txt", text(71000))
        m.cli("a", "-m", method, "cli-%s.hbx" % letter, "tree/readme.txt")
        m.engine_add("ENGINE-%s.HBX" % letter.upper(), letter, ["TREE\\README.TXT"])
        check(m.read("cli-%s.hbx" % letter) == m.read("ENGINE-%s.HBX" % letter.upper()),
              "hbxcli a to an existing archive writes the engine's bytes (%s)" % method)
        m.write("tree/readme.txt", TREE["tree/readme.txt"])
        m.cli("a", "-m", method, "cli-%s.hbx" % letter, "tree/readme.txt")
        code, _, _ = m.cli("a", "-j", "1", "-m", method, "one-thread-%s.hbx" % letter, "tree/")
        check(m.read("one-thread-%s.hbx" % letter) == m.read("cli-%s.hbx" % letter),
              "-j 1 gives the same archive (%s)" % method)


def test_archives_of_the_second_implementation(m):
    members = [(b"ALPHA", b"TXT", b"", text(40000)), (b"BETA", b"BIN", b"SUB\\", noise(9000, 5)),
               (b"GAMMA", b"", b"SUB\\DEEP\\", b"")]
    entries = [ref.pack_entry(data, ref.NORMAL, name, ext, path,
                              ref.dos_date_time(2024, 5, 6, 7, 8, 10))
               for name, ext, path, data in members]
    with open(m.path("ref.hbx"), "wb") as f:
        f.write(ref.write_archive(entries, b"Kommentar\r\n"))
    code, out, err = m.cli("t", "-v", "ref.hbx")
    check(code == 0, "t of a reference archive: exit %d %s" % (code, err))
    check(out.count("ok ") == 3 and "SUB/DEEP/GAMMA" in out, "t reports every entry: %r" % out)
    code, _, _ = m.cli("x", "ref.hbx", "-o", "refout")
    check(code == 0 and m.read("refout/sub/beta.bin") == noise(9000, 5),
          "x of a reference archive")


def test_a_flipped_bit_names_its_entry_and_the_rest_extract(m):
    for relative, data in TREE.items():
        m.write(relative, data)
    m.cli("a", "good.hbx", "tree/")
    code, out, _ = m.cli("l", "--json", "good.hbx")
    entries = json.loads(out)["entries"]
    noisy = next(e for e in entries if e["path"].endswith("NOISE.BIN"))
    archive = bytearray(m.read("good.hbx"))
    archive[noisy["offset"] + 35 + len("TREE\\SUB\\") + 2000] ^= 0x04
    with open(m.path("bad.hbx"), "wb") as f:
        f.write(archive)
    code, out, _ = m.cli("t", "--json", "bad.hbx")
    checks = {e["path"]: e["crc-ok"] for e in json.loads(out)["entries"]}
    check(code == 2 and checks["TREE/SUB/NOISE.BIN"] is False and
          checks["TREE/README.TXT"] is True, "t --json fills in crc-ok: %r" % checks)
    code, _, err = m.cli("x", "bad.hbx", "-o", "badout")
    check(code == 2, "a flipped bit: exit 2, not %d" % code)
    check("noise.bin" in err and "readme" not in err, "the damaged entry is named: %r" % err)
    check(sorted(m.files("badout")) == sorted(r for r in TREE if "noise" not in r),
          "the other entries extract: %r" % m.files("badout"))
    # A damaged header: the entries behind it are found by searching on.
    archive = bytearray(m.read("good.hbx"))
    archive[noisy["offset"]] ^= 0xFF
    with open(m.path("header.hbx"), "wb") as f:
        f.write(archive)
    code, _, err = m.cli("x", "header.hbx", "-o", "headerout")
    check(code == 2 and len(m.files("headerout")) == len(TREE) - 1,
          "behind a damaged header: exit %d, %r" % (code, m.files("headerout")))


def test_hostile_names_are_escaped_and_stay_inside(m):
    hostile = [(b"PASSWD", b"", b"..\\..\\"), (b"ABS", b"TXT", b"\\ETC\\"),
               (b"BEL\x07", b"TXT", b""), (b"ESC\x1b[2J", b"", b""), (b"DRIVE", b"", b"C:\\"),
               (b"FINE", b"TXT", b"OK\\")]
    # Written by hand: the reference makes every path relative, as a sound writer does.
    blocks, check_value = ref.compress(b"x" * 10, ref.FAST)
    entries = [ref.entry_header(35 + len(p) + len(blocks), 10, 0, 0x20, 0, check_value, n, e,
                                len(p)) + p + blocks for n, e, p in hostile]
    os.makedirs(m.path("inside"))
    with open(m.path("inside", "evil.hbx"), "wb") as f:
        f.write(ref.write_archive(entries))
    code, out, _ = m.cli("l", "--json", "inside/evil.hbx")
    check(code == 0, "l --json of hostile names: exit %d" % code)
    paths = [e["path"] for e in json.loads(out)["entries"]]
    check(paths[:2] == ["\\x2E\\x2E/\\x2E\\x2E/PASSWD", "\\x5CETC/ABS.TXT"],
          "climbing and rooted paths are shown escaped: %r" % paths)
    check(all("\x07" not in p and "\x1b" not in p for p in paths), "no control byte shown")
    check([e["unsafe"] for e in json.loads(out)["entries"]] == [True] * 5 + [False],
          "unsafe marks the refused names")
    code, table, _ = m.cli("l", "inside/evil.hbx")
    check("\x1b" not in table and "\\x1B[2J" in table, "the table escapes control bytes")
    code, _, err = m.cli("x", "inside/evil.hbx", "-o", "inside/out")
    check(code == 1, "refused names: exit 1, not %d" % code)
    check(m.files() == ["inside/evil.hbx", "inside/out/ok/fine.txt"],
          "nothing is written outside -o: %r" % m.files())


def test_without_a_terminal_nothing_is_asked_or_drawn(m):
    m.write("a.txt", text(300000))
    code, out, err = m.cli("a", "-v", "arch.hbx", "a.txt")
    check(code == 0 and err == "" and "packed" in out, "no progress bytes on stderr: %r" % err)
    m.write("out/a.txt", b"mine")
    code, _, err = m.cli("x", "arch.hbx", "-o", "out", stdin=b"\n")
    check(code == 1 and m.read("out/a.txt") == b"mine",
          "echo | hbxcli x keeps an existing target: exit %d %r" % (code, err))
    code, _, _ = m.cli("x", "-y", "arch.hbx", "-o", "out")
    check(code == 0 and m.read("out/a.txt") == text(300000), "-y overwrites")
    code, _, err = m.cli("a", "-p", "secret.hbx", "a.txt")
    check(code == 7 and "terminal" in err, "-p without a terminal is a usage error: %d" % code)


def test_passwords(m):
    m.write("a.txt", text(5000))
    m.write("pw", b"Sesam123\n")
    code, _, _ = m.cli("a", "--password-file", "pw", "locked.hbx", "a.txt")
    check(code == 0, "a --password-file")
    code, _, _ = m.cli("t", "--password-env", "locked.hbx", env={"HBXCLI_PASSWORD": "Sesam123"})
    check(code == 0, "the right password: exit %d" % code)
    code, _, err = m.cli("x", "--password-env", "locked.hbx", "-o", "o1",
                         env={"HBXCLI_PASSWORD": "falsch"})
    check(code == 3 and "wrong password" in err and m.files("o1") == [],
          "a wrong password: exit 3 and nothing written (%d, %r)" % (code, err))
    code, _, _ = m.cli("t", "locked.hbx", env={"HBXCLI_PASSWORD": "Sesam123"})
    check(code == 3, "HBXCLI_PASSWORD counts only with --password-env: exit %d" % code)


def test_interrupted_add_leaves_the_old_archive(m):
    m.write("small.txt", text(1000))
    m.cli("a", "keep.hbx", "small.txt")
    before = m.read("keep.hbx")
    m.write("big.bin", noise(24 << 20, 9))
    for attempt in range(3):
        process = subprocess.Popen([HBXCLI, "a", "-m", "max", "-j", "1", "keep.hbx", "big.bin"],
                                   cwd=m.c, env=m.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5 * (attempt + 1))
        process.send_signal(signal.SIGINT)
        code = process.wait(timeout=300)
        if code == 130:
            break
    check(code == 130, "Ctrl-C: exit 130, not %d" % code)
    check(m.read("keep.hbx") == before, "the old archive stays byte for byte")
    check(m.files() == ["big.bin", "keep.hbx", "small.txt"], "no temporary file: %r" % m.files())


def test_volumes_edits_and_comments(m):
    m.write("src/big.bin", noise(100000, 4))
    m.write("src/note.txt", text(4000))
    os.makedirs(m.path("set"))
    code, _, err = m.cli("mva", "-s", "40k", "set/daten.hbx", "src/")
    check(code == 0, "mva: exit %d %s" % (code, err))
    check(sorted(os.listdir(m.path("set"))) == ["daten.001", "daten.002", "daten.hbx"],
          "volumes beside each other: %r" % os.listdir(m.path("set")))
    code, _, _ = m.cli("x", "set/daten.hbx", "-o", "back")
    check(code == 0 and m.read("back/src/big.bin") == noise(100000, 4), "x reads every volume")
    os.remove(m.path("set", "daten.002"))
    code, _, err = m.cli("t", "set/daten.hbx")
    check(code == 9 and "daten.002" in err.lower(), "a missing volume: exit %d %r" % (code, err))

    m.write("c.txt", b"Kommentar\r\n")
    m.cli("a", "edit.hbx", "src/")
    code, _, _ = m.cli("c", "edit.hbx", "--comment-file", "c.txt")
    code, out, _ = m.cli("c", "edit.hbx")
    check(code == 0 and out == "Kommentar\n", "the archive comment: %r" % out)
    code, _, _ = m.cli("d", "edit.hbx", "big.bin")
    code, out, _ = m.cli("l", "--json", "edit.hbx")
    document = json.loads(out)
    check([e["path"] for e in document["entries"]] == ["SRC/NOTE.TXT"] and
          document["comment"] == "Kommentar\\x0D\\x0A", "delete and comment: %r" % document)
    code, _, _ = m.cli("d", "edit.hbx", "nothere.txt")
    check(code == 1, "delete of no entry: exit %d" % code)


def test_a_self_extracting_program_is_made_listed_and_read(m):
    m.write("src/a.txt", text(20000))
    m.write("src/b.bin", noise(5000, 2))
    code, _, err = m.cli("sfx", "--stub", os.path.join(os.path.dirname(HBXCLI), "XSTUB.OVL"),
                         "auspack.exe", "src/")
    check(code == 0 and os.access(m.path("auspack.exe"), os.X_OK),
          "sfx: exit %d %s, and the program runs" % (code, err))
    code, out, _ = m.cli("l", "--json", "auspack.exe")
    paths = [e["path"] for e in json.loads(out)["entries"]] if code == 0 else []
    check(paths == ["SRC/A.TXT", "SRC/B.BIN"], "l reads the archive behind the stub: %r" % paths)
    code, _, _ = m.cli("x", "auspack.exe", "-o", "back")
    check(code == 0 and m.read("back/src/b.bin") == noise(5000, 2), "x reads it: exit %d" % code)
    code, _, err = m.cli("sfx", "--password-env", "x.exe", "src/", env={"HBXCLI_PASSWORD": "pw"})
    check(code == 7 and "password" in err and not os.path.exists(m.path("x.exe")),
          "sfx refuses a password: %d %r" % (code, err))


def test_a_self_extracting_program_is_never_written_through_a_link(m):
    m.write("src/a.txt", text(2000))
    m.write("outside.bin", b"not yours")
    os.chmod(m.path("outside.bin"), 0o600)
    stub = os.path.join(os.path.dirname(HBXCLI), "XSTUB.OVL")
    for link_to in ("outside.bin", "nowhere.bin"):
        os.symlink(m.path(link_to), m.path("linked.exe"))
        code, _, err = m.cli("sfx", "--stub", stub, "linked.exe", "src/")
        check(code != 0 and "exists" in err and os.path.islink(m.path("linked.exe")),
              "sfx onto a link to %s without -y: exit %d %r" % (link_to, code, err))
        code, _, err = m.cli("sfx", "-y", "--stub", stub, "linked.exe", "src/")
        check(code == 0 and not os.path.islink(m.path("linked.exe")) and
              os.access(m.path("linked.exe"), os.X_OK),
              "sfx -y replaces the link to %s: exit %d %r" % (link_to, code, err))
        os.remove(m.path("linked.exe"))
    check(m.read("outside.bin") == b"not yours" and
          os.stat(m.path("outside.bin")).st_mode & 0o777 == 0o600 and
          not os.path.exists(m.path("nowhere.bin")),
          "what the links pointed to is untouched")


def test_exit_codes_and_help(m):
    for command in ("list", "test", "extract", "e", "add", "update", "freshen", "delete",
                    "comment", "sfx", "mva"):
        code, out, _ = m.cli(command, "--help")
        check(code == 0 and "Exit codes" in out, "%s --help" % command)
    code, out, _ = m.cli("--version")
    check(code == 0 and out.startswith("hbxcli (Hyperbale) "), "--version: %r" % out)
    check(m.cli("a", "--bogus", "x.hbx", "y")[0] == 7, "an unknown option: 7")
    check(m.cli("frobnicate")[0] == 7, "an unknown command: 7")
    check(m.cli("a", "-m", "turbo", "x.hbx", "y")[0] == 7, "an unknown method: 7")
    check(m.cli("l", "missing.hbx")[0] == 9, "a missing archive: 9")
    m.write("nohbx.hbx", b"this is not an archive")
    check(m.cli("l", "nohbx.hbx")[0] == 2, "no archive: 2")
    m.write("a.txt", text(100))
    code, _, _ = m.cli("a", "new.hbx", "a.txt", "missing.txt")
    check(code == 9 and not os.path.exists(m.path("new.hbx")),
          "a missing file: exit 9 and no archive (%d)" % code)
    code, _, _ = m.cli("a", "tiny.hbx", "a.txt", env={"HBX_MEMORY": "100000"})
    check(code == 8 and not os.path.exists(m.path("tiny.hbx")), "out of memory: 8 (%d)" % code)
    m.write("long-name-file.text", text(100))
    code, _, err = m.cli("a", "alias.hbx", "long-name-file.text")
    check(code == 0 and err.count("LONG-N~1.TEX") == 1, "an alias is told once: %r" % err)


def main():
    tests = [value for name, value in globals().items() if name.startswith("test_")]
    for test in tests:
        machine = Machine()
        try:
            test(machine)
        except Exception as error:  # a test that breaks counts as failed, the others go on
            check(False, "%s raised %r" % (test.__name__, error))
        finally:
            machine.close()
    print("%d passed, %d failed" % (PASSED[0], len(FAILURES)))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
