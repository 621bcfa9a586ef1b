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
#   tools/        anything but framework/, module/, transitions/ (the command sees the module only
#                 through the contract)
#
# Usage: check-layers.sh [ROOT]   prints each offending include and exits 1 when there is one.
#        check-layers.sh --self-test   checks that a tree with offences fails and a clean one passes.
set -euo pipefail

layers=(contract platform host framework transitions module resources tools)
declare -A forbidden=(
    [contract]="framework module transitions host platform tools resources"
    [platform]="framework module transitions host tools resources"
    [host]="framework module transitions tools resources"
    [framework]="module transitions host platform tools resources"
    [transitions]="module host platform tools resources"
    [module]="transitions host platform tools resources"
    [resources]="framework module transitions host platform tools"
    [tools]="framework module transitions"
)

check() {
    local root=$1 status=0 layer folder pattern
    for layer in "${layers[@]}"; do
        [ -d "$root/$layer" ] || continue
        pattern='#[[:space:]]*include[[:space:]]*["<](\.\./'
        for folder in ${forbidden[$layer]}; do pattern+="|$folder/"; done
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
    mkdir -p "$tree"/{contract,host,framework,module,transitions/wipes,tools}
    printf '#include "contract/record.h"\n' >"$tree/host/a.cpp"
    printf '#include "framework/core/arith.h"\n#include "contract/record.h"\n' >"$tree/transitions/wipes/w.cpp"
    printf '#include "host/host_api.h"\n' >"$tree/tools/t.cpp"
    check "$tree" >/dev/null 2>&1 || { echo "self-test: a clean tree was refused" >&2; return 1; }
    local offence
    for offence in 'host/b.cpp:framework/shapes/mask_raster.h' 'framework/c.h:module/module_state.h' \
        'contract/d.h:framework/arith.h' 'transitions/wipes/e.cpp:host/host_api.h' \
        'tools/f.cpp:module/module_state.h' 'host/g.h:../framework/arith.h' \
        'module/h.cpp:platform/headless.h'; do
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
