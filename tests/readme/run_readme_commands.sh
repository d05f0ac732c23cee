#!/usr/bin/env bash
# Runs the commands the README shows, as a new user would, in fresh clones:
# once in the README's order, once with the scripts (bash scripts/...) in the
# other order, every other command where the README has it. Each command must
# end with status 0, and every path its comment names must exist after it.
#
#   bash tests/readme/run_readme_commands.sh [REPOSITORY]
#
# REPOSITORY (default: the one holding this script) is cloned as committed
# (HEAD), and the commands are read from the clone's own README.md, so the
# README and this test cannot drift apart. The commands are the lines of the
# indented blocks of the sections "Quick start" and "Writing a long study".
# In a command's comment a word with a slash is a path the command promises
# (ending in /, a folder): relative to the clone, ~/ to the home folder, and
# an absolute one under the root that `sudo` installs into.
#
# Nothing outside a scratch folder is touched: each order has its own home
# folder (for ~/.local), and `sudo cmake --install` installs with DESTDIR
# into a scratch root instead of /. The compiler cache is the caller's, so
# the clones' builds cost little after one build of the same sources.
# Exit status 0 when every command of both orders succeeded, 1 otherwise.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "${1:-$here}" rev-parse --show-toplevel)
sections=("Quick start" "Writing a long study")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cache of the caller, found before HOME changes.
if [ -z "${CCACHE_DIR:-}" ] && command -v ccache > /dev/null 2>&1; then
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR
fi

# commands_of README: prints the commands of the chosen sections, one a line.
commands_of() {
  local line in_section=0 in_fence=0 heading section
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*'```' ]]; then
      in_fence=$((1 - in_fence))
      continue
    fi
    if [[ $in_fence -eq 0 && $line == '## '* ]]; then
      heading=${line#'## '}
      in_section=0
      for section in "${sections[@]}"; do
        [[ $heading == "$section"* ]] && in_section=1
      done
      continue
    fi
    if [[ $in_section -eq 1 && $in_fence -eq 0 && $line =~ ^'    '[^[:space:]] ]]; then
      printf '%s\n' "${line#    }"
    fi
  done < "$1"
}

# promises COMMAND: prints the paths the command's comment names, one a line.
promises() {
  local comment word
  [[ $1 =~ [[:space:]]#[[:space:]](.*)$ ]] || return 0
  comment=${BASH_REMATCH[1]}
  read -ra words <<< "$comment"
  for word in "${words[@]}"; do
    word=${word#(}
    word=${word%%[,.;:)]}
    [[ $word == */* ]] && printf '%s\n' "$word"
  done
  return 0
}

# run_order NAME COMMAND...: runs the commands in a fresh clone; 1 at the first failure.
run_order() {
  local order=$1
  shift
  local clone="$work/$order/clone" home="$work/$order/home" root="$work/$order/root"
  local bin="$work/$order/bin" real_sudo n=0 command status start log path where
  mkdir -p "$home" "$root" "$bin"
  git clone -q "$repo" "$clone"
  # `sudo cmake --install` installs under the scratch root; anything else goes
  # to the real sudo, or runs as is when there is none (as root).
  real_sudo=$(command -v sudo || true)
  cat > "$bin/sudo" <<EOF
#!/usr/bin/env bash
if [ "\${1-}" = cmake ]; then exec env DESTDIR='$root' "\$@"; fi
if [ -n '$real_sudo' ]; then exec '$real_sudo' "\$@"; fi
exec "\$@"
EOF
  chmod +x "$bin/sudo"

  echo "== $order: in a fresh clone of $repo"
  for command in "$@"; do
    n=$((n + 1))
    log="$work/$order/command$n.log"
    start=$SECONDS
    status=0
    (cd "$clone" && HOME="$home" PATH="$bin:$PATH" bash -c "$command" < /dev/null > "$log" 2>&1) || status=$?
    printf '   %3d s  status %d  %s\n' $((SECONDS - start)) "$status" "$command"
    if [ "$status" -ne 0 ]; then
      echo "FAILED: $command (exit status $status); the end of its output:"
      tail -n 40 "$log" | sed 's/^/   | /'
      return 1
    fi
    while IFS= read -r path; do
      case "$path" in
        '~/'*) where="$home/${path#'~/'}" ;;
        /*) where="$root$path" ;;
        *) where="$clone/$path" ;;
      esac
      if [[ $path == */ && ! -d $where ]] || [[ $path != */ && ! -f $where ]]; then
        echo "FAILED: $command did not leave $path"
        return 1
      fi
    done < <(promises "$command")
  done
  return 0
}

git clone -q "$repo" "$work/readme"
mapfile -t readme_order < <(commands_of "$work/readme/README.md")
if [ ${#readme_order[@]} -eq 0 ]; then
  echo "run_readme_commands.sh: no command found in the README's sections: ${sections[*]}" >&2
  exit 1
fi

# The other order: the scripts reversed among their own places.
other_order=("${readme_order[@]}")
scripts=()
for i in "${!readme_order[@]}"; do
  [[ ${readme_order[i]} == 'bash scripts/'* ]] && scripts+=("$i")
done
for k in "${!scripts[@]}"; do
  other_order[${scripts[k]}]=${readme_order[${scripts[${#scripts[@]} - 1 - k]}]}
done

failed=0
run_order "readme-order" "${readme_order[@]}" || failed=1
run_order "scripts-reversed" "${other_order[@]}" || failed=1
if [ "$failed" -ne 0 ]; then
  echo "run_readme_commands.sh: a README command failed" >&2
  exit 1
fi
echo "run_readme_commands.sh: every README command succeeded in both orders"
