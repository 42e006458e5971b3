#!/bin/sh
# Writes the seeds of the generationstreams target: each stream of the
# generation service as the emulator sends it (events enciphered with the
# emulator's body cipher, one "data:" line each), whole and cut in a few piece
# sizes, and some broken ones. Byte 0 picks the stream, byte 1 the piece size.
set -e
out="$(dirname "$0")/corpus/generationstreams"
mkdir -p "$out"
key=$(printf 'emu-body-cipher-key-32-bytes-ok!' | od -An -tx1 | tr -d ' \n')
iv=$(printf 'emu-body-iv-16b!' | od -An -tx1 | tr -d ' \n')
line() { printf 'data: {"code":0,"data":"%s"}\n\n' "$(printf '%s' "$1" | openssl enc -aes-256-cbc -K "$key" -iv "$iv" -base64 -A)"; }
seed() { name=$1; selector=$2; cut=$3; shift 3; { printf "\\$(printf %03o "$selector")\\$(printf %03o "$cut")"; for e in "$@"; do line "$e"; done; } > "$out/$name"; }

doc1='{"outlines":[{"level":1,"text":"Background"},{"level":1,"text":"Results"}],"topic":"Emulated document","type":"generate_outlines_section"}'
doc2='{"outlines":[{"content":["First reason","","Second reason"],"page_index":0,"title":"Why it matters"}],"type":"generate_outlines_content"}'
doc3='{"PartialErr":{"partial_failed_code":12,"partial_failed_msg":"a page failed"},"outlines":[{"content":["A finding"],"page_index":1,"title":"What we found"}],"type":"generate_outlines_content"}'
docend='{"type":"generate_outlines_finish"}'
paste1='{"code":0,"outline_language":"english","outline_list":[{"content":"About Solar power","position":"1-1"},{"content":"Next steps","position":"1-2"}],"topic":"Solar power","type":"generate_outlines_result_sections"}'
paste2='{"code":0,"outline_list":[{"content":"What Solar power is","position":"1-1-1"},{"content":"What comes next","position":"1-2-1"},{"content":"Alone","position":"7"}],"type":"generate_outlines_result_pages"}'
pasteend='{"code":0,"type":"generate_outlines_finish"}'
start='{"pptx_data":{"total":3},"type":"generate_pptx_start"}'
fonts='{"font_list":[{"file_size":1024,"id":1,"md5":"m1","name":"Emu Sans","option_cdn_url_list":["http://127.0.0.1/fonts/emu-1.ttf"],"storage_url":"http://127.0.0.1/fonts/emu-1.ttf"},{"file_size":2048,"id":2,"name":"No md5","option_cdn_url_list":[],"storage_url":""}],"type":"generate_pptx_theme_font"}'
slide='{"pptx_data":{"file_url":"http://127.0.0.1/v1/ppt_generator/slides/0.pptx","slide_index":0,"slide_type":"title","task_id":"emu-slides","thumb_url":"http://127.0.0.1/files/thumb-0.png"},"type":"generate_pptx_result"}'
nothumb='{"pptx_data":{"file_url":"http://127.0.0.1/v1/ppt_generator/slides/1.pptx","slide_index":1,"slide_type":"text","task_id":"emu-slides"},"type":"generate_pptx_result"}'
slidesend='{"type":"generate_pptx_finish"}'

for cut in 0 6 63; do
  seed "document-$cut" 0 $cut "$doc1" "$doc2" "$doc3" "$docend"
  seed "paste-$cut" 1 $cut "$paste1" "$paste2" "$pasteend"
  seed "slides-$cut" 2 $cut "$start" "$fonts" "$slide" "$nothumb" "$slidesend"
done
# A stream opened by an error object, and one cut inside its last event.
printf '\000\005{"code":40001,"msg":"refused"}' > "$out/error-object"
seed slides-cut 2 9 "$start" "$slide"
head -c -20 "$out/slides-cut" > "$out/slides-cut.tmp" && mv "$out/slides-cut.tmp" "$out/slides-cut"
