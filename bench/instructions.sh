#!/usr/bin/env bash
# Counts the instructions scrubwell-batch executes per byte of a generated
# world (valgrind --tool=callgrind, every thread of the process from start to
# exit, divided by the file's size), for every filter case and contents mode.
# Unlike wall times these do not scatter from run to run, so they show small
# changes in the engine's cost.
#
#   bench/instructions.sh [--size=30M] [--build=DIR] [--shape=nested|flat|small]
#                         [--codes=named|numbered]
#
# With SCRUBWELL_GUI_BENCH naming scrubwell-gui-bench, the window's run is
# counted too, and so is the batch with --report: the window counts its whole
# report on every run, which the batch does only when asked. Each program is
# also counted on a 64 KiB world, so that the cost per byte can be given
# without the start-up (Qt's is large).
# One printf format, held in a variable, lines up the header and the rows.
# shellcheck disable=SC2059
set -euo pipefail
export LC_ALL=C

bench_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/lib.sh
source "$bench_root/bench/lib.sh"

size=30M
build=$bench_root/build
shape=nested
codes=named

usage() {
    cat <<'EOF'
usage: bench/instructions.sh [--size=30M] [--build=DIR] [--shape=nested|flat|small]
                             [--codes=named|numbered]
  --shape and --codes as for bench/bench.sh: --codes=numbered also counts
  every case with the list of 250 numbered codes.
  DIR defaults to build/ at the top of the source tree and must already hold
  src/batch/scrubwell-batch and bench/scrubwell-worldgen.
  SCRUBWELL_GUI_BENCH=PROGRAM also counts PROGRAM (scrubwell-gui-bench).
EOF
}

for arg in "$@"; do
    case $arg in
        --size=*) size=${arg#*=} ;;
        --build=*) build=${arg#*=} ;;
        --shape=*) shape=${arg#*=} ;;
        --codes=*) codes=${arg#*=} ;;
        -h | --help) usage; exit 0 ;;
        *) echo "instructions.sh: unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
    esac
done

batch=$build/src/batch/scrubwell-batch
worldgen=$build/bench/scrubwell-worldgen
bench_require_built "$build" "$batch" "$worldgen"
if ! command -v valgrind >/dev/null; then
    echo "instructions.sh: valgrind is needed (Debian package 'valgrind')" >&2
    exit 1
fi
gui=${SCRUBWELL_GUI_BENCH:-}
if [[ -n $gui && ! ( -f $gui && -x $gui ) ]]; then
    echo "instructions.sh: SCRUBWELL_GUI_BENCH=$gui is not an executable file; counting the batch only" >&2
    gui=
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-instructions.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

world=$work/world.scp
list=$work/filter.lst
bench_codes "$codes" "$work"
echo "Generating a $size $shape world and $bench_codes_text in $work"
"$worldgen" --size="$size" --shape="$shape" --output="$world" --list="$list" --items=50 --rectangles=20 \
    "${bench_codes_args[@]}" >"$work/worldgen.txt"
sed 's/^/  /' "$work/worldgen.txt"
world_bytes=$(stat -c %s -- "$world")

bench_probe_contents "$batch" "$work" "$list"
batch_note=$bench_contents_note
[[ -z $batch_note ]] || echo "$batch_note"
batch_modes="${bench_mode_names[*]}"
if [[ -n $gui ]]; then
    bench_probe_contents "$gui" "$work" "$list"
    if [[ "${bench_mode_names[*]}" != "$batch_modes" ]]; then
        echo "instructions.sh: the batch and SCRUBWELL_GUI_BENCH disagree on --contents; counting the batch only" >&2
        gui=
        bench_probe_contents "$batch" "$work" "$list"
    fi
fi

# Instructions of one run, all threads together. Usage: count PROGRAM OUTPUT ARGS...
instructions=0
count() {
    local program=$1 output=$2
    shift 2
    rm -f -- "$output" "$work/callgrind.out"
    if ! valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$program" --output="$output" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt"; then
        echo "instructions.sh: this command failed under valgrind:" >&2
        printf '  %q' "$program" --output="$output" "$@" >&2
        echo >&2
        grep -v '^==' "$work/stderr.txt" | sed 's/^/  /' >&2
        exit 1
    fi
    instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.out")
}

# The same world shape at 64 KiB gives a program's start-up and shutdown;
# what the large world costs beyond that is the run's own cost per byte.
small=$work/small.scp
"$worldgen" --size=64K --shape="$shape" "${bench_codes_world[@]}" --output="$small" >/dev/null
small_bytes=$(stat -c %s -- "$small")

per_byte() {
    awk -v i="$1" -v b="$world_bytes" 'BEGIN { printf "%.2f", i / b }'
}
beyond_start() {
    awk -v i="$1" -v s="$2" -v b="$world_bytes" -v sb="$small_bytes" 'BEGIN { printf "%.2f", (i - s) / (b - sb) }'
}

# Counts PROGRAM on the world and on the small one; sets whole and marginal.
count_both() {
    local program=$1 output=$2
    shift 2
    count "$program" "$output" --input="$world" "$@"
    whole=$instructions
    count "$program" "$work/small-out.scp" --input="$small" "$@"
    start_up=$instructions
    marginal=$(beyond_start "$whole" "$start_up")
}

format='%-30s %-10s %13s %8s %8s'
header=$(printf "$format" "case" "contents" "batch Ir" "Ir/byte" "run/byte")
if [[ -n $gui ]]; then
    header+=$(printf ' %13s %8s %8s %10s %10s %10s' "window Ir" "Ir/byte" "run/byte" "win/batch" "report/b" \
        "win/report")
fi
rows=()
for index in "${!bench_case_names[@]}"; do
    for mode in "${!bench_mode_names[@]}"; do
        read -r -a filter <<<"${bench_case_args[$index]} ${bench_mode_args[$mode]}"
        case_list=$work/${bench_case_lists[$index]}
        echo "Counting scrubwell-batch ${filter[*]} (list ${case_list##*/})"
        count_both "$batch" "$work/batch.scp" --list="$case_list" "${filter[@]}"
        batch_marginal=$marginal
        row=$(printf "$format" "${bench_case_names[$index]}" "${bench_mode_names[$mode]}" "$whole" \
            "$(per_byte "$whole")" "$marginal")
        if [[ -n $gui ]]; then
            echo "Counting the window's run"
            count_both "$gui" "$work/gui.scp" --list="$case_list" "${filter[@]}"
            if ! cmp -s "$work/gui.scp" "$work/batch.scp"; then
                echo "instructions.sh: the window wrote another output than the batch" >&2
                exit 1
            fi
            gui_marginal=$marginal
            row+=$(printf ' %13s %8s %8s %10s' "$whole" "$(per_byte "$whole")" "$marginal" \
                "$(awk -v a="$marginal" -v b="$batch_marginal" 'BEGIN { printf "%.3f", a / b }')")
            echo "Counting scrubwell-batch with --report"
            count_both "$batch" "$work/report.scp" --report="$work/report.csv" --list="$case_list" "${filter[@]}"
            row+=$(printf ' %10s %10s' "$marginal" \
                "$(awk -v a="$gui_marginal" -v b="$marginal" 'BEGIN { printf "%.3f", a / b }')")
        fi
        rows+=("$row")
    done
done

echo
world_kind=$shape
[[ $codes == named ]] || world_kind+=", $codes codes"
printf 'World %s bytes (%s), instructions per input byte (valgrind --tool=callgrind, all threads)\n' \
    "$world_bytes" "$world_kind"
[[ -z $batch_note ]] || echo "$batch_note"
echo "$header"
echo "${header//?/-}"
printf '%s\n' "${rows[@]}"
echo "Ir: the whole process, start-up and shutdown included; Ir/byte: that over the world's bytes;"
echo "run/byte: beyond a run on a $small_bytes-byte world of the same shape (start-up and shutdown taken off)."
if [[ -n $gui ]]; then
    echo "win/batch: the window's run/byte over the batch's; report/b: the batch's run/byte with --report=FILE.csv;"
    echo "win/report: the window's over that (the window counts its whole report, map cells too, on every run)."
fi
