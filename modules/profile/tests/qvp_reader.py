#!/usr/bin/python3
"""An independent reader of profile files (.qvp), written from the file's published layout.

Prints the file as one "path=value" line a field (nested fields joined by dots, list entries
by their index): the file header, and for each profile its header fields, the DWORD
items of section 1, the data items of section 2 (tag, size, hex bytes) and the saved values of
sections 3 and 4 (name, type, size, hex bytes). Exits 1 with a message on a file whose sizes
do not add up."""
import struct
import sys


def text(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def values(section, where):
    out, pos = [], 0
    while pos < len(section):
        if len(section) - pos < 268:
            fail(f"{where}: value header cut short")
        name, vtype, size = struct.unpack_from("<260sII", section, pos)
        pos += 268
        if size > len(section) - pos:
            fail(f"{where}: value data past the section")
        out.append({"name": text(name), "type": vtype, "size": size, "data": section[pos:pos + size].hex()})
        pos += size
    return out


def main():
    data = open(sys.argv[1], "rb").read()
    if len(data) < 144:
        fail("shorter than the file header")
    magic, r4, r6, version, language, count, r14, model = struct.unpack_from("<4sHHHHHH128s", data, 0)
    if magic != b"QVP\0":
        fail("wrong magic")
    result = {"driver_version": version, "language": language, "count": count, "model": text(model),
              "reserved": [r4, r6, r14], "profiles": []}
    pos = 144
    for i in range(count):
        if len(data) - pos < 700:
            fail(f"profile {i + 1}: header cut short")
        name, icon, colour, description, _unused, s1, s2, s3, s4, pmodel = struct.unpack_from(
            "<32sII512sIIIII128s", data, pos)
        pos += 700
        sizes = [s1, s2, s3, s4]
        sections = []
        for k, size in enumerate(sizes):
            if size > len(data) - pos:
                fail(f"profile {i + 1}: section {k + 1} past the end")
            sections.append(data[pos:pos + size])
            pos += size
        if s1 % 8:
            fail(f"profile {i + 1}: section 1 not whole items")
        dword_items = [list(struct.unpack_from("<Ii", sections[0], at)) for at in range(0, s1, 8)]
        data_items, at = [], 0
        while at < s2:
            if s2 - at < 8:
                fail(f"profile {i + 1}: data item header cut short")
            tag, size = struct.unpack_from("<II", sections[1], at)
            at += 8
            if size > s2 - at:
                fail(f"profile {i + 1}: data item past the section")
            data_items.append({"tag": tag, "size": size, "data": sections[1][at:at + size].hex()})
            at += size
        result["profiles"].append({
            "name": text(name), "icon": icon, "colour": colour, "description": text(description),
            "model": text(pmodel), "sizes": sizes, "dword_items": dword_items, "data_items": data_items,
            "values": values(sections[2], f"profile {i + 1}, section 3"),
            "setup": values(sections[3], f"profile {i + 1}, section 4")})
    if pos != len(data):
        fail("bytes after the last profile")
    flatten("", result)


def flatten(prefix, value):
    if isinstance(value, dict):
        for key, item in value.items():
            flatten(f"{prefix}.{key}" if prefix else key, item)
    elif isinstance(value, list):
        print(f"{prefix}.length={len(value)}")
        for index, item in enumerate(value):
            flatten(f"{prefix}.{index}", item)
    else:
        print(f"{prefix}={value}")


main()
