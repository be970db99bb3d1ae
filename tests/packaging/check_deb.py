#!/usr/bin/env python3
"""Checks on the Debian package of torvik.

  check_deb.py build <cpack> <cpack-config> <work-dir>
      Builds the package with CPack into <work-dir>/out (emptied first) and
      unpacks it into <work-dir>/root.
  check_deb.py contents <work-dir> <size>...
      The package holds the executable, the desktop entry, the AppStream data,
      the file type of scene files, an icon at each size, the compressed manual page and changelog and the
      copyright, and nothing outside /usr/bin and /usr/share; the changelog's
      latest entry is the package's version.
  check_deb.py mime <work-dir>
      The packaged file type of scene files: update-mime-database takes it
      without a complaint and matches *.torvik (by name, and by content) to
      application/x-torvik-scene, whose comment is in English and Japanese;
      the desktop entry names the type and passes the file on (Exec ... %f).
  check_deb.py depends <work-dir> <package>...
      The Depends field names each given package.
  check_deb.py icons <work-dir> <source.xpm> <size>...
      Each unpacked icon is a PNG of <size>x<size> pixels that shows the XPM
      enlarged by whole pixels: every pixel equals the source pixel under it,
      transparent where the source is transparent.
  check_deb.py starts <work-dir>
      The unpacked executable opens its main window under xvfb-run.
  check_deb.py hardening <work-dir> <objdump> <processor>
      hardening-check finds the packaged executable position-independent,
      stack-protected, with checked C library calls, read-only relocations and
      immediate binding; and the code carries the processor's control-flow
      marks (x86_64: endbr64; aarch64: paciasp or bti), read with <objdump>.
  check_deb.py lintian <work-dir> [<tag>...]
      lintian reports no error and no warning on the package but the tags
      named.

Exits non-zero with a message on the first failed check.
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        fail("%s exited with %d\n%s%s" % (" ".join(args), result.returncode, result.stdout, result.stderr))
    return result.stdout


def the_deb(work):
    debs = glob.glob(os.path.join(work, "out", "*.deb"))
    if len(debs) != 1:
        fail("expected one .deb in %s/out, found %r" % (work, debs))
    return debs[0]


def build(cpack, config, work):
    out = os.path.join(work, "out")
    root = os.path.join(work, "root")
    for d in (out, root):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    print(run([cpack, "-G", "DEB", "--config", config, "-B", out]))
    deb = the_deb(work)
    run(["dpkg-deb", "-x", deb, root])
    print("built and unpacked " + deb)


def contents(work, sizes):
    listing = run(["dpkg-deb", "-c", the_deb(work)])
    files = set()
    for line in listing.splitlines():
        # e.g. "-rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/torvik"
        fields = line.split(None, 5)
        if len(fields) == 6 and fields[0].startswith("-"):
            files.add(fields[5].removeprefix("./"))
    wanted = {
        "usr/bin/torvik",
        "usr/share/applications/torvik.desktop",
        "usr/share/metainfo/torvik.metainfo.xml",
        "usr/share/mime/packages/torvik.xml",
    }
    wanted |= {"usr/share/icons/hicolor/%sx%s/apps/torvik.png" % (s, s) for s in sizes}
    wanted |= {"usr/share/man/man1/torvik.1.gz", "usr/share/doc/torvik/changelog.gz",
               "usr/share/doc/torvik/copyright"}
    missing = wanted - files
    if missing:
        fail("the package lacks %s\nit holds:\n%s" % (sorted(missing), listing))
    stray = [f for f in files if not f.startswith(("usr/bin/", "usr/share/"))]
    if stray:
        fail("files outside /usr/bin and /usr/share: %s" % sorted(stray))
    mode = next(l.split()[0] for l in listing.splitlines() if l.endswith("./usr/bin/torvik"))
    if mode != "-rwxr-xr-x":
        fail("usr/bin/torvik has mode %s" % mode)
    print("\n".join(sorted(files)))
    # A new version needs its entry in the changelog.
    version = run(["dpkg-deb", "-f", the_deb(work), "Version"]).strip()
    changelog = os.path.join(work, "root", "usr/share/doc/torvik/changelog.gz")
    latest = run(["dpkg-parsechangelog", "-l", changelog, "-S", "Version"]).strip()
    if latest != version:
        fail("the changelog's latest entry is %s, the package is %s" % (latest, version))
    print("changelog: latest entry %s" % latest)


SCENE_TYPE = "application/x-torvik-scene"


def mime(work):
    import tempfile
    import xml.etree.ElementTree as ET
    root = os.path.join(work, "root")
    source = os.path.join(root, "usr/share/mime/packages/torvik.xml")
    ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
    types = ET.parse(source).getroot().findall(ns + "mime-type")
    if [t.get("type") for t in types] != [SCENE_TYPE]:
        fail("%s defines %s, not %s alone" % (source, [t.get("type") for t in types], SCENE_TYPE))
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    comments = {c.get(lang): c.text for c in types[0].findall(ns + "comment")}
    if not comments.get(None) or not comments.get("ja"):
        fail("the type's comment lacks English or Japanese: %s" % comments)
    with tempfile.TemporaryDirectory() as db:
        os.makedirs(os.path.join(db, "packages"))
        shutil.copy(source, os.path.join(db, "packages"))
        result = subprocess.run(["update-mime-database", "-V", db], capture_output=True, text=True)
        complaints = [l for l in (result.stdout + result.stderr).splitlines()
                      if re.search(r"(?i)error|warning|invalid|unknown", l)]
        if result.returncode != 0 or complaints:
            fail("update-mime-database: exit %d\n%s" % (result.returncode, result.stdout + result.stderr))
        with open(os.path.join(db, "globs2")) as f:
            globs = f.read()
        if not re.search(r"^\d+:%s:\*\.torvik$" % re.escape(SCENE_TYPE), globs, re.M):
            fail("globs2 does not map *.torvik to %s:\n%s" % (SCENE_TYPE, globs))
        with open(os.path.join(db, "magic"), "rb") as f:
            magic = f.read()
        if SCENE_TYPE.encode() not in magic or b"torvik-scene " not in magic:
            fail("the content rule (a first line 'torvik-scene ...') is missing from the magic database")
    print("%s: *.torvik and 'torvik-scene ' -> %s; %s" % (source, SCENE_TYPE, comments))
    desktop = os.path.join(root, "usr/share/applications/torvik.desktop")
    with open(desktop, encoding="utf-8") as f:
        entry = dict(l.rstrip("\n").split("=", 1) for l in f if "=" in l and not l.startswith("#"))
    if SCENE_TYPE not in entry.get("MimeType", "").split(";"):
        fail("%s: MimeType=%s does not name %s" % (desktop, entry.get("MimeType"), SCENE_TYPE))
    if entry.get("Exec") != "torvik %f":
        fail("%s: Exec=%s, not 'torvik %%f'" % (desktop, entry.get("Exec")))
    print("%s: MimeType=%s Exec=%s" % (desktop, entry["MimeType"], entry["Exec"]))


def depends(work, packages):
    field = run(["dpkg-deb", "-f", the_deb(work), "Depends"]).strip()
    print("Depends: " + field)
    names = {re.split(r"[\s(:]", alt.strip())[0] for dep in field.split(",") for alt in dep.split("|")}
    missing = [p for p in packages if p not in names]
    if missing:
        fail("Depends lacks %s" % missing)


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, ncolours, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, words = line[:cpp], line[cpp:].split()
        value = words[words.index("c") + 1]
        colours[key] = None if value.lower() == "none" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolours:1 + ncolours + height]
    return width, height, [[colours[row[x * cpp:(x + 1) * cpp]] for x in range(width)] for row in rows]


def read_png(path):
    """Returns (width, height, rows of (r, g, b, a)) for 8-bit RGB, RGBA, grey and palette PNGs."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            fail("%s: bad CRC in chunk %r" % (path, kind))
        chunks.append((kind, body))
        pos += 12 + length
    width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if depth != 8 or interlace != 0 or ctype not in (0, 2, 3, 4, 6):
        fail("%s: unexpected format (depth %d, colour type %d, interlace %d)" % (path, depth, ctype, interlace))
    palette = [tuple(c) + (255,) for c in zip(*[iter(b"".join(b for k, b in chunks if k == b"PLTE"))] * 3)]
    for i, a in enumerate(b"".join(b for k, b in chunks if k == b"tRNS")):
        if ctype == 3:
            palette[i] = palette[i][:3] + (a,)
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT"))
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    stride = width * bpp
    previous, rows, pos = bytearray(stride), [], 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                fail("%s: bad filter type %d" % (path, kind))
        previous = line
        px = [tuple(line[x * bpp:(x + 1) * bpp]) for x in range(width)]
        if ctype == 0:
            px = [(g, g, g, 255) for (g,) in px]
        elif ctype == 2:
            px = [p + (255,) for p in px]
        elif ctype == 3:
            px = [palette[i] for (i,) in px]
        elif ctype == 4:
            px = [(g, g, g, a) for (g, a) in px]
        rows.append(px)
    return width, height, rows


def icons(work, xpm, sizes):
    sw, sh, source = read_xpm(xpm)
    for size in map(int, sizes):
        path = os.path.join(work, "root", "usr/share/icons/hicolor/%dx%d/apps/torvik.png" % (size, size))
        if not os.path.isfile(path):
            fail("no icon " + path)
        width, height, rows = read_png(path)
        if (width, height) != (size, size):
            fail("%s is %dx%d, not %dx%d" % (path, width, height, size, size))
        fx, fy = size // sw, size // sh
        for y in range(size):
            for x in range(size):
                want, got = source[y // fy][x // fx], rows[y][x]
                if want is None:
                    ok = got[3] == 0
                else:
                    ok = got == want + (255,)
                if not ok:
                    fail("%s: pixel (%d, %d) is %r, the XPM has %r at (%d, %d)"
                         % (path, x, y, got, want, x // fx, y // fy))
        print("%s: %dx%d, matches the XPM enlarged %d times" % (path, size, size, fx))


def starts(work):
    """Runs itself under xvfb-run as "window <binary>"."""
    binary = os.path.join(work, "root", "usr/bin/torvik")
    if not os.access(binary, os.X_OK):
        fail("no executable " + binary)
    if not shutil.which("xvfb-run") or not shutil.which("xdotool"):
        fail("xvfb-run and xdotool are needed (scripts/deps.sh installs them)")
    result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                             sys.executable, os.path.abspath(__file__), "window", binary])
    sys.exit(result.returncode)


def window(binary):
    """Starts the binary on the X display and waits until its main window is shown."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([binary], env=env)
    try:
        while True:
            if program.poll() is not None:
                fail("torvik exited with %d before its window appeared" % program.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "トルヴィク"],
                                   capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.strip():
                print("window shown: " + found.stdout.strip())
                break
            time.sleep(0.1)
        if program.poll() is not None:
            fail("torvik exited with %d after showing its window" % program.returncode)
    finally:
        if program.poll() is None:
            program.terminate()
            program.wait()


def need(tool, package):
    if not shutil.which(tool):
        fail("%s is missing: install %s (scripts/deps.sh does)" % (tool, package))


# What hardening-check must say yes to. It also looks for stack clash probes,
# which only functions with frames of several pages get, and for the ELF note
# of control-flow protection, which the linker leaves out because Debian 12's C
# start files (crt1.o, crti.o) are built without it; the marks the compiler
# puts into the program's own code are counted instead.
HARDENED = ("Position Independent Executable", "Stack protected", "Fortify Source functions",
            "Read-only relocations", "Immediate binding")
CONTROL_FLOW_MARKS = {"x86_64": {"endbr64"}, "aarch64": {"paciasp", "bti"}}


def hardening(work, objdump, processor):
    binary = os.path.join(work, "root", "usr/bin/torvik")
    need("hardening-check", "devscripts")
    # Its exit status counts the control-flow note too: the lines decide.
    result = subprocess.run(["hardening-check", "--verbose", binary], capture_output=True, text=True)
    print(result.stdout + result.stderr)
    said = {}
    for line in result.stdout.splitlines():
        name, colon, value = line.strip().partition(":")
        if colon and not line.startswith(binary):
            said[name] = value.strip()
    wrong = ["%s: %s" % (n, said.get(n, "(not reported)")) for n in HARDENED
             if not said.get(n, "").startswith("yes")]
    if wrong:
        fail("hardening-check on the packaged executable:\n  " + "\n  ".join(wrong))

    marks = CONTROL_FLOW_MARKS.get(processor)
    if marks is None:
        fail("no control-flow marks known for the processor %r" % processor)
    counts = {}
    for line in run([objdump, "-d", "--no-show-raw-insn", binary]).splitlines():
        parts = line.split("\t")
        if len(parts) >= 2 and parts[0].strip().endswith(":") and parts[1].split():
            mnemonic = parts[1].split()[0]
            counts[mnemonic] = counts.get(mnemonic, 0) + 1
    marked, returns = sum(counts.get(m, 0) for m in marks), counts.get("ret", 0)
    print("control flow: %d of %s for %d returns" % (marked, "/".join(sorted(marks)), returns))
    # Every function the program compiles starts with a mark; without the
    # option only a handful from the compiler's own start files are there.
    if returns == 0 or marked * 2 < returns:
        fail("the code is not built with control-flow protection: %d %s for %d returns"
             % (marked, "/".join(sorted(marks)), returns))


def lintian(work, allowed):
    need("lintian", "lintian")
    deb = the_deb(work)
    result = subprocess.run(["lintian", "--tag-display-limit", "0", deb], capture_output=True, text=True)
    print(result.stdout)
    # 0: nothing at error level, 2: errors; 1 is lintian's own failure.
    if result.returncode not in (0, 2):
        fail("lintian exited with %d\n%s" % (result.returncode, result.stderr))
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EW]: \S+: \S+", line)]
    wrong = [line for line in tags if line.split()[2] not in allowed]
    if wrong:
        fail("lintian on %s:\n%s" % (os.path.basename(deb), "\n".join(wrong)))
    print("no error or warning but %s" % (", ".join(sorted({l.split()[2] for l in tags})) or "none"))


def main(argv):
    if len(argv) < 2:
        fail(__doc__)
    command, args = argv[1], argv[2:]
    if command == "build" and len(args) == 3:
        build(*args)
    elif command == "contents" and len(args) >= 1:
        contents(args[0], args[1:])
    elif command == "mime" and len(args) == 1:
        mime(args[0])
    elif command == "depends" and len(args) >= 1:
        depends(args[0], args[1:])
    elif command == "icons" and len(args) >= 2:
        icons(args[0], args[1], args[2:])
    elif command == "starts" and len(args) == 1:
        starts(args[0])
    elif command == "window" and len(args) == 1:
        window(args[0])
    elif command == "hardening" and len(args) == 3:
        hardening(*args)
    elif command == "lintian" and len(args) >= 1:
        lintian(args[0], set(args[1:]))
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
