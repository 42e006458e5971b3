#pragma once
// The default scenario of the service emulator: plausible, deterministic
// answers for every flow the system has so far. The standalone emulator
// program serves it, and tests may start from it and override single routes.
//
// Adding a flow: write one function `void addXxxRoutes(ServiceEmulator &emu)`
// (in its own file under tests/support/scenario/ when it grows), declare it
// below and call it from installDefaultScenario().
namespace kyextest {
class ServiceEmulator;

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
} // namespace kyextest
