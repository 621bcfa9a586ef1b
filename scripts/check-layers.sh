#!/usr/bin/env bash
# The layer rule, checked on the sources: every #include of a project folder is allowed by the
# including file's layer, and no include climbs out of its folder with "..".
#
#   contract/     includes nothing of the project but contract/
#   platform/     contract/, platform/
#   host/         contract/, host/, platform/
#   framework/    contract/, framework/
#   transitions/  contract/, framework/, transitions/
#   module/       contract/, framework/, module/
#   resources/    contract/, resources/
#   tools/        anything but framework/, module/, transitions/, windows/module/ (the command sees
#                 the module only through the contract)
#   fields/       contract/, fields/ (the named-parameter tables, which the command and the
#                 adapters link)
#   frei0r/       contract/, host/, platform/, tools/, fields/, frei0r/ (a host adapter: the module
#                 only through the contract)
#   windows/      the Windows build's own sources; each sub-folder stands in for one layer and keeps
#                 its rule, with the Windows sub-folders of the layers that rule allows:
#                 windows/platform/ as platform/, windows/host/ as host/, windows/module/ as
#                 module/, windows/tools/ as tools/ (none needs more today; a file directly in
#                 windows/ would not be checked)
#
# "generated/" (the build folder's generated/descriptor_ids.h and the module's generated sources)
# is no folder of the sources and is not checked here.
#
# Usage: check-layers.sh [ROOT]   prints each offending include and exits 1 when there is one.
#        check-layers.sh --self-test   checks that a tree with offences fails and a clean one passes.
set -euo pipefail

# Every folder of the project an include can name; a layer may include those it lists below and
# no other.
folders=(contract platform host framework transitions module resources tools fields frei0r
    windows/platform windows/host windows/module windows/tools)
declare -A allowed=(
    [contract]="contract"
    [platform]="contract platform"
    [host]="contract host platform"
    [framework]="contract framework"
    [transitions]="contract framework transitions"
    [module]="contract framework module"
    [resources]="contract resources"
    [tools]="contract platform host resources tools fields frei0r windows/platform windows/host
        windows/tools"
    [fields]="contract fields"
    [frei0r]="contract host platform tools fields frei0r"
    [windows/platform]="contract platform windows/platform"
    [windows/host]="contract host platform windows/host windows/platform"
    [windows/module]="contract framework module windows/module"
    [windows/tools]="contract platform host resources tools fields frei0r windows/platform
        windows/host windows/tools"
)

# The folders the layer may not include.
forbidden() {
    local folder list=" ${allowed[$1]//[[:space:]]/ } "
    for folder in "${folders[@]}"; do
        [[ $list == *" $folder "* ]] || echo "$folder"
    done
}

check() {
    local root=$1 status=0 layer folder pattern
    for layer in "${folders[@]}"; do
        [ -d "$root/$layer" ] || continue
        pattern='#[[:space:]]*include[[:space:]]*["<](\.\./'
        for folder in $(forbidden "$layer"); do pattern+="|$folder/"; done
        pattern+=')'
        if grep -rnE "$pattern" "$root/$layer" --include='*.h' --include='*.hpp' \
            --include='*.c' --include='*.cpp' --include='*.inc' | sed "s#^$root/##"; then
            status=1
        fi
    done
    if [ $status -ne 0 ]; then
        echo "check-layers: the includes above cross the layer rule (see docs/architecture.md)" >&2
    fi
    return $status
}

self_test() {
    local tree
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' RETURN
    mkdir -p "$tree"/{contract,host,framework,module,transitions/wipes,tools,fields,frei0r} \
        "$tree"/windows/{platform,host,module,tools}
    printf '#include "contract/record.h"\n' >"$tree/host/a.cpp"
    printf '#include "framework/core/arith.h"\n#include "contract/record.h"\n' >"$tree/transitions/wipes/w.cpp"
    printf '#include "host/host_api.h"\n#include "fields/fields.h"\n' >"$tree/tools/t.cpp"
    printf '#include "fields/tables.h"\n#include "generated/descriptor_ids.h"\n' >"$tree/fields/f.cpp"
    printf '#include "tools/module_host.h"\n#include "fields/fields.h"\n#include "frei0r/p.h"\n' \
        >"$tree/frei0r/p.cpp"
    printf '#include "platform/headless.h"\n#include "contract/win32.h"\n' >"$tree/windows/platform/p.cpp"
    printf '#include "host/bitmap.h"\n#include "windows/platform/p.h"\n' >"$tree/windows/host/h.cpp"
    printf '#include "module/module_state.h"\n#include "contract/win32.h"\n' >"$tree/windows/module/m.cpp"
    printf '#include "tools/cli.h"\n#include "windows/host/h.h"\n' >"$tree/windows/tools/t.cpp"
    check "$tree" >/dev/null 2>&1 || { echo "self-test: a clean tree was refused" >&2; return 1; }
    local offence
    for offence in 'host/b.cpp:framework/shapes/mask_raster.h' 'framework/c.h:module/module_state.h' \
        'contract/d.h:framework/arith.h' 'transitions/wipes/e.cpp:host/host_api.h' \
        'tools/f.cpp:module/module_state.h' 'host/g.h:../framework/arith.h' \
        'module/h.cpp:platform/headless.h' 'host/i.cpp:fields/fields.h' \
        'fields/j.cpp:tools/cli.h' 'fields/k.h:host/host_api.h' 'frei0r/l.cpp:framework/owners.h' \
        'frei0r/m.cpp:module/module_state.h' 'frei0r/n.cpp:transitions/wipes/gradient_mask.h' \
        'windows/platform/o.cpp:host/accounting.h' 'windows/host/p.cpp:framework/owners.h' \
        'windows/host/q.cpp:windows/module/x.h' 'windows/module/r.cpp:host/host_api.h' \
        'windows/tools/s.cpp:module/module_state.h' 'tools/u.cpp:windows/module/x.h'; do
        local file=${offence%%:*} target=${offence#*:}
        printf '#include <cstdint>\n#include "%s"\n' "$target" >"$tree/$file"
        if check "$tree" >/dev/null 2>&1; then
            echo "self-test: $file including $target was let through" >&2
            return 1
        fi
        rm "$tree/$file"
    done
    echo "self-test passed"
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
else
    check "${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
fi
