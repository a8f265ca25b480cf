#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The targets split their input with libFuzzer's FuzzedDataProvider: integers
are taken from the end of the input, strings from the front (a backslash and
another character end a string). Seed builds a seed in that layout.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Seed:
    def __init__(self):
        self.front = b""
        self.back = []  # bytes in the order the target takes them

    def string(self, s):
        self.front += s.replace(b"\\", b"\\\\") + b"\\;"
        return self

    def integer(self, value, size):
        for i in reversed(range(size)):
            self.back.append((value >> (8 * i)) & 0xFF)
        return self

    def rest(self, s):
        return self.front + s + bytes(reversed(self.back))


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def mbf(n):
    bits = struct.unpack("<Q", struct.pack("<d", float(n)))[0]
    exponent = (bits >> 52) & 0x7FF
    mantissa = (bits & 0xFFFFFFFFFFFFF) >> 29
    sign = bits >> 63
    return bytes([mantissa & 0xFF, (mantissa >> 8) & 0xFF,
                  (sign << 7) | ((mantissa >> 16) & 0x7F),
                  0 if exponent == 0 else (exponent - 894) & 0xFF])


def field(s, n):
    return s.encode()[:n].ljust(n, b" ")


def header(to, frm, number, blocks, active=225):
    h = bytearray(b" " * 128)
    h[0] = ord("*")
    h[1:5] = mbf(number)
    h[5:9] = b"\0" * 4
    h[9] = blocks
    h[10:23] = b"01-22-9414:05"
    h[23:48] = field(to, 25)
    h[58:83] = field(frm, 25)
    h[83:108] = field("move", 25)
    h[120] = active
    return bytes(h)


def body(text):
    raw = text.replace("\n", "\xe3").encode("latin-1")
    blocks = len(raw) // 128 + 1
    return raw.ljust(blocks * 128, b" "), blocks + 1


def base(messages, lowest=1):
    out = b""
    index = b""
    number = lowest
    for to, frm, text, active in messages:
        b, blocks = body(text)
        offset = 128 + len(out)
        out += header(to, frm, number, blocks, active) + b
        index += struct.pack("<ii", -offset if active == 226 else offset, number)
        index += field(to, 25) + field(frm, 25) + b"*" + struct.pack("<H", 34355) + b"\0" * 3
        number += 1
    h = (mbf(number - 1) + mbf(lowest) + mbf(len(messages))).ljust(128, b"\0")
    return h + out, index


def user(name, level):
    r = bytearray(400)
    r[0:25] = field(name, 25)
    r[107] = level
    return bytes(r)


CONFIG = """DirList=C:\\BBS\\AREAS.DAT
MessageBase=C:\\BBS\\MAIN.MSG
UserBase=C:\\BBS\\USERS.DAT
UserFileNameError=C:\\KARVELO\\NOFILE.TPL
UserAreaError=C:\\KARVELO\\NOAREA.TPL
UserOtherAreaError=C:\\KARVELO\\OTHER.TPL
UserAreaOriForbid=C:\\KARVELO\\ORIFORB.TPL
UserAreaTarForbid=C:\\KARVELO\\TARFORB.TPL
UserNeedForward=C:\\KARVELO\\FORWARD.TPL
ErrorLogFile=C:\\KARVELO\\ERROR.LOG
UserLogFile=C:\\KARVELO\\USER.LOG
UseLogFile=C:\\KARVELO\\USAGE.LOG
TempFile1=C:\\KARVELO\\TEMP1.$$$
TempFile2=C:\\KARVELO\\TEMP2.$$$
ToField=Karvelo
ForwardUser=Sysop
Security=50
NotAreaOri=1 2 30
NotAreaTar=99 100
DebugFlag=OFF
Language=ENGLISH
"""


def configs():
    crlf = CONFIG.replace("\n", "\r\n").encode()
    write("config", "english", crlf)
    french = ("# French board\n" + CONFIG.replace("ENGLISH", "french").replace("OFF", "on"))
    write("config", "french", french.replace("\n", "\r\n").encode())
    write("config", "missing_key", crlf.replace(b"Security=50\r\n", b""))
    write("config", "ctrl_z", crlf[:200] + b"\x1a" + crlf[200:])
    write("config", "long_value", crlf.replace(b"TempFile2=C:", b"TempFile2=C:" + b"X" * 120))


def area_record(lst, d, desc):
    return field(lst, 30) + field(d, 30) + field(desc, 34) + b"\r\n"


def area_lists():
    recs = b"".join(area_record("C:\\BBS\\A%d.LST" % i, "C:\\FILES\\A%d" % i, "Area %d" % i)
                    for i in range(1, 6))
    write("area_list", "five_areas", struct.pack("<h", 2) + recs)
    write("area_list", "past_the_end", struct.pack("<h", 6) + recs)
    write("area_list", "ctrl_z", struct.pack("<h", 5) + recs + b"\x1a")
    write("area_list", "short_record", struct.pack("<h", 1) + b"C:\\A.LST\r\n" + recs[:60])
    write("area_list", "negative", struct.pack("<h", -3) + recs)


LIST = (b"Files of the area\r\n"
        b"ALPHA.ZIP   12345 01-02-94 First file\r\n"
        b"             with a second line\r\n"
        b"D.ZIP       2000 02-03-94 A picture\r\n"
        b"HB2.GIF     2000 02-03-94 A picture\r\n"
        b"ZED.TXT     10 03-04-94 Last\r\n")


def file_list(mode, name, line, source_fill, target_fill, source, target, picks=(0, 0)):
    s = Seed()
    s.integer(mode, 1).integer(picks[0], 4).integer(picks[1], 4)
    s.string(name).string(line)
    s.integer(source_fill, 2).integer(target_fill, 2)
    s.string(source)
    return s.rest(target)


def file_lists():
    write("file_lists", "found", file_list(0, b"HB2.GIF", b"", 0, 0, LIST, LIST))
    write("file_lists", "insert_middle", file_list(0, b"C.ZIP", b"", 0, 0,
          LIST.replace(b"ALPHA.ZIP", b"C.ZIP"), LIST))
    write("file_lists", "two_windows", file_list(0, b"ZED.TXT", b"AAAA.ZIP 1 01-01-94 x\r\n",
          3000, 3000, LIST, LIST))
    write("file_lists", "offsets", file_list(3, b"ALPHA.ZIP", b"", 0, 0, LIST, LIST, (19, 60)))
    write("file_lists", "last_line", file_list(0, b"ZED.TXT", b"", 0, 0,
          LIST.rstrip(b"\r\n"), b"Header\r\nB.ZIP 1\r\n"))


def scan_seed(flags, messages, users=None, lowest=1, fields=()):
    s = Seed().integer(flags, 1)
    for f in fields:
        s.string(f)
    if users is not None:
        s.string(users)
    b, idx = base(messages, lowest)
    s.string(idx)
    return s.rest(b)


def scans():
    msgs = [("MOVER", "JOHN DOE", "HB2.GIF 1 2\nNOSUCH.ZIP 1 2\nZED.TXT 3 1\nALPHA.ZIP 1 9", 225),
            ("SOMEBODY", "JOHN DOE", "HB2.GIF 1 2", 225),
            ("MOVER", "LOW USER", "ALPHA.ZIP 1 2", 225),
            ("MOVER", "JOHN DOE", "BETA.ARJ 1 3", 226)]
    write("scan", "requests", scan_seed(0, msgs))
    write("scan", "debug_other_area", scan_seed(1, [("MOVER", "JOHN DOE", "BETA.ARJ 1 3\n", 225)]))
    write("scan", "lowest_above", scan_seed(0, msgs, lowest=40))
    users = user("JOHN DOE", 20) + user("SYSOP", 255)[:300]
    write("scan", "users_odd", scan_seed(8, msgs, users=users))
    write("scan", "tofield", scan_seed(6, msgs, fields=(b"Mover", b"10")))
    # Bodies at and past the 12,512-byte body buffer: 98, 99 and 255 blocks.
    for blocks in (98, 99, 255):
        text = " " * ((blocks - 1) * 128 - 40) + "\nHB2.GIF 1 2"
        write("scan", "blocks_%d" % blocks,
              scan_seed(0, [("MOVER", "JOHN DOE", text, 225), msgs[0]]))


def templates():
    def seed(text, name=b"HB2.GIF", long=b"", areas=(1, 2, 3)):
        s = Seed().string(name).string(long)
        for a in areas:
            s.integer(a, 2)
        s.string(b"01-22-94").string(b"14:05")
        return s.rest(text)
    write("template", "all_names", seed(b"File %FILE_TO_MOVE% from %AREA_ORI% (%AREA_ORI_DESC%) to "
                                         b"%AREA_TAR% (%AREA_TAR_DESC%)\r\nin %GOOD_AREA% "
                                         b"%GOOD_AREA_DESC% %DATE_MESSAGE% %HEURE_MESSAGE%\r\n"
                                         b"%SECURITY_MIN% %FORWARD_USER% %NOPE% %%\r\n"))
    write("template", "long_name", seed(b"Name %FILE_TO_MOVE%.\r\n", name=b"", long=b"A" * 60))
    write("template", "unclosed", seed(b"Text %AREA_ORI_DESC", areas=(9, -1, 0)))
    write("template", "ctrl_z", seed(b"Before\r\n\x1aafter %FILE_TO_MOVE%\r\n"))
    write("template", "past_the_limit", seed(b"r" * 12500 + b"%FILE_TO_MOVE%%AREA_TAR_DESC%"))


def requests():
    write("request", "lines", b"HB2.GIF 1 2\xe3NOSUCH.ZIP 1 2\xe3ZED.TXT 3 1\xe3ALPHA.ZIP 1 9\xe3")
    write("request", "other_area", b"BETA.ARJ 1 3")
    write("request", "odd_words", b"  ../X.ZIP 1 2\xe3C:\\A.ZIP 1 2\xe3A 99999 -3\xe3"
                                 b"AVERYLONGFILENAME.ZIP 1 2\xe3\tHB2.GIF\t+1\t2")
    write("request", "long_line", b"a" * 10000 + b" 1 2\xe3HB2.GIF 1 2")


def small_executable(wide, big, phoff):
    """An executable head: file header, a loaded segment from offset 0 and a
    note segment holding the (unsealed) seal, then some code bytes."""
    order = ">" if big else "<"
    word = "Q" if wide else "I"
    header, entry = (64, 56) if wide else (52, 32)
    note_at = phoff + 2 * entry
    note = struct.pack(order + "III", 8, 16, 0x4B56) + b"KARVELO\0" + bytes(16)
    end = note_at + len(note) + 40
    b = bytearray(end)
    b[0:7] = b"\x7fELF" + bytes([2 if wide else 1, 2 if big else 1, 1])
    struct.pack_into(order + "H", b, 16, 3)
    struct.pack_into(order + word, b, 0x20 if wide else 0x1C, phoff)
    struct.pack_into(order + word, b, 0x28 if wide else 0x20, end)
    struct.pack_into(order + "HHHHH", b, 0x34 if wide else 0x28, header, entry, 2, 64, 3)
    for i, (kind, offset, size) in enumerate(((1, 0, end), (4, note_at, len(note)))):
        ph = phoff + i * entry
        if wide:
            struct.pack_into(order + "IIQQQQQQ", b, ph, kind, 4, offset, 0, 0, size, size, 4)
        else:
            struct.pack_into(order + "IIIIIIII", b, ph, kind, offset, 0, 0, size, size, 4, 4)
    b[note_at:note_at + len(note)] = note
    return bytes(b)


def exe_layouts():
    write("exe_layout", "elf64-le", small_executable(True, False, 64))
    write("exe_layout", "elf32-be", small_executable(False, True, 52))
    write("exe_layout", "phdrs-past-4k", small_executable(True, False, 4200))


def journals():
    def journal(fields, end=b"\r\n"):
        lines = [b"KARVELO move journal: the next run completes this move"]
        lines += [k + b"=" + v for k, v in fields] + [b"End"]
        return end.join(lines) + end
    full = [(b"File", b"HB2.GIF"), (b"Origin", b"72"), (b"Target", b"45"), (b"Requester", b"LOCAL"),
            (b"SourceList", b"C:\\BBS\\LISTS\\DIR72.LST"), (b"NewSourceList", b"C:\\KARVELO\\TEMP1.$$$"),
            (b"TargetList", b"D:\\LISTS\\DIR45.LST"), (b"NewTargetList", b"D:\\LISTS\\KARVELO+.LS2"),
            (b"SourceFile", b"C:\\FILES\\UPLOADS\\HB2.GIF"), (b"TargetFile", b"D:\\FILES\\GFX\\HB2.GIF"),
            (b"FileCopy", b"D:\\FILES\\GFX\\KARVELO+.MOV")]
    write("journal", "complete", journal(full))
    renamed = [(k, b"-1" if k == b"Origin" else b"" if k == b"FileCopy" else v) for k, v in full]
    write("journal", "rename_lf", journal(renamed, end=b"\n"))
    write("journal", "torn", journal(full)[:120])
    evidence = [(b"NewSourceListSize", b"1843"), (b"NewSourceListSum", b"9A3E01C27B4D55F0"),
                (b"NewTargetListSize", b"2291"), (b"NewTargetListSum", b"04C1D8E2A7F3B619"),
                (b"FileCopySize", b"307200"), (b"FileCopySum", b"E15B7A09C3D2466F")]
    write("journal", "sums_xxh64", journal(full + evidence))
    write("journal", "sums_named", journal(full + [(b"Checksum", b"XXH3-64")] + evidence))


def spool_requests():
    def request(directory, args):
        lines = [b"KVR1", directory, str(len(args)).encode()] + args + [b"END"]
        return b"".join(line + b"\r\n" for line in lines)
    write("spool", "batch_move", request(b"C:\\BBS\\EVENTS", [b"KARVELO.CFG", b"NEW.ZIP", b"3", b"7"]))
    write("spool", "dots", request(b"C:\\", [b"..\\..\\K.CFG"]))
    write("spool", "other_drive", request(b"D:\\A", [b"d:X", b"?"]))


if __name__ == "__main__":
    configs()
    area_lists()
    file_lists()
    scans()
    templates()
    requests()
    exe_layouts()
    journals()
    spool_requests()
