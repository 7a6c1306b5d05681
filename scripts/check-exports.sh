#!/usr/bin/env bash
# The 32-bit COM servers cannot be loaded here, so their export tables are read instead:
# each must name exactly the four server entry points, undecorated (a missing .def entry
# would leave a stdcall name like _DllGetClassObject@12 that regsvr32 cannot find).
#   check-exports.sh BUILD_DIR
set -euo pipefail
dir=${1:?usage: check-exports.sh BUILD_DIR}
expected=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
status=0
for dll in Drummaveltz AudioCodec; do
    file="$dir/bin/$dll.dll"
    names=$(i686-w64-mingw32-objdump -p "$file" |
        sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
    if [ "$names" = "$expected" ]; then
        echo "[exports] $dll.dll: the four entry points"
    else
        echo "[exports] $dll.dll exports:" $names >&2
        status=1
    fi
done
exit $status
