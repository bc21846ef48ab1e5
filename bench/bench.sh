#!/usr/bin/env bash
# Times scrubwell-batch against a plain copy of the same world file, so the
# numbers say how far the cleaner is from the disk's own speed on this machine.
#
#   bench/bench.sh [--size=1G] [--build=DIR] [--runs=5] [--line-end=crlf|lf]
#
# DIR defaults to build/ at the top of the source tree; it must already hold
# src/batch/scrubwell-batch and bench/scrubwell-worldgen (nothing is built here).
# SCRUBWELL_GUI_BENCH may name a program that takes the batch's arguments; it
# is then timed alongside the batch.
set -euo pipefail

# EPOCHREALTIME and printf follow the locale's decimal separator.
export LC_ALL=C

root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
size=1G
build=$root/build
runs=5
line_end=crlf

usage() {
    cat <<'EOF'
usage: bench/bench.sh [--size=1G] [--build=DIR] [--runs=5] [--line-end=crlf|lf]
  DIR defaults to build/ at the top of the source tree and must already hold
  src/batch/scrubwell-batch and bench/scrubwell-worldgen.
  SCRUBWELL_GUI_BENCH=PROGRAM also times PROGRAM, given the batch's arguments.
EOF
}

for arg in "$@"; do
    case $arg in
        --size=*) size=${arg#*=} ;;
        --build=*) build=${arg#*=} ;;
        --runs=*) runs=${arg#*=} ;;
        --line-end=*) line_end=${arg#*=} ;;
        -h | --help) usage; exit 0 ;;
        *) echo "bench.sh: unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
    esac
done
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "bench.sh: --runs must be a positive whole number" >&2
    exit 2
fi

batch=$build/src/batch/scrubwell-batch
worldgen=$build/bench/scrubwell-worldgen
missing=0
for program in "$batch" "$worldgen"; do
    if [[ ! -x $program ]]; then
        echo "bench.sh: $program is missing or not executable" >&2
        missing=1
    fi
done
if ((missing)); then
    echo "bench.sh: build first, e.g.: cmake -S '$root' -B '$build' -DCMAKE_BUILD_TYPE=Release && cmake --build '$build' -j" >&2
    exit 1
fi
if ! /usr/bin/time -v -o /dev/null true 2>/dev/null; then
    echo "bench.sh: GNU time is needed at /usr/bin/time (Debian package 'time')" >&2
    exit 1
fi

gui=${SCRUBWELL_GUI_BENCH:-}
if [[ -n $gui && ! ( -f $gui && -x $gui ) ]]; then
    echo "bench.sh: SCRUBWELL_GUI_BENCH=$gui is not an executable file; timing the batch only" >&2
    gui=
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-bench.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

world=$work/world.scp
list=$work/filter.lst
echo "Generating a $size world ($line_end) and a list of 50 item codes and 20 rectangles in $work"
"$worldgen" --size="$size" --line-end="$line_end" --output="$world" \
    --list="$list" --items=50 --rectangles=20 | sed 's/^/  /'
world_bytes=$(stat -c %s -- "$world")

# The world, the batch's output and the copy's output live side by side.
free_kb=$(df -Pk -- "$work" | awk 'NR == 2 { print $4 }')
if ((free_kb * 1024 < 2 * world_bytes + (64 << 20))); then
    echo "bench.sh: not enough room in $work for two more copies of the world" >&2
    exit 1
fi

# Runs one command under GNU time with its output file removed first, so no
# run pays for truncating the previous one. Sets wall (seconds) and peak_kb.
# Usage: timed FILE_TO_REMOVE STDOUT_TARGET COMMAND...
now() {
    if [[ -n ${EPOCHREALTIME:-} ]]; then
        printf '%s' "$EPOCHREALTIME"
    else
        date +%s.%N
    fi
}

wall=0
peak_kb=0
timed() {
    local remove=$1 stdout=$2
    shift 2
    rm -f -- "$remove"
    local start end
    start=$(now)
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$stdout" 2>"$work/stderr.txt"; then
        echo "bench.sh: this command failed:" >&2
        printf '  %q' "$@" >&2
        echo >&2
        sed 's/^/  /' "$work/stderr.txt" >&2
        grep -E 'Command (exited|terminated)' "$work/time.txt" | sed 's/^\s*/  /' >&2 || true
        exit 1
    fi
    end=$(now)
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) printf "%.6f", v[(NR + 1) / 2]; else printf "%.6f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

seconds() {
    printf '%.3f' "$1"
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else printf "n/a" }'
}

case_names=("items=equal, 50 codes" "items+rectangles(20)+facet=1")
case_args=("--items=equal" "--items=equal --rectangles=in --facet=1")

declare -a rows=()
for index in "${!case_names[@]}"; do
    read -r -a filter <<<"${case_args[$index]}"
    command=(--input="$world" --output="$work/out.scp" --list="$list" "${filter[@]}")
    gui_command=(--input="$world" --output="$work/gui.scp" --list="$list" "${filter[@]}")
    echo "Case ${case_names[$index]}: scrubwell-batch ${filter[*]}"

    # One untimed round: catches a failing command before the timed ones and
    # gives the share of bytes the filter kept.
    timed "$work/copy.scp" "$work/copy.scp" cat -- "$world"
    timed "$work/out.scp" "$work/stdout.txt" "$batch" "${command[@]}"
    if [[ ! -f $work/out.scp ]]; then
        echo "bench.sh: scrubwell-batch exited 0 but wrote no output file" >&2
        exit 1
    fi
    kept=$(awk -v a="$(stat -c %s -- "$work/out.scp")" -v b="$world_bytes" 'BEGIN { printf "%.1f%%", 100 * a / b }')
    if [[ -n $gui ]]; then
        timed "$work/gui.scp" "$work/stdout.txt" "$gui" "${gui_command[@]}"
    fi

    cat_times=() batch_times=() gui_times=()
    peak_max=0
    for ((run = 1; run <= runs; run++)); do
        timed "$work/copy.scp" "$work/copy.scp" cat -- "$world"
        cat_times+=("$wall")
        timed "$work/out.scp" "$work/stdout.txt" "$batch" "${command[@]}"
        batch_times+=("$wall")
        if ((peak_kb > peak_max)); then
            peak_max=$peak_kb
        fi
        if [[ -n $gui ]]; then
            timed "$work/gui.scp" "$work/stdout.txt" "$gui" "${gui_command[@]}"
            gui_times+=("$wall")
        fi
        line=$(printf '  run %d: cat %.3f s, batch %.3f s' "$run" "${cat_times[-1]}" "${batch_times[-1]}")
        if [[ -n $gui ]]; then
            line+=$(printf ', gui %.3f s' "${gui_times[-1]}")
        fi
        echo "$line"
    done

    cat_median=$(median "${cat_times[@]}")
    batch_median=$(median "${batch_times[@]}")
    row=$(printf '%-30s %9s %10s %10s %11s %8s' "${case_names[$index]}" "$(seconds "$cat_median")" "$(seconds "$batch_median")" \
        "$(ratio "$batch_median" "$cat_median")" "$(awk -v k="$peak_max" 'BEGIN { printf "%.1f", k / 1024 }')" "$kept")
    if [[ -n $gui ]]; then
        gui_median=$(median "${gui_times[@]}")
        row+=$(printf ' %9s %10s' "$(seconds "$gui_median")" "$(ratio "$gui_median" "$batch_median")")
    fi
    rows+=("$row")
done

echo
printf 'World %s bytes (%s), %s line ends; %d alternating runs per command, median wall time\n' \
    "$world_bytes" "$(awk -v b="$world_bytes" 'BEGIN { if (b >= 1073741824) printf "%.2f GiB", b / 1073741824; else printf "%.1f MiB", b / 1048576 }')" "$line_end" "$runs"
header=$(printf '%-30s %9s %10s %10s %11s %8s' "case" "cat s" "batch s" "batch/cat" "batch MiB" "kept")
if [[ -n $gui ]]; then
    header+=$(printf ' %9s %10s' "gui s" "gui/batch")
fi
echo "$header"
echo "${header//?/-}"
printf '%s\n' "${rows[@]}"
echo "(batch MiB: peak resident set of scrubwell-batch over the timed runs; kept: output bytes / input bytes)"
