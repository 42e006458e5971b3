#pragma once
// Control of the assistant client SDK stand-in (tests and the demo host).
//
// The stand-in forwards every asynchronous call of its channels to the
// service emulator and turns the emulator's answer into result parts:
//
//   POST <service url>/sdk/<method>
//     <method>  the IPC method inside a "navimoIpcCall" argument
//               (knavimo::KNavimoIpcArg::method: "send_completion_msg",
//               "get_chat_session", "close_session", "__request__"), else the
//               channel method itself ("getSessMsgHistory")
//     body      the argument as JSON: the KNavimoIpcArg's parameters
//               ({"data", "source", "ext"}), or the QVariantMap / QJsonObject
//     headers   "X-Navimo-Task-Id", "X-Navimo-Channel" ("session" or
//               "history"), "X-Navimo-Chat-Session-Id"
//
//   The answer body is one or more events separated by a blank line (a
//   single JSON object is one event; a "data:" prefix on a line is dropped,
//   "[DONE]" is skipped). Each event is a JSON object that becomes one
//   knavimo::KNavimoIpcResult, delivered in order by a queued call of the
//   receiver's slot: its "code" (default 0) is the result's code, every other
//   key goes into the result map as it is, except "data", which is handed on
//   as JSON text when it is an object or array. An empty 2xx body answers
//   nothing. An HTTP error (a redirect, which is not
//   followed, included), a dropped connection, a time-out or an event that
//   is not a JSON object ends the task with one error part
//   {"error_code": <status or "-1">, "error_message", "msg_failed": true,
//   "msg_finished": true}; a JSON object with "error_code" in an error reply
//   is delivered as that part instead.
//
//   A "get_chat_session" answer whose data holds "chat_sess_id" becomes the
//   channel's chat session id.
//
// Where the stand-in finds the emulator and its other values: the plug-in
// settings (vrx::KPluginsSettings, group "knavimosdk") first, then the
// environment.
namespace knavimosdk {
namespace control {
// The service address ("http://127.0.0.1:<port>").
constexpr const char *kServiceUrlKey = "knavimosdk/serviceUrl";
constexpr const char *kServiceUrlEnv = "KNAVIMOSDK_SERVICE_URL";
// Whether session channels report the version-5 AI server (bool).
constexpr const char *kAIServerV5Key = "knavimosdk/aiServerV5";
constexpr const char *kAIServerV5Env = "KNAVIMOSDK_AI_SERVER_V5";
// The chat session id that a new session channel starts with.
constexpr const char *kChatSessionIdKey = "knavimosdk/chatSessionId";
// Time-out of one forwarded call in milliseconds (default 30000).
constexpr const char *kTimeoutKey = "knavimosdk/timeoutMs";
// Refuse new channels: both create exports give null while this is true.
constexpr const char *kRefuseChannelsKey = "knavimosdk/refuseChannels";
// The message of an error code, overriding the built-in table:
// "knavimosdk/errorMessage/<code>".
constexpr const char *kErrorMessagePrefix = "knavimosdk/errorMessage/";
} // namespace control
} // namespace knavimosdk
