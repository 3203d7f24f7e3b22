#!/usr/bin/env bash
# Lays out the demo installation of examples/ in a folder: FOLDER/Pelvor (installation),
# FOLDER/Windows/pelvor.ini (WINDIR) and FOLDER/Variables/<user> (the user folder).
# The installation files are replaced; the user folder and what it holds are kept.
# Usage: scripts/make-demo-install.sh FOLDER
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
demo=$(cd "$1" && pwd)
template="$top/examples/pelvor.ini.template"

user=$(sed -n 's/^actuel=\([^\r]*\)\r\{0,1\}$/\1/p' "$template")
rm -rf "$demo/Pelvor" "$demo/Windows"
mkdir -p "$demo/Windows" "$demo/Variables/$user"
cp -R "$top/examples/Pelvor" "$demo/Pelvor"

# The program reads paths as texts joined with "\": /home/x/demo-run becomes \home\x\demo-run.
# pelvor.ini stays cp1252 with CR LF like the template: sed leaves the line ends alone.
path_text() { printf '%s' "$1" | tr '/' '\\' | iconv -f UTF-8 -t CP1252; }
sed_text() { printf '%s' "$1" | sed -e 's/[\\&|]/\\&/g'; }
install_dir=$(sed_text "$(path_text "$demo/Pelvor")")
variables_dir=$(sed_text "$(path_text "$demo/Variables")")
LC_ALL=C sed -e "s|@INSTALL@|$install_dir|" -e "s|@VARIABLES@|$variables_dir|" \
  "$template" >"$demo/Windows/pelvor.ini"
