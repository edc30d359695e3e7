#!/usr/bin/env python3
"""Names in the docs that must still be in the tree.

Every source path a page names (src/..., or platform/..., game/..., content/...,
bot/... under src/, a file named Foo.cpp or Foo.h anywhere) must exist, and
every backticked code name (Foo, fooBar, Foo::bar) must be found in src/,
bench/, tests/, samples/, fuzz/, web/ or cmake/ (or be a file's name).
Prints what is missing; exit code 1 if anything is.
Usage: scripts/check-doc-names.py [PAGE.md ...]   (default: docs/ARCHITECTURE.md)
"""
import os
import re
import sys

root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
pages = sys.argv[1:] or [os.path.join(root, "docs", "ARCHITECTURE.md")]

code_dirs = ["src", "bench", "tests", "samples", "fuzz", "web", "cmake"]
files = []
for d in code_dirs:
    for dirpath, _, names in os.walk(os.path.join(root, d)):
        files += [os.path.join(dirpath, n) for n in names]
files += [os.path.join(root, n) for n in ("CMakeLists.txt", "CMakePresets.json")]
text = {}
for f in files:
    if f.endswith((".h", ".cpp", ".txt", ".json", ".mjs", ".js", ".html", ".py", ".sh", ".supp", ".cmake")):
        with open(f, encoding="utf-8", errors="replace") as fh:
            text[f] = fh.read()
words = set()
for t in text.values():
    words.update(re.findall(r"\w+", t))
basenames = {os.path.basename(f) for f in files}
for dirpath, dirs, names in os.walk(root):
    dirs[:] = [d for d in dirs if d not in ("build", ".git")]
    basenames.update(names)


def path_exists(p):
    p = p.rstrip("/.,;:)")
    for cand in (p, p + ".h", p + ".cpp"):
        if os.path.exists(os.path.join(root, cand)):
            return True
    return False


# Words the pages use about names rather than names in the code.
# Also names from elsewhere (another codebase's call, the tarball's VERSION file).
not_names = {"PascalCase", "camelCase", "Simulate", "VERSION"}
missing = []
for page in pages:
    with open(page, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    for n, line in enumerate(lines, 1):
        where = f"{os.path.relpath(page, root)}:{n}"
        for m in re.finditer(r"(?<![\w/.~-])((?:src|tests|bench|samples|fuzz|cmake|scripts|web|dist|assets)/[\w./*-]*)", line):
            p = m.group(1).rstrip("/.,;:)")
            if "*" in p or "NN" in p or p.endswith("LL.json"):
                continue
            if not path_exists(p):
                missing.append(f"{where}: path {p}")
        for m in re.finditer(r"(?<![\w/.])((?:platform|game|content|bot)/[\w./-]+)", line):
            p = m.group(1).rstrip("/.,;:)")
            if not path_exists("src/" + p):
                missing.append(f"{where}: path src/{p}")
        for m in re.finditer(r"(?<![\w/.])([A-Z]\w*\.(?:cpp|h))\b", line):
            if m.group(1) not in basenames:
                missing.append(f"{where}: file {m.group(1)}")
        for m in re.finditer(r"`([^`]+)`", line):
            tok = m.group(1)
            tok = re.sub(r"\(.*$", "", tok)  # a call: Foo::bar(x)
            if not re.fullmatch(r"[A-Za-z_]\w*(::[A-Za-z_~]\w*)*", tok):
                continue
            for part in tok.split("::"):
                if part in not_names or part in basenames:
                    continue
                # Types (Foo, Foo_bar) and camelCase functions and fields (fooBar, Foo::bar).
                if re.fullmatch(r"[A-Z]\w+|[a-z][a-z0-9]*[A-Z]\w*", part) or (part is not tok and re.fullmatch(r"[a-z]\w*", part)):
                    if part not in words:
                        missing.append(f"{where}: name {part} (in `{m.group(1)}`)")
for line in missing:
    print(line)
sys.exit(1 if missing else 0)
