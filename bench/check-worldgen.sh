#!/usr/bin/env bash
# Checks scrubwell-worldgen: the nested and small shapes are well formed
# (bench/check-world.awk), their summaries count what the files hold, about
# half of the item blocks are held, a seed gives the same bytes every time,
# each shape keeps its bytes per object, the numbered codes and their list
# agree, and the nested and flat shapes still write the bytes earlier
# benchmark figures were taken on.
#   bench/check-worldgen.sh WORLDGEN
set -euo pipefail
export LC_ALL=C

worldgen=${1:?usage: check-worldgen.sh WORLDGEN}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-worldgen-check.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Summary line: "  contents: N objects with CONT=, M holders (...)".
summary_counts() {
    sed -n 's/^  contents: \([0-9]*\) objects with CONT=, \([0-9]*\) holders.*/held=\1 holders=\2/p' "$1"
}

for shape in nested small; do
    for line_end in crlf lf; do
        for seed in 1 7; do
            case="$shape $line_end seed $seed"
            world=$work/world-$shape-$line_end-$seed.scp
            "$worldgen" --size=3M --shape="$shape" --seed="$seed" --line-end="$line_end" --output="$world" \
                >"$work/summary.txt"
            if ! counted=$(awk -f "$here/check-world.awk" "$world"); then
                fail "$case: the nesting is malformed (see above)"
                continue
            fi
            said=$(summary_counts "$work/summary.txt")
            [[ "${counted% items=*}" == "$said" ]] || fail "$case: file has '$counted', summary says '$said'"
            read -r held items < <(sed 's/held=\([0-9]*\) holders=[0-9]* items=\([0-9]*\)/\1 \2/' <<<"$counted")
            share=$((100 * held / items))
            ((share >= 40 && share <= 65)) || fail "$case: $share % of item blocks held, not about half"
            bad_ends=$(if [[ $line_end == crlf ]]; then grep -vc $'\r$' "$world"; else grep -c $'\r' "$world"; fi || true)
            ((bad_ends == 0)) || fail "$case: $bad_ends lines with the wrong line end"
        done
    done

    "$worldgen" --size=3M --shape="$shape" --seed=1 --output="$work/again.scp" >/dev/null
    cmp -s "$work/world-$shape-crlf-1.scp" "$work/again.scp" || fail "$shape: seed 1 gave different bytes on a second run"
    if cmp -s "$work/world-$shape-crlf-1.scp" "$work/world-$shape-crlf-7.scp"; then
        fail "$shape: seeds 1 and 7 gave the same world"
    fi
    size=$(stat -c %s -- "$work/world-$shape-crlf-7.scp")
    ((size <= 3 << 20 && size > (3 << 20) - 4096)) || fail "$shape: a 3M world is $size bytes"
done

# Bytes per object, over the [WORLD headers as one counts them in a real
# save; the README gives these, and the small shape stands in for real saves'
# 54 to 77. The summary must give the same figure.
while read -r shape least most; do
    world=$work/per-object-$shape.scp
    "$worldgen" --size=8M --shape="$shape" --output="$world" >"$work/summary.txt"
    blocks=$(grep -c '^\[WORLD' "$world" || true)
    measured=$(awk -v b="$(stat -c %s -- "$world")" -v n="$blocks" 'BEGIN { if (n > 0) printf "%.1f", b / n }')
    said=$(sed -n 's/^  \([0-9.]*\) bytes per \[WORLD block$/\1/p' "$work/summary.txt")
    if ! awk -v m="$measured" -v lo="$least" -v hi="$most" 'BEGIN { exit !(m != "" && m + 0 >= lo && m + 0 <= hi) }'; then
        fail "$shape: ${measured:-no} bytes per [WORLD block, not $least to $most"
    fi
    [[ $said == "$measured" ]] || fail "$shape: the summary says '$said' bytes per [WORLD block, the file has $measured"
done <<'SHAPES'
nested 150 190
flat 200 250
small 70 90
SHAPES

# Numbered codes: the summary counts the items that carry one, the numbered
# list holds exactly i_deco_000 to i_deco_249 and the named list's
# rectangles, and the two lists select about as many objects, so that their
# cases differ in the kind of code alone.
"$worldgen" --size=3M --shape=small --codes=numbered --output="$work/numbered.scp" --list="$work/named.lst" \
    --numbered-list="$work/numbered.lst" >"$work/summary.txt"
awk -f "$here/check-world.awk" "$work/numbered.scp" >/dev/null || fail "numbered codes: the nesting is malformed"
in_file=$(grep -c '^\[WORLDITEM i_deco_[0-9][0-9][0-9]\]' "$work/numbered.scp" || true)
said=$(sed -n 's/^  objects with a numbered item code: \([0-9]*\) .*/\1/p' "$work/summary.txt")
named=$(sed -n 's/^  objects with a listed item code: \([0-9]*\) .*/\1/p' "$work/summary.txt")
[[ $in_file == "$said" ]] || fail "numbered codes: the file has $in_file items with one, the summary says '$said'"
((in_file > 0 && 10 * in_file >= 8 * ${named:-0} && 10 * in_file <= 12 * ${named:-0})) ||
    fail "numbered codes: $in_file objects against ${named:-no} of the named list, not within a fifth"
expected=$(for ((i = 0; i < 250; i++)); do printf 'i_deco_%03d\n' "$i"; done)
listed=$(tr -d '\r' <"$work/numbered.lst" | sed -n '/^<ITEMS>$/,/^<\/ITEMS>$/p' | sed '1d;$d' | sed -n '0~2p')
[[ $listed == "$expected" ]] || fail "the numbered list does not hold i_deco_000 to i_deco_249 in order"
rectangles() { sed -n '/^<RECTANGLES>\r$/,$p' "$1"; }
[[ "$(rectangles "$work/numbered.lst")" == "$(rectangles "$work/named.lst")" && -n "$(rectangles "$work/named.lst")" ]] ||
    fail "the numbered list's rectangles differ from the named list's"
if grep -q '^\[WORLDITEM i_deco_[0-9][0-9][0-9]\]' "$work/world-small-crlf-1.scp"; then
    fail "a world without --codes=numbered holds numbered codes"
fi

# The flat shape as it was before nesting existed, and the nested one the
# README's figures were taken on (1 MiB, seed 1, CR LF).
while read -r shape sum; do
    "$worldgen" --shape="$shape" --size=1M --output="$work/pinned.scp" >/dev/null
    got=$(md5sum <"$work/pinned.scp")
    [[ ${got%% *} == "$sum" ]] || fail "the $shape shape changed: md5 ${got%% *}"
done <<'PINNED'
flat 29a49e136c4c762debdd50d8e67d1204
nested 913f0f9d949d61701fc06029d8409a9a
PINNED

if ((failed)); then exit 1; fi
echo "worldgen checks passed"
