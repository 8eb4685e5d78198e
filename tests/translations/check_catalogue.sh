#!/usr/bin/env bash
# The Italian catalogue holds every text the program marks for translation, each translated, and
# every translation keeps the values its English text puts in ({1}, {2}...), no more and no fewer.
set -euo pipefail
source_folder=$1
build_folder=$2
template=$build_folder/riapri.pot
cd "$source_folder"
find src -name '*.cpp' -o -name '*.h' | sort |
  xgettext --from-code=UTF-8 -L C++ --keyword=translated --keyword=forTranslation --files-from=- \
    --output="$template"
# An untranslated or fuzzy entry counts as missing. An entry the sources do not show (a text
# defined in a generated header) is only noted.
if ! msgcmp po/it.po "$template" 2>"$build_folder/riapri.msgcmp"; then
  cat "$build_folder/riapri.msgcmp" >&2
  exit 1
fi
msgexec --input=po/it.po sh -c '
  english=$(printf %s "$MSGEXEC_MSGID" | grep -o "{[0-9]}" | sort -u | tr "\n" " ")
  italian=$(grep -o "{[0-9]}" | sort -u | tr "\n" " ")
  if [ "$english" != "$italian" ]; then
    echo "po/it.po: the translation of \"$MSGEXEC_MSGID\" puts in $italian instead of $english" >&2
    exit 1
  fi'
echo "po/it.po: every marked text translated, with its values"
