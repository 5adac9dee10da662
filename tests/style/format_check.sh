#!/bin/sh
# Fails when a tracked C++ file is not in the house style of .clang-format. The style is that
# of clang-format 14; another version formats some lines otherwise, so it is not asked.
set -u
top=$1
command -v clang-format >/dev/null 2>&1 || { echo "clang-format missing: skipped"; exit 77; }
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
[ "$version" = 14 ] || { echo "clang-format $version is not 14: skipped"; exit 77; }
cd "$top" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files || { echo "not in the house style: run make format"; exit 1; }
echo "every file in the house style"
