#pragma once
// Helpers shared by the features around the presentation-AI service library:
// the header set of requests to the AI gateway, and whether a user is signed
// in to the host account.
#include <QString>
#include <QVariantMap>

// The fifteen headers of an AI-gateway request (a new map, with a new client
// request id and the current date, at each call).
QVariantMap aiGatewayHeaders();
// True only when the host account reports the current account as signed in
// (login state 1); no account service, no account or any other state counts
// as signed out.
bool isLoginOn();
