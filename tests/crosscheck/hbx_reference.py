"""A second, deliberately plain implementation of the HBX archive format and its codec.

It packs files into archive entries with all five methods (SuperFast, Fast, LessMem,
Normal, Max), writes whole archives, and reads them back, decoding every block kind and
checking the check values. It exists to be compared byte for byte with the C++ codec and
engine, so it favours code that can be read against the format's rules over speed: one
function per rule, the window kept exactly as both sides must keep it (stale bytes
included), no shortcuts that could hide a misreading.

Python 3 standard library only. Usable as a module or from the command line:

    hbx_reference.py pack ARCHIVE s|f|l|n|m [--password PW] FILE...
    hbx_reference.py list ARCHIVE [--password PW]
"""

import sys

# --- Constants of the block format ------------------------------------------------------

SUPERFAST, FAST, LESSMEM, NORMAL, MAX = range(5)
METHOD_LETTERS = "sflnm"

WINDOW_SIZE = 64006
HALF = 32003                 # first offset of the block half, size of each half
EMPTY = 64006                # the head table's / chain planes' empty mark
CHUNK_SIZE = 32000
BLOCK_BUFFER_SIZE = 32016
WRITER_STOP = 31997          # byte index at which a block gives up and is stored
MATCH_LIMIT = 5999
CHAIN_LIMIT = {NORMAL: 50, MAX: 3000}
TWO_BYTE_SCAN = 126

ARCHIVE_MAGIC = b"\xad\x36"
ARCHIVE_VERSION = 0x22
ENTRY_MAGIC = 0x1C94
EF_CONTINUES, EF_CONTINUATION, EF_PASSWORD, EF_FIXED_CODES = 0x01, 0x02, 0x04, 0x08

CR, LF = 13, 10


def _code_ranges(first_value, widths):
    """(first value, extra-bit width) of each code, the codes' ranges following each other."""
    table = []
    for width in widths:
        table.append((first_value, width))
        first_value += 1 << width
    return table


# LengthCode k: lengths 2..9 with no extra bits, then groups of four with 1..5 bits, then
# 6, 7, 8 bits. Code 31 carries (length - 2) itself in 15 bits and is used from 706 up.
LENGTH_CODES = _code_ranges(2, [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4
                            + [6, 7, 8]) + [(706, 15)]
# DistanceCode k: distances 1..5 with no extra bits, then pairs with 1..13 bits; code 31
# is 32770 + a 15-bit value.
DISTANCE_CODES = _code_ranges(1, [0] * 5 + [w for w in range(1, 14) for _ in (0, 1)]) \
    + [(32770, 15)]
assert LENGTH_CODES[30] == (450, 8) and DISTANCE_CODES[30] == (24578, 13)


def length_code(length):
    if length >= 706:
        return 31
    return max(k for k in range(31) if LENGTH_CODES[k][0] <= length)


def distance_code(distance):
    return max(k for k in range(32) if DISTANCE_CODES[k][0] <= distance)


def length_extra(code, length):
    """The value sent in the extra bits of a length code (code 31: length - 2 itself)."""
    return length - 2 if code == 31 else length - LENGTH_CODES[code][0]


# Precomputed lookups (the plain functions above stay the definition).
_LENGTH_CODE_OF = [0, 0] + [length_code(n) for n in range(2, 32002 + 1)]
_DISTANCE_CODE_OF = [0] + [distance_code(d) for d in range(1, WINDOW_SIZE + 1)]

FIXED_LITLEN_LENGTHS = [8] * 144 + [9] * 112 + [7] * 24 + [8] * 8
FIXED_DISTANCE_LENGTHS = [5] * 32


# --- Canonical codes and code lengths ---------------------------------------------------

def reverse_bits(value, width):
    result = 0
    for _ in range(width):
        result = (result << 1) | (value & 1)
        value >>= 1
    return result


def assign_canonical_codes(lengths):
    """Canonical codes for the given code lengths, bit-reversed for LSB-first output."""
    codes = [0] * len(lengths)
    used = sorted((n, sym) for sym, n in enumerate(lengths) if n)
    code = prev_len = None
    for n, sym in used:
        code = 0 if code is None else (code + 1) << (n - prev_len)
        prev_len = n
        codes[sym] = reverse_bits(code, n)
    return codes


def build_code_lengths(freqs, ascending_insertion):
    """Huffman code lengths by the format's list rule; ties ordered by insertion order.

    The list is kept ordered by frequency: each item goes in front of the first item whose
    frequency is equal or greater. Symbols are inserted in ascending order for the
    literal/length alphabet and in descending order for the others.
    """
    lengths = [0] * len(freqs)
    order = range(len(freqs)) if ascending_insertion else range(len(freqs) - 1, -1, -1)
    items = []                      # each node: [frequency, symbol or None, children]

    def insert(node):
        for i, other in enumerate(items):
            if other[0] >= node[0]:
                items.insert(i, node)
                return
        items.append(node)

    for sym in order:
        if freqs[sym]:
            insert([freqs[sym], sym, ()])
    if not items:
        return lengths
    if len(items) == 1:
        lengths[items[0][1]] = 1
        return lengths
    while len(items) > 1:
        a = items.pop(0)
        b = items.pop(0)
        insert([a[0] + b[0], None, (a, b)])
    stack = [(items[0], 0)]
    while stack:
        node, depth = stack.pop()
        if node[1] is not None:
            lengths[node[1]] = depth
        for child in node[2]:
            stack.append((child, depth + 1))
    return lengths


# --- Bit writer and reader ---------------------------------------------------------------

class BitWriter:
    """LSB-first writer into a zeroed block buffer, from byte 3 (after the block header)."""

    def __init__(self):
        self.buf = bytearray(BLOCK_BUFFER_SIZE)
        self.bits = 0

    @property
    def byte_index(self):
        return 3 + (self.bits >> 3)

    def put_bits(self, value, width):
        while width:
            index, shift = 3 + (self.bits >> 3), self.bits & 7
            take = min(8 - shift, width)
            self.buf[index] |= (value & ((1 << take) - 1)) << shift
            value >>= take
            width -= take
            self.bits += take

    put_code = put_bits             # codes are stored bit-reversed: same LSB-first order

    def block_bytes(self):
        """Header room plus every byte up to and including the one holding the next free bit."""
        return self.buf[:self.byte_index + 1]


class DamagedData(Exception):
    pass


class BitReader:
    def __init__(self, data, start):
        self.data, self.index, self.mask = data, start, 1

    def get_bit(self):
        if self.index >= len(self.data):
            raise DamagedData("coded data runs past the end of the entry")
        bit = 1 if self.data[self.index] & self.mask else 0
        self.mask <<= 1
        if self.mask == 256:
            self.mask, self.index = 1, self.index + 1
        return bit

    def get_bits(self, width):
        value = 0
        for i in range(width):
            value |= self.get_bit() << i
        return value


# --- Window helpers ----------------------------------------------------------------------

def agreeing(window, a, b, limit):
    """Number of leading bytes, at most limit, in which the data at a and at b agree."""
    n = 0
    while n < limit:
        step = min(64, limit - n)
        if window[a + n:a + n + step] == window[b + n:b + n + step]:
            n += step
            continue
        while window[a + n] == window[b + n]:
            n += 1
        return n
    return n


def run_length(window, pos, limit, value):
    """Number of bytes from pos on, at most limit, equal to value."""
    n = 0
    while n < limit:
        step = min(64, limit - n)
        if window[pos + n:pos + n + step] == bytes([value]) * step:
            n += step
            continue
        while window[pos + n] == value:
            n += 1
        return n
    return n


def hash3(window, p):
    b0, b1, b2 = window[p], window[p + 1], window[p + 2]
    return ((b1 & 127) << 8) + (((b0 + b2) & 255) ^ b1)


# --- Match finder and parse ---------------------------------------------------------------

class Parse:
    """Result of one block's parse: the match list and the symbol frequencies."""

    def __init__(self):
        self.matches = []                       # (distance, length, position)
        self.litlen_freq = [0] * 290
        self.distance_freq = [0] * 32

    def literal(self, byte):
        self.litlen_freq[byte] += 1

    def record(self, distance, length, position):
        self.matches.append((distance, length, position))
        self.litlen_freq[256 + _LENGTH_CODE_OF[length]] += 1
        self.distance_freq[_DISTANCE_CODE_OF[distance]] += 1


class SearchState:
    """Head table, chain planes and insertion pointer, kept over the blocks of one file."""

    def __init__(self):
        self.head = [EMPTY] * 32768
        self.prev = [EMPTY] * WINDOW_SIZE
        self.insert_at = HALF

    def prepare_block(self, method, first_block):
        if method in (NORMAL, MAX):
            self.head = [EMPTY] * 32768
            self.insert_at = HALF if first_block else 0
        elif first_block:
            self.head = [EMPTY] * 32768
        else:
            # Positions move into the history half; the empty mark and positions not
            # above 32003 become empty.
            self.head = [p - HALF if HALF < p < EMPTY else EMPTY for p in self.head]

    # Chain methods.
    def insert_chains(self, window, pos):
        while self.insert_at <= pos - 3:
            q = self.insert_at
            h = hash3(window, q)
            self.prev[q] = self.head[h]
            self.head[h] = q
            self.insert_at = q + 1

    def chain_search(self, window, pos, end, limit, scan):
        best, distance = 0, 0
        test = window[pos]
        c = self.head[hash3(window, pos)]
        count = limit
        while c < EMPTY:
            if window[c + best] == test:
                n = min(pos - c, end - pos)
                length = agreeing(window, c, pos, n)
                if length > 2 and length > best:
                    best, distance = length, pos - c
                    test = window[pos + best]
            count -= 1
            if count == 0:
                break
            c = self.prev[c]
        if test == window[pos - 1]:
            r = run_length(window, pos, end - pos, test)
            if r >= best:
                best, distance = r, 1
        if best <= 2 and scan and pos + 2 <= end:
            for c in range(pos - 2, pos - scan - 1, -1):
                if window[c] == window[pos] and window[c + 1] == window[pos + 1]:
                    best, distance = 2, pos - c
                    break
        return distance, best

    # Single-candidate methods.
    def single_search(self, window, pos, end):
        c = self.head[hash3(window, pos)]
        if c == EMPTY or window[c] != window[pos] or window[c + 1] != window[pos + 1]:
            return 0, 0
        length = agreeing(window, c, pos, min(pos - c, end - pos))
        distance = pos - c
        if window[pos - 1] == window[pos] == window[pos + 1]:
            length = run_length(window, pos, end - pos, window[pos])
            distance = 1
        return (distance, length) if length >= 3 else (0, 0)

    def insert_heads(self, window, first, last):
        for q in range(first, last + 1):
            self.head[hash3(window, q)] = q


def parse_chains(window, end, search, method, scan):
    """Normal (greedy) and Max (lazy by one step) over hash chains."""
    parse = Parse()
    limit = CHAIN_LIMIT[method]
    pos = HALF
    pending = None
    while pos < end:
        search.insert_chains(window, pos)
        if len(parse.matches) >= MATCH_LIMIT:
            parse.literal(window[pos])
            pos += 1
            continue
        d, length = search.chain_search(window, pos, end, limit, scan)
        if method == NORMAL:
            if length >= 2:
                parse.record(d, length, pos)
                pos += length
            else:
                parse.literal(window[pos])
                pos += 1
            continue
        if length < 2:
            if pending:
                parse.record(*pending)
                pos = pending[2] + pending[1]
            else:
                parse.literal(window[pos])
                pos += 1
            pending = None
        elif pending is None:
            pending = (d, length, pos)
            pos += 1
        else:
            if pending[1] >= length:
                parse.record(*pending)
                pos = pending[2] + pending[1]
            else:
                parse.literal(window[pos - 1])
                parse.record(d, length, pos)
                pos += length
            pending = None
    return parse


def parse_single(window, end, search, emit=None):
    """LessMem and Fast (match list and frequencies), or SuperFast when emit, a
    SymbolWriter over the fixed code, writes each decision at once: then the parse ends
    (returning None, the block is stored) once the writer has reached its limit, and the
    positions after that point are never inserted."""
    parse = Parse()
    pos = HALF
    while pos < end:
        if emit and not emit.room():
            return None
        length = 0
        if emit or len(parse.matches) < MATCH_LIMIT:
            d, length = search.single_search(window, pos, end)
        if length >= 3:
            if emit:
                emit.match(d, length)
            else:
                parse.record(d, length, pos)
            search.insert_heads(window, pos - 3, pos - 4 + length)
            pos += length
        else:
            if emit:
                emit.literal(window[pos])
            else:
                parse.literal(window[pos])
            search.insert_heads(window, pos - 3, pos - 3)
            pos += 1
    return parse


# --- Block encoder ----------------------------------------------------------------------

class SymbolWriter:
    """Writes literals and matches with one literal/length and one distance code table."""

    def __init__(self, writer, litlen_lengths, litlen_codes, dist_lengths, dist_codes):
        self.w = writer
        self.ll_len, self.ll_code = litlen_lengths, litlen_codes
        self.d_len, self.d_code = dist_lengths, dist_codes

    def room(self):
        return self.w.byte_index < WRITER_STOP

    def literal(self, byte):
        self.w.put_code(self.ll_code[byte], self.ll_len[byte])

    def match(self, distance, length):
        k = _LENGTH_CODE_OF[length]
        self.w.put_code(self.ll_code[256 + k], self.ll_len[256 + k])
        self.w.put_bits(length_extra(k, length), LENGTH_CODES[k][1])
        k = _DISTANCE_CODE_OF[distance]
        self.w.put_code(self.d_code[k], self.d_len[k])
        self.w.put_bits(distance - DISTANCE_CODES[k][0], DISTANCE_CODES[k][1])


def fixed_symbol_writer(writer):
    lengths = FIXED_LITLEN_LENGTHS + [0, 0]
    return SymbolWriter(writer, lengths, assign_canonical_codes(lengths),
                        FIXED_DISTANCE_LENGTHS, assign_canonical_codes(FIXED_DISTANCE_LENGTHS))


def table_size_and_base(lengths):
    """(count = highest used index + 1, base = smallest used length - 1), (0, 0) if unused."""
    used = [i for i, n in enumerate(lengths) if n]
    if not used:
        return 0, 0
    count = used[-1] + 1
    return count, min(n for n in lengths[:count] if n) - 1


def carriable(lengths, base):
    """The stream carries values 1..15 above a 4-bit base, and codes of at most 16 bits."""
    used = [n for n in lengths if n]
    return not used or (base <= 15 and max(used) - base <= 15 and max(used) <= 16)


def encode_block(window, end, parse):
    """Table description and symbols of one block; None when the block must be stored."""
    ll_len = build_code_lengths(parse.litlen_freq, ascending_insertion=True)
    ll_code = assign_canonical_codes(ll_len)
    n_lit, base_lit = table_size_and_base(ll_len[:256])
    n_len, base_len = table_size_and_base(ll_len[256:288])
    d_len = build_code_lengths(parse.distance_freq, ascending_insertion=False)
    d_code = assign_canonical_codes(d_len)
    n_dist, base_dist = table_size_and_base(d_len)
    tables = [(d_len[:n_dist], base_dist), (ll_len[256:256 + n_len], base_len),
              (ll_len[:n_lit], base_lit)]
    if not all(carriable(lengths, base) for lengths, base in tables):
        return None

    cl_freq = [0] * 16
    for lengths, base in tables:
        for n in lengths:
            cl_freq[n - base if n else 0] += 1
    cl_len = build_code_lengths(cl_freq, ascending_insertion=False)
    cl_code = assign_canonical_codes(cl_len)

    w = BitWriter()
    highest = max(i for i, n in enumerate(cl_len) if n)
    w.put_bits(highest, 4)
    for n in cl_len[:highest + 1]:
        w.put_bits(n, 4)
    for (lengths, base), count_width in zip(tables, (6, 6, 9)):
        w.put_bits(len(lengths), count_width)
        if lengths:
            w.put_bits(base, 4)
            for n in lengths:
                v = n - base if n else 0
                w.put_code(cl_code[v], cl_len[v])

    out = SymbolWriter(w, ll_len, ll_code, d_len, d_code)
    matches = iter(parse.matches + [(0, 0, 65535)])
    distance, length, at = next(matches)
    pos = HALF
    while pos < end:
        if not out.room():
            return None
        if pos == at:
            out.match(distance, length)
            pos += length
            distance, length, at = next(matches)
        else:
            out.literal(window[pos])
            pos += 1
    return w


# --- File framing: chunks, CR LF reduction, check value ---------------------------------

def reduce_cr_lf(raw):
    """The chunk with every CR LF as a lone CR, or None when some CR has no LF after it."""
    out = bytearray()
    i = 0
    while i < len(raw):
        out.append(raw[i])
        if raw[i] == CR:
            if i + 1 >= len(raw) or raw[i + 1] != LF:
                return None
            i += 1
        i += 1
    return out


def fold_check(lanes, data):
    for p, b in enumerate(data):
        lanes[p & 3] ^= b


def check_number(lanes):
    return lanes[0] | lanes[1] << 8 | lanes[2] << 16 | lanes[3] << 24


def compress(data, method):
    """The block sequence of one file and its check value (as a 32-bit number)."""
    window = bytearray(WINDOW_SIZE)
    lanes = [0, 0, 0, 0]
    search = SearchState()
    out = bytearray()
    for offset in range(0, len(data), CHUNK_SIZE):
        first_block = offset == 0
        raw = data[offset:offset + CHUNK_SIZE]
        if not first_block:
            window[0:HALF] = window[HALF:WINDOW_SIZE]

        reduced, scan = None, 0
        if method in (NORMAL, MAX):
            reduced = reduce_cr_lf(raw)
            orred = 0
            for b in raw:
                orred |= b
            scan = TWO_BYTE_SCAN if orred & 0x80 else 0
        body = raw if reduced is None else reduced
        window[HALF:HALF + len(body)] = body
        end = HALF + len(body)
        fold_check(lanes, raw)
        window[HALF - 1] = 0
        search.prepare_block(method, first_block)

        if method == SUPERFAST:
            w = BitWriter()
            finished = parse_single(window, end, search, emit=fixed_symbol_writer(w))
            coded = w if finished is not None else None
        elif method in (FAST, LESSMEM):
            coded = encode_block(window, end, parse_single(window, end, search))
        else:
            coded = encode_block(window, end, parse_chains(window, end, search, method, scan))

        block_length = len(body)
        if coded is not None and coded.byte_index < block_length:
            block = coded.block_bytes()
            block[0] = 1 + (2 if reduced is not None else 0)
            block[1:3] = block_length.to_bytes(2, "little")
        else:
            block = bytes([0]) + len(raw).to_bytes(2, "little") + raw
            window[HALF:HALF + len(raw)] = raw
        out += block
    return bytes(out), check_number(lanes)


# --- Block decoder ----------------------------------------------------------------------

class Decoder:
    """Canonical-code decoder reading one bit at a time, code MSB first."""

    def __init__(self, lengths):
        self.symbols = {}
        codes = assign_canonical_codes(lengths)
        for sym, n in enumerate(lengths):
            if n:
                self.symbols[(n, reverse_bits(codes[sym], n))] = sym
        self.longest = max(lengths, default=0)

    def decode(self, reader):
        code = 0
        for n in range(1, self.longest + 1):
            code = (code << 1) | reader.get_bit()
            if (n, code) in self.symbols:
                return self.symbols[(n, code)]
        raise DamagedData("no symbol for the bits read")


def read_table(reader, cl_decoder, count_width, lengths, first):
    count = reader.get_bits(count_width)
    if count == 0:
        return
    base = reader.get_bits(4)
    if first + count > len(lengths):
        raise DamagedData("table count above its alphabet")
    for i in range(count):
        v = cl_decoder.decode(reader)
        lengths[first + i] = v + base if v else 0


def decode_block_symbols(reader, window, length, litlen, distance, symbols=None):
    """Decodes one block's symbols into the block half; symbols, if given, receives each
    decision as (position, byte) or (position, distance, length)."""
    pos, end = HALF, HALF + length
    while pos < end:
        sym = litlen.decode(reader)
        if sym < 256:
            if symbols is not None:
                symbols.append((pos, sym))
            window[pos] = sym
            pos += 1
            continue
        k = sym - 256
        extra = reader.get_bits(LENGTH_CODES[k][1])
        match_length = extra + 2 if k == 31 else LENGTH_CODES[k][0] + extra
        k = distance.decode(reader)
        d = DISTANCE_CODES[k][0] + reader.get_bits(DISTANCE_CODES[k][1])
        if pos - d < 0 or pos + match_length > WINDOW_SIZE:
            raise DamagedData("match outside the window")
        if symbols is not None:
            symbols.append((pos, d, match_length))
        for _ in range(match_length):
            window[pos] = window[pos - d]
            pos += 1


def decompress(data, file_size, fixed_codes, trace=None):
    """The file's bytes, its check value and the bytes used, from an entry's blocks.

    trace, if given, receives one dict per block: start, flags, length, and for a coded
    block its code lengths and decoded symbols."""
    window = bytearray(WINDOW_SIZE)
    lanes = [0, 0, 0, 0]
    out = bytearray()
    if fixed_codes:
        fixed_ll = Decoder(FIXED_LITLEN_LENGTHS)
        fixed_d = Decoder(FIXED_DISTANCE_LENGTHS)
    at = 0
    while len(out) < file_size:
        if at + 3 > len(data):
            raise DamagedData("entry data ends inside a block header")
        flags, length = data[at], int.from_bytes(data[at + 1:at + 3], "little")
        if length > CHUNK_SIZE:
            raise DamagedData("block length above 32000")
        window[0:HALF] = window[HALF:WINDOW_SIZE]
        window[HALF - 1] = 0
        block_trace = {"start": at, "flags": flags, "length": length, "symbols": None}
        if trace is not None:
            trace.append(block_trace)
        if flags == 0:
            if at + 3 + length > len(data):
                raise DamagedData("stored block runs past the entry")
            window[HALF:HALF + length] = data[at + 3:at + 3 + length]
            at += 3 + length
        else:
            reader = BitReader(data, at + 3)
            if fixed_codes:
                litlen, distance = fixed_ll, fixed_d
            else:
                cl_lengths = [0] * 16
                for i in range(reader.get_bits(4) + 1):
                    cl_lengths[i] = reader.get_bits(4)
                cl = Decoder(cl_lengths)
                d_lengths, ll_lengths = [0] * 32, [0] * 288
                read_table(reader, cl, 6, d_lengths, 0)
                read_table(reader, cl, 6, ll_lengths, 256)
                read_table(reader, cl, 9, ll_lengths, 0)
                litlen, distance = Decoder(ll_lengths), Decoder(d_lengths)
                block_trace["lengths"] = (ll_lengths, d_lengths)
            block_trace["symbols"] = [] if trace is not None else None
            decode_block_symbols(reader, window, length, litlen, distance,
                                 block_trace["symbols"])
            at = reader.index + 1
        block = window[HALF:HALF + length]
        if flags & 2:
            expanded = bytearray()
            for b in block:
                expanded.append(b)
                if b == CR:
                    expanded.append(LF)
            block = expanded
        fold_check(lanes, block)
        out += block
    return bytes(out), check_number(lanes), at


# --- Archive level: entries and archives ------------------------------------------------

def fold_password(password):
    key = [0, 0, 0, 0]
    for j, ch in enumerate(password[:12]):
        key[j % 4] ^= ch
    return check_number(key)


def stored_path(directory):
    """The directory part of a name made relative: no drive, no leading '\\' or '.', 67 max."""
    if len(directory) >= 2 and directory[1:2] == b":":
        directory = directory[2:]
    while directory[:1] in (b"\\", b"."):
        directory = directory[1:]
    return directory[:67]


def dos_date_time(year, month, day, hour, minute, second):
    time = hour << 11 | minute << 5 | second // 2
    date = (year - 1980) << 9 | month << 5 | day
    return date << 16 | time


def entry_header(total_length, file_size, date_time, attributes, flags, check, name, ext,
                 path_length, comment_length=0, status=0):
    return (ENTRY_MAGIC.to_bytes(2, "little") + total_length.to_bytes(4, "little")
            + file_size.to_bytes(4, "little") + date_time.to_bytes(4, "little")
            + bytes([attributes, flags, status]) + check.to_bytes(4, "little")
            + name.ljust(8, b"\0") + ext.ljust(3, b"\0") + bytes([path_length])
            + comment_length.to_bytes(2, "little"))


def pack_entry(data, method, name, ext, directory=b"", date_time=0, attributes=0x20,
               password=b"", coded=None, comment=b"", status=0):
    """One archive entry for a file. coded: (blocks, check) from compress(), if known.
    An entry comment (the shell's) follows the stored path; status 0x80 marks an entry
    that every reader skips."""
    assert len(name) <= 8 and len(ext) <= 3
    blocks, check = coded if coded is not None else compress(data, method)
    path = stored_path(directory)
    flags = EF_FIXED_CODES if method == SUPERFAST else 0
    if password:
        flags |= EF_PASSWORD
        check ^= fold_password(password)
    header = entry_header(35 + len(path) + len(comment) + len(blocks), len(data), date_time,
                          attributes, flags, check, name, ext, len(path), len(comment), status)
    return header + path + comment + blocks


def archive_header(comment_length=0, file_count=0, total_bytes=0):
    return (ARCHIVE_MAGIC + bytes([ARCHIVE_VERSION, 0]) + file_count.to_bytes(2, "little")
            + total_bytes.to_bytes(4, "little") + comment_length.to_bytes(2, "little"))


def write_archive(entries, comment=b""):
    return archive_header(len(comment)) + comment + b"".join(entries)


def read_archive(archive, password=b""):
    """Every entry of an archive, decoded and checked: a list of dicts."""
    if len(archive) < 12:
        raise DamagedData("shorter than an archive header")
    key = fold_password(password) if password else 0
    pos = 12 + int.from_bytes(archive[10:12], "little")
    entries = []
    while pos < len(archive):
        h = archive[pos:pos + 35]
        if len(h) < 35 or int.from_bytes(h[0:2], "little") != ENTRY_MAGIC:
            raise DamagedData("no entry header at offset %d" % pos)
        total = int.from_bytes(h[2:6], "little")
        if h[16] & 0x80:
            pos += total
            continue
        file_size = int.from_bytes(h[6:10], "little")
        flags = h[15]
        stored = int.from_bytes(h[17:21], "little")
        path_length, comment_length = h[32], int.from_bytes(h[33:35], "little")
        data_start = pos + 35 + path_length + comment_length
        data_end = pos + total
        data, check, used = decompress(archive[data_start:data_end], file_size,
                                       bool(flags & EF_FIXED_CODES))
        expected = stored ^ key if flags & EF_PASSWORD and password else stored
        entries.append({
            "offset": pos,
            "name": h[21:29].split(b"\0")[0],
            "ext": h[29:32].split(b"\0")[0],
            "path": archive[pos + 35:pos + 35 + path_length],
            "comment": archive[pos + 35 + path_length:data_start],
            "date_time": int.from_bytes(h[10:14], "little"),
            "attributes": h[14],
            "flags": flags,
            "data": data,
            "check_ok": check == expected,
            "data_fills_entry": used == data_end - data_start,
        })
        pos = data_end
    return entries


# --- Command line -------------------------------------------------------------------------

def _main(argv):
    import argparse
    import os
    import time
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("pack")
    p.add_argument("archive")
    p.add_argument("method", choices=list(METHOD_LETTERS))
    p.add_argument("--password", default="")
    p.add_argument("files", nargs="+")
    l = sub.add_parser("list")
    l.add_argument("archive")
    l.add_argument("--password", default="")
    args = parser.parse_args(argv)
    password = args.password.encode("cp437")
    if args.command == "pack":
        entries = []
        for name in args.files:
            with open(name, "rb") as f:
                data = f.read()
            base = os.path.basename(name).upper().encode("cp437")
            stem, _, ext = base.partition(b".")
            t = time.localtime(os.stat(name).st_mtime)
            entries.append(pack_entry(data, METHOD_LETTERS.index(args.method), stem, ext,
                                      os.path.dirname(name).replace("/", "\\").upper()
                                      .encode("cp437") + b"\\" if os.path.dirname(name) else b"",
                                      dos_date_time(*t[:6]), 0x20, password))
        with open(args.archive, "wb") as f:
            f.write(write_archive(entries))
        return 0
    with open(args.archive, "rb") as f:
        archive = f.read()
    bad = 0
    for e in read_archive(archive, password):
        name = e["name"] + (b"." + e["ext"] if e["ext"] else b"")
        print("%8d  %s%s  %s" % (len(e["data"]), e["path"].decode("cp437"),
                                 name.decode("cp437"), "CRC OK" if e["check_ok"] else "Bad CRC!"))
        bad += not e["check_ok"]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
