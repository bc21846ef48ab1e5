# Checks the nesting of a world file as a server writes it and counts what
# holds what:
#   awk -f bench/check-world.awk WORLD.scp
# A held block (CONT=) must name the SERIAL of a block earlier in the file;
# a worn one (LAYER=) has no P=; one inside a container has a two-piece P= in
# the container's own small coordinates; an item that is not held has a world
# P=. Prints "held=N holders=M items=K" and exits 1 after the first few faults.
# Serials are compared by value, so 040001ABC and 040001abc are one serial.

function serial_value(text) {
    text = tolower(text)
    sub(/^0x/, "", text)
    sub(/^0+/, "", text)
    return text
}

function fault(message) {
    printf "%s:%d: %s\n", FILENAME, block_line, message > "/dev/stderr"
    if (++faults >= 10) exit 1
}

function end_block() {
    if (header == "") return
    if (cont != "") {
        ++held
        if (!(cont in seen)) fault("CONT=" cont_text " names no earlier SERIAL")
        else if (!(cont in holding)) { holding[cont] = 1; ++holders }
        if (layer != "" && position != "") fault("worn (LAYER=" layer ") with a P= line")
        if (layer == "") {
            if (split(position, piece, ",") != 2) fault("held item without a two-piece P=: '" position "'")
            else if (piece[1] + 0 > 255 || piece[2] + 0 > 255) fault("held item at world coordinates " position)
        }
    } else if (header ~ /^\[WORLDITEM / && position == "") {
        fault("item on the ground without P=")
    }
    if (serial != "") seen[serial] = 1
    header = ""
}

BEGIN { faults = 0; held = 0; holders = 0; items = 0 }
{ sub(/\r$/, "") }
/^\[/ {
    end_block()
    header = $0; block_line = FNR
    serial = cont = cont_text = layer = position = ""
    if (header ~ /^\[WORLDITEM /) ++items
    next
}
header == "" { next }
$0 == "" { end_block(); next }
/^SERIAL=/ && serial == "" { serial = serial_value(substr($0, 8)) }
/^CONT=/ && cont == "" { cont_text = substr($0, 6); cont = serial_value(cont_text) }
/^LAYER=/ { layer = substr($0, 7) }
/^P=/ { position = substr($0, 3) }
END {
    end_block()
    printf "held=%d holders=%d items=%d\n", held, holders, items
    exit faults > 0
}
