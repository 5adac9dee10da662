"""Cross-check of the engine and codec against the second implementation in hbx_reference.

For one method and a table of small seeded inputs (each with a purpose that the test checks
it still reaches), packed plain, with a password and an archive comment, and with a
password that folds to the key 0:
  (a) the engine's "add" packs the inputs; its archive must equal, byte for byte, the
      archive hbx_reference writes for the same files (names, path, date, attributes);
  (b) hbx_reference decodes the engine's archives and finds every file and check value;
  (c) the engine's "test" and "extract" read hbx_reference's archives: every entry is
      "CRC OK" and the extracted files equal the inputs.

    crosscheck.py METHOD HBXENGINE HBXREQUEST

Exit code 0 when everything agrees, 1 with a report of each disagreement.
"""

import calendar
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hbx_reference as ref  # noqa: E402

PASSWORD = b"Geheim#42Wort"                  # 13 characters: the key folds the first 12
COMMENT = b"Archiv zum Abgleich\r\nzweite Zeile\r\n"
FILE_TIME = (2021, 6, 15, 12, 34, 57)          # odd seconds: the entry keeps 56
# Host times outside the DOS range, and the packed times they are clamped to.
CLAMPED_TIMES = {"ZEROS.BIN": ((1975, 3, 1, 8, 0, 0), (1980, 1, 1, 0, 0, 0)),
                 "RUNS.BIN": ((2110, 5, 5, 5, 5, 5), (2107, 12, 31, 23, 59, 58))}
ZERO_KEY_PASSWORD = b"ABCDABCD"                 # folds to the key 0 and still marks entries
ENGINE_ARGS = ["C:\\IN\\", "C:\\WORK\\", "C:\\WORK\\", "HB22"]
LOG_ROWS = 10                                   # entries per test/extract run (log fits)


# --- Seeded inputs ------------------------------------------------------------------------

WORDS = (b"der die das und packt Archiv Datei Block Zeile Fenster Methode Kompression "
         b"Huffman Fenster Abstand Laenge Tabelle Eintrag Pfad Kommentar Diskette").split()
HIGH_WORDS = WORDS + [w.encode("cp437") for w in
                      ("Größe", "übersprungen", "Schließen", "Hinzufügen", "Prüfsumme", "é½")]


def text(rng, size, line_end=b"\r\n", words=WORDS):
    out = bytearray()
    while len(out) < size:
        line = b" ".join(rng.choice(words) for _ in range(rng.randint(1, 12)))
        out += line + line_end
    return bytes(out[:size])


def noise(rng, size):
    return bytes(rng.getrandbits(8) for _ in range(size))


def runs(rng, size):
    out = bytearray(300)                           # zeros first: matches into the zero history
    while len(out) < size:
        out += bytes([rng.getrandbits(8)]) * rng.choice((1, 2, 3, 5, 40, 300, 900))
    return bytes(out[:size])


def tokens(rng, size):
    """Short repeated tokens: over 5999 matches in one 32000-byte block."""
    vocabulary = [noise(rng, rng.choice((3, 4))) for _ in range(150)]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(vocabulary)
    return bytes(out[:size])


def long_matches(rng, size):
    """Repeats of 1500 bytes (lengths of code 31) and a long run."""
    piece = noise(rng, 1500)
    return (piece + text(rng, 500) + piece + piece + b"=" * 2000 + piece)[:size]


def lone_cr(rng, size):
    data = bytearray(text(rng, size))
    data[size // 2] = 13                           # one CR without its LF: no reduction
    data[size // 2 + 1] = ord("x")
    return bytes(data)


def cr_at_chunk_end(rng, size):
    """The first chunk's last byte is a CR whose LF begins the second chunk."""
    head = text(rng, 31900).rstrip(b"\r")
    return (head + b"x" * (31999 - len(head)) + b"\r\n" + text(rng, size))[:size]


def reduced_but_stored(rng, size):
    """Noise with CR LF pairs: the chunk is reduced, does not compress, and is stored raw;
    the second block matches into the raw bytes."""
    first = bytearray(b if b != 13 else 14 for b in noise(rng, 32000))
    for at in range(100, 31000, 997):
        first[at:at + 2] = b"\r\n"
    first = bytes(first)
    return (first + text(rng, 2000) + first[5000:15000] + text(rng, 4000))[:size]


def far_back(rng, size, tail):
    """A match near the largest distance: the end of block two repeats block one's start
    (LF line ends, so that the chain methods do not shorten the block)."""
    first = noise(rng, 32000)
    return (first + text(rng, 32000 - tail, b"\n") + first[:tail])[:size]


def chain_probe(rng, size, depth):
    """The best candidate for the last key is the depth-th on its hash chain: it is found
    only when the chain walk looks at that many candidates (limits 50 and 3000)."""
    key = b"#~%"                                   # the only triples with '~' in the middle

    def letters(n):
        return bytes(rng.choice(b"abcdefghijklmnoqrstuvwxyz") for _ in range(n))
    tail = letters(20)
    out = key + tail + b"".join(key + letters(4) for _ in range(depth - 1))
    return (out + b"!" + key + tail + letters(size))[:size]


def unflushed_tail(rng, size):
    """Block one ends in text that block two repeats: SuperFast stops block one at the
    writer's limit before that text and never inserts it; the other methods do."""
    tail = text(rng, 1500, b"\n")
    return (noise(rng, 30500) + tail + tail + text(rng, size, b"\n"))[:size]


def first_position(rng, size):
    """Block two repeats the first bytes of block one (a hash nothing else has): the head
    entry 32003 does not survive the move into the history half, 32004 does."""
    start = bytes([1, 2, 3, 4, 5, 6])
    return (start + text(rng, 31994, b"\n") + text(rng, 1000, b"\n") + start
            + text(rng, size, b"\n"))[:size]


def run_after_match(rng, size):
    """A match ends in "^", then "^^^^*" follows: the chain's best (length 4) leaves the test
    byte "*", which is not the byte before, so no run of distance 1 replaces it."""
    def filler():
        return text(rng, 300, b"\n")
    return (filler() + b"<=>@^?" + filler() + b"^^^^?" + filler() + b"<=>@^^^^^*"
            + filler() + text(rng, size, b"\n"))[:size]


def writer_edge(rng, size, noisy):
    """Noise, a run of zeros, one last literal: with the noise lengths of the table (seed
    30) the writer stands at byte 31996 or 31997 before that literal, so the block is
    coded in the first case and given up (stored) in the second."""
    return noise(rng, 32000)[:noisy] + bytes(size - noisy - 1) + b"\x01"


def run_at_block_start(rng, size):
    """Block two opens with a run of a byte block one never had: its head bucket is empty
    (not a stale 32003), so the run is taken only once position 32003 is inserted."""
    return (text(rng, 32000, b"\n") + b"@" * 500 + text(rng, size, b"\n"))[:size]


def two_byte_after_run(rng, size):
    """After a match ending in "^", "^^*" gives a run of 2 at distance 1, which the
    two-byte search then replaces by the earlier "^^" (best 2 is not above 2)."""
    def filler(n):
        return text(rng, n, b"\n")
    return (filler(200) + "\u00e4".encode("cp437") + b"<=>^?" + filler(40) + b"&^^!"
            + filler(40) + b"<=>^^^*" + filler(size))[:size]


def reduced_between(rng, size):
    """Noise with a CR LF pair every 60 bytes: coded, the reduced chunk is longer than its
    reduced length though shorter than the raw chunk, so it is stored."""
    raw = bytearray(b if b != 13 else 14 for b in noise(rng, size))
    for at in range(10, size - 10, 60):
        raw[at:at + 2] = b"\r\n"
    return bytes(raw)


# (file name, stored directory, generator, size, seed); ONE is made read-only.
INPUTS = [
    ("EMPTY.BIN", "", lambda rng, n: b"", 0, 1),
    ("ONE", "", lambda rng, n: b"A", 1, 2),
    ("ZEROS.BIN", "", lambda rng, n: bytes(n), 1000, 19),
    ("RUNS.BIN", "", runs, 12000, 3),
    ("RANDOM.BIN", "", noise, 3000, 4),
    ("TEXT7.TXT", "", lambda rng, n: text(rng, n, b"\n"), 12000, 5),
    ("HIGH.TXT", "", lambda rng, n: text(rng, n, words=HIGH_WORDS), 12000, 6),
    ("CRLF.TXT", "SUB\\", text, 12000, 7),
    ("LONECR.TXT", "", lone_cr, 6000, 8),
    ("CRCUT.TXT", "", cr_at_chunk_end, 33000, 9),
    ("CRLFONLY.TXT", "", lambda rng, n: b"\r\n" * (n // 2), 32000, 10),
    ("S32000.TXT", "", lambda rng, n: text(rng, n, b"\n", HIGH_WORDS), 32000, 11),
    ("S32001.TXT", "", lambda rng, n: text(rng, n, words=HIGH_WORDS), 32001, 12),
    ("WINDOW.TXT", "", lambda rng, n: text(rng, n, words=HIGH_WORDS), 70000, 13),
    ("LIMIT.BIN", "", tokens, 32000, 14),
    ("LONGMAT.BIN", "SUB\\DEEPER\\", long_matches, 8000, 15),
    ("REDSTORE.BIN", "", reduced_but_stored, 48000, 16),
    ("FAR8.BIN", "", lambda rng, n: far_back(rng, n, 8), 64000, 17),
    ("FAR3.BIN", "", lambda rng, n: far_back(rng, n, 3), 64000, 18),
    ("CHAIN50.BIN", "", lambda rng, n: chain_probe(rng, n, 50), 400, 20),
    ("CHAIN51.BIN", "", lambda rng, n: chain_probe(rng, n, 51), 400, 21),
    ("CHN3000.BIN", "", lambda rng, n: chain_probe(rng, n, 3000), 21100, 22),
    ("CHN3001.BIN", "", lambda rng, n: chain_probe(rng, n, 3001), 21100, 23),
    ("SFSTOP.BIN", "", unflushed_tail, 36000, 24),
    ("HEAD0.BIN", "", first_position, 36000, 25),
    ("RUNTEST.BIN", "", run_after_match, 1500, 26),
    ("REDSTOR2.BIN", "", reduced_between, 32000, 29),
    ("RUNSTART.BIN", "", run_at_block_start, 33000, 27),
    ("TWOBYTE.BIN", "", two_byte_after_run, 800, 28),
    ("EDGES96.BIN", "", lambda rng, n: writer_edge(rng, n, 30342), 32000, 30),
    ("EDGES97.BIN", "", lambda rng, n: writer_edge(rng, n, 30343), 32000, 30),
    ("EDGEF96.BIN", "", lambda rng, n: writer_edge(rng, n, 31922), 32000, 30),
    ("EDGEF97.BIN", "", lambda rng, n: writer_edge(rng, n, 31923), 32000, 30),
    ("EDGEN96.BIN", "", lambda rng, n: writer_edge(rng, n, 31894), 32000, 30),
    ("EDGEN97.BIN", "", lambda rng, n: writer_edge(rng, n, 31895), 32000, 30),
]
READ_ONLY = "ONE"


def make_inputs():
    return [(name, directory, gen(random.Random(seed), size))
            for name, directory, gen, size, seed in INPUTS]


# --- Running our programs ------------------------------------------------------------------

class Machine:
    """A temporary drive table: C: is a fresh directory with IN, WORK and OUT below it."""

    def __init__(self, programs):
        self.engine, self.request = (os.path.abspath(p) for p in programs)
        self.root = tempfile.mkdtemp(prefix="hbx-crosscheck-")
        self.c = os.path.join(self.root, "c")
        for sub in ("IN", "WORK", "OUT"):
            os.makedirs(os.path.join(self.c, sub))
        drives = os.path.join(self.root, "drives")
        with open(drives, "w") as f:
            f.write("C: %s\n" % self.c)
        self.env = dict(os.environ, HBX_DRIVES=drives, HBX_CONSOLE="headless", TZ="UTC",
                        HBX_SPEAKER="off")
        for inherited in ("HBX_MACHINE", "HBX_KEYS", "HBX_MEMORY"):
            self.env.pop(inherited, None)

    def host(self, *parts):
        return os.path.join(self.c, *parts)

    def run_request(self, *keys):
        """Writes the request file, runs the engine, returns its final screen text."""
        request = self.host("WORK", "rqstfHBX.&&&")
        subprocess.run([self.request, request] + list(keys), check=True, env=self.env)
        screen = self.host("WORK", "screen.txt")
        env = dict(self.env, HBX_SCREEN=screen)
        result = subprocess.run([self.engine] + ENGINE_ARGS, cwd=self.host("IN"), env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        text = ""
        if os.path.exists(screen):
            with open(screen, encoding="utf-8", errors="replace") as f:
                pages = f.read().split("\f")
            text = pages[-2] if len(pages) > 1 else pages[0]      # the screen at exit
            os.remove(screen)
        if result.returncode != 0:
            raise RuntimeError("hbxengine ended with %d: %s\n%s" % (
                result.returncode, result.stdout.decode(errors="replace"), text))
        return text

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def dos_name(name):
    stem, _, ext = name.partition(".")
    return stem.encode(), ext.encode()


# --- Finding and explaining a difference ---------------------------------------------------

def entry_spans(archive):
    """(offset, end, name) of every entry, walking the headers."""
    spans = []
    pos = 12 + int.from_bytes(archive[10:12], "little")
    while pos + 35 <= len(archive):
        total = int.from_bytes(archive[pos + 2:pos + 6], "little")
        name = archive[pos + 21:pos + 29].split(b"\0")[0].decode("cp437")
        spans.append((pos, pos + total, name))
        if total == 0:
            break
        pos += total
    return spans


HEADER_FIELDS = [(0, "entryMagic"), (2, "totalLength"), (6, "fileSize"), (10, "dateTime"),
                 (14, "attributes"), (15, "entryFlags"), (16, "status"), (17, "checkValue"),
                 (21, "name"), (29, "extension"), (32, "pathLength"), (33, "commentLength")]


def entry_trace(archive, start):
    """Offset of an entry's data and the reference decoder's trace of its blocks."""
    header = archive[start:start + 35]
    total = int.from_bytes(header[2:6], "little")
    data_start = start + 35 + header[32] + int.from_bytes(header[33:35], "little")
    trace = []
    try:
        ref.decompress(archive[data_start:start + total], int.from_bytes(header[6:10], "little"),
                       bool(header[15] & ref.EF_FIXED_CODES), trace)
    except ref.DamagedData as damage:
        trace.append({"damage": str(damage)})
    return data_start, trace


def describe_block(block):
    if "damage" in block:
        return "undecodable (%s)" % block["damage"]
    return "flags %d, length %d" % (block["flags"], block["length"])


def explain(ours, theirs, label):
    """Where two archives first differ: entry, field or block, and the first decision that
    the two parses took differently."""
    first = next((i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b),
                 min(len(ours), len(theirs)))
    lines = ["%s: archives differ (ours %d bytes, reference %d bytes), first at byte %d"
             % (label, len(ours), len(theirs), first)]
    for start, end, name in entry_spans(theirs):
        if not start <= first < end:
            continue
        offset = first - start
        if offset < 35:
            field = [f for at, f in HEADER_FIELDS if at <= offset][-1]
            lines.append("  entry %s at %d: header field %s" % (name, start, field))
            if field != "totalLength":
                break
            # The length follows from the blocks: look for the difference after the header.
            first = next((i for i in range(start + 6, min(len(ours), len(theirs)))
                          if ours[i] != theirs[i] and not 6 <= i - start < 35), first)
        data_start, reference_trace = entry_trace(theirs, start)
        _, our_trace = entry_trace(ours, start)
        index = max([0] + [i for i, block in enumerate(reference_trace)
                           if block.get("start", 1 << 40) <= first - data_start])
        lines.append("  entry %s at %d: block %d" % (name, start, index))
        if index >= len(our_trace) or index >= len(reference_trace):
            lines.append("  one archive has fewer blocks")
            break
        mine, theirs_block = our_trace[index], reference_trace[index]
        lines.append("  ours: %s; reference: %s" % (describe_block(mine),
                                                    describe_block(theirs_block)))
        if mine.get("symbols") and theirs_block.get("symbols"):
            pairs = zip(mine["symbols"], theirs_block["symbols"])
            diff = next(((a, b) for a, b in pairs if a != b), None)
            if diff:
                lines.append("  first different decision at window offset %d: ours %s, "
                             "reference %s  (position, byte) or (position, distance, length)"
                             % (diff[0][0], diff[0], diff[1]))
            elif mine.get("lengths") != theirs_block.get("lengths"):
                lines.append("  same symbols, different code lengths")
        break
    return "\n".join(lines)


# --- The cross-check -----------------------------------------------------------------------

def packed_time(name):
    return ref.dos_date_time(*CLAMPED_TIMES.get(name, (None, FILE_TIME))[1])


def reference_archive(inputs, method, password, coded, comment=b""):
    entries = []
    for name, directory, data in inputs:
        stem, ext = dos_name(name)
        attributes = 0x21 if name == READ_ONLY else 0x20
        entries.append(ref.pack_entry(data, method, stem, ext, directory.encode(),
                                      packed_time(name), attributes, password, coded[name]))
    return ref.write_archive(entries, comment)


# What each input is there for, checked on the reference's own blocks so that the table
# keeps reaching its edge cases: (input, methods, description, test of the block traces).
def _matches(trace):
    return [s for block in trace for s in block.get("symbols") or () if len(s) == 3]


def _has_length(trace, length):
    return any(s[2] == length for s in _matches(trace))


def _from_tail(trace):
    """A match of block two whose source is block one's last 1500 bytes."""
    return any(30500 <= s[0] - s[1] < 32000 for s in _matches(trace[1:]))


def _far(trace, length):
    return any(s[2] == length and s[1] > 32000 for s in _matches(trace))


PURPOSES = [
    ("LIMIT.BIN", "flnm", "5999 matches in one block",
     lambda t: len([s for s in t[0]["symbols"] if len(s) == 3]) == ref.MATCH_LIMIT),
    ("LONGMAT.BIN", "sflnm", "a length of code 31", lambda t: max(s[2] for s in _matches(t)) >= 706),
    ("FAR8.BIN", "sflnm", "a distance near 64002", lambda t: max(s[1] for s in _matches(t)) >= 63990),
    ("FAR3.BIN", "nm", "distance 64000", lambda t: max(s[1] for s in _matches(t)) == 64000),
    ("HIGH.TXT", "nm", "two-byte matches", lambda t: any(s[2] == 2 and s[1] > 1 for s in _matches(t))),
    ("TEXT7.TXT", "nm", "no two-byte matches in 7-bit text",
     lambda t: not any(s[2] == 2 and s[1] > 1 for s in _matches(t))),
    ("CRLF.TXT", "nm", "a reduced chunk", lambda t: t[0]["flags"] == 3),
    ("LONECR.TXT", "nm", "no reduction with a lone CR", lambda t: t[0]["flags"] == 1),
    ("CRCUT.TXT", "nm", "no reduction with a CR at the chunk's end",
     lambda t: [b["flags"] for b in t] == [1, 3]),
    ("REDSTORE.BIN", "nm", "a reduced chunk stored raw, then a reduced one",
     lambda t: [b["flags"] for b in t] == [0, 3]),
    ("RANDOM.BIN", "sflnm", "a stored block", lambda t: t[0]["flags"] == 0),
    ("S32001.TXT", "sflnm", "a last block of one byte", lambda t: t[-1]["length"] == 1),
    ("WINDOW.TXT", "sflnm", "more blocks than the window holds", lambda t: len(t) == 3),
    ("ZEROS.BIN", "nm", "a block without literals",
     lambda t: not any(len(s) == 2 for s in t[0]["symbols"])),
    ("CHAIN50.BIN", "n", "the 50th candidate on a chain", lambda t: _has_length(t, 23)),
    ("CHAIN51.BIN", "n", "no 51st candidate", lambda t: not _has_length(t, 23)),
    ("CHN3000.BIN", "m", "the 3000th candidate on a chain", lambda t: _has_length(t, 23)),
    ("CHN3001.BIN", "m", "no 3001st candidate", lambda t: not _has_length(t, 23)),
    ("SFSTOP.BIN", "s", "positions after the writer's limit are not inserted",
     lambda t: not _from_tail(t)),
    ("SFSTOP.BIN", "fl", "positions after the writer's limit are inserted", _from_tail),
    ("HEAD0.BIN", "sfl", "head entry 32003 emptied, 32004 kept",
     lambda t: _far(t, 5) and not _far(t, 6)),
    ("HEAD0.BIN", "nm", "position 0 on the chains", lambda t: _far(t, 6)),
    ("REDSTOR2.BIN", "nm", "coded longer than reduced, shorter than raw: stored",
     lambda t: t[0]["flags"] == 0),
    ("RUNSTART.BIN", "sfl", "a run at a block's start waits for position 32003",
     lambda t: _matches(t[1:])[0][0] == 32007),
    ("TWOBYTE.BIN", "nm", "a two-byte match in place of a run of two",
     lambda t: any(a[0] + a[2] == b[0] and b[2] == 2 and b[1] > 1
                   for a, b in zip(_matches(t), _matches(t)[1:]))),
    ("EDGES96.BIN", "s", "a block coded up to the writer's limit", lambda t: t[0]["flags"]),
    ("EDGES97.BIN", "s", "a block given up at the writer's limit", lambda t: not t[0]["flags"]),
    ("EDGEF96.BIN", "fl", "a block coded up to the writer's limit", lambda t: t[0]["flags"]),
    ("EDGEF97.BIN", "fl", "a block given up at the writer's limit", lambda t: not t[0]["flags"]),
    ("EDGEN96.BIN", "nm", "a block coded up to the writer's limit", lambda t: t[0]["flags"]),
    ("EDGEN97.BIN", "nm", "a block given up at the writer's limit", lambda t: not t[0]["flags"]),
    ("RUNTEST.BIN", "nm", "a chain match kept where the byte before starts a run",
     lambda t: any(a[0] + a[2] == b[0] and b[1:] != (1, 4) and b[2] == 4
                   for a, b in zip(_matches(t), _matches(t)[1:]))),
]


def check_purposes(archive, letter):
    """Descriptions of the purposes that the reference's blocks do not reach."""
    missed = []
    by_name = {}
    for start, _, name in entry_spans(archive):
        by_name[name] = entry_trace(archive, start)[1]
    for name, methods, description, reached in PURPOSES:
        if letter in methods and not reached(by_name[name.split(".")[0]]):
            missed.append("%s: %s" % (name, description))
    return missed


def engine_packs(machine, inputs, letter, password, comment, expected):
    """(a) and (b): the engine's archive against the reference's, and decoded by it."""
    tag = "password " + password.decode() if password else "plain"
    failures = []
    archive = machine.host("IN", "OURS.HBX")
    if os.path.exists(archive):
        os.remove(archive)
    machine.run_request("word=add", "archive=C:\\IN\\OURS.HBX", "method=" + letter,
                        "password=" + password.decode(), "count=%d" % len(inputs),
                        "comment=" + ("C:\\WORK\\COMMENT.TXT" if comment else ""),
                        "bytes=%d" % sum(len(d) for _, _, d in inputs),
                        *["file=" + directory + name for name, directory, _ in inputs])
    with open(archive, "rb") as f:
        ours = f.read()
    if ours != expected:
        failures.append(explain(ours, expected, "engine add, %s" % tag))
    try:
        decoded = ref.read_archive(ours, password)
        bad = [e["name"].decode() for e, (_, _, data) in zip(decoded, inputs)
               if e["data"] != data or not e["check_ok"] or not e["data_fills_entry"]]
        if len(decoded) != len(inputs):
            bad.append("%d entries instead of %d" % (len(decoded), len(inputs)))
    except ref.DamagedData as damage:
        bad = ["reading stopped: %s" % damage]
    if bad:
        failures.append("reference decoder on the engine's archive, %s: %s"
                        % (tag, ", ".join(bad)))
    return failures


def engine_reads(machine, inputs, password, archive_bytes, offsets=None):
    """(c): the engine's test and extract of the reference's archive (of the entries at
    offsets, by default all)."""
    tag = "password " + password.decode() if password else "plain"
    failures = []
    with open(machine.host("IN", "MINE.HBX"), "wb") as f:
        f.write(archive_bytes)
    if offsets is None:
        offsets = [start for start, _, _ in entry_spans(archive_bytes)]
    for word in ("test", "extract"):
        shutil.rmtree(machine.host("OUT"))
        os.makedirs(machine.host("OUT"))
        for first in range(0, len(offsets), LOG_ROWS):
            group = offsets[first:first + LOG_ROWS]
            screen = machine.run_request(
                "word=" + word, "archive=C:\\IN\\MINE.HBX", "target=C:\\OUT\\",
                "password=" + password.decode(), *["offset=%d" % o for o in group])
            ok = screen.count("CRC OK")
            if ok != len(group) or "Bad CRC" in screen:
                failures.append("engine %s of the reference's archive, %s: %d of %d CRC OK\n%s"
                                % (word, tag, ok, len(group), screen))
    for name, _, data in inputs:
        extracted = machine.host("OUT", name)
        if not os.path.exists(extracted) or open(extracted, "rb").read() != data:
            failures.append("engine extract of the reference's archive, %s: %s differs or is "
                            "missing" % (tag, name))
    return failures


# --- Entries the packer never writes, for the readers ----------------------------------

def hand_coded_block(data, decisions):
    """A block with tables from the decisions: a byte value is a literal, (distance,
    length) a match; the block declares len(data) and may end inside its last match."""
    window = bytearray(ref.WINDOW_SIZE)
    window[ref.HALF:ref.HALF + len(data)] = data
    parse = ref.Parse()
    pos = ref.HALF
    for decision in decisions:
        if isinstance(decision, int):
            parse.literal(decision)
            pos += 1
        else:
            parse.record(decision[0], decision[1], pos)
            pos += decision[1]
    block = ref.encode_block(window, ref.HALF + len(data), parse).block_bytes()
    block[0] = 1
    block[1:3] = len(data).to_bytes(2, "little")
    lanes = [0, 0, 0, 0]
    ref.fold_check(lanes, data)
    return bytes(block), ref.check_number(lanes)


def readers_archive(rng):
    """Entries the engine's packer never writes but every reader must take: a block of
    literals only, a match that runs past the block's end, an entry comment, and a
    skipped entry (status 0x80) between them. Returns the archive, the files it holds
    and the offsets of their entries."""
    literal_text = text(rng, 5000, b"\n")
    overrun = b"abcabcabca"
    note = text(rng, 3000)
    entries = [
        ("LITONLY.TXT", literal_text, ref.pack_entry(
            literal_text, ref.NORMAL, b"LITONLY", b"TXT",
            coded=hand_coded_block(literal_text, list(literal_text)))),
        (None, None, ref.pack_entry(b"weg", ref.FAST, b"SKIPPED", b"", status=0x80)),
        ("OVERRUN.BIN", overrun, ref.pack_entry(
            overrun, ref.NORMAL, b"OVERRUN", b"BIN",
            coded=hand_coded_block(overrun, [0x61, 0x62, 0x63, (3, 9)]))),
        ("NOTE.TXT", note, ref.pack_entry(note, ref.FAST, b"NOTE", b"TXT",
                                          comment=b"Ein Kommentar\r\n")),
    ]
    archive = ref.write_archive([entry for _, _, entry in entries])
    offsets, at = [], 12
    for name, _, entry in entries:
        if name:
            offsets.append(at)
        at += len(entry)
    return archive, [(name, "", data) for name, data, _ in entries if name], offsets


def readers_agree(machine):
    archive, files, offsets = readers_archive(random.Random(40))
    decoded = [(e["name"], e["data"], e["check_ok"]) for e in ref.read_archive(archive)]
    if decoded != [(dos_name(n)[0], d, True) for n, _, d in files]:
        return ["the reference does not read its own hand-made archive"]
    return engine_reads(machine, files, b"", archive, offsets)


def main(argv):
    if len(argv) != 3 or argv[0] not in ref.METHOD_LETTERS:
        print(__doc__)
        return 2
    letter, programs = argv[0], argv[1:3]
    method = ref.METHOD_LETTERS.index(letter)
    inputs = make_inputs()
    machine = Machine(programs)
    failures = []
    try:
        for name, directory, data in inputs:
            host_time = CLAMPED_TIMES.get(name, (FILE_TIME,))[0]
            stamp = calendar.timegm(host_time + (0, 0, 0))  # the engine runs with TZ=UTC
            path = machine.host("IN", *directory.split("\\")[:-1], name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            os.utime(path, (stamp, stamp))
            if name == READ_ONLY:
                os.chmod(path, 0o444)
        with open(machine.host("WORK", "COMMENT.TXT"), "wb") as f:
            f.write(COMMENT)

        started = time.time()
        coded = {name: ref.compress(data, method) for name, _, data in inputs}
        print("method %s: %d inputs, %d bytes; reference packed them in %.1f s"
              % (letter, len(inputs), sum(len(d) for _, _, d in inputs), time.time() - started))
        for name, _, data in inputs:
            print("  %-13s %6d bytes -> %6d" % (name, len(data), len(coded[name][0])))

        for password, comment in ((b"", b""), (PASSWORD, COMMENT), (ZERO_KEY_PASSWORD, b"")):
            expected = reference_archive(inputs, method, password, coded, comment)
            if not password:
                failures += ["input table no longer reaches " + m
                             for m in check_purposes(expected, letter)]
            failures += engine_packs(machine, inputs, letter, password, comment, expected)
            failures += engine_reads(machine, inputs, password, expected)
        if letter == "n":
            failures += readers_agree(machine)
    finally:
        machine.close()
    for failure in failures:
        print("DISAGREEMENT " + failure)
    print("method %s: %s" % (letter, "all agree" if not failures else
                             "%d disagreements" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
