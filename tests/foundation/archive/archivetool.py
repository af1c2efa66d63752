"""Independent writer and reader of package archives, made from the format's description
with Python's own zlib and bz2 modules, to check the C++ archive against.

  archivetool.py write FORM OUT [--offset N] [--version V] [--algorithm A] NAME=PATH[:MODE:MTIME]...
      FORM: v1c (compressed version 1), v1p (plain version 1), v2 (version 2)
  archivetool.py read FILE [--offset N]
      prints one JSON object: form, version, algorithm and the members with their data in hex
"""
import bz2
import json
import os
import struct
import sys
import zlib

V2_MAGIC = 0x71F5C6B1
V1C_MAGIC = 0xB231F47A
V1_MAGIC = 0x4152C3C8


def compress(algorithm, data):
    if algorithm == 0:
        return zlib.compress(data, 6)
    if algorithm == 1:
        return bz2.compress(data, 9)
    return data  # an unknown algorithm: the reader must refuse it anyway


def write(form, out, members, offset, version, algorithm):
    prefix = b"P" * offset
    if form in ("v1c", "v1p"):
        n = len(members)
        pos = 8 + 1040 * n
        table = b""
        for name, data, mode, mtime in members:
            entry = bytearray(1040)
            raw = name.encode("latin-1")
            entry[0:len(raw)] = raw
            readonly = 1 if (mode & 0o222) == 0 else 0
            struct.pack_into("<IIII", entry, 1024, pos, len(data), readonly, mtime)
            table += bytes(entry)
            pos += len(data)
        content = struct.pack("<II", V1_MAGIC, n) + table + b"".join(m[1] for m in members)
        if form == "v1p":
            blob = content
        else:
            m = (2080 * n + sum(len(x[1]) for x in members)) & 0xFFFFFFFF
            hint = (m + m // 100 + 13) & 0xFFFFFFFF
            blob = struct.pack("<II", V1C_MAGIC, 1) + struct.pack(">I", hint) + zlib.compress(content)
    else:
        n = len(members)
        names = [m[0].encode("latin-1") for m in members]
        pos = 20 + 18 * n + sum(len(x) for x in names)
        table = b""
        for (name, data, mode, mtime), raw in zip(members, names):
            table += struct.pack("<HIIII", len(raw), pos, len(data), mode, mtime) + raw
            pos += len(data)
        content = struct.pack("<I", n) + bytes(16) + table + b"".join(m[1] for m in members)
        field = (algorithm << 12) | version
        blob = struct.pack("<IHH", V2_MAGIC, field, 0) + compress(algorithm, content)
    with open(out, "wb") as f:
        f.write(prefix + blob)


def read(path, offset):
    blob = open(path, "rb").read()[offset:]
    magic, = struct.unpack_from("<I", blob, 0)
    result = {"members": []}
    if magic == V2_MAGIC:
        field, = struct.unpack_from("<H", blob, 4)
        algorithm, version = field >> 12, field & 0xFFF
        content = zlib.decompress(blob[8:]) if algorithm == 0 else bz2.decompress(blob[8:])
        result.update(form="v2", version=version, algorithm=algorithm)
        n, = struct.unpack_from("<I", content, 0)
        at = 20
        for _ in range(n):
            length, pos, size, mode, mtime = struct.unpack_from("<HIIII", content, at)
            name = content[at + 18:at + 18 + length].decode("latin-1")
            at += 18 + length
            result["members"].append(dict(name=name, mode=mode, mtime=mtime, position=pos,
                                          data=content[pos:pos + size].hex()))
        return result
    if magic == V1C_MAGIC:
        hint, = struct.unpack_from(">I", blob, 8)
        d = zlib.decompressobj()
        content = d.decompress(blob[12:])
        result.update(form="v1c", version=1, algorithm=0, hint=hint,
                      trailing=len(d.unused_data))
    else:
        content = blob
        result.update(form="v1p", version=1, algorithm=0)
    inner, n = struct.unpack_from("<II", content, 0)
    assert inner == V1_MAGIC
    for i in range(n):
        at = 8 + 1040 * i
        name = content[at:at + 1024].split(b"\0", 1)[0].decode("latin-1")
        pos, size, readonly, mtime = struct.unpack_from("<IIII", content, at + 1024)
        result["members"].append(dict(name=name, readonly=readonly, mtime=mtime, position=pos,
                                      data=content[pos:pos + size].hex()))
    return result


def main(argv):
    command = argv[1]
    offset, version, algorithm = 0, 2, 0
    rest = []
    i = 2
    while i < len(argv):
        if argv[i] == "--offset":
            offset = int(argv[i + 1]); i += 2
        elif argv[i] == "--version":
            version = int(argv[i + 1]); i += 2
        elif argv[i] == "--algorithm":
            algorithm = int(argv[i + 1]); i += 2
        else:
            rest.append(argv[i]); i += 1
    if command == "read":
        json.dump(read(rest[0], offset), sys.stdout)
        return
    form, out = rest[0], rest[1]
    members = []
    for valueSpec in rest[2:]:
        name, source = valueSpec.split("=", 1)
        parts = source.split(":")
        data = open(parts[0], "rb").read()
        mode = int(parts[1], 8) if len(parts) > 1 else 0o100644
        mtime = int(parts[2]) if len(parts) > 2 else 1600000000
        members.append((name, data, mode, mtime))
    write(form, out, members, offset, version, algorithm)


if __name__ == "__main__":
    main(sys.argv)
