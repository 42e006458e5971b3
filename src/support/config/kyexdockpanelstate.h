#pragma once
// Whether the assistant dock panel is shown: false while nobody is signed in
// (the account library's current account) or without the account library,
// else the add-ons' configuration value "kzeposmari/dockpanelshow" (default
// false).
bool isDockPanelShown();
