#pragma once
// The default scenario of the service emulator: plausible, deterministic
// answers for every flow the system has so far. The standalone emulator
// program serves it, and tests may start from it and override single routes.
//
// Adding a flow: write one function `void addXxxRoutes(ServiceEmulator &emu)`
// (in its own file under tests/support/scenario/ when it grows), declare it
// below and call it from installDefaultScenario().
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace kyextest {
class ServiceEmulator;
struct EmulatorRequest;
struct EmulatorReply;

// Installs every flow below.
void installDefaultScenario(ServiceEmulator &emu);

// "GET /health" → {"status":"ok"}.
void addHealthRoutes(ServiceEmulator &emu);

// The assistant session service behind the SDK stand-in ("POST /sdk/<method>"):
// get_chat_session → chat session "emu-chat-1"; close_session and
// getSessMsgHistory → finished (empty list); send_completion_msg → two
// streamed parts echoing the request's function code and message, or, for a
// recognition request ("intention": true), the function code recognised from
// key words of the question; "__request__" by ext.api_path: sessions/create →
// session "emu-ai-session-1", sessions/<id>/close → finished,
// aigc/completions/compose → begin, reply and done parts.
void addSdkRoutes(ServiceEmulator &emu);
// The default answer of "POST /sdk/send_completion_msg", for tests that
// override the route for some requests and keep it for the others.
EmulatorReply sdkCompletionReply(const EmulatorRequest &request);
// The answer text of the text features' request codes (function_parameters
// as sent), made from the request alone; false for other codes:
// "ppt_change_page_nl_onetitleone" → every line of "title" as "Revised: <line>";
// "ppt_generate_text_nl_title" → three points about the first line of "title";
// "ppt_note_request" → "Requirement: <question>"; "ppt_note_theme" → "Topic:
// <first line of the slide>"; "ppt_note_type" → "startpage" for slide 1, else
// "contentpage"; "ppt_note_*page" → "Slide <n> (<kind>): introduce "<first
// line>", then walk through <other lines>."
bool textFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer);
// The streamed parts of the presentation generation's model requests
// (send_completion_msg), from the code and "input" alone; false for other
// codes. Style "商务。"; label "毕业答辩" for a topic with "答辩", else an
// unknown label; language "The language is english" for a mostly ASCII
// topic, else "中文"; topic type "年终总结" for a topic with "年终"; the outline
// in the code's grammar (markdown for the three-and-one code, English or
// Chinese chapters otherwise): an empty part, 7-character deltas, a finished
// part with the last delta. Marks in the topic choose failures: "[error
// 40005]", "[error 50014]", "[error 50072]" (an error part), "[msg_failed]"
// (a process part with "msg_failed", for all but the outline), "[silence]" (one unfinished part).
// The completions endpoint of the special edition ("POST /v1/gpt/pscompletions",
// best on an Https emulator): a request whose signature (key id, secret) or
// "App-Key" does not hold gets 401 {"code": 401}; otherwise one "data:"
// event whose "data"."reply" is an outline for "ovs_yex_text_generate_outline",
// "商务" for the style, else "ok". Marks in "input": "[code N]" → {"code": N},
// "[empty]" → an empty body, "[drop]" → a dropped connection, "[two]" → two
// events, "[slow]" → 3 s before the answer. Not part of the default scenario.
void addDirectCompletionRoutes(ServiceEmulator &emu, const QString &keyId, const QString &secret, const QString &appKey);
bool generationCompletionParts(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                               QList<QByteArray> *parts);

// The chat server's history over HTTP (the address of the domain key
// "aiapichatserverv5"): "/office/v5/ai/sessions/create" → session
// "emu-history-1" expiring in an hour; ".../<id>/history/apply" → history ids
// "emu-history-entry-<n>", counting from 1; ".../<id>/close" → {}.
void addChatHistoryRoutes(ServiceEmulator &emu);

// The template service at transport level (the address of "fenroapizep"):
// theme recommendation → {"code": 0, "data": {"items": []}}; presentation
// generation → two streamed "data:" events, the last one {"status": "done"}.
// Feature scenarios override these with real content.
void addTemplateServiceRoutes(ServiceEmulator &emu);

// The instruction search of the AI server (the address of "aiapichatserver"):
// "GET /api/v2/instruction/search" → {"code": 0, "data": <enciphered
// {"list": [instructions whose name holds "keyword"]}>}; the keyword "fail"
// gives "code" 40001 and "drop" a dropped connection. The data is enciphered
// with emulatorBodyCipherKey()/emulatorBodyCipherIv() (the plug-in settings
// "kyexaigc"/"bodyCipherKey" and "bodyCipherIv" of a client that reads it).
void addInstructionSearchRoutes(ServiceEmulator &emu);
QString emulatorBodyCipherKey();
QString emulatorBodyCipherIv();
QByteArray emulatorEncipher(const QByteArray &plain);
QJsonObject emulatorInstruction(const QString &id, const QString &name);

// File transfers (filescenario.h): the file routes "/files/<name>", the
// object-storage file API and the chat server's part upload, on one store.
void addFileTransferRoutes(ServiceEmulator &emu);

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

// The signing credentials that the emulator's signed routes accept; the demo
// host and the tests put them into the plug-in settings group "kyexaigc".
QString emulatorAccessId();
QString emulatorSigningSecret();
// Whether "Date" and "Authorization: ZEP:<id>:<signature>" of the request are
// those of the client's request signature (verb, path, date, "application/json",
// "zep-pc", lower-cased, HMAC-SHA1 with the secret, Base64 of the hex digest).
bool isSignatureValid(const EmulatorRequest &request, const QString &accessId, const QString &secret);
} // namespace kyextest
