#!/usr/bin/env python3
"""Holds every '#include "folder/..."' of our sources against the CMake target graph.

A file belongs to the targets that compile it; a header to the targets that compile the source
of the same name next to it, else to the library or program targets defined in the nearest
folder above it. An include of another target's file is allowed only when the including target
links that target directly (umbrella INTERFACE targets such as `engine` and `hubcore` count as
the modules they link). The graph comes from the manifest that CMake writes into the build
folder (cmake/TargetManifest.cmake).

Usage: check-includes.py BUILD_DIR [--pretend FILE=AS ...] [--expect-violations N]
  --pretend FILE=AS       also check FILE as if it were the source tree's file AS
  --expect-violations N   succeed only when exactly N includes break the rule (tests the check)
"""

import argparse
import os
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".cc", ".c")
HEADER_SUFFIXES = (".hpp", ".h", ".hpp.in")
# Libraries that only the media modules may pull in; the core and its tests stay off them.
MEDIA_LIBRARIES = re.compile(r"(STB|SDL2|OpenGL|OSMESA|Freetype|HB|SNDFILE|Bullet|box2d|UB)\b", re.IGNORECASE)
MEDIA_FREE_TARGETS = ("engine_core", "engine_core_tests")


class Target:
    def __init__(self, name, kind, folder, sources, links):
        self.name, self.kind, self.folder = name, kind, folder
        self.sources = [s for s in sources.split(";") if s]
        # "::@..." items mark links made from another folder's CMakeLists.txt.
        self.links = [l for l in links.split(";") if l and not l.startswith("::@")]

    @property
    def is_interface(self):
        return self.kind == "INTERFACE_LIBRARY"


def read_manifest(build_dir):
    path = Path(build_dir) / "target-manifest.tsv"
    if not path.is_file():
        sys.exit(f"check-includes: {path} is missing; configure the build first")
    targets = {}
    for line in path.read_text().splitlines():
        name, kind, folder, sources, links = (line.split("\t") + [""] * 5)[:5]
        targets[name] = Target(name, kind, "" if folder == "." else folder, sources, links)
    return targets


class Graph:
    def __init__(self, targets):
        self.targets = targets
        self.by_source = {}
        self.by_folder = {}
        for target in targets.values():
            for source in target.sources:
                self.by_source.setdefault(source, set()).add(target.name)
            if not target.is_interface:
                self.by_folder.setdefault(target.folder, set()).add(target.name)

    def direct_links(self, name):
        """What a target may include: its direct links, umbrella targets opened up."""
        allowed, pending = set(), list(self.targets[name].links)
        while pending:
            link = pending.pop()
            target = self.targets.get(link)
            if target is None or link in allowed:
                continue
            allowed.add(link)
            if target.is_interface:
                pending.extend(target.links)
        return allowed

    def all_links(self, name):
        seen, pending = set(), list(self.targets[name].links)
        while pending:
            link = pending.pop()
            if link in seen:
                continue
            seen.add(link)
            if link in self.targets:
                pending.extend(self.targets[link].links)
        return seen

    def folder_owners(self, path):
        folder = os.path.dirname(path)
        while True:
            if folder in self.by_folder:
                return self.by_folder[folder]
            if not folder:
                return set()
            folder = os.path.dirname(folder)

    def owners(self, path):
        if path in self.by_source:
            return self.by_source[path]
        if path.endswith(HEADER_SUFFIXES):
            stem = path[: -len(".in")] if path.endswith(".in") else path
            stem = os.path.splitext(stem)[0]
            for suffix in SOURCE_SUFFIXES:
                if stem + suffix in self.by_source:
                    return self.by_source[stem + suffix]
            return self.folder_owners(path)
        return set()


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        # Build folders and hidden folders are not sources.
        dirnames[:] = [d for d in dirnames if not d.startswith(".")
                       and not (Path(dirpath) / d / "CMakeCache.txt").exists()]
        for filename in filenames:
            if filename.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES):
                full = Path(dirpath) / filename
                yield full, full.relative_to(root).as_posix()


def includes(path):
    with open(path, errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match and "/" in match.group(1):
                yield number, match.group(1)


def check_file(graph, file, as_path, problems):
    owners = graph.owners(as_path)
    if not owners:
        return
    for number, included in includes(file):
        targets = graph.owners(included)
        if not targets or targets & owners:
            continue
        # A header with several owners is fine when one of them may include it.
        if any(targets & graph.direct_links(owner) for owner in owners):
            continue
        owner_list = ", ".join(sorted(owners))
        target_list = " or ".join(sorted(targets))
        problems.append(f"{as_path}:{number}: includes \"{included}\", but {owner_list} does not link {target_list}")


def check_media(graph, problems):
    for name in MEDIA_FREE_TARGETS:
        if name not in graph.targets:
            continue
        for link in sorted(graph.all_links(name)):
            if link not in graph.targets and MEDIA_LIBRARIES.search(link):
                problems.append(f"{name} links the media library {link}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--pretend", action="append", default=[], metavar="FILE=AS")
    parser.add_argument("--expect-violations", type=int)
    args = parser.parse_args()

    root = Path(__file__).resolve().parent.parent
    graph = Graph(read_manifest(args.build_dir))
    problems = []
    for file, relative in source_files(root):
        check_file(graph, file, relative, problems)
    for pretend in args.pretend:
        file, _, as_path = pretend.partition("=")
        graph.by_source.setdefault(as_path, graph.folder_owners(as_path))
        check_file(graph, Path(file), as_path, problems)
    check_media(graph, problems)

    for problem in problems:
        print(problem)
    if args.expect_violations is not None:
        if len(problems) != args.expect_violations:
            print(f"check-includes: expected {args.expect_violations} violations, found {len(problems)}")
            return 1
        return 0
    if problems:
        print(f"check-includes: {len(problems)} includes break the target graph (docs/architecture.md)")
        return 1
    print("check-includes: every include follows a link of the target graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
