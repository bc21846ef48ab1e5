#!/usr/bin/env bash
# Times scrubwell-batch against two plain copies of the same world file, so the
# numbers say how far the cleaner is from the disk's own speed on this machine:
# `cat` (which copies inside the kernel here) and `dd bs=1M` (a read-and-write
# copy, the target). One round runs cat, dd and every batch case once, in
# turn, each case also as a dry run (--dry-run, which judges alike and writes
# nothing, so it must take no longer); the medians of several rounds are
# compared.
#
#   bench/bench.sh [--size=100M] [--build=DIR] [--runs=5] [--line-end=crlf|lf]
#                  [--shape=nested|flat|small] [--codes=named|numbered]
#
# DIR defaults to build/ at the top of the source tree; it must already hold
# src/batch/scrubwell-batch and bench/scrubwell-worldgen (nothing is built here).
# SCRUBWELL_GUI_BENCH may name a program that takes the batch's arguments; it
# is then timed alongside the batch.
# One printf format, held in a variable, lines up the header and the rows.
# shellcheck disable=SC2059
set -euo pipefail

# EPOCHREALTIME and printf follow the locale's decimal separator.
export LC_ALL=C

bench_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/lib.sh
source "$bench_root/bench/lib.sh"

size=100M
build=$bench_root/build
runs=5
line_end=crlf
shape=nested
codes=named

usage() {
    cat <<'EOF'
usage: bench/bench.sh [--size=100M] [--build=DIR] [--runs=5] [--line-end=crlf|lf]
                      [--shape=nested|flat|small] [--codes=named|numbered]
  --size=1G for the large world; --shape=flat for the earlier world shape,
  --shape=small for one of about 80 bytes an object, as real saves hold.
  --codes=numbered: a sixth of the item codes are i_deco_000 to i_deco_249,
  and every case runs with the list of those 250 codes too.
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
        --shape=*) shape=${arg#*=} ;;
        --codes=*) codes=${arg#*=} ;;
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
bench_require_built "$build" "$batch" "$worldgen"
if ! /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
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
bench_codes "$codes" "$work"
echo "Generating a $size $shape world ($line_end) and $bench_codes_text in $work"
"$worldgen" --size="$size" --line-end="$line_end" --shape="$shape" --output="$world" \
    --list="$list" --items=50 --rectangles=20 "${bench_codes_args[@]}" >"$work/worldgen.txt"
sed 's/^/  /' "$work/worldgen.txt"
world_bytes=$(stat -c %s -- "$world")
bench_read_allowance "$work/worldgen.txt"

bench_probe_contents "$batch" "$work" "$list"
batch_note=$bench_contents_note
[[ -z $batch_note ]] || echo "$batch_note"
if [[ -n $gui ]]; then
    saved_names=("${bench_mode_names[@]}")
    bench_probe_contents "$gui" "$work" "$list"
    if [[ "${bench_mode_names[*]}" != "${saved_names[*]}" ]]; then
        echo "bench.sh: the batch and SCRUBWELL_GUI_BENCH disagree on --contents; timing the batch only" >&2
        [[ -z $bench_contents_note ]] || echo "  $bench_contents_note" >&2
        gui=
        bench_probe_contents "$batch" "$work" "$list"
    fi
fi

# One variant per filter case and contents mode.
variant_names=() variant_modes=() variant_args=() variant_lists=()
for index in "${!bench_case_names[@]}"; do
    for mode in "${!bench_mode_names[@]}"; do
        variant_names+=("${bench_case_names[$index]}")
        variant_modes+=("${bench_mode_names[$mode]}")
        variant_lists+=("$work/${bench_case_lists[$index]}")
        variant_args+=("${bench_case_args[$index]}${bench_mode_args[$mode]:+ ${bench_mode_args[$mode]}}")
    done
done
variants=${#variant_names[@]}

# The world, the copies, one reference output per variant and the output of
# the current run live side by side.
free_kb=$(df -Pk -- "$work" | awk 'NR == 2 { print $4 }')
if ((free_kb * 1024 < (variants + 4) * world_bytes + (64 << 20))); then
    echo "bench.sh: not enough room in $work for $((variants + 4)) more copies of the world" >&2
    exit 1
fi

now() {
    if [[ -n ${EPOCHREALTIME:-} ]]; then
        printf '%s' "$EPOCHREALTIME"
    else
        date +%s.%N
    fi
}

# Runs one command under GNU time with its output file removed first, so no
# run pays for truncating the previous one. Sets wall (seconds) and peak_kb.
# Usage: timed FILE_TO_REMOVE STDOUT_TARGET COMMAND...
wall=0
peak_kb=0
timed() {
    local remove=$1 stdout=$2
    shift 2
    rm -f -- "$remove"
    local start end status=0
    start=$(now)
    /usr/bin/time -f %M -o "$work/time.txt" "$@" >"$stdout" 2>"$work/stderr.txt" || status=$?
    end=$(now)
    if ((status != 0)); then
        echo "bench.sh: this command failed (exit $status):" >&2
        printf '  %q' "$@" >&2
        echo >&2
        sed 's/^/  /' "$work/stderr.txt" "$work/time.txt" >&2
        exit 1
    fi
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    peak_kb=$(tail -n 1 "$work/time.txt")
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'
}

mib() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

# Usage: run_batch VARIANT PROGRAM OUTPUT
# The window's own clock for its Run command, from the click to the end of
# the run, as the program printed it: Qt's start-up and the window's drawing
# before the click are no part of a run a user waits for.
gui_run_seconds() {
    local seconds
    seconds=$(sed -n 's/^scrubwell-gui-bench: the Run command took \([0-9.]*\) s$/\1/p' "$work/stderr.txt")
    if [[ -z $seconds ]]; then
        echo "bench.sh: $gui printed no time for its Run command:" >&2
        sed 's/^/  /' "$work/stderr.txt" >&2
        exit 1
    fi
    printf '%s' "$seconds"
}

run_batch() {
    local filter
    read -r -a filter <<<"${variant_args[$1]}"
    timed "$3" "$work/stdout.txt" "$2" --input="$world" --output="$3" --list="${variant_lists[$1]}" "${filter[@]}"
}

# The batch counting a report as the window does on every run (--report,
# map cells aside). Usage: run_report VARIANT
run_report() {
    local filter
    read -r -a filter <<<"${variant_args[$1]}"
    timed "$work/report.scp" "$work/report-stdout.txt" "$batch" --input="$world" --output="$work/report.scp" \
        --list="${variant_lists[$1]}" --report="$work/report.csv" "${filter[@]}"
    if ! cmp -s -- "$work/report.scp" "$work/ref-$1.scp"; then
        echo "bench.sh: with --report, variant $(($1 + 1)) wrote a different output than without" >&2
        exit 1
    fi
}

# The same judging without writing: --dry-run, with no output named. Its
# status lines must count what the run removed. Usage: run_dry VARIANT
run_dry() {
    local filter
    read -r -a filter <<<"${variant_args[$1]}"
    timed "$work/dry.scp" "$work/dry-stdout.txt" "$batch" --dry-run --input="$world" --list="${variant_lists[$1]}" \
        "${filter[@]}"
    if [[ "$(grep '^Removed ' "$work/dry-stdout.txt")" != "${ref_removed[$1]}" ]]; then
        echo "bench.sh: the dry run of variant $(($1 + 1)) counted otherwise than the run:" >&2
        grep '^Removed ' "$work/dry-stdout.txt" >&2 || true
        echo "  the run: ${ref_removed[$1]}" >&2
        exit 1
    fi
}

copy_round() {
    timed "$work/copy.scp" "$work/copy.scp" cat -- "$world"
    cat_times+=("$wall")
    timed "$work/dd.scp" /dev/null dd if="$world" of="$work/dd.scp" bs=1M
    dd_times+=("$wall")
    # The run puts its output on the disk before it takes the output's name;
    # dd does so only when asked.
    timed "$work/dd.scp" /dev/null dd if="$world" of="$work/dd.scp" bs=1M conv=fsync
    sync_times+=("$wall")
}

for ((v = 0; v < variants; v++)); do
    echo "Variant $((v + 1)): scrubwell-batch ${variant_args[$v]} (list ${variant_lists[$v]##*/})"
done

# An untimed round: catches a failing command before the timed ones, and
# its outputs are the references every timed round must reproduce.
cat_times=() dd_times=() sync_times=()
copy_round
declare -a kept=() batch_peak=() gui_peak=() gui_same=() ref_removed=() dry_peak=()
for ((v = 0; v < variants; v++)); do
    run_batch "$v" "$batch" "$work/ref-$v.scp"
    ref_removed[v]=$(grep '^Removed ' "$work/stdout.txt")
    run_dry "$v"
    dry_peak[v]=0
    if [[ ! -f $work/ref-$v.scp ]]; then
        echo "bench.sh: scrubwell-batch exited 0 but wrote no output file" >&2
        exit 1
    fi
    kept[v]=$(awk -v a="$(stat -c %s -- "$work/ref-$v.scp")" -v b="$world_bytes" 'BEGIN { printf "%.1f%%", 100 * a / b }')
    batch_peak[v]=0 gui_peak[v]=0 gui_same[v]=same
    if [[ -n $gui ]]; then
        run_batch "$v" "$gui" "$work/gui.scp"
    fi
done

cat_times=() dd_times=() sync_times=()
declare -A batch_times=() gui_times=() gui_run_times=() dry_times=() report_times=()
for ((run = 1; run <= runs; run++)); do
    copy_round
    line=$(printf '  round %d: cat %.3f s, dd %.3f s, dd+fsync %.3f s, batch' "$run" "${cat_times[-1]}" \
        "${dd_times[-1]}" "${sync_times[-1]}")
    for ((v = 0; v < variants; v++)); do
        run_batch "$v" "$batch" "$work/out.scp"
        batch_times[$v]+=" $wall"
        ((peak_kb <= batch_peak[v])) || batch_peak[v]=$peak_kb
        if ! cmp -s -- "$work/out.scp" "$work/ref-$v.scp"; then
            echo "bench.sh: round $run of variant $((v + 1)) wrote a different output than the untimed first run:" >&2
            cmp -- "$work/out.scp" "$work/ref-$v.scp" >&2 || true
            exit 1
        fi
        line+=$(printf ' %.3f' "$wall")
        run_dry "$v"
        dry_times[$v]+=" $wall"
        ((peak_kb <= dry_peak[v])) || dry_peak[v]=$peak_kb
        line+=$(printf ' (dry %.3f)' "$wall")
        if [[ -n $gui ]]; then
            run_batch "$v" "$gui" "$work/gui.scp"
            gui_times[$v]+=" $wall"
            gui_run_times[$v]+=" $(gui_run_seconds)"
            ((peak_kb <= gui_peak[v])) || gui_peak[v]=$peak_kb
            cmp -s -- "$work/gui.scp" "$work/ref-$v.scp" || gui_same[v]=DIFFERS
            line+=$(printf ' (gui %.3f)' "$wall")
            run_report "$v"
            report_times[$v]+=" $wall"
            line+=$(printf ' (report %.3f)' "$wall")
        fi
    done
    echo "$line s"
done

cat_median=$(bench_median "${cat_times[@]}")
dd_median=$(bench_median "${dd_times[@]}")
sync_median=$(bench_median "${sync_times[@]}")

world_kind=$shape
[[ $codes == named ]] || world_kind+=", $codes codes"
echo
printf 'World %s bytes (%s, %s), %s line ends; %d rounds, median wall times\n' "$world_bytes" \
    "$(awk -v b="$world_bytes" 'BEGIN { if (b >= 1000 * 1048576) printf "%.2f GiB", b / 1073741824; else printf "%.1f MiB", b / 1048576 }')" \
    "$world_kind" "$line_end" "$runs"
printf 'cat %.3f s, dd bs=1M %.3f s, dd bs=1M conv=fsync %.3f s\n' "$cat_median" "$dd_median" "$sync_median"
bench_allowance_line
[[ -z $batch_note ]] || echo "$batch_note"
format='%-30s %-10s %8s %7s %8s %7s %9s %6s %7s %7s %8s %8s'
header=$(printf "$format" "case" "contents" "batch s" "/dd" "/cat" "/sync" "peak MiB" "fits" "kept" "dry s" "dry/run" \
    "dry MiB")
if [[ -n $gui ]]; then
    header+=$(printf ' %7s %10s %7s %9s %8s %7s %9s %10s' "gui s" "gui/batch" "run s" "run/batch" "gui MiB" "output" \
        "report s" "run/report")
fi
echo "$header"
echo "${header//?/-}"
for ((v = 0; v < variants; v++)); do
    # Word splitting of the space-separated times is wanted here.
    # shellcheck disable=SC2086
    batch_median=$(bench_median ${batch_times[$v]})
    # shellcheck disable=SC2086
    dry_median=$(bench_median ${dry_times[$v]})
    fits=yes
    ((batch_peak[v] <= bench_allowance_kib)) || fits=NO
    row=$(printf "$format" "${variant_names[$v]}" "${variant_modes[$v]}" "$(printf '%.3f' "$batch_median")" \
        "$(ratio "$batch_median" "$dd_median")" "$(ratio "$batch_median" "$cat_median")" \
        "$(ratio "$batch_median" "$sync_median")" "$(mib "${batch_peak[v]}")" "$fits" "${kept[v]}" \
        "$(printf '%.3f' "$dry_median")" "$(ratio "$dry_median" "$batch_median")" "$(mib "${dry_peak[v]}")")
    if [[ -n $gui ]]; then
        # shellcheck disable=SC2086
        gui_median=$(bench_median ${gui_times[$v]})
        # shellcheck disable=SC2086
        gui_run_median=$(bench_median ${gui_run_times[$v]})
        # shellcheck disable=SC2086
        report_median=$(bench_median ${report_times[$v]})
        row+=$(printf ' %7.3f %10s %7.3f %9s %8s %7s %9.3f %10s' "$gui_median" "$(ratio "$gui_median" "$batch_median")" \
            "$gui_run_median" "$(ratio "$gui_run_median" "$batch_median")" "$(mib "${gui_peak[v]}")" "${gui_same[v]}" \
            "$report_median" "$(ratio "$gui_run_median" "$report_median")")
    fi
    echo "$row"
done
echo "/sync: over dd bs=1M conv=fsync, which also puts its copy on the disk before it ends, as the run does."
echo "peak MiB: largest resident set of the timed runs (/usr/bin/time %M); fits: within the allowance;"
echo "kept: output bytes / input bytes; every timed batch output matched the untimed first run's (cmp)."
echo "dry: the same case with --dry-run (judged alike, nothing written; its Removed line matched the run's)."
if [[ -n $gui ]]; then
    echo "gui s: the window's whole process; run s: its Run command alone, by its own clock (start-up left out);"
    echo "the ratios are over the batch's whole process. output: whether every window run wrote exactly the batch's output."
    echo "report s: the batch with --report=FILE.csv, which counts the report as the window does on every run"
    echo "(map cells aside); run/report: the window's Run command over that."
fi
