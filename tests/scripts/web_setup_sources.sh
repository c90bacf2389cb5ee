#!/bin/sh
# scripts/web-setup copies the system's package entry into a deb-src entry:
# it reads deb822 stanzas and one-line entries alike, skips security
# updates, source entries and comments, and says nothing is there when
# nothing is (a fresh minimal Debian has only the classic sources.list).
# Usage: web_setup_sources.sh REPO
set -u
setup="$1/scripts/web-setup"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # NAME WANT: the entry read from $tmp/NAME
  got=$("$setup" --package-entry "$tmp/$1" 2>&1)
  if [ "$got" = "$2" ]; then echo "ok   $1"; else echo "FAIL $1: got '$got', wanted '$2'"; fail=1; fi
}
mk() { mkdir -p "$tmp/$1/sources.list.d"; }

mk deb822
cat >"$tmp/deb822/sources.list.d/debian.sources" <<'X'
Types: deb
# a snapshot once
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
X
check deb822 'http://mirror.example/debian|bookworm bookworm-updates|/usr/share/keyrings/debian-archive-keyring.gpg'

# Security first, a source stanza of our own, then the archive.
mk deb822-order
cat >"$tmp/deb822-order/sources.list.d/a.sources" <<'X'
Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
X
cat >"$tmp/deb822-order/sources.list.d/b.sources" <<'X'
Types: deb-src
URIs: http://other.example/debian
Suites: bookworm
Components: main

types: deb deb-src
uris: http://mirror.example/debian
suites: bookworm
components: main
X
check deb822-order 'http://mirror.example/debian|bookworm|'

# As debootstrap and the installer's classic form leave it.
mk classic
cat >"$tmp/classic/sources.list" <<'X'
# deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb http://security.example/debian-security bookworm-security main
deb http://mirror.example/debian bookworm main contrib
deb-src http://mirror.example/debian bookworm main
deb [arch=amd64 signed-by=/k.gpg] http://mirror.example/debian bookworm-updates main
deb http://mirror.example/debian bookworm main
X
check classic 'http://mirror.example/debian|bookworm bookworm-updates|'

# Only a .list file beside a missing sources.list.
mk list
echo 'deb http://mirror.example/debian bookworm main' >"$tmp/list/sources.list.d/debian.list"
check list 'http://mirror.example/debian|bookworm|'

mk empty
check empty ''
exit $fail
