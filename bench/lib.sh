# Sourced by bench.sh, instructions.sh and versus.sh: the filter cases, the
# contents modes the batch accepts, the memory allowance of a generated world
# and the median of a round's times.
# shellcheck shell=bash
# The variables set here are read by the scripts that source this file, and
# bench_root and worldgen are theirs.
# shellcheck disable=SC2034,SC2154

# The filter cases every benchmark runs, each with the list file (in the work
# directory) it reads; the lists come from scrubwell-worldgen.
bench_case_names=("items=equal, 50 codes" "items+rectangles(20)+facet=1")
bench_case_args=("--items=equal" "--items=equal --rectangles=in --facet=1")
bench_case_lists=("filter.lst" "filter.lst")

# For a world made with --codes=numbered: each case also runs on the list of
# the 250 numbered codes, which shares the rectangles of the named list and
# selects about as many objects, so that the rows side by side show what the
# longer list of near-alike codes costs.
bench_add_numbered_cases() {
    bench_case_names=("items=equal, 50 codes" "items=equal, 250 numbered"
        "items+rectangles(20)+facet=1" "numbered+rect(20)+facet=1")
    bench_case_args=("--items=equal" "--items=equal"
        "--items=equal --rectangles=in --facet=1" "--items=equal --rectangles=in --facet=1")
    bench_case_lists=("filter.lst" "numbered.lst" "filter.lst" "numbered.lst")
}

# The worldgen arguments for CODES (named or numbered): bench_codes_world
# for any world, bench_codes_args for the one that also writes the lists
# into the work directory WORK; bench_codes_text says what is made.
# Usage: bench_codes CODES WORK
bench_codes() {
    case $1 in
        named)
            bench_codes_world=()
            bench_codes_args=()
            bench_codes_text="a list of 50 item codes and 20 rectangles"
            ;;
        numbered)
            bench_codes_world=(--codes=numbered)
            bench_codes_args=("${bench_codes_world[@]}" --numbered-list="$2/numbered.lst")
            bench_codes_text="a list of 50 item codes and 20 rectangles and one of 250 numbered codes"
            bench_add_numbered_cases
            ;;
        *)
            echo "$(basename -- "$0"): --codes must be named or numbered" >&2
            exit 2
            ;;
    esac
}

# The median of the numbers given, to six places.
bench_median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) printf "%.6f", v[(NR + 1) / 2]; else printf "%.6f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Exits with a hint when a program the benchmark needs has not been built.
bench_require_built() {
    local build=$1 missing=0 program
    shift
    for program in "$@"; do
        if [[ ! -x $program ]]; then
            echo "$(basename -- "$0"): $program is missing or not executable" >&2
            missing=1
        fi
    done
    if ((missing)); then
        echo "$(basename -- "$0"): build first, e.g.: cmake -S '$bench_root' -B '$build' -DCMAKE_BUILD_TYPE=Release && cmake --build '$build' -j8" >&2
        exit 1
    fi
}

# Sets bench_mode_names and bench_mode_args to the contents modes PROGRAM
# takes. A build from before --contents existed refuses the option as a usage
# error (exit 2); it then runs once per case without the option, and a note
# says so. The probe world comes from $worldgen.
# Usage: bench_probe_contents PROGRAM WORKDIR LIST
bench_probe_contents() {
    local program=$1 work=$2 list=$3 status=0
    local probe=$work/probe.scp
    if [[ ! -f $probe ]]; then
        "$worldgen" --size=64K --output="$probe" >/dev/null
    fi
    "$program" --input="$probe" --output="$work/probe-out.scp" --list="$list" --items=equal \
        --contents=follow >"$work/probe-stdout.txt" 2>"$work/probe-stderr.txt" || status=$?
    rm -f -- "$work/probe-out.scp"
    if ((status == 0)); then
        bench_mode_names=("follow" "own-lines")
        bench_mode_args=("--contents=follow" "--contents=own-lines")
        bench_contents_note=""
    elif ((status == 2)) && grep -q -- '--contents' "$work/probe-stderr.txt"; then
        bench_mode_names=("(none)")
        bench_mode_args=("")
        bench_contents_note="NOTE: $(basename -- "$program") rejects --contents ($(head -n 1 "$work/probe-stderr.txt")); running without it, one mode per case."
    else
        echo "$(basename -- "$0"): $program failed on a small test world (exit $status):" >&2
        sed 's/^/  /' "$work/probe-stderr.txt" >&2
        exit 1
    fi
}

# Reads the counts line of scrubwell-worldgen's summary and sets bench_held,
# bench_holders and bench_allowance_kib. Usage: bench_read_allowance SUMMARY
bench_read_allowance() {
    local counts
    counts=$(sed -n 's/^ *contents: \([0-9]*\) objects with CONT=, \([0-9]*\) holders.*/\1 \2/p' "$1")
    if [[ -z $counts ]]; then
        echo "$(basename -- "$0"): scrubwell-worldgen printed no contents counts" >&2
        exit 1
    fi
    read -r bench_held bench_holders <<<"$counts"
    bench_allowance_kib=$(((24 << 10) + (16 * (bench_held + bench_holders) + 1023) / 1024))
}

bench_allowance_line() {
    awk -v h="$bench_held" -v o="$bench_holders" -v k="$bench_allowance_kib" 'BEGIN {
        printf "peak memory allowance: 24 MiB + 16 B x (objects with CONT= + holders) = 24 MiB + 16 B x (%d + %d) = %.1f MiB\n", h, o, k / 1024 }'
}
