#!/usr/bin/env bash
# Writes the seeds of the documentformat corpus: the first 4096 bytes (what
# the box reads to tell a document's format) of documents as real writers
# write them. LibreOffice writes the plain test document as OpenDocument
# text, text template and flat XML, .docx, .doc, RTF, PDF, HTML and text
# (UTF-8 and UTF-16); AbiWord its .doc (RTF text) and OpenDocument text;
# pandoc its .docx, OpenDocument text, RTF and HTML. Each seed is named
# after its writer and format, so running the script again replaces them
# (the packages' own times change with each run).
# Needs soffice, abiword and pandoc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
corpus="$here/corpus/documentformat"
source="$here/../conversion/fixtures/written/plain.fodt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$corpus"

seed() {  # seed <name> <file>
  head -c 4096 "$2" > "$corpus/seed-$1"
}

office() {  # office <format> <filter> <source>
  soffice -env:UserInstallation=file://"$work"/profile --headless --norestore --convert-to "$2" --outdir "$work/lo" "$3" > /dev/null 2>&1
}
for format in odt docx doc rtf pdf html; do
  office "$format" "$format" "$source"
  seed "libreoffice-$format" "$work/lo/plain.$format"
done
office txt 'txt:Text (encoded):UTF8' "$source"
seed libreoffice-txt "$work/lo/plain.txt"
rm "$work/lo/plain.txt"
office txt 'txt:Text (encoded):UNICODE' "$source"
seed libreoffice-txt-utf16 "$work/lo/plain.txt"
office ott ott "$source"
seed libreoffice-ott "$work/lo/plain.ott"
office fodt fodt "$work/lo/plain.odt"
seed libreoffice-fodt "$work/lo/plain.fodt"

printf 'Harbour\n\nShips come and go.\n' > "$work/harbour.txt"
abiword --to=doc "$work/harbour.txt" -o "$work/abiword.doc"
seed abiword-doc "$work/abiword.doc"
abiword --to=odt "$work/harbour.txt" -o "$work/abiword.odt"
seed abiword-odt "$work/abiword.odt"

printf '# Harbour\n\nShips come and go.\n\n## Quays\n\nThe inner harbour.\n' > "$work/harbour.md"
for format in docx odt rtf html; do
  pandoc --standalone "$work/harbour.md" -o "$work/pandoc.$format"
  seed "pandoc-$format" "$work/pandoc.$format"
done
