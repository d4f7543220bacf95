#!/usr/bin/env bash
# Runs the test command (scripts/test.sh) on another Debian release, inside a
# chroot of that release made with debootstrap:
#
#     sudo scripts/test-in-chroot.sh [release, default trixie]
#
# The chroot is made once and kept in $PELMORA_CHROOT_CACHE/<release>
# (default /var/cache/pelmora-ci): later runs reuse it with the packages the
# test command installed there and its compiler cache. What is tested is a
# clone of the committed HEAD of this repository, not the working tree.
# Needs root and the Debian mirror the machine's apt sources name.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release="${1:-trixie}"
cache="${PELMORA_CHROOT_CACHE:-/var/cache/pelmora-ci}"
dir="$cache/$release"
say() { echo "chroot $release: $*"; }
[ "$(id -u)" -eq 0 ] || {
    say "needs root (debootstrap, mount, chroot)"
    exit 1
}

# The first Debian mirror of the machine's apt sources (one-line or deb822);
# it serves every release.
mirror() {
    local uri
    uri="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }' |
        grep -E '/debian/?$' | head -n 1)" || true
    if [ -z "$uri" ]; then
        uri="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' |
            grep -E '/debian/?$' | head -n 1)" || true
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}

mounted_under() { findmnt -rn -o TARGET | grep -qE "^$1(/|$)"; }

# Unmounts everything under the chroot, deepest first.
unmount_all() {
    local target
    { findmnt -rn -o TARGET | grep -E "^$dir/" || true; } | sort -r | while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target"
    done
}

# A usable chroot: made to the end, of the asked release, with bash and apt.
sane() {
    [ -f "$dir/.pelmora-ready" ] && [ -x "$dir/bin/bash" ] && [ -x "$dir/usr/bin/apt-get" ] &&
        [ "$(. "$dir/etc/os-release" && echo "${VERSION_CODENAME:-}")" = "$release" ]
}

make_chroot() {
    command -v debootstrap >/dev/null || {
        say "installing debootstrap"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
    }
    local url
    url="$(mirror)"
    unmount_all
    mounted_under "$dir" && {
        say "something is still mounted under $dir; not removing it"
        exit 1
    }
    rm -rf "$dir"
    mkdir -p "$dir"
    say "debootstrap --variant=minbase $release from $url"
    debootstrap --variant=minbase "$release" "$dir" "$url" >"$cache/$release-debootstrap.log" 2>&1 || {
        tail -n 20 "$cache/$release-debootstrap.log"
        say "debootstrap failed"
        exit 1
    }
    cat >"$dir/etc/apt/sources.list" <<SOURCES
deb $url $release main
deb $url $release-updates main
SOURCES
    # Packages installed in the chroot start no services.
    printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
    chmod +x "$dir/usr/sbin/policy-rc.d"
    touch "$dir/.pelmora-ready"
}

start=$(date +%s)
mkdir -p "$cache"
# One run at a time per release: runs share the chroot, its mounts and its clone.
exec 9>"$cache/$release.lock"
flock 9
if sane; then
    say "reusing $dir"
else
    make_chroot
fi

trap unmount_all EXIT
trap "exit 130" INT TERM
unmount_all # what an interrupted run may have left
mount -t proc proc "$dir/proc"
mount -t sysfs sysfs "$dir/sys"
mount --bind /dev "$dir/dev"
mount --bind /dev/pts "$dir/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
cp /etc/resolv.conf "$dir/etc/resolv.conf"

path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
in_chroot() { chroot "$dir" env -i HOME=/root PATH="$path" LANG=C.UTF-8 "$@"; }
# An install that an earlier run broke off is finished first. A compiler cache
# kept in the chroot makes a later run's build short.
in_chroot bash -c 'dpkg --configure -a && { command -v ccache >/dev/null || {
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ccache; }; }' \
    >/dev/null

rm -rf "$dir/root/src"
git clone --quiet --no-hardlinks "$root" "$dir/root/src"
git -C "$dir/root/src" checkout --quiet --detach "$(git -C "$root" rev-parse HEAD)"
say "testing $(git -C "$dir/root/src" log -1 --format='%h %s')"
ready=$(date +%s)

status=0
# The fuzzers run the same code as on the machine itself: a short run here.
in_chroot CI=true CCACHE_DIR=/var/cache/ccache PELMORA_FUZZ_SECONDS="${PELMORA_FUZZ_SECONDS:-15}" \
    bash -c 'cd /root/src && ./scripts/test.sh' || status=$?
end=$(date +%s)
say "chroot ready after $((ready - start)) s, test command $((end - ready)) s, exit code $status"
exit "$status"
