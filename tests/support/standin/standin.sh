#!/bin/sh
# Stand-ins for nmcli, resolvectl and pkexec, chosen by the name they are
# started under. Each appends its name and arguments, tab-separated, as one
# line to $HELVANE_STANDIN_STATE/log, and keeps its state in files below
# $HELVANE_STANDIN_STATE/<name>/, which tests write and read:
#   nmcli/running, nmcli/devices ("name uuid|- state" lines, the state may
#   hold blanks), nmcli/device/<name>/{dns,dhcp},
#   nmcli/connection/<uuid>/{method,dns,ignore,auto_dns},
#   nmcli/fail ("modify <uuid>", "modify <uuid> <servers>" for a change to
#   those servers alone, "reapply <device>"), nmcli/drop_servers,
#   nmcli/apply_delay_reads (device reads that still show the old servers),
#   nmcli/sleep (seconds every run takes);
#   resolvectl/running, resolvectl/links ("index name" lines),
#   resolvectl/link/<index>/{dns,auto_dns} (auto_dns: what revert brings
#   back), resolvectl/fail ("dns <index>", "revert <index>");
#   pkexec: HELVANE_STANDIN_PKEXEC_SLEEP (the dialog's time; a TERM ends it
#   and leaves pkexec-terminated) and HELVANE_STANDIN_PKEXEC_EXIT (a code,
#   "crash", or "run": run what is at the path, as pkexec does, after adding
#   its SHA-256 to pkexec-ran); it leaves the file pkexec-done when it ends
#   by itself without running anything, and pkexec-overlapped when it
#   started while another was still at its dialog.

S=${HELVANE_STANDIN_STATE:-/nonexistent}
name=${0##*/}

if [ -d "$S" ]; then
    { printf '%s' "$name"; for argument in "$@"; do printf '\t%s' "$argument"; done; printf '\n'; } >>"$S/log"
fi

fail() {
    echo "$1" >&2
    exit "$2"
}

failing() {
    grep -qxF "$2" "$1/fail" 2>/dev/null
}

numbered() { # prefix file: "prefix[n]:line" for each line
    n=0
    [ -f "$2" ] || return 0
    while IFS= read -r line; do
        n=$((n + 1))
        printf '%s[%d]:%s\n' "$1" "$n" "$line"
    done <"$2"
}

nmcli() {
    nm=$S/nmcli
    [ -f "$nm/sleep" ] && sleep "$(cat "$nm/sleep")"
    [ -e "$nm/running" ] || fail "Error: NetworkManager is not running." 8
    IFS='	'
    joined="$*"
    unset IFS
    case "$joined" in
    "-t	-f	RUNNING	general")
        echo running ;;
    "-t	-e	yes	-f	DEVICE,STATE,CON-UUID	device	status")
        devices=$nm/devices
        [ -f "$devices" ] || devices=/dev/null
        while read -r device uuid state; do
            [ "$uuid" = "-" ] && uuid=
            printf '%s:%s:%s\n' "$device" "$state" "$uuid"
        done <"$devices" ;;
    "-t	-e	yes	-f	IP4,DHCP4	device	show	"*)
        [ $# -eq 8 ] || fail "stand-in nmcli: unexpected arguments" 2
        d=$nm/device/$8
        [ -d "$d" ] || fail "Error: Device '$8' not found." 10
        servers=$d/dns
        stale=$(cat "$d/stale" 2>/dev/null || echo 0)
        if [ "$stale" -gt 0 ]; then
            echo $((stale - 1)) >"$d/stale"
            servers=$d/old_dns
        fi
        echo "IP4.ADDRESS[1]:"
        numbered IP4.DNS "$servers"
        numbered DHCP4.OPTION "$d/dhcp" ;;
    "-t	-e	yes	-f	ipv4.method,ipv4.dns,ipv4.ignore-auto-dns	connection	show	"*)
        [ $# -eq 8 ] || fail "stand-in nmcli: unexpected arguments" 2
        c=$nm/connection/$8
        [ -d "$c" ] || fail "Error: $8 - no such connection profile." 10
        echo "ipv4.method:$(cat "$c/method")"
        echo "ipv4.dns:$(paste -sd, "$c/dns")"
        echo "ipv4.ignore-auto-dns:$(cat "$c/ignore")" ;;
    "connection	modify	"*"	ipv4.dns	"*"	ipv4.ignore-auto-dns	yes" | \
    "connection	modify	"*"	ipv4.dns	"*"	ipv4.ignore-auto-dns	no")
        [ $# -eq 7 ] || fail "stand-in nmcli: unexpected arguments" 2
        { failing "$nm" "modify $3" || failing "$nm" "modify $3 $5"; } && fail "Error: failed to modify $3." 1
        c=$nm/connection/$3
        [ -d "$c" ] || fail "Error: unknown connection '$3'." 10
        : >"$c/dns"
        [ -n "$5" ] && printf '%s\n' "$5" | tr ',' '\n' >"$c/dns"
        echo "$7" >"$c/ignore" ;;
    "device	reapply	"*)
        [ $# -eq 3 ] || fail "stand-in nmcli: unexpected arguments" 2
        failing "$nm" "reapply $3" && fail "Error: reapplying $3 failed." 1
        d=$nm/device/$3
        uuid=$(while read -r device uuid state; do [ "$device" = "$3" ] && echo "$uuid"; done <"$nm/devices")
        c=$nm/connection/$uuid
        [ -d "$d" ] && [ -d "$c" ] || fail "Error: Device '$3' not found." 10
        cp "$d/dns" "$d/old_dns"
        drop=$nm/drop_servers
        [ -f "$drop" ] || drop=/dev/null
        {
            grep -vxF -f "$drop" "$c/dns"
            [ "$(cat "$c/ignore")" = yes ] || cat "$c/auto_dns"
        } >"$d/dns"
        cat "$nm/apply_delay_reads" 2>/dev/null >"$d/stale" || echo 0 >"$d/stale" ;;
    *)
        fail "stand-in nmcli: unexpected arguments" 2 ;;
    esac
}

resolvectl() {
    r=$S/resolvectl
    [ -e "$r/running" ] || fail "Failed to get global data: Could not activate remote peer." 1
    if [ $# -eq 1 ] && [ "$1" = dns ]; then
        echo "Global:"
        links=$r/links
        [ -f "$links" ] || links=/dev/null
        while read -r index link; do
            printf 'Link %s (%s):' "$index" "$link"
            while IFS= read -r server; do printf ' %s' "$server"; done <"$r/link/$index/dns"
            printf '\n'
        done <"$links"
        return
    fi
    [ $# -ge 2 ] || fail "stand-in resolvectl: unexpected arguments" 2
    failing "$r" "$1 $2" && fail "Failed to set DNS configuration." 1
    l=$r/link/$2
    [ -d "$l" ] || fail "Failed to resolve interface \"$2\"" 1
    case "$1" in
    dns)
        shift 2
        : >"$l/dns"
        for server in "$@"; do echo "$server" >>"$l/dns"; done ;;
    revert)
        [ $# -eq 2 ] || fail "stand-in resolvectl: unexpected arguments" 2
        : >"$l/dns"
        if [ -f "$l/auto_dns" ]; then cat "$l/auto_dns" >"$l/dns"; fi ;;
    *)
        fail "stand-in resolvectl: unexpected arguments" 2 ;;
    esac
}

pkexec() {
    if [ -d "$S" ]; then
        mkdir "$S/pkexec-running" 2>/dev/null || : >"$S/pkexec-overlapped"
    fi
    trap 'kill "$dialog" 2>/dev/null; rmdir "$S/pkexec-running" 2>/dev/null; [ -d "$S" ] && : >"$S/pkexec-terminated"; exit 143' TERM
    sleep "${HELVANE_STANDIN_PKEXEC_SLEEP:-0}" &
    dialog=$!
    wait "$dialog"
    trap - TERM
    rmdir "$S/pkexec-running" 2>/dev/null
    outcome=${HELVANE_STANDIN_PKEXEC_EXIT:-0}
    if [ "$outcome" = run ]; then
        [ -d "$S" ] && sha256sum "$1" | cut -d ' ' -f 1 >>"$S/pkexec-ran"
        exec "$@"
    fi
    [ "$outcome" = crash ] && kill -KILL $$
    [ -d "$S" ] && : >"$S/pkexec-done"
    exit "$outcome"
}

case "$name" in
nmcli | resolvectl | pkexec) "$name" "$@" ;;
*) fail "stand-in: unknown name $name" 2 ;;
esac
