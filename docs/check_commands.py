#!/usr/bin/env python3
"""Checks that README.md and docs/*.md say what works: every repository path they name in
backticks exists, every relative link leads to a file, and the commands of the fenced blocks
marked "sh check" run as written, from the top of a source tree whose build/ is this build.

usage: check_commands.py SOURCE_DIR BINARY_DIR

Each page's checked blocks run in order, each as one bash script that stops at the first
failing command, in a scratch copy of the top of the tree: the source folders linked, build/bin
and build/testlibs linked to this build, build/driver a copy of its driver directory, a fresh
store in build/root. Pages do not share their state."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

TOP_FOLDERS = ("bench", "cmake", "core", "data", "docs", "fuzz", "host", "include", "modules", "platform",
               "standins", "testing", "tools")
# Folders of the build that exist once it is built; other build/ paths are made by commands.
BUILT = ("build/bin", "build/driver", "build/testlibs")

FENCE = re.compile(r"^```(.*)$")
SPAN = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)#\s]+)(?:#[^)]*)?\)")


def pages(src):
    found = [os.path.join(src, "README.md")]
    docs = os.path.join(src, "docs")
    found += sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    return found


def split(text):
    """Prose lines, and the checked blocks as (first line number, script)."""
    prose, blocks = [], []
    block, checked, start = None, False, 0
    for n, line in enumerate(text.split("\n"), 1):
        m = FENCE.match(line.strip())
        if m and block is None:
            block, checked, start = [], m.group(1).split() == ["sh", "check"], n + 1
        elif m:
            if checked:
                blocks.append((start, "\n".join(block)))
            block = None
        elif block is not None:
            block.append(line)
        else:
            prose.append((n, line))
    return prose, blocks


def path_of(span):
    """The repository path a code span names, or None when it names none (or a pattern)."""
    word = span.split()[0] if span.split() else ""
    if word != span.strip() or any(c in word for c in "<>*…|$%{}") or "N." in word or "\\" in word:
        return None
    head = word.split("/")[0]
    if "/" not in word or (head not in TOP_FOLDERS and head != "build"):
        return None
    if head == "build" and not word.startswith(BUILT):
        return None
    return word.rstrip(".,;:")


def check_paths(src, bin_dir, page, prose, problems):
    here = os.path.dirname(page)
    name = os.path.relpath(page, src)
    for n, line in prose:
        for span in SPAN.findall(line):
            p = path_of(span)
            if p is None:
                continue
            full = os.path.join(bin_dir, p[len("build/"):]) if p.startswith("build/") else os.path.join(src, p)
            if not os.path.exists(full):
                problems.append(f"{name}:{n}: no such path {p}")
        for target in LINK.findall(line):
            if "://" in target:
                continue
            if not os.path.exists(os.path.join(here, target)):
                problems.append(f"{name}:{n}: the link {target} leads nowhere")


def scratch_tree(src, bin_dir, work):
    for entry in os.listdir(src):
        if entry.startswith(".") or entry.startswith("build"):
            continue
        os.symlink(os.path.join(src, entry), os.path.join(work, entry))
    build = os.path.join(work, "build")
    os.mkdir(build)
    for folder in ("bin", "testlibs"):
        if os.path.isdir(os.path.join(bin_dir, folder)):
            os.symlink(os.path.join(bin_dir, folder), os.path.join(build, folder))
    shutil.copytree(os.path.join(bin_dir, "driver"), os.path.join(build, "driver"), symlinks=True)
    return build


def run_blocks(src, bin_dir, page, blocks, problems):
    name = os.path.relpath(page, src)
    with tempfile.TemporaryDirectory() as work:
        build = scratch_tree(src, bin_dir, work)
        env = dict(os.environ)
        env.update(QV_ROOT=os.path.join(build, "root"), QV_DRIVER_DIR=os.path.join(build, "driver"),
                   QV_BUILD_DIR="build")
        env.pop("DISPLAY", None)
        for start, script in blocks:
            r = subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=work, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
            if r.returncode != 0:
                problems.append(f"{name}:{start}: the block failed (exit {r.returncode}):\n{script}\n--- its output:\n"
                                f"{r.stdout[-3000:]}")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    src, bin_dir = (os.path.realpath(a) for a in sys.argv[1:])
    problems = []
    for page in pages(src):
        with open(page, encoding="utf-8") as f:
            prose, blocks = split(f.read())
        check_paths(src, bin_dir, page, prose, problems)
        run_blocks(src, bin_dir, page, blocks, problems)
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
