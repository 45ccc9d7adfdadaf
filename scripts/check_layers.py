#!/usr/bin/env python3
"""Keeps the layers pointing one way.

Reads every #include of src/, tests/, tools/, bench/ and fuzz/ and fails when one runs against
the layer table:

    startup -> ui -> app, platform -> data -> platform/interfaces -> base -> core

A layer includes only itself and the layers to its right (ui and platform are peers: the
screens see the platform only through its contract in platform/interfaces). Further:
  * core includes only the standard library and nlohmann-json (and, in its *_win32.cpp files,
    <windows.h> for the system zone), and reads no clock (every step is handed its Now;
    base/now_source.h makes the readings);
  * testing (every fake and harness) is included only by tests, tools and bench;
  * the native layer (platform/windows/ffi/native, platform/windows/ffi/standin) is included
    only by the platform and start-up layers (and by testing, tests, tools and bench);
  * platform/windows/ffi/ (the Win32 interface and its values) includes nothing of the shell
    services above it.

Usage: check_layers.py [ROOT]   (ROOT defaults to the checkout holding this script)
Exit status 0 when every include points the right way, 1 otherwise (one line per fault).
"""

import pathlib
import re
import sys

# Ranks of the layer table; a file may include files of its own layer and of the layers its
# entry names.
BELOW = {
    "core": set(),
    "base": {"core"},
    "contract": {"base", "core"},
    "data": {"contract", "base", "core"},
    "app": {"data", "contract", "base", "core"},
    "platform": {"native", "data", "contract", "base", "core"},
    "native": {"data", "contract", "base", "core"},  # and the native interface (ffi/)
    "ui": {"app", "data", "contract", "base", "core"},
    "startup": {"ui", "app", "platform", "native", "data", "contract", "base", "core"},
    "testing": {"startup", "ui", "app", "platform", "native", "data", "contract", "base", "core"},
}

# The folders of src/ in the order they are matched (longest first).
FOLDERS = [
    ("platform/windows/ffi/native/", "native"),
    ("platform/windows/ffi/standin/", "native"),
    ("platform/interfaces/", "contract"),
    ("platform/", "platform"),
    ("core/", "core"),
    ("base/", "base"),
    ("data/", "data"),
    ("app/", "app"),
    ("ui/", "ui"),
    ("startup/", "startup"),
    ("testing/", "testing"),
    ("main.cpp", "startup"),
]

FFI = "platform/windows/ffi/"

STD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())

CLOCK_READ = re.compile(r"\b(system_clock|steady_clock|high_resolution_clock|utc_clock)::now\b|\btime\(\s*(nullptr|NULL|0)\s*\)")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def layer_of(path_in_src):
    for prefix, layer in FOLDERS:
        if path_in_src == prefix or path_in_src.startswith(prefix):
            return layer
    return None


def check(root):
    faults = []
    src = root / "src"

    def includes(file):
        text = file.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            yield line, m.group(1), m.group(2)

    # src/: the layer table.
    for file in sorted(src.rglob("*")):
        if file.suffix not in SOURCES or not file.is_file():
            continue
        rel = file.relative_to(src).as_posix()
        layer = layer_of(rel)
        where = f"src/{rel}"
        if layer is None:
            faults.append(f"{where}: outside every layer (add its folder to the layer table)")
            continue
        if layer == "core":
            text = file.read_text(encoding="utf-8", errors="replace")
            for m in CLOCK_READ.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{where}:{line}: core reads a clock ({m.group(0)}); hand it a Now instead")
        for line, kind, target in includes(file):
            if kind == "<":
                if layer == "core" and rel.endswith("_win32.cpp") and target == "windows.h":
                    continue  # the system zone asks the Windows time-zone functions
                if layer == "core" and target not in STD_HEADERS and not target.startswith("nlohmann/"):
                    faults.append(f"{where}:{line}: core includes <{target}> (only the standard library "
                                  "and nlohmann-json)")
                continue
            target_layer = layer_of(target) if (src / target).exists() else None
            if target_layer is None:
                if "/" in target:
                    faults.append(f"{where}:{line}: includes \"{target}\", which is not a file of src/")
                continue  # a file beside it (e.g. a generated .moc)
            if target_layer == "testing" and layer != "testing":
                faults.append(f"{where}:{line}: {layer} includes the test support \"{target}\"")
            elif layer == "native" and target_layer == "platform" and target.startswith(FFI):
                continue  # a binding includes the interface it implements
            elif target_layer != layer and target_layer not in BELOW[layer]:
                faults.append(f"{where}:{line}: {layer} includes {target_layer} (\"{target}\")")
            elif rel.startswith(FFI) and layer == "platform" and target_layer == "platform" and not target.startswith(FFI):
                faults.append(f"{where}:{line}: the native interface includes the shell service \"{target}\"")
            elif rel.startswith(FFI) and layer == "platform" and target_layer == "native":
                faults.append(f"{where}:{line}: the native interface includes a binding (\"{target}\")")

    # tests/, tools/, bench/, fuzz/: everything but testing for fuzz targets.
    for area in ("tests", "tools", "bench", "fuzz"):
        base = root / area
        if not base.is_dir():
            continue
        for file in sorted(base.rglob("*")):
            if file.suffix not in SOURCES or not file.is_file():
                continue
            for line, kind, target in includes(file):
                if kind == '"' and area == "fuzz" and target.startswith("testing/"):
                    where = file.relative_to(root).as_posix()
                    faults.append(f"{where}:{line}: fuzz targets do not include the test support \"{target}\"")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root.resolve())
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer table", file=sys.stderr)
        return 1
    print("layers: every include points the right way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
