#!/usr/bin/env python3
"""Fails when a library of the main program includes a header of a library above it.

The layering table below lists the libraries of Ostrevane/ from the bottom up; a library
may include headers of its own and of the libraries before it. Which library a file
belongs to comes from Ostrevane/CMakeLists.txt: a source is its library's; a header with a
source beside it goes with that source; a header of its own (an interface, a record) goes
with the lowest library of its folder whose files include it, or with the folder's last
library when none does. Headers outside Ostrevane/ (the framework, the resource ids, the
decoder and dial-up interfaces) are below every library and are not checked.

Usage: check-layers.py [SOURCE_ROOT]   exit 0 when every include goes downwards.
"""
import os
import re
import sys

# From the bottom up. Libraries on one line are on one level: none includes another.
LAYERS = [
    ["OstrevaneVideoCore"],
    # The portable libraries (built natively too); OstrevaneCore is all of them at once.
    ["OstrevaneUtilCore", "OstrevaneEncryption", "OstrevaneLinkCore", "OstrevaneStreamFileCore",
     "OstrevaneAudioCore", "OstrevaneControlBarCore",
     "OstrevaneJoystickCore"],
    ["OstrevaneProtocol", "OstrevaneDemux", "OstrevaneSitesCore", "OstrevaneSessionCore", "OstrevaneViewCore",
     "OstrevaneGroupsCore"],
    ["OstrevaneUsersCore", "OstrevaneOpenCore", "OstrevaneEventServerCore", "OstrevaneWatchdogCore"],
    ["OstrevaneUtil", "OstrevaneTimers", "OstrevaneImageMenu"],
    # OstrevaneUi: Skin/ and Panels/ (the control panels on the skinned controls).
    ["OstrevaneUi", "OstrevaneGroups"],
    ["OstrevaneLink"],
    ["OstrevaneStreamFile"],
    ["OstrevaneSites"],
    ["OstrevaneUsers"],
    ["OstrevaneShell", "OstrevaneSettings", "OstrevaneAudio", "OstrevaneVideo"],
    ["OstrevaneSession", "OstrevaneOpen"],
    ["OstrevaneOptions"],
    ["OstrevaneView"],
    ["OstrevaneControlBar", "OstrevaneSite", "OstrevaneViewOpen", "OstrevaneEvents", "OstrevaneEventServer"],
    ["OstrevaneWatchdog", "OstrevaneJoystick"],
    ["OstrevaneViewHandlers"],
    ["OstrevaneMainView"],
    ["OstrevaneApp"],
    ["Ostrevane"],
]

LEVEL = {lib: n for n, libs in enumerate(LAYERS) for lib in libs}
# The highest level of the portable libraries.
PORTABLE_TOP = LEVEL["OstrevaneUsersCore"]

TARGET_RE = re.compile(r"\b(add_library|add_executable|target_sources|ostr_portable_library)\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)", re.S)
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SKIP_WORDS = {"STATIC", "SHARED", "OBJECT", "WIN32", "PRIVATE", "PUBLIC", "INTERFACE"}


def read_targets(program_dir):
    """Maps each source file (path relative to program_dir) to its library."""
    text = open(os.path.join(program_dir, "CMakeLists.txt"), encoding="utf-8").read()
    text = re.sub(r"#[^\n]*", "", text)
    owner = {}
    for _, name, body in TARGET_RE.findall(text):
        for word in body.split():
            if word in SKIP_WORDS or "${" in word or not word.endswith(".cpp"):
                continue
            owner[os.path.normpath(word)] = name
    return owner


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    program_dir = os.path.join(top, "Ostrevane")
    owner = read_targets(program_dir)

    problems = [f"{lib}: not in the layering table (scripts/check-layers.py)"
                for lib in sorted(set(owner.values())) if lib not in LEVEL]

    files = []
    for root, _, names in os.walk(program_dir):
        for n in names:
            if n.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(root, n), program_dir))
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)

    includes = {}
    for f in files:
        text = open(os.path.join(program_dir, f), encoding="utf-8", errors="replace").read()
        found = []
        for inc in INCLUDE_RE.findall(text):
            here = os.path.normpath(os.path.join(os.path.dirname(f), inc))
            if here in owner or os.path.exists(os.path.join(program_dir, here)):
                found.append(here)
            elif len(by_name.get(os.path.basename(inc), [])) == 1 and "/" not in inc:
                found.append(by_name[os.path.basename(inc)][0])
            elif len(by_name.get(os.path.basename(inc), [])) > 1 and "/" not in inc:
                problems.append(f"{f}: \"{inc}\" names more than one header of the program")
        includes[f] = found

    library = {f: lib for f, lib in owner.items()}
    for f in files:
        if f.endswith(".h") and f[:-2] + ".cpp" in owner:
            library[f] = owner[f[:-2] + ".cpp"]

    # Headers of their own: the lowest library of their folder that includes them, found
    # by repeating until nothing changes (a header may reach another through a third).
    folder_libs = {}
    for f, lib in owner.items():
        folder_libs.setdefault(os.path.dirname(f), set()).add(lib)
    own = [f for f in files if f.endswith(".h") and f not in library]
    changed = True
    while changed:
        changed = False
        for h in own:
            users = [library[f] for f in files
                     if h in includes[f] and os.path.dirname(f) == os.path.dirname(h) and f in library]
            if users:
                lowest = min(users, key=lambda lib: LEVEL.get(lib, 0))
                if library.get(h) is None or LEVEL.get(lowest, 0) < LEVEL.get(library[h], 0):
                    library[h] = lowest
                    changed = True
    # A header no file of its folder includes goes with the folder's portable library when it
    # includes nothing but the framework's portable core and portable headers (a record such
    # as SessionRecord.h), and with the folder's last library otherwise.
    core_dir = os.path.join(top, "Framework", "Core")
    core_headers = set(os.listdir(core_dir)) if os.path.isdir(core_dir) else set()
    for h in own:
        if h not in library:
            libs = folder_libs.get(os.path.dirname(h))
            if not libs:
                continue
            names = INCLUDE_RE.findall(open(os.path.join(program_dir, h), encoding="utf-8", errors="replace").read())
            portable = [lib for lib in libs if LEVEL.get(lib, 99) <= PORTABLE_TOP]
            inside = {os.path.basename(i): i for i in includes[h]}

            def is_portable(name):
                if os.path.basename(name) in core_headers:
                    return True
                found = inside.get(os.path.basename(name))
                return found is not None and LEVEL.get(library.get(found), 99) <= PORTABLE_TOP

            if portable and all(is_portable(n) for n in names):
                library[h] = min(portable, key=lambda lib: LEVEL.get(lib, 0))
            else:
                library[h] = max(libs, key=lambda lib: LEVEL.get(lib, 0))

    for f in sorted(files):
        lib = library.get(f)
        if lib is None or lib not in LEVEL:
            continue
        for inc in includes[f]:
            used = library.get(inc)
            if used is None or used == lib or used not in LEVEL:
                continue
            if LEVEL[used] >= LEVEL[lib]:
                problems.append(f"{f} ({lib}) includes {inc} ({used}), which is not below it")

    if problems:
        print("check-layers: includes that go the wrong way:")
        for p in problems:
            print("  " + p)
        return 1
    print(f"check-layers: {len(files)} files of {len(set(owner.values()))} libraries, every include goes downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
