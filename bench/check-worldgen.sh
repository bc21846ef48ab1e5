#!/usr/bin/env bash
# Checks scrubwell-worldgen: the nested shape is well formed (bench/check-world.awk),
# its summary counts what the file holds, about half of the item blocks are
# held, a seed gives the same bytes every time, and the flat shape still
# writes the bytes earlier benchmark figures were taken on.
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

for line_end in crlf lf; do
    for seed in 1 7; do
        world=$work/world-$line_end-$seed.scp
        "$worldgen" --size=3M --seed="$seed" --line-end="$line_end" --output="$world" >"$work/summary.txt"
        if ! counted=$(awk -f "$here/check-world.awk" "$world"); then
            fail "$line_end seed $seed: the nesting is malformed (see above)"
            continue
        fi
        said=$(summary_counts "$work/summary.txt")
        [[ "${counted% items=*}" == "$said" ]] || fail "$line_end seed $seed: file has '$counted', summary says '$said'"
        read -r held items < <(sed 's/held=\([0-9]*\) holders=[0-9]* items=\([0-9]*\)/\1 \2/' <<<"$counted")
        share=$((100 * held / items))
        ((share >= 40 && share <= 65)) || fail "$line_end seed $seed: $share % of item blocks held, not about half"
        bad_ends=$(if [[ $line_end == crlf ]]; then grep -vc $'\r$' "$world"; else grep -c $'\r' "$world"; fi || true)
        ((bad_ends == 0)) || fail "$line_end seed $seed: $bad_ends lines with the wrong line end"
    done
done

"$worldgen" --size=3M --seed=1 --output="$work/again.scp" >/dev/null
cmp -s "$work/world-crlf-1.scp" "$work/again.scp" || fail "seed 1 gave different bytes on a second run"
if cmp -s "$work/world-crlf-1.scp" "$work/world-crlf-7.scp"; then fail "seeds 1 and 7 gave the same world"; fi
size=$(stat -c %s -- "$work/world-crlf-7.scp")
((size <= 3 << 20 && size > (3 << 20) - 4096)) || fail "a 3M world is $size bytes"

# The flat shape as it was before nesting existed (1 MiB, seed 1, CR LF).
"$worldgen" --shape=flat --size=1M --output="$work/flat.scp" >/dev/null
flat_sum=$(md5sum <"$work/flat.scp")
[[ ${flat_sum%% *} == 29a49e136c4c762debdd50d8e67d1204 ]] || fail "the flat shape changed: md5 ${flat_sum%% *}"

if ((failed)); then exit 1; fi
echo "worldgen checks passed"
