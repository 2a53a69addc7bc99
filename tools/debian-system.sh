# Shared by the tools that make a Debian system as root (sourced): the
# mirror to make it from, the claim on its directory, and its mark.

# The mirror of the Debian archive that this machine's apt reads, never a
# security, updates or backports archive, nor a third party's archive: its
# suite is a release's own, it has main, and it is signed by Debian's keys
# (or by whatever apt trusts for all) and, where apt has fetched its
# Release file, Debian's origin. Both forms of sources are read; a line
# that cannot be read is named on standard error.
apt_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    # deb822: paragraphs of fields; a line starting with a blank continues
    # the field before it (an inline key of Signed-By).
    awk '
      function reset() { types = uris = suites = comps = signed = enabled = field = "" }
      function flush(   nu, ns, u, s, U, S) {
        if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
          nu = split(uris, U); ns = split(suites, S)
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print U[u], S[s], (signed == "" ? "-" : signed), comps
        }
        reset()
      }
      BEGIN { reset() }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ {
        if (field == "signed-by") signed = "inline"
        else if (field == "uris") uris = uris " " $0
        else if (field == "suites") suites = suites " " $0
        else if (field == "components") comps = comps " " $0
        next
      }
      {
        at = index($0, ":")
        if (at == 0) { print FILENAME ":" FNR ": not read: no field name" > "/dev/stderr"; next }
        field = tolower(substr($0, 1, at - 1)); value = substr($0, at + 1)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "components") comps = value
        else if (field == "signed-by") signed = (value ~ /^[ \t]*$/ ? "inline" : value)
        else if (field == "enabled") { enabled = value; gsub(/[ \t]/, "", enabled) }
      }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    # deb [OPTION=VALUE ...] URI SUITE COMPONENT...
    awk '
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        rest = $0; sub(/^[ \t]*deb[ \t]+/, "", rest); options = ""
        if (rest ~ /^\[/) {
          end = index(rest, "]")
          if (end == 0) { print FILENAME ":" FNR ": not read: no ] closes its options" > "/dev/stderr"; next }
          options = substr(rest, 2, end - 2); rest = substr(rest, end + 1)
        }
        n = split(rest, f)
        if (n < 2) { print FILENAME ":" FNR ": not read: no suite" > "/dev/stderr"; next }
        signed = "-"
        m = split(options, o)
        for (i = 1; i <= m; i++) if (o[i] ~ /^signed-by=/) signed = substr(o[i], 11)
        comps = ""
        for (i = 3; i <= n; i++) comps = comps " " f[i]
        print f[1], f[2], signed, comps
      }' "$file"
  done
}
find_mirror() {
  local uri suite signed components release_file
  while read -r uri suite signed components; do
    uri=${uri%/}
    case $uri in */debian) ;; *) continue ;; esac
    case $suite in *-security | *-updates | *-backports | *-proposed-updates | */*) continue ;; esac
    case " $components " in *" main "*) ;; *) continue ;; esac
    case $signed in - | *debian-archive-keyring*) ;; *) continue ;; esac
    release_file=/var/lib/apt/lists/$(printf '%s' "${uri#*://}/dists/$suite/" | tr / _)InRelease
    if [ -e "$release_file" ] && ! grep -q '^Origin: Debian$' "$release_file"; then continue; fi
    echo "$uri"
    return
  done < <(apt_sources)
}

# The mark of a system made by these tools, ROOT/.somma-debian: what it is
# made of (WHAT: a release, with its architecture where it is not the
# machine's), then "WHAT complete" once made.
# mark_system ROOT WHAT [complete]
mark_system() { echo "$2${3:+ $3}" > "$1/.somma-debian"; }
# read_mark ROOT: sets made_what and made_state (empty where there is no
# mark, or it is unfinished).
read_mark() {
  made_what="" made_state=""
  [ -f "$1/.somma-debian" ] || return 0
  read -r made_what made_state < "$1/.somma-debian" || true
}

# claim_system ROOT WHAT VARIABLE: ROOT must be a system that the calling
# tool made of WHAT, or new or empty. An unfinished one (a run that ended
# midway) is removed, to be made anew. Sets made_state ("complete" or
# empty); fails, in one line that names VARIABLE, on anything else.
claim_system() {
  local root=$1 what=$2 variable=$3
  read_mark "$root"
  if [ -f "$root/.somma-debian" ]; then
    [ "$made_what" = "$what" ] ||
      fail "$root holds Debian ${made_what:-(unknown)}, not $what: give $variable another directory"
  elif [ -e "$root" ] && { [ ! -d "$root" ] || [ -n "$(ls -A "$root")" ]; }; then
    fail "$root is not a system this tool made (it has no $root/.somma-debian): give $variable a new or empty directory"
  fi
  if [ "$made_state" != complete ]; then
    "$source_dir/tools/remove-tree.sh" "$root" || exit 1
  fi
}
