#!/usr/bin/env bash
# Checks that each folder of src/ includes only its own headers and those of
# the folders below it, in the order src/CMakeLists.txt declares in lines
# "# level N: FOLDER...". Folders of one level are peers: neither includes
# the other. Prints every include that runs the wrong way and every folder
# the order leaves out; exits 1 when there is any.
#
#   bash scripts/check_folder_order.sh [SRC]    (SRC: the src/ beside this script)
set -euo pipefail

src=${1:-$(dirname "$0")/../src}
declare -A level
declared=0
while read -r n folders; do
  for folder in $folders; do
    level[$folder]=$n
    declared=$((declared + 1))
  done
done < <(sed -n 's/^# *level \([0-9][0-9]*\): *\(.*\)$/\1 \2/p' "$src/CMakeLists.txt")
if [ $declared -eq 0 ]; then
  echo "$src/CMakeLists.txt declares no folder order (lines \"# level N: FOLDER...\")"
  exit 1
fi

wrong=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [ -z "${level[$folder]:-}" ]; then
    echo "$folder: not in the folder order of src/CMakeLists.txt"
    wrong=$((wrong + 1))
    continue
  fi
  while IFS=: read -r file line header; do
    target=${header%%/*}
    if [ "$target" = "$folder" ] || [ -z "${level[$target]:-}" ]; then continue; fi
    if [ "${level[$target]}" -ge "${level[$folder]}" ]; then
      echo "${file#"$src"/}:$line includes $header: $target (level ${level[$target]}) is not below $folder (level ${level[$folder]})"
      wrong=$((wrong + 1))
    fi
  done < <(grep -rHno '^#include "[^"]*/[^"]*"' "$dir" | sort -t: -k1,1 -k2,2n | sed 's/:#include "\(.*\)"$/:\1/')
done
if [ $wrong -gt 0 ]; then
  echo "$wrong include(s) or folder(s) against the folder order"
  exit 1
fi
echo "every include of $(ls -d "$src"/*/ | wc -l) folders runs down the folder order"
