"""German file names between the host (UTF-8) and archives (code page 437).

The engine packs the host file "Bücher.txt", which the DOS layer shows as BÜCHER.TXT: the
entry holds that name in code page 437 (Ü = 0x9A). Extracted elsewhere, it comes back as the
host name "BÜCHER.TXT" in UTF-8, and so does an entry "GRÜN.TXT" that hbx_reference writes,
as a program on DOS would have written it.

    german_names.py HBXENGINE HBXREQUEST

Exit code 0 when every name is as expected, 1 with a report of each difference.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crosscheck as cc  # noqa: E402
import hbx_reference as ref  # noqa: E402

BOOKS = "Bücher.txt".encode()                  # the host name, UTF-8
BOOKS_DOS = "BÜCHER.TXT".encode("cp437")       # what the programs see and the archive holds
GREEN_DOS = "GRÜN.TXT".encode("cp437")


def extracted_names(machine, archive):
    """The host names (bytes) the engine's extract of every entry of archive gives in OUT."""
    shutil.rmtree(machine.host("OUT"))
    os.makedirs(machine.host("OUT"))
    with open(archive, "rb") as f:
        spans = cc.entry_spans(f.read())
    machine.run_request("word=extract", "archive=C:\\IN\\" + os.path.basename(archive),
                        "target=C:\\OUT\\", *["offset=%d" % start for start, _, _ in spans])
    return sorted(os.listdir(os.fsencode(machine.host("OUT"))))


def main(argv):
    machine = cc.Machine(argv[1:3])
    failures = []
    try:
        data = b"Eine Liste der B\x81cher\r\n"
        with open(os.path.join(os.fsencode(machine.host("IN")), BOOKS), "wb") as f:
            f.write(data)
        ours = machine.host("IN", "OURS.HBX")
        machine.run_request("word=add", "archive=C:\\IN\\OURS.HBX", "method=n", "count=1",
                            "bytes=%d" % len(data), b"file=" + BOOKS_DOS)
        with open(ours, "rb") as f:
            entries = ref.read_archive(f.read())
        names = [e["name"] + b"." + e["ext"] for e in entries]
        if names != [BOOKS_DOS]:
            failures.append("the packed entry is named %r, not %r" % (names, [BOOKS_DOS]))
        got = extracted_names(machine, ours)
        if got != ["BÜCHER.TXT".encode()]:
            failures.append("the engine's entry was extracted as %r" % got)

        theirs = machine.host("IN", "THEIRS.HBX")
        stem, _, ext = GREEN_DOS.partition(b".")
        with open(theirs, "wb") as f:
            f.write(ref.write_archive([ref.pack_entry(b"gr\x81n\r\n", ref.NORMAL, stem, ext)]))
        got = extracted_names(machine, theirs)
        if got != ["GRÜN.TXT".encode()]:
            failures.append("the reference's entry GR\\x9AN.TXT was extracted as %r" % got)
    finally:
        machine.close()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
