#!/usr/bin/env bash
# Runs two builds of scrubwell-batch over the same generated worlds (and any
# worlds named with --world) with several filter sets in both contents modes,
# and compares what each writes: the output, the removed objects and the
# status lines (the two timing lines aside). A change to the engine that
# should change nothing must pass this before the old engine goes.
#
#   bench/compare-engines.sh --old=DIR --new=DIR [--worlds=100] [--world=FILE]...
#
# DIR is a build folder holding src/batch/scrubwell-batch; the worlds come
# from the new build's bench/scrubwell-worldgen, seeds 1 to N, each in the
# nested, flat and small shapes, CR LF and LF in turn, 64 KiB to 512 KiB.
set -euo pipefail
export LC_ALL=C

old=
new=
worlds=100
extra=()
for arg in "$@"; do
    case $arg in
        --old=*) old=${arg#*=} ;;
        --new=*) new=${arg#*=} ;;
        --worlds=*) worlds=${arg#*=} ;;
        --world=*) extra+=("${arg#*=}") ;;
        *) echo "compare-engines.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done
if [[ -z $old || -z $new ]]; then
    echo "usage: bench/compare-engines.sh --old=DIR --new=DIR [--worlds=N] [--world=FILE]..." >&2
    exit 2
fi
worldgen=$new/bench/scrubwell-worldgen
for program in "$old/src/batch/scrubwell-batch" "$new/src/batch/scrubwell-batch" "$worldgen"; do
    [[ -x $program ]] || { echo "compare-engines.sh: $program is not built" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

filters=(
    "--items=equal"
    "--items=not-equal --rectangles=in"
    "--rectangles=not-in --facet=1"
    "--items=equal --rectangles=in --facet=0 --facet-sense=not-in"
    "--property=COLOR=0* --properties=equal"
)
modes=(own-lines follow)

runs=0
compared_worlds=0
# Runs both builds on one world; stops at the first difference.
compare_world() {
    local world=$1 list=$2
    for filter in "${filters[@]}"; do
        for mode in "${modes[@]}"; do
            for side in old new; do
                local dir=$old
                [[ $side == new ]] && dir=$new
                read -r -a args <<<"$filter"
                # A refused or failed run is compared as well: its status
                # lines and exit status must agree too.
                set +e
                "$dir/src/batch/scrubwell-batch" --input="$world" --output="$work/$side.out" \
                    --removed="$work/$side.removed" --list="$list" --contents="$mode" "${args[@]}" \
                    >"$work/$side.log" 2>&1
                echo "exit $?" >>"$work/$side.log"
                set -e
                grep -v -e '^Averaged ' -e '^Completed in ' "$work/$side.log" >"$work/$side.status" || true
            done
            for part in out removed status; do
                if ! cmp -s "$work/old.$part" "$work/new.$part"; then
                    echo "DIFFERENT: $world, $mode, $filter: the $part" >&2
                    diff "$work/old.status" "$work/new.status" | head -20 >&2 || true
                    exit 1
                fi
            done
            rm -f "$work"/old.* "$work"/new.*
            runs=$((runs + 1))
        done
    done
    compared_worlds=$((compared_worlds + 1))
}

shapes=(nested flat small)
sizes=(64K 128K 256K 512K)
for seed in $(seq 1 "$worlds"); do
    for shape_index in "${!shapes[@]}"; do
        shape=${shapes[$shape_index]}
        line_end=crlf
        (((seed + shape_index) % 2 == 0)) && line_end=lf
        size=${sizes[$(((seed + shape_index) % ${#sizes[@]}))]}
        "$worldgen" --size="$size" --shape="$shape" --line-end="$line_end" --seed="$seed" \
            --output="$work/world.scp" --list="$work/list.lst" --items=50 --rectangles=20 >/dev/null
        compare_world "$work/world.scp" "$work/list.lst"
    done
done
if ((${#extra[@]} > 0)); then
    "$worldgen" --size=64K --seed=1 --output="$work/unused.scp" --list="$work/list.lst" --items=50 --rectangles=20 \
        >/dev/null
    for world in "${extra[@]}"; do compare_world "$world" "$work/list.lst"; done
fi
echo "compare-engines.sh: $compared_worlds worlds, $runs runs of each build, no difference"
