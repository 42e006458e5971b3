// The own script of local.html.
window.ownScript = 'ran';
