#pragma once
// Starts the host's own picture-expansion command on the picture the user
// has selected in the active document window.

// Runs only while the active window's view shows selected shapes (view
// state 1); any missing window, view, shape or interface ends it quietly.
void startExpandImage();
