#!/usr/bin/env bash
# Times the batch of two build folders against each other on one generated
# world: every round runs dd bs=1M, then each filter case in each contents
# mode with both builds, the order of the two swapped from round to round,
# so that a slow stretch of the machine falls on both alike. Prints the
# medians of the wall, user and system times and the new build's wall time
# over the old one's: where the system's time scatters, the user time still
# shows what each engine costs. For fewer processors run
# it under taskset, whose choice every command inherits:
#
#   taskset -c 0,1 bench/versus.sh --old=DIR --new=DIR [--size=1G] [--runs=9]
#                                  [--shape=nested|flat|small]
#
# The world and its list come from the new build's scrubwell-worldgen. Each
# build's timed outputs must match its own untimed first run (by cksum: eight
# kept copies of the world crowded the page cache and slowed the runs); the two
# builds are not compared with each other, since a build from before a change
# to the format's rules may rightly write another output
# (bench/compare-engines.sh compares them).
set -euo pipefail
export LC_ALL=C

bench_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/lib.sh
source "$bench_root/bench/lib.sh"

old=
new=
size=1G
runs=9
shape=nested
for arg in "$@"; do
    case $arg in
        --old=*) old=${arg#*=} ;;
        --new=*) new=${arg#*=} ;;
        --size=*) size=${arg#*=} ;;
        --runs=*) runs=${arg#*=} ;;
        --shape=*) shape=${arg#*=} ;;
        *) echo "versus.sh: unknown argument '$arg'" >&2; exit 2 ;;
    esac
done
if [[ -z $old || -z $new ]] || ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bench/versus.sh --old=DIR --new=DIR [--size=1G] [--runs=9] [--shape=nested|flat|small]" >&2
    exit 2
fi
worldgen=$new/bench/scrubwell-worldgen
builds=(old new)
declare -A program=([old]=$old/src/batch/scrubwell-batch [new]=$new/src/batch/scrubwell-batch)
bench_require_built "$new" "${program[old]}" "${program[new]}" "$worldgen"
if ! /usr/bin/time -f %U -o /dev/null true 2>/dev/null; then
    echo "versus.sh: GNU time is needed at /usr/bin/time (Debian package 'time')" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-versus.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

world=$work/world.scp
echo "Generating a $size $shape world in $work"
"$worldgen" --size="$size" --shape="$shape" --output="$world" --list="$work/filter.lst" --items=50 \
    --rectangles=20 | sed 's/^/  /'
bench_probe_contents "${program[old]}" "$work" "$work/filter.lst"
[[ -z $bench_contents_note ]] || { echo "versus.sh: $bench_contents_note" >&2; exit 1; }

# Sets wall to the seconds COMMAND... took and user and system to its
# processor seconds; its standard output goes nowhere.
wall=0 user=0 system=0
timed() {
    local start=$EPOCHREALTIME status=0
    /usr/bin/time -f '%U %S' -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || status=$?
    if ((status != 0)); then
        echo "versus.sh: this command failed (exit $status):" >&2
        printf '  %q' "$@" >&2
        echo >&2
        sed 's/^/  /' "$work/stderr.txt" >&2
        exit 1
    fi
    wall=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
    read -r user system <"$work/time.txt"
}

# Usage: run BUILD CASE MODE OUTPUT
run() {
    local filter
    read -r -a filter <<<"${bench_case_args[$2]} ${bench_mode_args[$3]}"
    rm -f -- "$4"
    timed "${program[$1]}" --input="$world" --output="$4" --list="$work/${bench_case_lists[$2]}" "${filter[@]}" --quiet
}

declare -A times=() users=() systems=() sums=()
dd_times=()
for ((round = 0; round <= runs; round++)); do
    rm -f -- "$work/dd.scp"
    timed dd if="$world" of="$work/dd.scp" bs=1M
    ((round == 0)) || dd_times+=("$wall")
    for c in "${!bench_case_names[@]}"; do
        for m in "${!bench_mode_names[@]}"; do
            order=("${builds[@]}")
            ((round % 2)) || order=(new old)
            for b in "${order[@]}"; do
                run "$b" "$c" "$m" "$work/out.scp"
                sum=$(cksum <"$work/out.scp")
                if ((round == 0)); then
                    # Untimed: each build's reference output.
                    sums[$b-$c-$m]=$sum
                    continue
                fi
                times[$b-$c-$m]+=" $wall"
                users[$b-$c-$m]+=" $user"
                systems[$b-$c-$m]+=" $system"
                if [[ $sum != "${sums[$b-$c-$m]}" ]]; then
                    echo "versus.sh: round $round of the $b build wrote another output than its first run" >&2
                    exit 1
                fi
            done
        done
    done
done
rm -f -- "$work/dd.scp" "$work/out.scp"

echo
printf 'World %s bytes (%s); %d rounds, median wall times; dd bs=1M %.3f s (%s)\n' "$(stat -c %s -- "$world")" \
    "$shape" "$runs" "$(bench_median "${dd_times[@]}")" "${dd_times[*]}"
format='%-30s %-10s %8.3f %8.3f %8s %7s %7s %8.3f %8.3f %8.3f %8.3f\n'
header_format='%-30s %-10s %8s %8s %8s %7s %7s %8s %8s %8s %8s\n'
# shellcheck disable=SC2059
printf "$header_format" case contents "old s" "new s" new/old "old/dd" "new/dd" "old usr" "new usr" "old sys" "new sys"
for c in "${!bench_case_names[@]}"; do
    for m in "${!bench_mode_names[@]}"; do
        key=$c-$m
        # Word splitting of the space-separated times is wanted here.
        # shellcheck disable=SC2086
        o=$(bench_median ${times[old-$key]})
        # shellcheck disable=SC2086
        n=$(bench_median ${times[new-$key]})
        dd=$(bench_median "${dd_times[@]}")
        # shellcheck disable=SC2059,SC2086
        printf "$format" "${bench_case_names[$c]}" "${bench_mode_names[$m]}" "$o" "$n" \
            "$(awk -v a="$n" -v b="$o" 'BEGIN { printf "%.3f", a / b }')" \
            "$(awk -v a="$o" -v b="$dd" 'BEGIN { printf "%.2f", a / b }')" \
            "$(awk -v a="$n" -v b="$dd" 'BEGIN { printf "%.2f", a / b }')" \
            "$(bench_median ${users[old-$key]})" "$(bench_median ${users[new-$key]})" \
            "$(bench_median ${systems[old-$key]})" "$(bench_median ${systems[new-$key]})"
        echo "  old:${times[old-$key]}"
        echo "  new:${times[new-$key]}"
    done
done
