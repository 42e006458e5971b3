#pragma once
// The default scenario of the service emulator: plausible, deterministic
// answers for every flow the system has so far. The standalone emulator
// program serves it, and tests may start from it and override single routes.
//
// Adding a flow: write one function `void addXxxRoutes(ServiceEmulator &emu)`
// (in its own file under tests/support/scenario/ when it grows), declare it
// below and call it from installDefaultScenario().
#include <QJsonArray>
#include <QList>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kyextest {
class ServiceEmulator;
class EmulatorObjectStorage;
struct EmulatorRequest;
struct EmulatorReply;

// Installs every flow below.
void installDefaultScenario(ServiceEmulator &emu);

// Pictures of the AI dock: "GET /dock/pictures/<w>x<h>.png" (or ".jpg") → a
// picture of that size (sides up to 4000); ".../broken.png" → bytes that are
// no picture; ".../cut.png" → a body dropped after 40 bytes; any other → 404.
void addDockPictureRoutes(ServiceEmulator &emu);

// The pages of the boxes and panels (tools/emulator/pages) at
// /addons/kyexnavimo/<path>; boxPagesFolder() is where they lie.
void addBoxPageRoutes(ServiceEmulator &emu);
QString boxPagesFolder();

// "GET /health" → {"status":"ok"}.
void addHealthRoutes(ServiceEmulator &emu);

// The assistant session service behind the SDK stand-in ("POST /sdk/<method>"):
// get_chat_session → chat session "emu-chat-1"; close_session and
// getSessMsgHistory → finished (empty list); send_completion_msg → two
// streamed parts echoing the request's function code and message, or, for a
// recognition request ("intention": true), the function code a service picks by
// the words of the question (readRequest of requestreading.h: the request read
// by its parts; none when no feature serves it, its slides or count cannot be
// read, or it asks for the whole deck's look on some slides only); "__request__" by ext.api_path: sessions/create →
// session "emu-ai-session-1", sessions/<id>/close → finished,
// aigc/completions/compose → begin, reply and done parts.
void addSdkRoutes(ServiceEmulator &emu);
// One answer part of the SDK routes: {"data": data, "msg_finished": finished}.
QByteArray sdkReplyPart(const QJsonObject &data, bool finished);
// The default answer of "POST /sdk/send_completion_msg", for tests that
// override the route for some requests and keep it for the others.
EmulatorReply sdkCompletionReply(const EmulatorRequest &request);
// The answer text of the text features' request codes (function_parameters
// as sent), made from the request alone; false for other codes:
// "ppt_change_page_nl_onetitleone" → every line of "title" as "Revised: <line>"
// (asked for a shorter text in any of the table's words: its first two lines, of two lines the first);
// "ppt_generate_text_nl_title" → three points about the first line of "title";
// "ppt_note_request" → "Requirement: <question>"; "ppt_note_theme" → "Topic:
// <first line of the slide>"; "ppt_note_type" → "startpage" for slide 1, else
// "contentpage"; "ppt_note_*page" → "Slide <n> (<kind>): introduce "<first
// line>", then walk through <other lines>." (no note, an empty answer, for
// a slide the "request" leaves out when it names slides: "Requirement: write
// notes for slides 2 to 4" has none for slide 1, "… all but the first slide"
// none for slide 1, "… the last two" none but for the last two of the deck
// in hand, see setDeckInHand)
bool textFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer);
// The streamed parts of the presentation generation's model requests
// (send_completion_msg), from the code and "input" alone; false for other
// codes. Style "商务。"; label "毕业答辩" for a topic with "答辩", else an
// unknown label; language "The language is English" for a mostly ASCII
// topic, else "中文"; topic type "年终总结" for a topic with "年终"; the outline
// in the code's grammar (markdown for the three-and-one code, English or
// Chinese chapters otherwise): an empty part, 7-character deltas, a finished
// part with the last delta. Marks in the topic choose failures: "[error
// 40005]", "[error 50014]", "[error 50072]" (an error part), "[msg_failed]"
// (a process part with "msg_failed", for all but the outline), "[silence]" (one unfinished part).
// The content of the outline's pages: a point ("ppt_generate_full_content"
// with "text1") gets one "#" line, a group of points
// ("yex_generate_multi_content_four") one marked line each ("@1", "$1", ...
// after a "#" separator), a page (page codes, or the point code without
// "text1") two "#" points with a "##" detail each. "[unusable]" in a point
// text or page title leaves its lines out (a reply without usable lines);
// marks in "ppt_theme": "[content error N]" (an error part),
// "[content msg_failed]", "[content silence]".
// The completions endpoint of the special edition ("POST /v1/gpt/pscompletions",
// best on an Https emulator): a request whose signature (key id, secret) or
// "App-Key" does not hold gets 401 {"code": 401}; otherwise one "data:"
// event whose "data"."reply" is a "Theme:" outline of one section and two
// pages for "ovs_yex_text_generate_outline", "商务" for the style, a "##"
// point with a "###" detail about "input3" for the page content
// ("ovs_ppt_generate_fulltext_content_second"), "<li>" lines of a document
// outline titled with "user_input" ("ovs_doc_create_ppt_haiku"), else "ok". Marks in "input": "[code N]" → {"code": N},
// "[empty]" → an empty body, "[drop]" → a dropped connection, "[two]" → two
// events, "[slow]" → 3 s before the answer. Not part of the default scenario.
void addDirectCompletionRoutes(ServiceEmulator &emu, const QString &keyId, const QString &secret, const QString &appKey);
// The outline requests of a document conversion: "paper_format" tags every
// paragraph of "biz_params"."doc" (headings by "para"."outlineLevel", the
// title, main text) in a "process" part and a "finished" part; the chunk codes
// answer in their markers from "input" and "text" ("$"/"*"/"%" lines, "#"/"##"
// lines; "[plain]" in the text: a first line without "#"); the full outline
// has a topic line; condensation answers "short:" lines. Marks in the text:
// "[refuse]" → "无法输出", "[model error]" → a model error of the main text
// (answered by the retry code), "[slow]" → 400 ms between parts; in a
// paragraph of the catalog's document, "[catalog error N]" → the catalog
// fails with the code, "[slow]" → 400 ms before each part.
bool documentOutlineParts(const QString &functionCode, const QJsonObject &biz, const QString &sessionId,
                          QList<QByteArray> *parts, int *delayMs);
bool generationCompletionParts(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                               QList<QByteArray> *parts);

// The answers of the beautify features' request codes: "*_nl_color" → a
// colour from the words of "input" ("deep blue with warm accents" by
// default); "ppt_change_font_nl_style" → the family of a font "input" names
// ("把字体换成黑体": "SimHei"), else "elegant serif" ("technical monospace"
// when "input" says "mono"); other "*_nl_style" → "modern and
// clean"; "yex_smartart_mergetext_prompt" → the "content" of every entry of
// "input"'s "datas" in a markdown block under "# Merged";
// "yex_smartart_type_standard_prompt" → "process", with "smartart_type" and
// "smartart_items" (the parts of "title") in the answer's "msg_body". An
// "input" holding "[error <code>]" gets that "error_code".
bool beautifyFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer,
                           QJsonObject *body);
bool beautifyFeatureReply(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                          EmulatorReply *reply);

// Text to text (scenario/text2textscenario.cpp). Compose requests with a
// system prompt id and chat proxy messages of the "yex_generate_text*" and
// "yex_normal" codes: the theme code "yex_generate_text_refine_theme" answers
// once ("Theme: <first line of paragraphy>"); content codes stream the answer
// made from the parameters (a follow-up "question" is answered about its
// "context_selection"; "text" polished, expanded, shortened, continued or
// rewritten by the code) as "begin", 12-character "reply" deltas and a "done"
// with an empty delta (format 2: process parts and a finished part). Marks
// in "text", "question" or "paragraphy": "[error N]" → "error_code" N,
// "[stuck]" → the stream stops after "begin", "[late]" → 400 ms between
// parts. "POST /api/v2/session/message/feedback" → {"code": 0} (the log keeps
// the requests).
void addText2TextRoutes(ServiceEmulator &emu);
EmulatorReply text2TextComposeReply(const QJsonObject &data);
bool text2TextMessageReply(const QString &code, const QJsonObject &params, const QString &sessionId,
                           EmulatorReply *reply);
bool isText2TextThemeCode(const QString &code);
QString text2TextAnswer(const QString &code, const QJsonObject &params);

// The chat server's history over HTTP (the address of the domain key
// "aiapichatserverv5"): "/office/v5/ai/sessions/create" → session
// "emu-history-1" expiring in an hour; ".../<id>/history/apply" → history ids
// "emu-history-entry-<n>", counting from 1; ".../<id>/close" → {}.
void addChatHistoryRoutes(ServiceEmulator &emu);

// The template service at transport level (the address of "fenroapizep"):
// theme recommendation → {"code": 0, "data": {"items": []}}. Feature
// scenarios override it with real content.
void addTemplateServiceRoutes(ServiceEmulator &emu);

// Cloud fonts of the template service (cloudfontscenario.cpp), on the address
// of "fenroapizep": "POST /download/v2/adapter/batch/0" (headers "rmsp" of the
// client and "zep-fenro-request-id", a body with channel "newest_0_pptagent",
// a 32-digit "download_key" and "ids"[0] with "id" and "rid") and "POST
// /download/pre/v2/token/cloudfont" ("rmsp" in the query, "caller"
// "pc_windows", a "token" that opens with emulatorCloudFontTokenKey() to the
// body) answer {"code": 0, "data": {"lists": [{"storage_url"}]}} by the font's
// "id": one file "GET /cloudfonts/<id>.ttf?sign=emu" (a copy of the DejaVu
// Serif font, emulatorCloudFontFile()), or the failure of the ids below. A
// request that fails its checks gets 400 {"code": 400}.
constexpr qint64 emulatorCloudFontEmptyBodyId = 9001;   // an empty body
constexpr qint64 emulatorCloudFontNotJsonId = 9002;     // a body that is not JSON
constexpr qint64 emulatorCloudFontErrorId = 9003;       // "code" 40010
constexpr qint64 emulatorCloudFontNoFilesId = 9004;     // code 0 with empty "lists"
constexpr qint64 emulatorCloudFontTwoFilesId = 9005;    // two files, <id>-a.ttf and <id>-b.ttf
constexpr qint64 emulatorCloudFontMissingFileId = 9006; // a file that is not there (404)
void addCloudFontRoutes(ServiceEmulator &emu);
QString emulatorCloudFontFile();
// The 32-character key of the "token" header (the client's "kyexaigc"/"aes256EcbEncryptKey").
QString emulatorCloudFontTokenKey();

// Slide generation (pptgeneratescenario.cpp): "POST (/fenro)/v1/ppt_generator/
// generate_pptx" opens the outline (emulatorOpenJson of "encrypted_aes_key",
// "encrypted_pptx"; of the "pptx" object for a first-batch body) and streams
// "generate_pptx_start", then one "data:" event per outline page with
// "slide_index", "slide_type" ("title", "text", "endPage" for the last page
// of a first batch), "slide_id" and a "file_url" of "GET
// /v1/ppt_generator/slides/<n>.pptx?slide=<key>", a short address whatever
// the page holds, of a stand-in slide file with the page's first text in a
// title box and the texts under it (its points) in a body box below (the same
// file for "?text=<title>&points=<points, one a line>"; 404 for a key never made);
// a first batch's events carry
// "generate_state" "emu-first-<pages>" (a last event "generate_pptx_finish"
// with "data" {"page_num"} ends every stream), and a later body with that state
// numbers its k-th page <pages> + k (the batch ended with the end page). An
// unreadable outline gets one event with code 40003. The template font list
// "POST <emulatorFontListPath()>" answers code 1000000 with two fonts
// "Emu Font <id>-<n>" whose files are "GET /fonts/emu-<id>-<n>.ttf", and one
// font without a file. "GET /emulator/template-public-key" gives
// emulatorTemplatePublicKey() as text, for clients in another process.
void addPptGenerationRoutes(ServiceEmulator &emu);
QString emulatorFontListPath();

// The presentation generation service (generationservice.h): the four
// transform routes and the outline task's query and cancel. With the uploads
// of the file transfers, a document whose uploaded bytes are no document is
// refused with the service's code for it (52110).
void addGenerationServiceDefaultRoutes(ServiceEmulator &emu, std::shared_ptr<EmulatorObjectStorage> uploads = {});
// The default template of the custom-template flow (customtemplatescenario.cpp):
// the template download record "POST <emulatorFontListPath()>" for the id
// emulatorDefaultTemplateId() answers code 1000000 with one list entry whose
// "md5" is that of emulatorDefaultTemplateFile() and whose "storage_url" is
// "GET /templates/emu-default-template.pptx": a slide file with a title,
// contents, section, text and end page (slide tag "page_kind") and four theme colours.
// The page fragments "POST (/fenro)/beautify/mb/match/fragment" answer code 0
// with "data" {"url": "GET /fragments/<slide_type>-<mb_type>", "slide_type"},
// a one-slide file of that page kind (emulatorFragmentFile); a body without a
// 4-number "content_position" gets code 400; the slide types "refused" (code
// 403), "broken" (code 500), "silent" (an empty body) and "lost" (a file that
// is not there, 404) fail.
void addCustomTemplateRoutes(ServiceEmulator &emu);
QByteArray emulatorFragmentFile(const QString &name);
// The one-slide text page that the template service hands out for the
// template ids 2000 to 2999 (slides and diagrams alike; 2100 to 2199 with a
// picture placeholder of 300 x 200).
QByteArray emulatorTemplateSlideFile(int id);
qint64 emulatorDefaultTemplateId();
QByteArray emulatorDefaultTemplateFile();
EmulatorReply defaultTemplateRecordReply(const ServiceEmulator &emu);

// The instruction search of the AI server (the address of "aiapichatserver"):
// "GET /api/v2/instruction/search" → {"code": 0, "data": <enciphered
// {"list": [instructions whose name holds "keyword"]}>}; the keyword "fail"
// gives "code" 40001 and "drop" a dropped connection. The data is enciphered
// with emulatorBodyCipherKey()/emulatorBodyCipherIv() (the plug-in settings
// "kyexaigc"/"bodyCipherKey" and "bodyCipherIv" of a client that reads it).
// "POST /api/v2/instruction/details" (signed, body enciphered) answers the
// asked ids as preset instructions with item_content markup; an id holding
// "drop", "code" or "nodata" gives a dropped connection, "code" 40002 or a
// reply without "data". "POST /api/v2/instruction/manager/list" answers two
// collected instructions ("c-1", "c-2").
void addInstructionSearchRoutes(ServiceEmulator &emu);
// AES-256-CBC (PKCS#7) plain bytes of cipher; empty when it does not open.
QByteArray emulatorAesCbcOpen(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher);
// AES-256-ECB (PKCS#5) plain bytes of cipher under the 32-byte key; empty when it does not open.
QByteArray emulatorAes256EcbOpen(const QByteArray &key, const QByteArray &cipher);
QJsonObject emulatorMarkupInstruction(const QString &id, const QString &name, const QString &itemContent);
// The template service's picture adapter for the pictures of generated slides.
void addSlidePictureRoutes(ServiceEmulator &emu);
QString emulatorBodyCipherKey();
QString emulatorBodyCipherIv();
QByteArray emulatorEncipher(const QByteArray &plain);
// The inverse of emulatorEncipher; empty when the text does not decipher.
QByteArray emulatorDecipher(const QByteArray &cipherText);
QJsonObject emulatorInstruction(const QString &id, const QString &name);

// File transfers (filescenario.h): the file routes "/files/<name>", the
// object-storage file API and the chat server's part upload, on one store;
// the object storage it gives.
std::shared_ptr<EmulatorObjectStorage> addFileTransferRoutes(ServiceEmulator &emu);

// The survey forms service (the address of the domain key "api"):
// "GET /office/v5/extensions/nps/forms" → {"msg": "success", "data": {...}}
// with the query's "nps_id" and "lang" in the data.
void addSurveyRoutes(ServiceEmulator &emu);
// The remote configuration that goes with it, in the fixture form of the
// stand-in remote configuration (mralite/kvivarorcontrol.h): data 53334 of
// project 60 names the position data 70001 of component "yex", whose
// "position_list" holds "pc_ppt_generateppt_brcorner" → survey
// surveyEmulatorNpsId() with delay 0.
QJsonObject surveyRemoteConfig();
QString surveyEmulatorNpsId();

// The icon and picture recommendations: "POST /sdk/send_completion_msg" with
// biz_symbol "icon_rec" (8 icons) or "picture_rec" (6 pictures) answers one
// finished part whose data has "msg_failed" false and "msg_body"."resources"
// (recommendationResources; the message's words go into the names); every
// other completion request gets sdkCompletionReply. "GET
// /files/rec_<kind>_<n>.png" serves the resource's PNG (64 × 64 icons,
// 240 × 160 pictures); the template bridge's "GET /fenro/resource/download"
// serves the PNG of the resource named by "resourceKey" and "third_id"
// ("<kind>-<n>"), 404 for others.
void addRecommendationRoutes(ServiceEmulator &emu);
// count resource items {"basic_info": {"image_uri", "image_name", "metadata":
// {"id" (1000 + n for icons, 2000 + n for pictures), "third_id" "<kind>-<n>",
// "origin" "emu", "policy" ("member" for every third, else "free"),
// "use_document_theme" (true for icons)}}}, n from 1.
QJsonArray recommendationResources(const QString &baseUrl, const QString &kind, int count,
                                   const QString &words = QString());
// A finished SDK answer part {"data": data, "msg_finished": true}.
QByteArray recommendationReplyPart(const QJsonObject &data);
QByteArray recommendationPicture(const QString &kind, int n);
// The image service (picturescenario.cpp): "__request__" of the SDK route
// with ext.api_path "/api/v2/images/generate/create" opens a task ("msg_seq"
// "img-<n>"; a prompt holding "fail<code>" fails with that code), ".../query" answers "RUNNING" once, then "FINISH" with
// "num" resources whose "image_uri" is "<host>/pictures/img-<n>-<i>.png" and
// whose "generate_from" alternates "generate" and "search"; "GET
// /pictures/<name>.png" → a 320 × 180 PNG at 96 dpi drawn from the prompt, a
// 500 for names holding "broken". The picture page's model codes answer in
// one finished part: the optimisations "<input>, rich detail, soft light",
// the foreign-word identification "否\n否", the style recommendation the
// first name of "preset_style".
void addPictureRoutes(ServiceEmulator &emu);
bool isPictureServicePath(const QString &apiPath);
EmulatorReply pictureServiceReply(const EmulatorRequest &request);
bool pictureFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer);
QByteArray picturePng(const QString &prompt, int width, int height);

// The merge classifier (recognitionscenario.cpp): "POST
// /proxy/tervalogateway/v1/beautify/merge_classifier" answers {"code": 0,
// "data": [{"index", "type" ("title" for the first, else "text"),
// "image"} per entry of "images"]}; the body's "emu_case" picks a failure:
// "code<n>" (code n), "nocode", "empty" (code 0, empty data), "text404"
// (plain text holding "404"), "status500", "cut" (the connection dropped).
void addRecognitionRoutes(ServiceEmulator &emu);

// The theme-template conversion stream (conversionscenario.cpp): "POST
// /v1/theme_template/convert" streams conversionStreamEvents(body "scenario")
// with the header "x-request-id" "conv-1": the stages from "recognize_start"
// to "finish" (colour and font lines without "data:"); "fail" stops after
// the font line with a failed "extract_finish" (code 5, "extract failed")
// and an error event (code 6); "lastline" sends the last event without its
// line feed; "cut" drops the connection in the third event; "status500"
// answers 500.
void addConversionRoutes(ServiceEmulator &emu);
QList<QByteArray> conversionStreamEvents(const QString &scenario);

// The template service's slides and pictures, the recommendation and match,
// the AI gateway's text-to-image matcher and the picture strategy, with their
// failure rows (scenario/templatescenario.cpp):
//  - "/download/beautify/v2/single_ppt/1": the slide opened with the
//    emulator's key pair; template_sid 900 code 40001 "busy", 901 members
//    missing, 902 no "file_url", 903 an empty body, 904 a file that is
//    missing (404); else a file "single-<sid>|<the slide as compact JSON>";
//  - "(/fenro)/download/v2/adapter/new_diagram_dy|on/1" by ids[0].id: 910 code
//    40010, 911 no "code", 912 empty "lists", 913 an empty body, 914 a missing
//    file, 915 an empty "storage_url", 916 another "mb_id" (id + 1000); 2000
//    to 2999 emulatorTemplateSlideFile(id) (also for template_sid of the
//    single slide); else one file "<dy|on>-<id>";
//  - "/download/v2/adapter/picture/1" by ids[0].third_id: "none" in it → empty
//    "lists", "fail" → code 7, "missing" → a missing file; else a PNG;
//  - "text_image_matcher": per diagram id (or "1") a library candidate
//    "lib-<title>-<id>" and a generated "gen-<title>-<id>-internal.png";
//    page title "fail" → code 5001, "empty" → empty candidate lists;
//  - "/deliver/meta/v1/rec": the outline opened; data_comment "error" →
//    result "error" code 40020, "illegal" → members missing, "noitems" → no
//    "items", "none" → empty "items"; else two items "tpl-<slide_type>-<n>";
//  - "(/fenro)/v1/ppt_generator/generate_pptx/match": the presentation opened;
//    name "fail" → code 3, "emptydata" → empty "data", "noslides" → no
//    "slides"; else one slide {"index", "template_id" 100 + index, "title"} per
//    slide asked;
//  - "GET /v1/beautify/version" (the "tervalo" domain): the "ZEP-2" signature
//    of the strategy credentials → version "strategy-3", else 401.
void addTemplateSlideRoutes(ServiceEmulator &emu);
// The public half of the emulator's key pair (made at run time) and the
// vector of the hybrid payload cipher that a client uses with it.
QString emulatorTemplatePublicKey();
QString emulatorHybridIv();
// Opens a hybrid-encrypted member pair; empty when it does not open.
QJsonObject emulatorOpenJson(const QString &encryptedKey, const QString &cipherText);
QString emulatorStrategyKeyId();
// The object storage's token ("POST /proxy/morvex/api/ox5/v3.php/api/nimbra/ox5/token",
// installed by addTemplateSlideRoutes): a "sig" that is not the MD5 signature
// of the other members with emulatorOx5TokenSecret() → 403; a "resource" with
// "refuse" in it → "result" "fail"; else "ok" with authorization "emu-auth", a
// date, the emulator's address as domain and the resource (without leading
// "/") as object key.
void addObjectStorageTokenRoutes(ServiceEmulator &emu);
// The object storage's uploads (installed by addTemplateSlideRoutes): "PUT
// /glossen-service/....pptx" on the bucket's host name ("Host" beginning with
// "glossen-service.") with authorization "emu-auth", "x-qzv-acl" "private" and
// a body → 200 with an empty body, else 403; the intranet proxy "PUT
// /fenro/proxy/morvex/api/ox5/api/nimbra/ox5/object/upload" (or "PUT /fenro"
// under the host's request cipher): a "qelt-ox5-sig" that is the SHA-256
// signature of the other "qelt-ox5-*" headers with emulatorOx5HeaderSecret()
// and a "qelt-ox5-content-md5" of the (deciphered) body → {"data":
// {"objectKey": <"qelt-ox5-resource">}}, else 403.
void addObjectStorageUploadRoutes(ServiceEmulator &emu);
QString emulatorOx5TokenSecret();
QString emulatorOx5HeaderSecret();
QString emulatorStrategySecret();

// The one-click presentation and the single page (oneclickscenario.cpp),
// answered inside send_completion_msg: "ppt_generate_fulltext_number" → the
// page count "input" asks for ("a 10-slide deck", "10页"; else 8); "ppt_generate_fulltext_outline(d)" → a
// numbered outline ("主题：<the subject of input>", sections "一、…" of two pages "1.1 …")
// of n - 2 lines (at least 4) for that number n; "ppt_generate_fulltext_content"
// → "<input3>" and three lines about it; biz symbol "ppt_generate_slide_1.0"
// → a finished part whose "msg_body" has an https "file_url" on the request's
// host, of "GET /oneclick/slide.pptx?title=&items=" (a one-slide file with a
// title and the items, split at "|"); "ppt_generate_page_outline" → "Page:
// <the subject of input, capitalised>" and three numbered lines. "POST /api/easy/v3/stylembs/aiExpSource"
// (the address of "morvexzep") → one template {"tid": 4001, "tdx": 7, "cat":
// "business"}. The style word comes from generationCompletionParts.
void addOneClickRoutes(ServiceEmulator &emu);
bool oneClickCompletionReply(const EmulatorRequest &request, EmulatorReply *reply);
QString oneClickSlideAddress(const QString &host, const QString &title, const QStringList &items);
QByteArray oneClickSlideFile(const QString &title, const QStringList &items);
// The number of slides of the deck the host has open, as the service is told
// of it (0, the default: unknown; process-wide). Notes asked for slides
// counted from the end or the middle ("the last two slides", 中间那页) are
// for those slides of it; with an unknown deck they are for no slide.
void setDeckInHand(int slides);
int deckInHand();
// Every model reply (send_completion_msg) and the style template route wait
// this long before answering (default 0; process-wide).
void setModelLatency(int ms);
int modelLatency();
// The picture-matching service of paper runs, "POST /paper-doc2ppt/v1/match-picture":
// checks the headers are there, "Content-Md5" of the wire body, "Date", the
// "ZEP-2:<access id>:<signature>" authorisation and deciphers "content"
// (AES-128-CBC, key the access id, vector the body key); then every name of
// "shapeFileNameList" becomes a one-picture figure (400 x 300) of slide 3,
// "Figures of the paper". A refused request answers 401 {"code": 401}.
void addPaperMatchRoutes(ServiceEmulator &emu);
// The request body of a matching request, deciphered; empty with the reason
// in error when a check fails.
QJsonObject paperMatchRequestBody(const EmulatorRequest &request, QString *error);
QString emulatorPaperAccessId();
QString emulatorPaperSigningSecret();
QString emulatorPaperBodyKey();

// Designs made into slides (figmascenario.cpp). The session comes from the
// chat history's "POST /office/v5/ai/sessions/create" (addChatHistoryRoutes).
//  - "POST /office/v5/ai/generator/slides/gen_slide": without a session id one
//    event with code 400; else a start event, one "data:" event per page of
//    "multi_page_outlines" with "pptx_data" {"file_url" of "GET
//    /figma/slides/<k>.pptx?text=<first text of the page>", "slide_index" k}
//    and a finish event, 20 ms apart. The design id (the theme key after
//    "emulate_") picks failures: "code<N>" → an event whose second line has
//    code N; "junk" → text after the last "}" of every slide line; "cut" →
//    the connection dropped in the third event.
//  - "POST /download/beautify/v2/ai_ppt/5" by resources[0].rid: 1000000 and
//    above → that "code"; 404 → empty "lists"; 405 → a dependency file that is
//    missing (404); 406 → a wrong "md5" for the first archive; 407 → a theme
//    of one archive and no presentation; else "theme.pptx" (a one-slide file)
//    with "pictures.zip" and "layouts.zip" under "GET /figma/templates/<rid>/",
//    each with its "md5" and "file_size", and one cloud font.
void addFigmaRoutes(ServiceEmulator &emu);
// A design's outline of pages text pages, "Point 1" onwards, as the page
// hands it to the generation-service road.
QJsonObject figmaServiceOutline(int pages);

// The signing credentials that the emulator's signed routes accept; the demo
// host and the tests put them into the plug-in settings group "kyexaigc".
QString emulatorAccessId();
QString emulatorSigningSecret();
// Whether "Date" and "Authorization: ZEP:<id>:<signature>" of the request are
// those of the client's request signature (verb, path, date, "application/json",
// "zep-pc", lower-cased, HMAC-SHA1 with the secret, Base64 of the hex digest).
bool isSignatureValid(const EmulatorRequest &request, const QString &accessId, const QString &secret);
} // namespace kyextest
