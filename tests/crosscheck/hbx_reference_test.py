"""The reference implementation against the format's own worked values, so that it cannot
agree with the C++ codec on a shared misreading of these points."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hbx_reference as ref  # noqa: E402


def msb_first(code, width):
    return ref.reverse_bits(code, width)


class CodeTables(unittest.TestCase):
    def test_fixed_code_values(self):
        codes = ref.assign_canonical_codes(ref.FIXED_LITLEN_LENGTHS)
        for symbol, width, value in ((256, 7, 0), (0, 8, 48), (143, 8, 191), (144, 9, 400)):
            self.assertEqual(msb_first(codes[symbol], width), value, symbol)

    def test_length_and_distance_codes(self):
        self.assertEqual((ref.length_code(705), ref.length_extra(30, 705)), (30, 255))
        self.assertEqual((ref.length_code(706), ref.length_extra(31, 706)), (31, 704))
        self.assertEqual([ref.distance_code(d) for d in (5, 6, 7, 32770)], [4, 5, 5, 31])

    def test_single_used_code_is_one_zero_bit(self):
        lengths = ref.build_code_lengths([0, 0, 7, 0], ascending_insertion=False)
        self.assertEqual(lengths, [0, 0, 1, 0])
        self.assertEqual(ref.assign_canonical_codes(lengths)[2], 0)


class Framing(unittest.TestCase):
    def blocks(self, data, method):
        entry = ref.pack_entry(data, method, b"X", b"")
        found = []
        ref.decompress(entry[35:], len(data), method == ref.SUPERFAST, found)
        return [(b["flags"], b["length"]) for b in found]

    def test_block_count_and_stored_tail(self):
        data = bytes(range(256)) * 125 + b"!"
        self.assertEqual(self.blocks(data[:32000], ref.FAST), [(1, 32000)])
        self.assertEqual(self.blocks(data, ref.FAST), [(1, 32000), (0, 1)])

    def test_one_byte_is_stored(self):
        self.assertEqual(self.blocks(b"A", ref.NORMAL), [(0, 1)])

    def test_cr_lf_pairs_are_reduced_by_normal_only(self):
        self.assertEqual(self.blocks(b"\r\n" * 16000, ref.NORMAL), [(3, 16000)])
        self.assertEqual(self.blocks(b"\r\n" * 16000, ref.FAST), [(1, 32000)])

    def test_lone_cr_leaves_the_chunk_unreduced(self):
        self.assertEqual(self.blocks(b"a\r\nb\rc\r\n" * 100, ref.MAX)[0][0], 1)


class Entries(unittest.TestCase):
    def test_empty_archive_is_its_header(self):
        self.assertEqual(ref.write_archive([]), b"\xad\x36\x22\x00" + bytes(8))

    def test_empty_file_entry(self):
        entry = ref.pack_entry(b"", ref.NORMAL, b"LEER", b"TXT", b"SUB\\")
        self.assertEqual(len(entry), 35 + 4)
        self.assertEqual(entry[17:21], bytes(4))
        sealed = ref.pack_entry(b"", ref.NORMAL, b"LEER", b"TXT", password=b"abcde")
        self.assertEqual(sealed[15], ref.EF_PASSWORD)
        self.assertEqual(sealed[17:21], bytes([ord("a") ^ ord("e"), ord("b"), ord("c"),
                                               ord("d")]))

    def test_stored_paths(self):
        self.assertEqual(ref.stored_path(b"..\\X\\"), b"X\\")
        self.assertEqual(ref.stored_path(b"C:\\A\\B\\"), b"A\\B\\")

    def test_round_trip_with_password(self):
        archive = ref.write_archive([ref.pack_entry(b"Zeile\r\n" * 900, m, b"T", b"", b"",
                                                    0, 0x20, b"pw") for m in range(5)])
        entries = ref.read_archive(archive, b"pw")
        self.assertTrue(all(e["check_ok"] and e["data"] == b"Zeile\r\n" * 900 for e in entries))
        self.assertFalse(any(e["check_ok"] for e in ref.read_archive(archive, b"other")))


if __name__ == "__main__":
    unittest.main()
