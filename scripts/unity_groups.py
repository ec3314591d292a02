#!/usr/bin/env python3
"""Cuts the unity batches of each target so that sources reaching the same core headers share them.

Usage: scripts/unity_groups.py MANIFEST OUTPUT [DEPFILE]   (run by CMake and by the build)

A touch of a header recompiles every batch holding one source that reaches it. Batches cut in
the order the sources are listed mix sources that reach the core headers below with sources that
do not, so a touch of a core header recompiles most batches. Here each source gets a signature,
the set of core headers it reaches, and each batch holds sources of one signature.

How a source reaches a header is found by following its `#include "..."` lines through the
project's own files, resolved next to the including file and then against the include folders:
no compiler runs, and an include inside an `#if` counts as taken. A wrong guess only makes a
touch recompile more batches; it never makes a build wrong.

MANIFEST, written by cmake/ZandrelTargets.cmake, has one line each:
  include DIR              a folder `#include "..."` is resolved against (after the file's own)
  target NAME BATCH_SIZE   starts a target's list of unity-built sources
  source PATH              one source of the last target, in the order it is listed
OUTPUT gets one line `GROUP PATH` for each source; it is written only when that changes, so a
build that scans again runs CMake again only when the batches change. DEPFILE, a make rule for
OUTPUT naming every file the scan read, tells the build when to scan again.
"""

import os
import re
import sys

# The headers nearly everything includes: one home for the list, which
# scripts/header-reach reports on as well.
CORE_HEADERS = ["shapes/QVShape.h", "document/ZandrelDoc.h", "view/ZandrelView.h",
                "platform/files/Archive.h"]

INCLUDE = re.compile(rb'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


class IncludeGraph:
    """The project files each file includes, read once per file."""

    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.includes = {}

    def direct(self, path):
        found = self.includes.get(path)
        if found is None:
            try:
                with open(path, "rb") as f:
                    text = f.read()
            except OSError:
                text = b""
            found = []
            for name in INCLUDE.findall(text):
                resolved = self.resolve(name.decode("utf-8", "replace"), os.path.dirname(path))
                if resolved:
                    found.append(resolved)
            self.includes[path] = found
        return found

    def resolve(self, name, own_dir):
        for base in [own_dir] + self.include_dirs:
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def reached(self, source):
        """Every file the source includes, directly or through other files."""
        seen = set()
        pending = [source]
        while pending:
            for name in self.direct(pending.pop()):
                if name not in seen:
                    seen.add(name)
                    pending.append(name)
        return seen


def signature(graph, source, core_paths):
    reached = graph.reached(source)
    return frozenset(header for header, path in core_paths.items() if path in reached)


def cut_batches(sources, signatures, batch_size):
    """Batches of at most batch_size sources, each of one signature where it can be.

    Full batches of one signature come first. What is left of each signature (fewer than
    batch_size sources) joins a batch whose signature holds its own, so the joined batch reaches
    no further header; a small leftover with no such batch joins the one it adds the fewest
    headers to. Sources keep the order they were listed in within a batch.
    """
    by_signature = {}
    for source in sources:
        by_signature.setdefault(signatures[source], []).append(source)
    batches = []
    leftovers = []
    for members in by_signature.values():
        whole = len(members) - len(members) % batch_size
        for start in range(0, whole, batch_size):
            batches.append(members[start:start + batch_size])
        if whole < len(members):
            leftovers.append(members[whole:])

    def batch_signature(batch):
        return frozenset().union(*(signatures[s] for s in batch))

    # The widest signatures first, so narrower leftovers can join them at no cost.
    leftovers.sort(key=lambda members: (-len(signatures[members[0]]), -len(members)))
    open_batches = []
    for members in leftovers:
        own = signatures[members[0]]
        fitting = [b for b in open_batches if len(b) + len(members) <= batch_size]
        free = [b for b in fitting if own <= batch_signature(b)]
        if not free and len(members) * 2 <= batch_size and fitting:
            free = [min(fitting, key=lambda b: len(own | batch_signature(b)))]
        if free:
            free[0].extend(members)
        else:
            open_batches.append(list(members))
    order = {source: index for index, source in enumerate(sources)}
    for batch in open_batches:
        batch.sort(key=order.get)
    return batches + open_batches


def read_manifest(path):
    include_dirs = []
    targets = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, rest = line.rstrip("\n").partition(" ")
            if kind == "include":
                include_dirs.append(rest)
            elif kind == "target":
                name, batch_size = rest.rsplit(" ", 1)
                targets.append((name, int(batch_size), []))
            elif kind == "source":
                targets[-1][2].append(rest)
    return include_dirs, targets


def main():
    manifest, output = sys.argv[1:3]
    depfile = sys.argv[3] if len(sys.argv) > 3 else None
    include_dirs, targets = read_manifest(manifest)
    graph = IncludeGraph(include_dirs)
    core_paths = {}
    for header in CORE_HEADERS:
        resolved = graph.resolve(header, include_dirs[0] if include_dirs else ".")
        if resolved:
            core_paths[header] = resolved
    lines = []
    for target, batch_size, sources in targets:
        signatures = {source: signature(graph, source, core_paths) for source in sources}
        for index, batch in enumerate(cut_batches(sources, signatures, batch_size)):
            lines.extend(f"{target}_{index} {source}" for source in batch)
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="utf-8") as f:
            unchanged = f.read() == text
    except OSError:
        unchanged = False
    if not unchanged:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    if depfile:
        with open(depfile, "w", encoding="utf-8") as f:
            f.write(make_rule(output, sorted(graph.includes)))


def make_rule(target, files):
    def escape(path):
        return path.replace("\\", "\\\\").replace(" ", "\\ ").replace("$", "$$")
    return escape(target) + ":" + "".join(f" \\\n  {escape(name)}" for name in files) + "\n"


if __name__ == "__main__":
    main()
