#!/usr/bin/env bash
# The 32-bit libraries cannot be loaded here, so their export tables are read instead (the
# 64-bit ones too, the same way):
# - each COM server must name exactly the four server entry points, undecorated (a missing
#   .def entry would leave a stdcall name like _DllGetClassObject@12 that regsvr32 cannot find);
# - the dial-up library, under both of its names, exactly its six functions at ordinals 1-6,
#   undecorated, and no other entry.
#   check-exports.sh BUILD_DIR...
set -euo pipefail
(($#)) || { echo "usage: check-exports.sh BUILD_DIR..." >&2; exit 2; }
server_names=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
dialup_names=$'1 OpenPPP\n2 ClosePPP\n3 RunModemConfigDlg\n4 GetModemCount\n5 GetModemName\n6 GetLastErrorString'
status=0

# "ORDINAL NAME" for each named export, by ordinal (objdump lists the unbiased ordinal).
named_exports() {
    local dump base
    dump=$(x86_64-w64-mingw32-objdump -p "$1")
    base=$(sed -n 's/^Ordinal Base[[:space:]]*\([0-9]*\)$/\1/p' <<<"$dump")
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
        while read -r index name; do echo "$((index + base)) $name"; done | sort -n
}

# Number of entries in the export address table (named or not).
address_entries() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n '/Export Address Table -- Ordinal Base/,/^$/p' | grep -c '+base\['
}

for dir in "$@"; do
    for dll in Drummaveltz AudioCodec ImageSave; do
        file="$dir/bin/$dll.dll"
        names=$(named_exports "$file" | cut -d' ' -f2 | sort)
        if [ "$names" = "$server_names" ]; then
            echo "[exports] $file: the four entry points"
        else
            echo "[exports] $file exports:" $names >&2
            status=1
        fi
    done
    for dll in Fennowrithe Fennowrithe2000; do
        file="$dir/bin/$dll.dll"
        if [ ! -f "$file" ]; then
            echo "[exports] $file is missing" >&2
            status=1
            continue
        fi
        exports=$(named_exports "$file")
        entries=$(address_entries "$file")
        if [ "$exports" = "$dialup_names" ] && [ "$entries" = 6 ]; then
            echo "[exports] $file: the six functions at ordinals 1-6"
        else
            echo "[exports] $file exports ($entries entries):" $exports >&2
            status=1
        fi
    done
done
exit $status
