#pragma once
// Whether the assistant dock panel is shown: false without a current
// account, else the add-ons' configuration value "kzeposmari/dockpanelshow"
// (default false).
bool isDockPanelShown();
